/*
 * Smooths a set of vertices by moving each one repeatedly to the mean of its edge neighbours. The
 * constructor measures the set's bounding box, which gives the scale for the stopping test.
 * UpdatePositions then alternates two walks over the set, one that computes targets and one that
 * writes them, until the moves are small or the sweeps run out. Neighbours outside the set are
 * read but never moved, so they act as the fixed border of the patch.
 */
#include "QorTavBEONewVerticesPattern.h"

#include "QorNepEdge.h"
#include "QorNepHashTable.h"
#include "QorNepVertex.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

// The relaxation stops when no vertex moves by more than this fraction of
// the set's squared size, or after this many sweeps.
const double kStopFraction = 0.0001;
const int kMaxSweeps = 20;

// Releases a table iterator when the walk leaves its scope.
struct IteratorHolder {
  QorNepHashTableIterator* _Iterator;
  ~IteratorHolder() {
    if (_Iterator) _Iterator->Release();
  }
};

}  // namespace

QorTavBEONewVerticesNGonPattern::QorTavBEONewVerticesNGonPattern(QorNepHashTable* iVertexSet)
    : QorTavBEONewVerticesPattern(QorListPtrQorNepVertex(), 0), _VertexSet(iVertexSet), _Scale(1.0) {
  // An empty set or a single vertex has no extent to measure, so the scale stays at 1.
  if (!_VertexSet || _VertexSet->GetNbElements() <= 1) return;
  IteratorHolder walk{_VertexSet->GetIterator()};
  if (!walk._Iterator) return;
  bool first = true;
  double low[3] = {0.0, 0.0, 0.0}, high[3] = {0.0, 0.0, 0.0};
  for (walk._Iterator->Begin(); !walk._Iterator->IsEnd(); ++(*walk._Iterator)) {
    void* key = nullptr;
    walk._Iterator->GetCurrent(key);
    const QorNepVertex* vertex = static_cast<const QorNepVertex*>(key);
    if (!vertex) continue;
    double p[3];
    vertex->GetCoordinatesXYZ(&p[0], &p[1], &p[2]);
    for (int c = 0; c < 3; ++c) {
      // The first vertex initialises the box; starting from the zeros instead would wrongly
      // include the origin.
      low[c] = first ? p[c] : std::min(low[c], p[c]);
      high[c] = first ? p[c] : std::max(high[c], p[c]);
    }
    first = false;
  }
  if (first) return;
  _Scale = 0.0;
  // The squared diagonal of the box, taken once from the positions at construction: a 3 by 4 by 0
  // box gives 25.
  for (int c = 0; c < 3; ++c) _Scale += (high[c] - low[c]) * (high[c] - low[c]);
}

// The pattern owns the table it was given, but not the vertices that are its keys.
QorTavBEONewVerticesNGonPattern::~QorTavBEONewVerticesNGonPattern() { delete _VertexSet; }

const char* QorTavBEONewVerticesNGonPattern::GetName() const { return "QorTavBEONewVerticesNGonPattern"; }

QorNepDiag QorTavBEONewVerticesNGonPattern::UpdatePositions(int /*iShape*/, QorTavDebugFactory* /*iDebugFactory*/) {
  if (!_VertexSet) return QorNepDiag::Success;
  const int count = _VertexSet->GetNbElements();
  if (count == 0) return QorNepDiag::Success;
  // Three doubles per vertex, indexed by the vertex's rank k in the walk.
  double* targets = new (std::nothrow) double[3 * static_cast<std::size_t>(count)];
  if (!targets) return QorNepDiag::NullObject;
  IteratorHolder walk{_VertexSet->GetIterator()};
  if (!walk._Iterator) {
    delete[] targets;
    return QorNepDiag::NullObject;
  }
  // Both sides of the stopping test are squared lengths: a scale of 25 gives 0.0025, which is a
  // move of 0.05. When all vertices coincide at construction the threshold is 0, the strict test
  // cannot succeed, and a set of several vertices runs through all sweeps.
  const double threshold = kStopFraction * _Scale;
  QorNepDiag diag = QorNepDiag::Success;
  for (int sweep = 0; sweep < kMaxSweeps && diag == QorNepDiag::Success; ++sweep) {
    // Jacobi sweep: every target is computed from the positions of the
    // previous sweep, then all vertices move together.
    double largest = 0.0;
    int k = 0;
    for (walk._Iterator->Begin(); !walk._Iterator->IsEnd() && diag == QorNepDiag::Success;
         ++(*walk._Iterator), ++k) {
      void* key = nullptr;
      walk._Iterator->GetCurrent(key);
      const QorNepVertex* vertex = static_cast<const QorNepVertex*>(key);
      const double* p = vertex ? vertex->GetCoordinates() : nullptr;
      if (!p) {
        diag = QorNepDiag::NullVertex;
        break;
      }
      double* target = targets + 3 * k;
      const QorListPtrQorNepEdge* edges = vertex->GetEdges();
      if (!edges) {
        diag = QorNepDiag::NullList;
        break;
      }
      // A vertex without edges has no neighbours to move towards: it stays.
      if (edges->Size() == 0) {
        for (int c = 0; c < 3; ++c) target[c] = p[c];
        // The loop header still advances k here, which keeps the targets aligned with the walk.
        continue;
      }
      double sum[3] = {0.0, 0.0, 0.0};
      for (int i = 1; i <= edges->Size(); ++i) {
        const QorNepEdge* edge = (*edges)[i];
        if (!edge) {
          diag = QorNepDiag::NullEdge;
          break;
        }
        const QorNepVertex* other = edge->GetOtherVertex(vertex);
        if (!other) {
          diag = QorNepDiag::NullVertex;
          break;
        }
        if (const double* q = other->GetCoordinates())
          for (int c = 0; c < 3; ++c) sum[c] += q[c];
      }
      if (diag != QorNepDiag::Success) break;
      double move = 0.0;
      for (int c = 0; c < 3; ++c) {
        target[c] = sum[c] / edges->Size();
        move += (target[c] - p[c]) * (target[c] - p[c]);
      }
      largest = std::max(largest, move);
    }
    // A failure while computing targets ends the run before this sweep writes anything; the
    // results of earlier sweeps remain.
    if (diag != QorNepDiag::Success) break;
    k = 0;
    // This walk must visit the vertices in the same order as the first, since k alone links a
    // target to its vertex. The table's content is not changed between the two.
    for (walk._Iterator->Begin(); !walk._Iterator->IsEnd() && diag == QorNepDiag::Success; ++(*walk._Iterator), ++k) {
      void* key = nullptr;
      walk._Iterator->GetCurrent(key);
      diag = Place(static_cast<QorNepVertex*>(key), targets + 3 * k);
    }
    // A lone vertex reaches the mean of its neighbours in one sweep, because none of them moves in
    // response.
    if (largest < threshold || count == 1) break;
  }
  delete[] targets;
  return diag;
}
