// The two rows of level points along an edge that the limit masks of a
// face's sides combine: the edge's own points and the row next to it inside
// a face, both in the edge's own orientation.
#include "QorTavEdgeData.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavLevelTables.h"

namespace {

void TraceSubdivisionFailure(const char* iName, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iName << ", Diag = " << iDiag << ", Line = " << iLine << "\n";
}

}  // namespace

QorTavEdgeData::QorTavEdgeData(QorNepEdge& iEdge) : _Edge(&iEdge) {}

QorTavEdgeData::~QorTavEdgeData() {}

QorNepDiag QorTavEdgeData::FillAllPoints(unsigned int iLevel, QorMathPoint* oPoints) {
  try {
    if (!oPoints || iLevel > sMaxLevel) return QorNepDiag::InvalidLevel;
    const int level = static_cast<int>(iLevel);
    const int n = 1 << level;

    // Only a coarser computed level calls for the subdivision; a finer one
    // already holds this level.
    if (_Edge->GetMaxLevelComputed() < level && _Edge->GetMesh()) {
      const QorNepDiag diag = QorTavInternal::SubdivideEdgeToLevel(_Edge, level);
      if (diag == QorNepDiag::OperatorMissing) return diag;
      if (diag != QorNepDiag::Success) {
        TraceSubdivisionFailure("QorNepMRSubdivisionOperator::SubdivideEdge", diag, 73);
        return diag;
      }
    }
    // Level 0 has no inner point and so no table.
    if (n > 1) {
      const double* table = _Edge->GetPointsAtLevel(level);
      if (!table) return QorNepDiag::NullObject;
      for (int t = 1; t <= n - 1; ++t) oPoints[t] = QorTavInternal::ToPoint(table + 3 * (t - 1));
    }
    if (const QorNepVertex* start = _Edge->GetStartVertex())
      if (const double* point = start->GetPoint(level, 1)) oPoints[0] = QorTavInternal::ToPoint(point);
    if (const QorNepVertex* end = _Edge->GetEndVertex())
      if (const double* point = end->GetPoint(level, 1)) oPoints[n] = QorTavInternal::ToPoint(point);
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorTavEdgeData::FillAllNeighbourPoints(QorNepFace* iFace, unsigned int iLevel, QorMathPoint* oPoints) {
  try {
    if (!iFace) return QorNepDiag::NullFace;
    if (!oPoints || iLevel > sMaxLevel) return QorNepDiag::InvalidLevel;
    const int level = static_cast<int>(iLevel);
    const int full = 1 << level;

    if (iFace->GetMaxLevelComputed() < level && _Edge->GetMesh()) {
      const QorNepDiag diag = QorTavInternal::SubdivideFaceToLevel(iFace, level);
      if (diag == QorNepDiag::OperatorMissing) return diag;
      if (diag != QorNepDiag::Success) {
        TraceSubdivisionFailure("QorNepMRSubdivisionOperator::SubdivideFace", diag, 126);
        return diag;
      }
    }
    const bool isQuad = iFace->IsQuad() != 0;
    if (!isQuad) {
      if (iFace->GetNbEdges() != 3) return QorNepDiag::UnsupportedFaceType;
      if (level < 1) return QorNepDiag::InvalidLevel;
    }
    // A level-0 four-sided face has no inner point, and so no table: its row
    // is the opposite side, read point by point.
    const double* table = nullptr;
    if (!isQuad || level > 0) {
      table = iFace->GetPointsAtLevel(level);
      if (!table) return QorNepDiag::NullObject;
    }
    const int k = _Edge->GetIndexInFace(iFace);
    if (k < 1 || k > (isQuad ? 4 : 3)) return QorNepDiag::CellNotFound;

    // The row is gathered in the face's direction of side k and stored in the
    // edge's own direction: reversed unless the face is the edge's first face.
    const bool first = _Edge->GetFirstFace() == iFace;
    auto store = [&](int iT, const double* iPoint) { oPoints[first ? iT : full - iT] = QorTavInternal::ToPoint(iPoint); };

    if (isQuad) {
      const int n = full;
      for (int t = 0; t <= n; ++t) {
        int u = 0, v = 0;
        QorTavInternal::RowPoint(k, t, n, u, v);
        // The row's two ends lie on the neighbouring sides, outside the face's
        // own table.
        const double* point = nullptr;
        if (t > 0 && t < n)
          point = table + 3 * ((v - 1) * (n - 1) + (u - 1));
        else
          point = iFace->GetPoint(u, v, level, 0);
        if (!point) return QorNepDiag::NullObject;
        store(t, point);
      }
      return QorNepDiag::Success;
    }

    // Edge k of a triangle is covered by son quad k (from vertex k) and son
    // quad k+1 (to vertex k+1); their rows meet at the point next to the
    // edge's middle, written once.
    const int n = full / 2;
    const int sons[2] = {k, k % 3 + 1};
    for (int part = 0; part < 2; ++part) {
      const int son = sons[part];
      for (int t = part == 0 ? 0 : 1; t <= n; ++t) {
        int u = 0, v = 0;
        switch (k) {
          case 1:
            u = t;
            v = 1;
            break;
          case 2:
            u = n - 1;
            v = t;
            break;
          default:
            if (part == 0) {
              u = n - t;
              v = n - 1;
            } else {
              u = 1;
              v = n - t;
            }
            break;
        }
        const bool end = (part == 0 && t == 0) || (part == 1 && t == n);
        const double* point = end ? nullptr : QorTavInternal::TriangleTablePoint(table, n, son, u, v);
        if (!point) point = iFace->GetPoint(u, v, level, son);
        if (!point) return QorNepDiag::NullObject;
        store(part == 0 ? t : n + t, point);
      }
    }
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return QorNepDiag::NullObject;
  }
}
