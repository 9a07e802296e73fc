#ifndef QORTESTMIRROR_H
#define QORTESTMIRROR_H

// Mirror images about a plane, worked out independently of the library:
// the reflection of a point, and checks that a mesh is its own mirror image
// or the mirror image of another mesh (vertex for vertex, face for face with
// the loop turned round, crease for crease). Also the ZKO text of a mesh, to
// see that a mesh is bit for bit unchanged.
//
// Header only, so that it needs no build change of its own.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepZKOIO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace qortest {

// A plane by a point and a normal (not necessarily unit).
struct MirrorPlane {
  std::array<double, 3> _Origin;
  std::array<double, 3> _Normal;

  double SignedDistance(const double* iPoint) const {
    const double length = std::sqrt(_Normal[0] * _Normal[0] + _Normal[1] * _Normal[1] + _Normal[2] * _Normal[2]);
    double d = 0.0;
    for (int c = 0; c < 3; ++c) d += (iPoint[c] - _Origin[c]) * _Normal[c];
    return d / length;
  }
  // P - 2 d n.
  std::array<double, 3> Reflect(const double* iPoint) const {
    const double length = std::sqrt(_Normal[0] * _Normal[0] + _Normal[1] * _Normal[1] + _Normal[2] * _Normal[2]);
    const double d = SignedDistance(iPoint);
    std::array<double, 3> out;
    for (int c = 0; c < 3; ++c) out[c] = iPoint[c] - 2.0 * d * _Normal[c] / length;
    return out;
  }
};

// Finds points within a tolerance in expected constant time: points are
// bucketed on a grid of cells of the tolerance's size, and a query looks at
// the 27 cells around its own.
class PointFinder {
public:
  explicit PointFinder(double iTolerance) : _Tolerance(iTolerance), _Cell(std::max(iTolerance, 1e-9) * 4.0) {}

  void Add(const double* iPoint, const void* iPayload) {
    _Buckets[Key(iPoint, 0, 0, 0)].push_back({{iPoint[0], iPoint[1], iPoint[2]}, iPayload});
  }
  // Every payload of a point within the tolerance of iPoint.
  std::vector<const void*> Find(const double* iPoint) const {
    std::vector<const void*> out;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto found = _Buckets.find(Key(iPoint, dx, dy, dz));
          if (found == _Buckets.end()) continue;
          for (const Entry& entry : found->second) {
            double d2 = 0.0;
            for (int c = 0; c < 3; ++c) d2 += (entry._Point[c] - iPoint[c]) * (entry._Point[c] - iPoint[c]);
            if (d2 <= _Tolerance * _Tolerance) out.push_back(entry._Payload);
          }
        }
    return out;
  }

private:
  struct Entry {
    std::array<double, 3> _Point;
    const void* _Payload;
  };
  using CellKey = std::tuple<long long, long long, long long>;
  CellKey Key(const double* iPoint, int iDx, int iDy, int iDz) const {
    return CellKey(static_cast<long long>(std::floor(iPoint[0] / _Cell)) + iDx,
                   static_cast<long long>(std::floor(iPoint[1] / _Cell)) + iDy,
                   static_cast<long long>(std::floor(iPoint[2] / _Cell)) + iDz);
  }

  double _Tolerance;
  double _Cell;
  std::map<CellKey, std::vector<Entry>> _Buckets;
};

namespace mirrordetail {

inline std::vector<const QorNepVertex*> Corners(const QorNepFace* iFace) {
  std::vector<const QorNepVertex*> out;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) out.push_back(iFace->GetVertex(k));
  return out;
}

// The cycle rotated to start at its smallest entry, the turning kept.
template <class T>
std::vector<T> Canonical(std::vector<T> iCycle) {
  if (iCycle.empty()) return iCycle;
  std::rotate(iCycle.begin(), std::min_element(iCycle.begin(), iCycle.end()), iCycle.end());
  return iCycle;
}

inline std::string Text(const double* iPoint) {
  std::ostringstream out;
  out << "(" << iPoint[0] << ", " << iPoint[1] << ", " << iPoint[2] << ")";
  return out.str();
}

}  // namespace mirrordetail

// "" when iImage is the mirror image of iSource about the plane, to
// iTolerance: as many vertices of the image at the reflection of each
// vertex of the source as the source has at that vertex (vertices may lie
// at one place, each standing for its own half), each face of the source
// has in the image a face on the reflected corners running the other way
// round (a reflection turns loops round, so this is what keeps the two
// consistently oriented), the cell counts agree, and, with iCompareCreases,
// each edge has its mirror edge with the same sharpness and smoothing and
// each vertex a mirror vertex of the same weight. Otherwise a text saying
// what is missing. With iSource == iImage this says that the mesh is
// mirror-symmetric.
inline std::string MirrorImageReport(const QorNepMesh* iSource, const QorNepMesh* iImage, const MirrorPlane& iPlane,
                                     double iTolerance, bool iCompareCreases = true) {
  using namespace mirrordetail;
  if (!iSource || !iImage) return "no mesh";
  if (iSource->GetNbVertices() != iImage->GetNbVertices())
    return "vertex counts " + std::to_string(iSource->GetNbVertices()) + " and " +
           std::to_string(iImage->GetNbVertices());
  if (iSource->GetNbFaces() != iImage->GetNbFaces())
    return "face counts " + std::to_string(iSource->GetNbFaces()) + " and " + std::to_string(iImage->GetNbFaces());
  if (iSource->GetNbEdges() != iImage->GetNbEdges())
    return "edge counts " + std::to_string(iSource->GetNbEdges()) + " and " + std::to_string(iImage->GetNbEdges());

  // Vertices of one place form one class, numbered by its first vertex.
  struct Classes {
    PointFinder _Finder;
    std::unordered_map<const QorNepVertex*, int> _Class;
    std::unordered_map<int, std::vector<const QorNepVertex*>> _Members;
    explicit Classes(double iTolerance) : _Finder(iTolerance) {}
    void Build(const QorNepMesh* iMesh) {
      const QorListPtrQorNepVertex& list = *iMesh->GetVertices();
      int next = 0;
      for (int i = 1; i <= list.Size(); ++i) {
        const QorNepVertex* vertex = list[i];
        if (!vertex) continue;
        const std::vector<const void*> found = _Finder.Find(vertex->GetCoordinates());
        const int id = found.empty() ? ++next : _Class[static_cast<const QorNepVertex*>(found[0])];
        if (found.empty()) _Finder.Add(vertex->GetCoordinates(), vertex);
        _Class[vertex] = id;
        _Members[id].push_back(vertex);
      }
    }
    // The class at a point, 0 when none.
    int At(const double* iPoint) const {
      const std::vector<const void*> found = _Finder.Find(iPoint);
      return found.empty() ? 0 : _Class.at(static_cast<const QorNepVertex*>(found[0]));
    }
  };
  Classes source(iTolerance), image(iTolerance);
  source.Build(iSource);
  image.Build(iImage);

  std::unordered_map<int, int> imageOf;  // source class -> image class
  for (const auto& entry : source._Members) {
    const QorNepVertex* vertex = entry.second.front();
    const std::array<double, 3> reflected = iPlane.Reflect(vertex->GetCoordinates());
    const int id = image.At(reflected.data());
    if (!id) return "no vertex at the image " + Text(reflected.data()) + " of " + Text(vertex->GetCoordinates());
    if (image._Members[id].size() != entry.second.size())
      return std::to_string(image._Members[id].size()) + " vertices at the image " + Text(reflected.data()) +
             " of " + std::to_string(entry.second.size()) + " at " + Text(vertex->GetCoordinates());
    imageOf[entry.first] = id;
    if (!iCompareCreases) continue;
    std::multiset<double> weights, imageWeights;
    for (const QorNepVertex* member : entry.second) weights.insert(member->GetWeight());
    for (const QorNepVertex* member : image._Members[id]) imageWeights.insert(member->GetWeight());
    if (weights != imageWeights)
      return "weights at " + Text(vertex->GetCoordinates()) + " differ from those at its image";
  }

  std::set<std::vector<int>> imageFaces;
  const QorListPtrQorNepFace& imageFaceList = *iImage->GetFaces();
  for (int i = 1; i <= imageFaceList.Size(); ++i) {
    const QorNepFace* face = imageFaceList[i];
    if (!face) continue;
    std::vector<int> cycle;
    for (const QorNepVertex* corner : Corners(face)) cycle.push_back(image._Class[corner]);
    imageFaces.insert(Canonical(cycle));
  }
  const QorListPtrQorNepFace& sourceFaces = *iSource->GetFaces();
  for (int i = 1; i <= sourceFaces.Size(); ++i) {
    const QorNepFace* face = sourceFaces[i];
    if (!face) continue;
    std::vector<int> reflected;
    for (const QorNepVertex* corner : Corners(face)) reflected.push_back(imageOf[source._Class[corner]]);
    std::reverse(reflected.begin(), reflected.end());
    if (!imageFaces.count(Canonical(reflected)))
      return "no mirror face for the face of tag " + std::to_string(face->GetTag()) + " with " +
             std::to_string(face->GetNbEdges()) + " sides";
  }

  if (!iCompareCreases) return "";
  using Crease = std::pair<int, int>;
  auto pair = [](int iA, int iB) { return std::make_pair(std::min(iA, iB), std::max(iA, iB)); };
  std::map<std::pair<int, int>, std::multiset<Crease>> imageCreases;
  const QorListPtrQorNepEdge& imageEdges = *iImage->GetEdges();
  for (int i = 1; i <= imageEdges.Size(); ++i)
    if (const QorNepEdge* edge = imageEdges[i])
      imageCreases[pair(image._Class[edge->GetStartVertex()], image._Class[edge->GetEndVertex()])].insert(
          Crease(edge->GetSharpness(), edge->GetSmoothing()));
  const QorListPtrQorNepEdge& sourceEdges = *iSource->GetEdges();
  for (int i = 1; i <= sourceEdges.Size(); ++i) {
    const QorNepEdge* edge = sourceEdges[i];
    if (!edge) continue;
    const auto key = pair(imageOf[source._Class[edge->GetStartVertex()]], imageOf[source._Class[edge->GetEndVertex()]]);
    const auto found = imageCreases.find(key);
    if (found == imageCreases.end()) return "no mirror edge";
    if (!found->second.count(Crease(edge->GetSharpness(), edge->GetSmoothing())))
      return "no mirror edge of sharpness " + std::to_string(edge->GetSharpness()) + " and smoothing " +
             std::to_string(edge->GetSmoothing());
  }
  return "";
}

inline std::string MirrorSymmetryReport(const QorNepMesh* iMesh, const MirrorPlane& iPlane, double iTolerance,
                                        bool iCompareCreases = true) {
  return MirrorImageReport(iMesh, iMesh, iPlane, iTolerance, iCompareCreases);
}

// The mesh as ZKO text ("" when it cannot be written).
inline std::string ZkoText(const QorNepMesh* iMesh) {
  std::string text;
  if (QorNepZKOIO::StreamText(iMesh, text) != QorNepDiag::Success) return "";
  return text;
}

}  // namespace qortest

#endif
