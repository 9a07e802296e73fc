#ifndef VISUTESTSTORE_H
#define VISUTESTSTORE_H

// A store that records every face and edge a creator pushes into it, each
// array copied (the creator's arrays live only during the call), and helpers
// that read the records back as triangles and points.

#include "QorNepVisuStore.h"

#include <array>
#include <cstddef>
#include <vector>

namespace qortest {

struct StoredFace {
  int FaceNumber = 0;
  unsigned char Flag = 0;
  std::vector<float> Points;   // x, y, z per point
  int NbPoints = 0;            // as passed: a float count
  std::vector<float> Normals;
  int NbNormals = 0;
  std::vector<int> Triangles;  // three offsets per triangle
  int NbTriangles = 0;
  std::vector<int> Strips;
  int NbStrips = 0;
  std::vector<int> StripLengths;
  std::vector<int> Fans;
  int NbFans = 0;
  std::vector<int> FanLengths;
  int NbEdges = 0;
  unsigned char HasDetails = 0;
  bool WithDetailsByte = false;  // reached through the form with hasDetails

  // The point or normal at a float offset.
  std::array<float, 3> PointAt(int iOffset) const {
    std::size_t i = static_cast<std::size_t>(iOffset);
    return {Points[i], Points[i + 1], Points[i + 2]};
  }
  std::array<float, 3> NormalAt(int iOffset) const {
    std::size_t i = static_cast<std::size_t>(iOffset);
    return {Normals[i], Normals[i + 1], Normals[i + 2]};
  }

  // Every triangle of the face, the list, the strips and the fans expanded,
  // as triples of float offsets. A strip's triangle k is (s_k, s_k+1, s_k+2)
  // with every second one reversed so that all keep the strip's winding; a
  // fan's triangle k is (centre, r_k, r_k+1).
  std::vector<std::array<int, 3>> ExpandTriangles() const {
    std::vector<std::array<int, 3>> result;
    for (int t = 0; t < NbTriangles; ++t)
      result.push_back({Triangles[3 * t], Triangles[3 * t + 1], Triangles[3 * t + 2]});
    std::size_t start = 0;
    for (int s = 0; s < NbStrips; ++s) {
      int length = StripLengths[static_cast<std::size_t>(s)];
      for (int k = 0; k + 2 < length; ++k) {
        int a = Strips[start + k], b = Strips[start + k + 1], c = Strips[start + k + 2];
        if (k % 2 == 0)
          result.push_back({a, b, c});
        else
          result.push_back({b, a, c});
      }
      start += static_cast<std::size_t>(length);
    }
    start = 0;
    for (int f = 0; f < NbFans; ++f) {
      int length = FanLengths[static_cast<std::size_t>(f)];
      for (int k = 1; k + 1 < length; ++k)
        result.push_back({Fans[start], Fans[start + k], Fans[start + k + 1]});
      start += static_cast<std::size_t>(length);
    }
    return result;
  }
};

struct StoredEdge {
  int EdgeNumber = 0;
  unsigned char Flag = 0;
  int NbIndices = 0;
  int FaceNumber = 0;
  int NeighbourFaceNumber = 0;
  std::vector<int> Indices;
  short Sharpness = 0;
};

class VisuTestStore : public QorNepVisuStore {
public:
  using QorNepVisuStore::StoreFace;

  int StoreEdge(int iEdgeNumber, unsigned char iFlag, int iNbIndices, int iFaceNumber, int iNeighbourFaceNumber,
                int* iIndices, short iSharpness) override {
    StoredEdge edge;
    edge.EdgeNumber = iEdgeNumber;
    edge.Flag = iFlag;
    edge.NbIndices = iNbIndices;
    edge.FaceNumber = iFaceNumber;
    edge.NeighbourFaceNumber = iNeighbourFaceNumber;
    if (iIndices && iNbIndices > 0) edge.Indices.assign(iIndices, iIndices + iNbIndices);
    edge.Sharpness = iSharpness;
    Edges.push_back(edge);
    return 0;
  }

  int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths,
                int* iFans, int iNbFans, int* iFanLengths, int iNbEdges, unsigned char iHasDetails) override {
    Record(iFaceNumber, iFlag, iPoints, iNbPoints, iNormals, iNbNormals, iTriangles, iNbTriangles, iStrips,
           iNbStrips, iStripLengths, iFans, iNbFans, iFanLengths, iNbEdges);
    Faces.back().HasDetails = iHasDetails;
    Faces.back().WithDetailsByte = true;
    return 0;
  }

  int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths,
                int* iFans, int iNbFans, int* iFanLengths, int iNbEdges) override {
    Record(iFaceNumber, iFlag, iPoints, iNbPoints, iNormals, iNbNormals, iTriangles, iNbTriangles, iStrips,
           iNbStrips, iStripLengths, iFans, iNbFans, iFanLengths, iNbEdges);
    return 0;
  }

  void Clear() {
    Faces.clear();
    Edges.clear();
  }

  // The face stored under this number, or null.
  const StoredFace* FindFace(int iFaceNumber) const {
    for (const StoredFace& face : Faces)
      if (face.FaceNumber == iFaceNumber) return &face;
    return nullptr;
  }

  std::vector<StoredFace> Faces;
  std::vector<StoredEdge> Edges;  // in the order they were stored

private:
  template <class T>
  static std::vector<T> Copy(const T* iArray, long iCount) {
    if (!iArray || iCount <= 0) return {};
    return std::vector<T>(iArray, iArray + iCount);
  }

  void Record(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals, int iNbNormals,
              int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths, int* iFans,
              int iNbFans, int* iFanLengths, int iNbEdges) {
    StoredFace face;
    face.FaceNumber = iFaceNumber;
    face.Flag = iFlag;
    face.Points = Copy(iPoints, iNbPoints);
    face.NbPoints = iNbPoints;
    face.Normals = Copy(iNormals, iNbNormals);
    face.NbNormals = iNbNormals;
    face.Triangles = Copy(iTriangles, 3L * iNbTriangles);
    face.NbTriangles = iNbTriangles;
    face.StripLengths = Copy(iStripLengths, iNbStrips);
    long stripTotal = 0;
    for (int length : face.StripLengths) stripTotal += length;
    face.Strips = Copy(iStrips, stripTotal);
    face.NbStrips = iNbStrips;
    face.FanLengths = Copy(iFanLengths, iNbFans);
    long fanTotal = 0;
    for (int length : face.FanLengths) fanTotal += length;
    face.Fans = Copy(iFans, fanTotal);
    face.NbFans = iNbFans;
    face.NbEdges = iNbEdges;
    Faces.push_back(face);
  }
};

}  // namespace qortest

#endif
