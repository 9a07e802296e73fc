// The splitting lines of the multi extract grid: the vertices where the mesh
// is not a regular grid, the lines they start along their edges, and the
// passes that carry the lines on, one edge at a time, until they meet.
#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "framework/QorTavAttributeIds.h"
#include "grids/QorTavHangAttribute.h"
#include "grids/QorTavMultiExtractGridOperatorImpl.h"

QORTAV_ATTRIBUTE_ID(QorTavMEGOAttribute)

namespace {

const char kAppendedTwice[] = " QorTavMEGOAttribute::AddSplittingEdge Append Twice";
const char kNotSelectedFrom[] = " ExtraordinaryForSharp from vertex=";
const char kNotSelectedTo[] = " to : ";

}  // namespace

namespace QorTavInternal {

const QorNepAttributesId* MultiExtractGridAttributeId() { return QorTavMEGOAttributeId; }

QorTavMEGOAttribute::QorTavMEGOAttribute(int iType, int iValue)
    : QorNepAttributes(QorTavMEGOAttributeId, nullptr), _Value(iValue), _Type(iType) {}

void QorTavMEGOAttribute::AddSplittingEdge(QorNepEdge* iEdge) {
  if (!iEdge) return;
  if (_SplittingEdges.Locate(iEdge)) QorWekOutput::GetOut() << kAppendedTwice << "\n";
  _SplittingEdges.Append(iEdge);
}

QorTavMEGOSimpleAttribute::QorTavMEGOSimpleAttribute(int iFlag, int iNumber)
    : QorNepAttributes(QorTavMEGOAttributeId, nullptr), _Number(iNumber), _Flag(iFlag) {}

QorTavMEGOAttribute* VertexMarkOf(const QorNepVertex* iVertex) {
  if (!iVertex) return nullptr;
  return dynamic_cast<QorTavMEGOAttribute*>(iVertex->GetAttribute(QorTavMEGOAttributeId, nullptr));
}

QorTavMEGOSimpleAttribute* SimpleMarkOf(const QorNepCell* iCell) {
  if (!iCell) return nullptr;
  return dynamic_cast<QorTavMEGOSimpleAttribute*>(iCell->GetAttribute(QorTavMEGOAttributeId, nullptr));
}

QorTavMEGOSimpleAttribute* SimpleMarkFor(QorNepCell* iCell) {
  if (!iCell) return nullptr;
  if (QorTavMEGOSimpleAttribute* mark = SimpleMarkOf(iCell)) return mark;
  QorTavMEGOSimpleAttribute* mark = new (std::nothrow) QorTavMEGOSimpleAttribute(0, 0);
  return HangNewAttribute(*iCell, mark) == QorNepDiag::Success ? mark : nullptr;
}

unsigned char QorTavMEGOExtractGridOperator::IsSplittingEdge(QorNepEdge* iEdge) {
  if (!iEdge) return 1;
  const QorTavMEGOSimpleAttribute* mark = SimpleMarkOf(iEdge);
  return mark && mark->_Flag != 0 ? 1 : 0;
}

}  // namespace QorTavInternal

using QorTavInternal::QorTavMEGOAttribute;
using QorTavInternal::SimpleMarkFor;
using QorTavInternal::SimpleMarkOf;
using QorTavInternal::VertexMarkOf;

namespace {

int TypeOf(const QorNepVertex* iVertex) {
  const QorTavMEGOAttribute* mark = VertexMarkOf(iVertex);
  return mark ? mark->_Type : QorTavInternal::NoLine;
}

bool IsSharp(const QorNepEdge* iEdge) { return iEdge->GetSharpness() > 0 && iEdge->GetSmoothing() == 0; }

// Position (0-based) of the edge in the list, -1 when absent.
int PositionIn(const QorListPtrQorNepEdge& iEdges, const QorNepEdge* iEdge) { return iEdges.Locate(iEdge) - 1; }

}  // namespace

// Four quads around an inner vertex, none of its edges sharp unless
// smoothed; three quads' worth of edges at a border vertex (two border
// edges); a corner of two border edges.
bool QorTavMultiExtractGridOperatorImpl::IsGridRegularVertex(const QorNepVertex* iVertex) {
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  if (!edges || !faces) return false;
  int nbBorder = 0;
  for (int e = 1; e <= edges->Size(); ++e) {
    const QorNepEdge* edge = (*edges)[e];
    if (!edge) return false;
    if (!edge->GetSecondFace()) ++nbBorder;
    if (edges->Size() == 4 && edge->GetSharpness() > 0 && !edge->GetSmoothing()) return false;
  }
  bool allQuads = true;
  for (int f = 1; f <= faces->Size(); ++f) {
    const QorNepFace* face = (*faces)[f];
    if (!face) return false;
    if (!face->IsQuad()) allQuads = false;
  }
  switch (edges->Size()) {
    case 4: return nbBorder == 0 && allQuads;
    case 3: return nbBorder == 2 && allQuads;
    case 2: return nbBorder == 2;
    default: return false;
  }
}

QorTavMEGOAttribute* QorTavMultiExtractGridOperatorImpl::MarkVertex(QorNepVertex* iVertex, int iType, int iValue) {
  if (QorTavMEGOAttribute* mark = VertexMarkOf(iVertex)) return mark;
  QorTavMEGOAttribute* mark = new (std::nothrow) QorTavMEGOAttribute(iType, iValue);
  return QorTavInternal::HangNewAttribute(*iVertex, mark) == QorNepDiag::Success ? mark : nullptr;
}

QorNepDiag QorTavMultiExtractGridOperatorImpl::MakeSplittingEdge(QorNepEdge* iEdge) {
  QorTavInternal::QorTavMEGOSimpleAttribute* mark = SimpleMarkFor(iEdge);
  if (!mark) return QorNepDiag::NullObject;
  if (mark->_Flag) return QorNepDiag::Success;
  mark->_Flag = 1;
  _SplittingEdges.Append(iEdge);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiExtractGridOperatorImpl::CollectExtraordinaryVertices() {
  const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  for (int v = 1; v <= vertices->Size(); ++v) {
    QorNepVertex* vertex = (*vertices)[v];
    if (!vertex || IsGridRegularVertex(vertex)) continue;
    QorTavMEGOAttribute* mark = MarkVertex(vertex, QorTavInternal::ExtraordinaryAtStart, 0);
    if (!mark) return QorNepDiag::NullObject;
    mark->_Type = QorTavInternal::ExtraordinaryAtStart;
    mark->_Value = 0;
    _ExtraordinaryVertices.Append(vertex);
  }
  return QorNepDiag::Success;
}

// From every extraordinary vertex, a line along each of its inner edges; at
// a vertex of four edges with sharp ones, only along the sharp edges and
// the edges facing them. A line whose first edge already reaches a marked
// vertex is complete at once.
QorNepDiag QorTavMultiExtractGridOperatorImpl::StartLines(QorListPtrQorNepEdge& oFront) {
  for (int x = 1; x <= _ExtraordinaryVertices.Size(); ++x) {
    QorNepVertex* vertex = _ExtraordinaryVertices[x];
    if (!vertex) return QorNepDiag::NullVertex;
    // A loose vertex starts nothing.
    if (vertex->GetNbEdges() == 0) continue;
    const QorListPtrQorNepEdge* edges = vertex->GetOrderedEdges();
    if (!edges) return QorNepDiag::NullList;
    const int count = edges->Size();
    bool selected[4] = {false, false, false, false};
    bool anySharp = false;
    if (count == 4) {
      for (int e = 0; e < 4; ++e) {
        const QorNepEdge* edge = (*edges)[e + 1];
        if (!edge) return QorNepDiag::NullEdge;
        if (IsSharp(edge)) selected[e] = selected[(e + 2) % 4] = anySharp = true;
      }
    }
    QorTavMEGOAttribute* mark = VertexMarkOf(vertex);
    for (int e = 0; e < count; ++e) {
      QorNepEdge* edge = (*edges)[e + 1];
      if (!edge) return QorNepDiag::NullEdge;
      if (!edge->GetSecondFace()) continue;
      if (count == 4 && anySharp && !selected[e]) {
        const QorNepVertex* start = edge->GetStartVertex();
        const QorNepVertex* end = edge->GetEndVertex();
        QorWekOutput::GetOut() << vertex->GetTag() << kNotSelectedFrom << (start ? start->GetTag() : 0u)
                               << kNotSelectedTo << (end ? end->GetTag() : 0u) << "\n";
        continue;
      }
      if (mark) mark->AddSplittingEdge(edge);
      if (TypeOf(edge->GetOtherVertex(vertex)) != QorTavInternal::NoLine) {
        const QorNepDiag diag = MakeSplittingEdge(edge);
        if (diag != QorNepDiag::Success) return diag;
      } else {
        oFront.Append(edge);
      }
    }
  }
  return QorNepDiag::Success;
}

// One pass: every front edge takes its line one edge further. An edge that
// reaches an unmarked vertex marks it as reached in this pass; an edge
// between two marked vertices is a splitting edge, taken by the end it
// joins. Then each vertex reached decides whether its line goes on.
QorNepDiag QorTavMultiExtractGridOperatorImpl::PropagateLines(QorListPtrQorNepEdge& ioFront, int iPass) {
  QorListPtrQorNepVertex reached;
  for (int f = 1; f <= ioFront.Size(); ++f) {
    QorNepEdge* edge = ioFront[f];
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* a = edge->GetStartVertex();
    QorNepVertex* b = edge->GetEndVertex();
    if (!a || !b) return QorNepDiag::NullVertex;
    QorTavMEGOAttribute* markA = VertexMarkOf(a);
    QorTavMEGOAttribute* markB = VertexMarkOf(b);
    const int typeA = markA ? markA->_Type : QorTavInternal::NoLine;
    const int typeB = markB ? markB->_Type : QorTavInternal::NoLine;
    if (typeA == QorTavInternal::NoLine && typeB == QorTavInternal::NoLine) continue;
    if (typeA == QorTavInternal::NoLine || typeB == QorTavInternal::NoLine) {
      QorNepVertex* newcomer = typeA == QorTavInternal::NoLine ? a : b;
      QorTavMEGOAttribute* mark = MarkVertex(newcomer, QorTavInternal::ReachedThisPass, iPass);
      if (!mark) return QorNepDiag::NullObject;
      mark->_Type = QorTavInternal::ReachedThisPass;
      mark->_Value = iPass;
      reached.Append(newcomer);
      mark->AddSplittingEdge(edge);
      continue;
    }
    // Both ends marked: the end that takes the edge is the one reached in
    // this pass, else the one reached before the other's line came, else the
    // one that does not hold the edge yet.
    QorNepVertex* taker = nullptr;
    if ((typeA == QorTavInternal::ReachedThisPass) != (typeB == QorTavInternal::ReachedThisPass)) {
      taker = typeA == QorTavInternal::ReachedThisPass ? a : b;
    } else if (markA->_Value == iPass - 1 && markB->_Value < iPass - 1) {
      taker = b;
    } else if (markB->_Value == iPass - 1 && markA->_Value < iPass - 1) {
      taker = a;
    } else {
      const bool holdsA = markA->Locate(edge) != 0;
      const bool holdsB = markB->Locate(edge) != 0;
      if (holdsA != holdsB) taker = holdsA ? b : a;
    }
    const QorNepDiag diag = MakeSplittingEdge(edge);
    if (diag != QorNepDiag::Success) return diag;
    if (!taker) continue;
    QorTavMEGOAttribute* mark = taker == a ? markA : markB;
    mark->AddSplittingEdge(edge);
    if (mark->_Type == QorTavInternal::LinePassesBy && mark->GetNbSplittingEdges() >= 3) {
      mark->_Type = QorTavInternal::ExtraordinaryFound;
      _ExtraordinaryVertices.Append(taker);
    }
  }

  ioFront.RemoveAll();
  for (int r = 1; r <= reached.Size(); ++r) {
    QorNepVertex* vertex = reached[r];
    QorTavMEGOAttribute* mark = VertexMarkOf(vertex);
    const QorListPtrQorNepEdge& splitting = mark->SplittingEdges();
    for (int s = 1; s <= splitting.Size(); ++s) {
      const QorNepDiag diag = MakeSplittingEdge(splitting[s]);
      if (diag != QorNepDiag::Success) return diag;
    }
    const QorListPtrQorNepEdge* edges = vertex->GetOrderedEdges();
    if (!edges) return QorNepDiag::NullList;
    const int nbSplitting = mark->GetNbSplittingEdges();
    const bool fourEdges = edges->Size() == 4;
    QorNepEdge* continuing = nullptr;
    int type = QorTavInternal::ExtraordinaryFound;
    if (nbSplitting == 1 && fourEdges && PositionIn(*edges, splitting[1]) >= 0) {
      // Straight on through the vertex.
      type = QorTavInternal::LinePassesBy;
      continuing = (*edges)[(PositionIn(*edges, splitting[1]) + 2) % 4 + 1];
    } else if (nbSplitting == 2 && fourEdges) {
      const int first = PositionIn(*edges, splitting[1]);
      const int second = PositionIn(*edges, splitting[2]);
      if (first >= 0 && second >= 0 && (first + 2) % 4 == second) {
        // Two lines crossing straight: nothing goes on.
        type = QorTavInternal::LinePassesBy;
      } else if (second >= 0) {
        // Two lines meeting at an angle: the second goes on straight.
        continuing = (*edges)[(second + 2) % 4 + 1];
      }
    }
    mark->_Type = type;
    if (type == QorTavInternal::ExtraordinaryFound) _ExtraordinaryVertices.Append(vertex);
    if (continuing) {
      ioFront.Append(continuing);
      mark->AddSplittingEdge(continuing);
    }
  }
  return QorNepDiag::Success;
}
