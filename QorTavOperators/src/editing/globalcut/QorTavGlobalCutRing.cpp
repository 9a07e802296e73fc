// The walk and the cut of one ring of quads.
#include "editing/globalcut/QorTavGlobalCutOperatorRv5.h"

#include "QorNepAttributes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavAncestorFace.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTolerance.h"
#include "QorWekVersionLevels.h"
#include "framework/QorTavAttributeIds.h"

#include <cmath>
#include <unordered_set>

QORTAV_ATTRIBUTE_ID(QorTavFaceJournalItem)
QORTAV_ATTRIBUTE_ID(QorTavEdgeJournalItem)

namespace {

bool IsFinitePoint(const double* iXyz) {
  return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

// A ring edge's crease as one signed code: its sharpness, negated when the
// edge is not smoothed (a fully sharp edge keeps 999).
int SharpnessCode(const QorNepEdge* iEdge) {
  const short sharpness = iEdge->GetSharpness();
  return (iEdge->GetSmoothing() == 0 && sharpness != 999) ? -sharpness : sharpness;
}

void ApplySharpnessCode(QorNepEdge* iEdge, int iCode) {
  if (iCode < 0) {
    iEdge->SetSmoothing(0);
    iEdge->SetSharpness(static_cast<short>(-iCode));
  } else if (iCode != 999) {
    iEdge->SetSmoothing(1);
    iEdge->SetSharpness(static_cast<short>(iCode));
  } else {
    iEdge->SetSharpness(999);
  }
}

// The edge's journal item, when it carries one.
QorTavEdgeJournalItem* EdgeItemOf(const QorNepEdge* iEdge) {
  return dynamic_cast<QorTavEdgeJournalItem*>(iEdge->GetAttribute(QorTavEdgeJournalItemId, nullptr));
}

// A new edge item naming the edge's own vertices, not hung yet.
QorTavEdgeJournalItem* NewEdgeItemNaming(const QorNepEdge* iEdge) {
  QorTavEdgeJournalItem* item = QorTavCreateEdgeJournalItem(nullptr);
  if (!item) return nullptr;
  unsigned int tag1 = 0, tag2 = 0;
  iEdge->GetVerticesTags(tag1, tag2, nullptr);
  if (!item->AddAncestorEdge(tag1, tag2)) {
    item->AddRef();
    item->Release();
    return nullptr;
  }
  return item;
}

// Hangs the item on the cell; an item nobody held is destroyed when that
// fails.
QorNepDiag Hang(QorNepCell* iCell, QorNepAttributes* iItem, bool iHeldElsewhere) {
  if (iCell->AddAttribute(iItem) == QorNepDiag::Success) return QorNepDiag::Success;
  if (!iHeldElsewhere) {
    iItem->AddRef();
    iItem->Release();
  }
  return QorNepDiag::NullObject;
}

}  // namespace

// From the edge across its second face to the border, or back to the edge;
// then the ring is collected from that end (from the edge itself when it
// closes), one quad after the other through opposite sides.
QorNepDiag QorTavGlobalCutOperatorRv5::WalkRing(QorNepEdge* iEdge, Ring& oRing) {
  const int limit = _CurrentMesh->GetNbEdges() + 1;
  QorNepEdge* current = iEdge;
  QorNepFace* face = iEdge->GetSecondFace();
  QorNepFace* closingFace = nullptr;
  for (int steps = 0; face; ++steps) {
    if (steps > limit) return QorNepDiag::Failed;
    if (face->GetNbEdges() != 4) return QorNepDiag::FaceNotQuad;
    QorNepEdge* opposite = face->GetNextEdge(face->GetNextEdge(current));
    if (!opposite) return QorNepDiag::NullEdge;
    if (opposite == iEdge) {
      closingFace = face;
      break;
    }
    face = opposite->GetOtherFace(face);
    current = opposite;
  }
  QorNepEdge* edge = closingFace ? iEdge : current;
  face = closingFace ? closingFace : (edge->GetFirstFace() ? edge->GetFirstFace() : edge->GetSecondFace());
  if (!face) return QorNepDiag::NullFace;

  std::unordered_set<const QorNepEdge*> inRing;
  for (;;) {
    oRing._Edges.push_back(edge);
    inRing.insert(edge);
    if (!face) break;
    if (face->GetNbEdges() != 4) return QorNepDiag::FaceNotQuad;
    QorNepEdge* next = face->GetNextEdge(face->GetNextEdge(edge));
    if (!next) return QorNepDiag::NullEdge;
    if (_IsMinimisation) {
      // The faces beside the ring, across the quad's two other sides.
      for (QorNepEdge* side : {face->GetNextEdge(next), face->GetPreviousEdge(next)}) {
        if (!side) return QorNepDiag::NullEdge;
        if (QorNepFace* across = side->GetOtherFace(face)) AppendFaceTamponForMinimise(static_cast<int>(across->GetTag()));
      }
    }
    oRing._Faces.push_back(face);
    if (inRing.count(next)) {
      // Back at the start: a closed ring. Any other edge met again would
      // mean a walk that does not follow one band.
      if (next != oRing._Edges.front()) return QorNepDiag::Failed;
      oRing._Closed = true;
      break;
    }
    face = next->GetOtherFace(face);
    edge = next;
  }
  return QorNepDiag::Success;
}

// The band's first side: the start of the first ring edge, then, face by
// face, the vertex that the face's side at it leads to on the next edge.
QorNepDiag QorTavGlobalCutOperatorRv5::FollowRails(Ring& ioRing) const {
  const std::size_t n = ioRing._Edges.size();
  ioRing._Rail.assign(n, nullptr);
  ioRing._Other.assign(n, nullptr);
  ioRing._Along.assign(ioRing._Faces.size(), false);
  ioRing._Rail[0] = ioRing._Edges[0]->GetStartVertex();
  ioRing._Other[0] = ioRing._Edges[0]->GetEndVertex();
  if (!ioRing._Rail[0] || !ioRing._Other[0]) return QorNepDiag::NullVertex;
  for (std::size_t i = 0; i < ioRing._Faces.size(); ++i) {
    const QorNepFace* face = ioRing._Faces[i];
    const QorNepEdge* edge = ioRing._Edges[i];
    const QorNepEdge* next = ioRing._Edges[(i + 1) % n];
    const bool along = edge->GetStartVertex(face) == ioRing._Rail[i];
    ioRing._Along[i] = along;
    const QorNepEdge* side = along ? face->GetPreviousEdge(edge) : face->GetNextEdge(edge);
    if (!side) return QorNepDiag::NullEdge;
    QorNepVertex* rail = side->GetOtherVertex(ioRing._Rail[i]);
    if (!rail || next->GetOtherVertex(rail) == nullptr) return QorNepDiag::NullVertex;
    if (i + 1 < n) {
      ioRing._Rail[i + 1] = rail;
      ioRing._Other[i + 1] = next->GetOtherVertex(rail);
    } else if (rail != ioRing._Rail[0]) {
      // A closed band whose first side comes back as its second one.
      return QorNepDiag::Failed;
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavGlobalCutOperatorRv5::CheckRing(const Ring& iRing) const {
  if (iRing._Edges.size() < 2 || iRing._Faces.empty()) return QorNepDiag::Failed;
  // A band through one quad twice would cut it twice.
  std::unordered_set<const QorNepFace*> faces(iRing._Faces.begin(), iRing._Faces.end());
  if (faces.size() != iRing._Faces.size()) return QorNepDiag::Failed;
  const double resolution = QorGetDefaultTolerance().GetResolution();
  for (std::size_t i = 0; i < iRing._Edges.size(); ++i) {
    const double* a = iRing._Rail[i]->GetCoordinates();
    const double* b = iRing._Other[i]->GetCoordinates();
    if (!IsFinitePoint(a) || !IsFinitePoint(b)) return QorNepDiag::DegenerateGeometry;
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) > resolution)) return QorNepDiag::DegenerateGeometry;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavGlobalCutOperatorRv5::CutRing(QorNepEdge* iEdge, const std::vector<double>& iLengths,
                                               bool& oEdited) {
  oEdited = false;
  if (!_CurrentMesh) return QorNepDiag::NullInputMesh;
  if (!iEdge) return QorNepDiag::NullInputEdge;
  if (iLengths.size() < 2 || !_TopoModifOperator) return QorNepDiag::NullObject;
  if (iEdge->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;

  // The ring is found and checked whole before anything changes.
  Ring ring;
  QorNepDiag diag = WalkRing(iEdge, ring);
  if (diag == QorNepDiag::Success) diag = FollowRails(ring);
  if (diag == QorNepDiag::Success) diag = CheckRing(ring);
  if (diag != QorNepDiag::Success) return diag;

  const std::size_t n = ring._Edges.size();
  const std::size_t nbFaces = ring._Faces.size();
  const std::size_t N = iLengths.size() - 1;  // cuts
  // Vertex k (0 .. N + 1) of ring edge i: its rail vertex, the N new ones,
  // its other end; piece k (0 .. N) from vertex k to vertex k + 1.
  std::vector<QorNepVertex*> vertices(n * (N + 2), nullptr);
  std::vector<QorNepEdge*> pieces(n * (N + 1), nullptr);
  std::vector<int> codes(n);
  std::vector<QorNepEdge*> railSides(nbFaces), otherSides(nbFaces);
  std::vector<QorTavFaceJournalItem*> faceItems(nbFaces, nullptr);
  std::vector<bool> faceItemWasThere(nbFaces, false);
  for (std::size_t i = 0; i < n; ++i) codes[i] = SharpnessCode(ring._Edges[i]);
  for (std::size_t i = 0; i < nbFaces; ++i) {
    QorNepFace* face = ring._Faces[i];
    QorNepEdge* edge = ring._Edges[i];
    railSides[i] = ring._Along[i] ? face->GetPreviousEdge(edge) : face->GetNextEdge(edge);
    otherSides[i] = ring._Along[i] ? face->GetNextEdge(edge) : face->GetPreviousEdge(edge);
  }

  const bool follow = _TopoModifOperator->MustFollowCells() &&
                      _VersionningLevel >= QorWekVersionLevel_QorTavGlobalCutOperatorRv5_FollowCells;
  // The items of the two end edges of an open ring, for their pieces, and
  // the references taken on the faces' items: whatever is still held when
  // the cut ends is given back. A reference taken and dropped destroys an
  // end item that nothing holds (made here and, after a failure, never
  // hung), and leaves a hung one alone.
  QorTavEdgeJournalItem* endItems[2] = {nullptr, nullptr};
  bool endItemWasThere[2] = {false, false};
  struct Held {
    std::vector<QorTavFaceJournalItem*>& _Faces;
    QorTavEdgeJournalItem** _Ends;
    ~Held() {
      for (QorTavFaceJournalItem*& item : _Faces)
        if (item) item->Release();
      for (int e = 0; e < 2; ++e)
        if (_Ends[e]) {
          _Ends[e]->AddRef();
          _Ends[e]->Release();
        }
    }
  } held{faceItems, endItems};
  if (follow && !ring._Closed) {
    const QorNepEdge* ends[2] = {ring._Edges.front(), ring._Edges.back()};
    for (int e = 0; e < 2; ++e) {
      endItems[e] = EdgeItemOf(ends[e]);
      endItemWasThere[e] = endItems[e] != nullptr;
      if (!endItems[e]) endItems[e] = NewEdgeItemNaming(ends[e]);
      if (!endItems[e]) return QorNepDiag::NullObject;
    }
  }

  for (const QorNepEdge* edge : ring._Edges) {
    unsigned int tag1 = 0, tag2 = 0;
    edge->GetVerticesTags(tag1, tag2, nullptr);
    if (!_CutEdgeTags.Append(static_cast<int>(tag1)) || !_CutEdgeTags.Append(static_cast<int>(tag2)))
      return QorNepDiag::NullObject;
  }

  // Vertex k of an edge lies at the running sum of the first k lengths from
  // its rail vertex; the pieces run from the rail vertex to the other end.
  auto splitEdge = [&](std::size_t iRingEdge) -> QorNepDiag {
    const double* from = ring._Rail[iRingEdge]->GetCoordinates();
    const double* to = ring._Other[iRingEdge]->GetCoordinates();
    QorNepVertex** row = &vertices[iRingEdge * (N + 2)];
    row[0] = ring._Rail[iRingEdge];
    row[N + 1] = ring._Other[iRingEdge];
    double a = 0.0;
    for (std::size_t k = 1; k <= N; ++k) {
      a += iLengths[k - 1];
      const double xyz[3] = {from[0] + a * (to[0] - from[0]), from[1] + a * (to[1] - from[1]),
                             from[2] + a * (to[2] - from[2])};
      CreateVertex(xyz, row[k]);
      if (!row[k]) return _CurrentMesh->GetDiag() != QorNepDiag::Success ? _CurrentMesh->GetDiag() : QorNepDiag::NullVertex;
    }
    for (std::size_t k = 0; k <= N; ++k) {
      QorNepEdge*& piece = pieces[iRingEdge * (N + 1) + k];
      CreateEdge(row[k], row[k + 1], piece);
      if (!piece) return _CurrentMesh->GetDiag() != QorNepDiag::Success ? _CurrentMesh->GetDiag() : QorNepDiag::NullEdge;
      ApplySharpnessCode(piece, codes[iRingEdge]);
    }
    return QorNepDiag::Success;
  };

  oEdited = true;
  for (std::size_t i = 0; i < nbFaces; ++i) {
    QorNepFace* face = ring._Faces[i];
    if (_IsMinimisation)
      for (std::size_t k = 0; k <= N; ++k) AppendOldFaceForMinimise(static_cast<int>(face->GetTag()));
    diag = splitEdge(i);
    if (diag == QorNepDiag::Success && !ring._Closed && i + 1 == nbFaces) diag = splitEdge(n - 1);
    if (diag != QorNepDiag::Success) return diag;
    if (follow) {
      QorTavFaceJournalItem* item =
          dynamic_cast<QorTavFaceJournalItem*>(face->GetAttribute(QorTavFaceJournalItemId, nullptr));
      faceItemWasThere[i] = item != nullptr;
      if (!item) {
        QorTavQuadFaceJournalItem* quad = QorTavCreateQuadFaceJournalItem(nullptr);
        if (!quad) return QorNepDiag::NullObject;
        if (!quad->AddAncestorFaceTag(QorTavAncestorFace(face->GetTag(), 0)) ||
            Hang(face, quad, false) != QorNepDiag::Success)
          return QorNepDiag::NullObject;
        item = quad;
      }
      // Held until the quads that come from the face have it.
      item->AddRef();
      faceItems[i] = item;
    }
    diag = RemoveFace(face);
    if (diag != QorNepDiag::Success) return diag;
  }

  if (follow && !ring._Closed) {
    const std::size_t ends[2] = {0, n - 1};
    for (int e = 0; e < 2; ++e) {
      for (std::size_t k = 0; k <= N; ++k) {
        QorNepEdge* piece = pieces[ends[e] * (N + 1) + k];
        if (k == 0) {
          QorTavEdgeJournalItem* copy = QorTavCreateEdgeJournalItem(endItems[e]);
          if (!copy) return QorNepDiag::NullObject;
          if (endItemWasThere[e]) copy->SetInheritNepProperties(1);
          if (Hang(piece, copy, false) != QorNepDiag::Success) return QorNepDiag::NullObject;
        } else {
          endItems[e]->SetInheritNepProperties(0);
          if (Hang(piece, endItems[e], true) != QorNepDiag::Success) return QorNepDiag::NullObject;
        }
      }
    }
  }

  // The quads of each face, from its rail side to its other side, turning
  // as the face did.
  QorListPtrQorNepEdge loop;
  for (std::size_t i = 0; i < nbFaces; ++i) {
    const std::size_t j = (i + 1) % n;
    QorNepEdge* previous = railSides[i];
    for (std::size_t k = 0; k <= N; ++k) {
      QorNepEdge* across = otherSides[i];
      if (k < N) {
        across = nullptr;
        CreateEdge(vertices[i * (N + 2) + k + 1], vertices[j * (N + 2) + k + 1], across);
        if (!across) return _CurrentMesh->GetDiag() != QorNepDiag::Success ? _CurrentMesh->GetDiag() : QorNepDiag::NullEdge;
      }
      QorNepEdge* own = pieces[i * (N + 1) + k];
      QorNepEdge* facing = pieces[j * (N + 1) + k];
      loop.RemoveAll();
      if (ring._Along[i]) {
        loop.Append(own);
        loop.Append(across);
        loop.Append(facing);
        loop.Append(previous);
      } else {
        loop.Append(previous);
        loop.Append(facing);
        loop.Append(across);
        loop.Append(own);
      }
      QorNepFace* quad = nullptr;
      diag = CreateFace(loop, quad);
      if (diag == QorNepDiag::Success && !quad) diag = QorNepDiag::NoFaceCreated;
      if (diag != QorNepDiag::Success) return diag;
      if (_IsMinimisation) AppendNewFaceForMinimise(static_cast<int>(quad->GetTag()));
      if (QorTavFaceJournalItem* item = faceItems[i]) {
        if (k == 0) {
          QorTavFaceJournalItem* copy = QorTavFaceJournalItem::Duplicate(item);
          if (!copy) return QorNepDiag::NullObject;
          if (faceItemWasThere[i]) copy->SetInheritNepProperties(1);
          if (Hang(quad, copy, false) != QorNepDiag::Success) return QorNepDiag::NullObject;
        } else {
          item->SetInheritNepProperties(0);
          if (Hang(quad, item, true) != QorNepDiag::Success) return QorNepDiag::NullObject;
        }
      }
      previous = across;
    }
    if (faceItems[i]) {
      faceItems[i]->Release();
      faceItems[i] = nullptr;
    }
    if (follow) {
      for (QorNepEdge* side : {railSides[i], otherSides[i]}) {
        if (side->GetSecondFace() || EdgeItemOf(side)) continue;
        QorTavEdgeJournalItem* item = NewEdgeItemNaming(side);
        if (!item) return QorNepDiag::NullObject;
        item->SetInheritNepProperties(1);
        if (Hang(side, item, false) != QorNepDiag::Success) return QorNepDiag::NullObject;
      }
    }
  }

  // The ring edges bound no face any more.
  for (QorNepEdge* edge : ring._Edges) {
    diag = RemoveEdge(edge);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}
