/*
 * Copies a mesh into parallel vectors so that its state at two moments can be compared with one
 * ==. Construction walks vertices, edges and faces in list order and stores values and cell
 * addresses; comparing never goes back to the mesh. A test takes one snapshot before an operation
 * and one after it, and they agree when the same cells stand in the same order with the same
 * values. Since cells are compared by address, a rebuilt copy of a mesh does not equal the
 * original.
 */
#ifndef QORTESTSNAPSHOT_H
#define QORTESTSNAPSHOT_H

// A picture of everything an edit that must change nothing may not change,
// for the refusal tests of every operator.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshes.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace qortest {

// Counts, list orders (cells by identity), tags, coordinates, weights, edge
// ends, sharpness, smoothing and the face loops, in list order.
struct MeshSnapshot {
  std::vector<const QorNepVertex*> _Vertices;
  std::vector<unsigned int> _VertexTags;
  std::vector<Point> _Points;
  std::vector<double> _Weights;
  std::vector<const QorNepEdge*> _Edges;
  // Two entries per edge, start then end: edge i owns entries 2i and 2i + 1, so an edge turned
  // round shows as a difference.
  std::vector<const QorNepVertex*> _EdgeEnds;
  std::vector<int> _Sharpness;
  std::vector<int> _Smoothing;
  std::vector<const QorNepFace*> _Faces;
  std::vector<std::vector<const QorNepEdge*>> _Loops;
  std::vector<std::vector<const QorNepVertex*>> _Corners;

  MeshSnapshot() = default;
  explicit MeshSnapshot(const QorNepMesh* iMesh) {
    for (const QorNepVertex* v : Vertices(iMesh)) {
      _Vertices.push_back(v);
      _VertexTags.push_back(v->GetTag());
      const double* c = v->GetCoordinates();
      _Points.push_back({c[0], c[1], c[2]});
      _Weights.push_back(v->GetWeight());
    }
    for (const QorNepEdge* e : Edges(iMesh)) {
      _Edges.push_back(e);
      _EdgeEnds.push_back(e->GetStartVertex());
      _EdgeEnds.push_back(e->GetEndVertex());
      _Sharpness.push_back(e->GetStoredSharpness());
      _Smoothing.push_back(e->GetSmoothing());
    }
    for (const QorNepFace* f : Faces(iMesh)) {
      _Faces.push_back(f);
      std::vector<const QorNepEdge*> loop;
      std::vector<const QorNepVertex*> corners;
      // Faces number their edges and corners from 1. The starting corner counts too: the same loop
      // begun one corner later compares unequal.
      for (int k = 1; k <= f->GetNbEdges(); ++k) {
        loop.push_back(f->GetEdge(k));
        corners.push_back(f->GetVertex(k));
      }
      _Loops.push_back(loop);
      _Corners.push_back(corners);
    }
  }
  // Coordinates compare bit for bit, except that two NaNs agree.
  bool operator==(const MeshSnapshot& iOther) const {
    // Sizes come first, because the loop below indexes both lists with the same i.
    if (_Points.size() != iOther._Points.size()) return false;
    for (std::size_t i = 0; i < _Points.size(); ++i)
      for (int c = 0; c < 3; ++c) {
        const double a = _Points[i][c], b = iOther._Points[i][c];
        // A NaN differs from itself under ==, so without the second test a mesh with a NaN
        // coordinate would not equal its own snapshot.
        if (!(a == b || (std::isnan(a) && std::isnan(b)))) return false;
      }
    return _Vertices == iOther._Vertices && _VertexTags == iOther._VertexTags && _Weights == iOther._Weights &&
           _Edges == iOther._Edges && _EdgeEnds == iOther._EdgeEnds && _Sharpness == iOther._Sharpness &&
           _Smoothing == iOther._Smoothing && _Faces == iOther._Faces && _Loops == iOther._Loops &&
           _Corners == iOther._Corners;
  }
  bool operator!=(const MeshSnapshot& iOther) const { return !(*this == iOther); }
};

inline MeshSnapshot TakeSnapshot(const QorNepMesh* iMesh) { return MeshSnapshot(iMesh); }

}  // namespace qortest

#endif
