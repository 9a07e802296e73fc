#ifndef QORNEPVISUSTORE_H
#define QORNEPVISUSTORE_H

#include "QorNepVisuExport.h"

// The sink of display data that a host derives and hands to a creator's Run:
// the creator pushes every face and every edge of the mesh into it. Every
// array belongs to the creator and lives only during the call; the store
// copies what it keeps.
//
// Arguments the creators pass:
//   faceNumber           1-based position of the face in the mesh's face list
//   flag                 always 1
//   points, nbPoints     x, y, z of each sampled point; nbPoints counts floats
//   normals, nbNormals   the unit normal of each point, same order and count
//   triangles, nbTriangles   three indices per triangle; nbTriangles counts
//                        triangles
//   strips, nbStrips, stripLengths   the indices of all strips one after the
//                        other; entry k of stripLengths is the length of strip k
//   fans, nbFans, fanLengths   the same for fans, each starting at its centre
//   nbEdges              the number of sides of the face
//   hasDetails           1 when the face, one of its edges or one of its
//                        vertices carries multi-resolution details
//   edgeNumber           running number of the edges stored for the current
//                        face, from 1
//   nbIndices, indices   the edge's polyline, from its first point to its last
//   neighbourFaceNumber  the face across the edge, 0 on a border
//   sharpness            the edge's sharpness
// Every index is an offset into points (and normals): three times the
// point's position, the index of its x coordinate.
//
// The default bodies write "PAS d'implementation." to the modeler stream and
// return 1 (DoYouNeed returns 0); the StoreFace with hasDetails forwards to
// the other one, so that a store may override either (and bring the other
// into scope with "using QorNepVisuStore::StoreFace;"). The library never
// calls DoYouNeed nor the three file and statistics operations.
class QORNEPVISU_API QorNepVisuStore {
public:
  QorNepVisuStore() = default;
  QorNepVisuStore(const QorNepVisuStore&) = default;
  QorNepVisuStore& operator=(const QorNepVisuStore&) = default;
  virtual ~QorNepVisuStore();

  virtual int SetSTLFileName(char* iFileName);
  virtual unsigned char DoYouNeed(int iWhat);
  virtual int StoreEdge(int iEdgeNumber, unsigned char iFlag, int iNbIndices, int iFaceNumber,
                        int iNeighbourFaceNumber, int* iIndices, short iSharpness);
  virtual int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                        int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips,
                        int* iStripLengths, int* iFans, int iNbFans, int* iFanLengths, int iNbEdges,
                        unsigned char iHasDetails);
  virtual int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                        int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips,
                        int* iStripLengths, int* iFans, int iNbFans, int* iFanLengths, int iNbEdges);
  virtual int CloseSTLFile();
  virtual int ComputeParamStatisticOfFace(int iFaceNumber, int* iA, int iNbA, int* iB, int iNbB, int* iC, int* iD,
                                          int iNbD, int* iE);
};

#endif
