/*
 * Splits a mesh along a list of its inner edges and keeps the frame round that work. The edges
 * must be set before Run, which checks and trims the list, finds the vertices at its ends, marks
 * both with temporary attributes, runs the split and takes the marks off again. The edge list, the
 * touched vertices and the tables built from them are shared by these steps, so they must stay in
 * step while attributes are hung. The first failure is kept in _Diag and makes later runs return
 * at once.
 */
#include "editing/splitedges/QorTavSplitEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavAttributeIds.h"
#include "framework/QorTavNoThrow.h"
#include "framework/QorTavOperatorFactory.h"

#include <new>
#include <unordered_set>

QORTAV_ATTRIBUTE_ID(QorTavSEOEdgeAttribute)
QORTAV_ATTRIBUTE_ID(QorTavSEOVertexAttribute)
// Named for hosts that look for it; the split hangs nothing on faces.
QORTAV_ATTRIBUTE_ID(QorTavSEOFaceAttribute)

namespace {

// The share of the vectors toward the flanking edges' far ends by which each
// copy is pulled into its side.
const double kOpeningFactor = 0.1;

// Hangs a new attribute on the cell, which takes its first reference; one
// that cannot be hung has no holder and is destroyed here.
bool Hang(QorNepCell* iCell, QorNepAttributes* iAttribute) {
  if (!iAttribute) return false;
  if (iCell->AddAttribute(iAttribute) == QorNepDiag::Success) return true;
  // The attribute's destructor is protected, so it cannot be deleted from here; taking one
  // reference and dropping it lets the count destroy it.
  iAttribute->AddRef();
  iAttribute->Release();
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Attributes

QorTavSEOEdgeAttribute::QorTavSEOEdgeAttribute(unsigned char iSplitFlag)
    : QorNepAttributes(QorTavSEOEdgeAttributeId, nullptr), _SplitFlag(iSplitFlag) {}

void QorTavSEOEdgeAttribute::AppendEdge(QorNepEdge* iEdge) {
  if (iEdge) _Edges.Append(iEdge);
}

// The cast gives null both when the edge has no such attribute and when the one found is of
// another class.
QorTavSEOEdgeAttribute* QorTavSEOEdgeAttribute::Find(const QorNepEdge* iEdge) {
  return iEdge ? dynamic_cast<QorTavSEOEdgeAttribute*>(iEdge->GetAttribute(QorTavSEOEdgeAttributeId, nullptr))
               : nullptr;
}

QorTavSEOVertexAttribute::QorTavSEOVertexAttribute(unsigned char iSplitFlag)
    : QorNepAttributes(QorTavSEOVertexAttributeId, nullptr), _SplitFlag(iSplitFlag) {}

void QorTavSEOVertexAttribute::AppendVertex(QorNepVertex* iVertex) {
  if (iVertex) _Vertices.Append(iVertex);
}

QorTavSEOVertexAttribute* QorTavSEOVertexAttribute::Find(const QorNepVertex* iVertex) {
  return iVertex ? dynamic_cast<QorTavSEOVertexAttribute*>(iVertex->GetAttribute(QorTavSEOVertexAttributeId, nullptr))
                 : nullptr;
}

// ---------------------------------------------------------------------------
// Frame

QorTavSplitEdgesOperatorImpl::QorTavSplitEdgesOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor)
    : _Diag(QorNepDiag::Success),
      _Mesh(iMesh),
      _Editor(iEditor),
      _UpdateMesh(0),
      _OpeningFactor(kOpeningFactor),
      _AttributesHung(false) {
  // Without an editor the object is still built, but the stored diag makes Run return before it
  // touches the mesh.
  if (_Editor)
    _Editor->AddRef();
  else
    _Diag = QorNepDiag::NullTopoModifOperator;
}

QorTavSplitEdgesOperatorImpl::~QorTavSplitEdgesOperatorImpl() {
  // Every run releases its attributes before it returns; only a run cut
  // short by exhausted memory can leave them.
  if (_AttributesHung) RemoveSEOAttributes();
  // Must follow the release of the attributes, which walks _TouchedVertices; Reset empties that
  // list.
  Reset();
  if (_Editor) _Editor->Release();
  _Editor = nullptr;
}

void QorTavSplitEdgesOperatorImpl::Reset() {
  // The collections hold untyped pointers, so each list is cast back to its own type for the right
  // destructor to run. _Edges is left alone: it is the input of the run about to start.
  for (int i = _SubsetFaces.Size(); i >= 1; --i) delete static_cast<QorListPtrQorNepFace*>(_SubsetFaces[i]);
  for (int i = _SubsetVertices.Size(); i >= 1; --i) delete static_cast<QorListPtrQorNepVertex*>(_SubsetVertices[i]);
  _SubsetFaces.RemoveAll();
  _SubsetVertices.RemoveAll();
  _TouchedVertices.RemoveAll();
  _EdgeTable.clear();
  _ExtremityTable.clear();
  _EdgeSides = QorNepBitSet();
}

void QorTavSplitEdgesOperatorImpl::SetEdges(const QorListPtrQorNepEdge& iEdges) {
  // Copying the list can run out of memory; the failure is stored so that Run reports it and does
  // not work on a partial list.
  if (QorTavNoThrow([&] {
        _Edges = iEdges;
        return QorNepDiag::Success;
      }) != QorNepDiag::Success)
    _Diag = QorNepDiag::NullObject;
}

QorNepDiag QorTavSplitEdgesOperatorImpl::GetSplitResultA(QorListPtrQorNepEdge&) { return QorNepDiag::NotImplemented; }

QorNepDiag QorTavSplitEdgesOperatorImpl::GetSplitResultB(QorListPtrQorNepEdge&) { return QorNepDiag::NotImplemented; }

QorNepDiag QorTavSplitEdgesOperatorImpl::GetSplitResultArray(void*& oArray, int& oSize) {
  oArray = nullptr;
  oSize = 0;
  return _Diag;
}

QorNepDiag QorTavSplitEdgesOperatorImpl::Run() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  _Diag = QorTavNoThrow([this] { return RunOnce(); });
  // The attributes live only for the time of a run, whatever its outcome.
  if (_AttributesHung) QorTavNoThrow([this] { return RemoveSEOAttributes(); });
  return _Diag;
}

QorNepDiag QorTavSplitEdgesOperatorImpl::RunOnce() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  QorNepDiag diag = QorTavInternal::CheckEditorMesh(_Editor, _Mesh);
  if (diag != QorNepDiag::Success) return diag;
  Reset();
  std::ostream& out = QorWekOutput::GetOut();
  diag = CheckInputEdges();
  if (diag != QorNepDiag::Success) {
    out << "@@@@ Erreur dans QorTavSplitEdgesOperatorImpl::CheckInputEdges()\n";
    return diag;
  }
  diag = RunSplitEdges();
  if (diag != QorNepDiag::Success) {
    out << "@@@@ Erreur dans QorTavSplitEdgesOperatorImpl::RunSplitEdges()\n";
    return diag;
  }
  diag = RemoveSEOAttributes();
  if (_UpdateMesh) diag = QorTavInternal::UpdateMeshOrTrace(_Mesh);
  return diag;
}

// The edges to split are the inner edges of the list, each once. Their end
// vertices are the touched vertices; one touched by a single edge is a
// chain end, which is copied unless it lies inside the mesh.
QorNepDiag QorTavSplitEdgesOperatorImpl::CheckInputEdges() {
  // Duplicates go first because the ends are counted per edge below: an edge listed twice would
  // touch its ends twice and hide a chain end.
  _Edges.RemoveDuplicates();
  if (_Edges.Size() == 0) return QorNepDiag::InvalidCount;
  // Runs backwards so that a removal does not shift the positions still to visit. A border edge is
  // dropped quietly, while a null edge or one of another mesh fails the run.
  for (int i = _Edges.Size(); i >= 1; --i) {
    const QorNepEdge* edge = _Edges[i];
    if (!edge) return QorNepDiag::NullEdge;
    if (edge->GetMesh() != _Mesh) return QorNepDiag::CellOfOtherMesh;
    if (!edge->GetSecondFace()) _Edges.RemovePosition(i);
  }
  if (_Edges.Size() == 0) return QorNepDiag::InvalidCount;
  // Filled only after the removals, so the stored positions stay valid.
  for (int i = 1; i <= _Edges.Size(); ++i) _EdgeTable.emplace(_Edges[i], i);

  std::unordered_map<const QorNepVertex*, int> touches;
  for (int i = _Edges.Size(); i >= 1; --i) {
    QorNepVertex* ends[2] = {nullptr, nullptr};
    _Edges[i]->GetVertices(ends[0], ends[1]);
    for (QorNepVertex* end : ends) {
      if (!end) return QorNepDiag::NullVertex;
      // Listed at the first touch only. For edges A-B and B-C, taken from the last, the list
      // becomes B, C, A; B is touched twice, so only C and A are chain ends, numbered 0 and 1.
      if (++touches[end] == 1) _TouchedVertices.Append(end);
    }
  }
  for (int i = 1; i <= _TouchedVertices.Size(); ++i) {
    const QorNepVertex* vertex = _TouchedVertices[i];
    if (touches[vertex] == 1) _ExtremityTable.emplace(vertex, static_cast<int>(_ExtremityTable.size()));
  }

  // Set before the first attribute is hung, so that a failure halfway through still makes Run
  // release those already in place.
  _AttributesHung = true;
  for (int i = 1; i <= _Edges.Size(); ++i) {
    QorTavSEOEdgeAttribute* attribute = new (std::nothrow) QorTavSEOEdgeAttribute(1);
    if (!Hang(_Edges[i], attribute)) return QorNepDiag::NullObject;
  }
  for (int i = 1; i <= _TouchedVertices.Size(); ++i) {
    QorNepVertex* vertex = _TouchedVertices[i];
    // Chain ends on the border and vertices between two split edges get 1. In a closed ring of
    // edges no vertex is touched just once, so all get 1.
    const unsigned char flag = IsInnerChainEnd(vertex) ? 0 : 1;
    QorTavSEOVertexAttribute* attribute = new (std::nothrow) QorTavSEOVertexAttribute(flag);
    if (!Hang(vertex, attribute)) return QorNepDiag::NullObject;
  }
  return QorNepDiag::Success;
}

bool QorTavSplitEdgesOperatorImpl::IsInnerChainEnd(const QorNepVertex* iVertex) const {
  return _ExtremityTable.count(iVertex) && iVertex->IsInternal();
}

QorNepDiag QorTavSplitEdgesOperatorImpl::RemoveSEOAttributes() {
  // Walks the same lists the attributes were hung from, so neither list may change between the two
  // steps.
  for (int i = 1; i <= _Edges.Size(); ++i)
    if (QorNepEdge* edge = _Edges[i]) edge->ReleaseAttr(QorTavSEOEdgeAttributeId, nullptr);
  for (int i = 1; i <= _TouchedVertices.Size(); ++i)
    if (QorNepVertex* vertex = _TouchedVertices[i]) vertex->ReleaseAttr(QorTavSEOVertexAttributeId, nullptr);
  _AttributesHung = false;
  return QorNepDiag::Success;
}

QorTavSplitEdgesOperator* QorTavCreateSplitEdgesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor) {
  if (!iMesh) return nullptr;
  QorTavMeshTopoModifOperator* editor = QorTavInternal::TakeTopoModif(iEditor, iMesh);
  if (!editor) return nullptr;
  QorTavSplitEdgesOperator* result = new (std::nothrow) QorTavSplitEdgesOperatorImpl(iMesh, editor);
  // The operator took its own reference in its constructor, so the local one is given back here;
  // this also covers a failed allocation, where null is returned.
  editor->Release();
  return result;
}
