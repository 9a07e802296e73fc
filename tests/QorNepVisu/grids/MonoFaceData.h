#ifndef MONOFACEDATA_H
#define MONOFACEDATA_H

// One call of a creator's GetData: its answer and copies of the points and
// normals it handed out; the arrays themselves are freed with delete[], as
// the caller must.

#include <vector>

#include "QorNepVisuCreator.h"

namespace visucheck {

struct MonoFaceData {
  MonoFaceData(QorNepVisuCreator& ioCreator, QorNepFace* iFace) {
    float *points = nullptr, *normals = nullptr;
    int *triangles = nullptr, *strips = nullptr, *stripLengths = nullptr, *fans = nullptr, *fanLengths = nullptr;
    int nbPoints = 0, nbNormals = 0, nbTriangles = 0, nbStrips = 0, nbFans = 0;
    _Result = ioCreator.GetData(iFace, points, nbPoints, normals, nbNormals, triangles, nbTriangles, strips, nbStrips,
                                stripLengths, fans, nbFans, fanLengths);
    _HandedOut = points || normals || triangles || strips || stripLengths || fans || fanLengths;
    if (points) _Points.assign(points, points + nbPoints);
    if (normals) _Normals.assign(normals, normals + nbNormals);
    delete[] points;
    delete[] normals;
    delete[] triangles;
    delete[] strips;
    delete[] stripLengths;
    delete[] fans;
    delete[] fanLengths;
  }
  int _Result = -1;
  bool _HandedOut = false;  // some array came back
  std::vector<float> _Points, _Normals;
};

}  // namespace visucheck

#endif
