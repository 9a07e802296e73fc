#ifndef QORNEPVISUFACEBUFFERS_H
#define QORNEPVISUFACEBUFFERS_H

// The last look at a face's display data before a host receives it: the
// store is promised finite points and unit normals.

class QorNepFace;

// True when every point coordinate is finite and every normal can be made a
// unit vector. A normal that is not finite or has no length (a degenerate
// spot of the surface, such as coincident or collinear corners) is replaced
// by the nearest defined normal of the same face in the buffer's order (a
// neighbouring grid point); when no sampled normal is defined, by the face's
// own normal (NormalFace, the side the limit normals lie on); false when the
// face has no defined normal at all, or memory runs out. A normal that has a
// length but is not unit is normalised. iNbFloats counts floats, three a
// point, in both buffers.
bool QorNepVisuSettleFaceBuffers(QorNepFace* iFace, const float* iPoints, float* ioNormals, int iNbFloats);

#endif
