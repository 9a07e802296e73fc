// The subdivision-match operator: per chain the extrusion, the move onto
// the targets, the diffusion into the next row, the cuts and the copy of
// details.
#include "joining/subdivmatch/QorTavSubdivisionMatchOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepMultiResTypes.h"
#include "QorNepVertex.h"
#include "QorTavGlobalCutOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavXtrudeNEdgesOperator.h"
#include "QorTavXtrudeNEdgesParameter.h"
#include "QorWekOutput.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavAttributeIds.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <memory>
#include <new>

QORTAV_ATTRIBUTE_ID(QorTavFaceJournalItem)

namespace {

const char kRunStep[] = "QorTavSubdivisionMatchOperatorImpl::RunOperator";
const char kCheckStep[] = "QorTavSubdivisionMatchOperatorImpl::CheckParameter";
const char kXtrudeStep[] = "QorTavSubdivisionMatchOperatorImpl::XtrudeEdges";
const char kDisplaceStep[] = "QorTavSubdivisionMatchOperatorImpl::DisplaceVertex";
const char kDiffuseStep[] = "QorTavSubdivisionMatchOperatorImpl::Diffuse";
const char kCutStep[] = "QorTavSubdivisionMatchOperatorImpl::Cut";
const char kDetailsStep[] = "QorTavSubdivisionMatchOperatorImpl::CopyDetailsOnEdgesToMatch";
const char kUpdateStep[] = "QorTavSubdivisionMatchOperatorImpl::UpdateCurrentMesh";
const char kExtrusionRun[] = "QorTavXtrudeNEdgesOperator::Run";
const char kCopyVertexStep[] = "CopyDetailOnVertex";

// The vertex at offset iOffset after side iSide of a face taken as a quad.
QorNepVertex* QuadVertex(const QorNepFace* iFace, int iSide, int iOffset) {
  // Sides and vertices count from 1. When side s joins vertices s and s + 1, offset 1 gives the
  // corner facing s + 1 and offset 2 the one facing s. Side 1 yields vertices 3 and 4; side 4
  // wraps round to (4 + 1) % 4 + 1 = 2 and then 3.
  return iFace->GetVertex((iSide + iOffset) % 4 + 1);
}

// Every level detail of the source vertex set on the target (not added).
QorNepDiag CopyDetailOnVertex(const QorNepVertex* iSource, QorNepVertex* iTarget) {
  if (!iSource || !iTarget) return QorNepDiag::NullVertex;
  const int finest = iSource->GetFinestLOD();
  // A level for which the source has no detail is skipped, so the target keeps whatever it had
  // there.
  for (int level = 1; level <= finest; ++level)
    if (const double* detail = iSource->GetDetail(level)) iTarget->SetDetail(level, detail);
  return QorNepDiag::Success;
}

// The quad journal item of a new face, made and hung when there is none.
QorTavQuadFaceJournalItem* QuadItemOf(QorNepFace* iFace) {
  if (QorNepAttributes* found = iFace->GetAttribute(QorTavFaceJournalItemId, nullptr)) {
    QorTavFaceJournalItem* item = dynamic_cast<QorTavFaceJournalItem*>(found);
    // An attribute of another kind under this id gives null, and XtrudeEdges turns that null into
    // a failure instead of hanging a second item on the face.
    return item ? item->CastToQuadFaceJournalItem() : nullptr;
  }
  QorTavQuadFaceJournalItem* item = QorTavCreateQuadFaceJournalItem(nullptr);
  if (!item) return nullptr;
  // The item starts without reference; the face takes the first one.
  if (iFace->AddAttribute(item) != QorNepDiag::Success) {
    // Taking one reference and dropping it moves the count from 0 to 1 and back to 0, which
    // disposes of the refused item through its own counting.
    item->AddRef();
    item->Release();
    return nullptr;
  }
  item->SetInheritNepProperties(1);
  return item;
}

}  // namespace

QorTavSubdivisionMatchOperatorImpl::QorTavSubdivisionMatchOperatorImpl(QorNepMesh* iMesh,
                                                                       QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMatchOperator(iMesh, iTopoModifOperator), _OwnDiag(QorNepDiag::Success) {}

// The operator owns its parameters, so the pointers handed out by AddEdgesToMatch die with it.
QorTavSubdivisionMatchOperatorImpl::~QorTavSubdivisionMatchOperatorImpl() {
  for (QorTavSubdivisionMatchParameterImpl* parameter : _Parameters) delete parameter;
}

QorTavSubdivisionMatchParameter* QorTavSubdivisionMatchOperatorImpl::AddEdgesToMatch(
    const QorListPtrQorNepEdge& iEdges, bool iStartFirst, const double* iTargets,
    QorListPtrQorNepEdge* iEdgesForDetails) {
  // The unique_ptr keeps the parameter until the vector has accepted it; if push_back throws, the
  // parameter is freed and the caller gets null. After release() the vector's pointer is the
  // owning one and the caller's is only a handle for setting options and reading results.
  std::unique_ptr<QorTavSubdivisionMatchParameterImpl> parameter(
      new (std::nothrow) QorTavSubdivisionMatchParameterImpl(iEdges, iStartFirst, iTargets, iEdgesForDetails));
  if (!parameter) return nullptr;
  try {
    _Parameters.push_back(parameter.get());
  } catch (...) {
    return nullptr;
  }
  return parameter.release();
}

QorNepDiag QorTavSubdivisionMatchOperatorImpl::GetResultVertices(QorTavSubdivisionMatchParameter* iParameter,
                                                                 QorListPtrQorNepVertex& oVertices) {
  if (!iParameter) return QorNepDiag::NullArgument;
  try {
    // The list is filled during the run, by RecordExtrudedCells after an extrusion or by
    // CollectChainVertices without one. It holds one vertex more than the chain has edges, in
    // chain order.
    oVertices = static_cast<QorTavSubdivisionMatchParameterImpl*>(iParameter)->_MatchedVertices;
  } catch (...) {
    return QorNepDiag::NullObject;
  }
  return QorNepDiag::Success;
}

// The diagnostic stays in _OwnDiag, and RunOperator tests it first, so an operator that has failed
// once refuses later runs with the same diagnostic. iLine is just a number for the trace, passed
// as a literal by the callers.
QorNepDiag QorTavSubdivisionMatchOperatorImpl::Fail(const char* iStep, QorNepDiag iDiag, int iLine) {
  _OwnDiag = iDiag;
  QorTavInternal::TraceFailure(iStep, iDiag, iLine);
  return iDiag;
}

QorNepDiag QorTavSubdivisionMatchOperatorImpl::RunOperator() {
  if (_OwnDiag != QorNepDiag::Success) return Fail(kRunStep, _OwnDiag, 225);
  // Each chain goes through all its steps before the next one is checked, so a later chain is
  // checked against the mesh as the earlier ones left it. A failure stops the loop, and nothing
  // here undoes the chains already done.
  for (QorTavSubdivisionMatchParameterImpl* parameter : _Parameters) {
    QorNepDiag diag = CheckParameter(*parameter);
    if (diag != QorNepDiag::Success) return Fail(kCheckStep, diag, 239);
    if (!parameter->_NoExtrusion) {
      diag = XtrudeEdges(*parameter);
      if (diag != QorNepDiag::Success) return Fail(kXtrudeStep, diag, 245);
    }
    // Must follow the extrusion, which supplies the vertices to move, and precede the cut, which
    // without extrusion relies on the vertex list collected here.
    diag = DisplaceVertex(*parameter);
    if (diag != QorNepDiag::Success) return Fail(kDisplaceStep, diag, 250);
    if (parameter->_Diffusion) {
      diag = Diffuse(*parameter);
      if (diag != QorNepDiag::Success) return Fail(kDiffuseStep, diag, 256);
    }
    if (parameter->_Cut) {
      diag = InsertCut(*parameter);
      if (diag != QorNepDiag::Success) return Fail(kCutStep, diag, 263);
    }
    if (parameter->_EdgesForDetails.Size() > 0) {
      diag = CopyDetailsOnEdgesToMatch(*parameter);
      if (diag != QorNepDiag::Success) return Fail(kDetailsStep, diag, 270);
    }
  }
  // Runs once, after the last chain, and is not reached when any chain fails.
  const QorNepDiag diag = UpdateCurrentMesh();
  if (diag != QorNepDiag::Success) return Fail(kUpdateStep, diag, 276);
  return QorNepDiag::Success;
}

// Everything a chain may be refused for before it changes the mesh.
QorNepDiag QorTavSubdivisionMatchOperatorImpl::CheckParameter(QorTavSubdivisionMatchParameterImpl& ioParameter) const {
  if (!ioParameter._Complete) return QorNepDiag::NullObject;
  // Diffusion moves the existing row beside the chain, so it is accepted only when the chain
  // itself is moved and no new band is extruded.
  if (ioParameter._Diffusion && !ioParameter._NoExtrusion) return QorNepDiag::IncompatibleParameters;
  if (!_CurrentMesh) return QorNepDiag::NullInputMesh;
  const QorNepDiag editor = QorTavInternal::CheckEditorMesh(_TopoModifOperator, _CurrentMesh);
  if (editor != QorNepDiag::Success) return editor;
  const QorListPtrQorNepEdge& edges = ioParameter._EdgesToMatch;
  const int n = edges.Size();
  if (n == 0) return QorNepDiag::InvalidListSize;
  if (!ioParameter._Targets) return QorNepDiag::NullArgument;
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = edges[i];
    if (!edge) return QorNepDiag::NullEdge;
    // Position 0 means that the mesh does not list the edge, which catches an edge that still
    // names this mesh but is no longer in it.
    if (edge->GetMesh() != _CurrentMesh || _CurrentMesh->GetPosition(edge) == 0) return QorNepDiag::CellOfOtherMesh;
    if (!edge->GetStartVertex() || !edge->GetEndVertex()) return QorNepDiag::NullVertex;
    // The diffusion and the cut read the face beside the chain as a quad.
    if (ioParameter._NoExtrusion && (ioParameter._Diffusion || (ioParameter._Cut && i == 1))) {
      const QorNepFace* face = edge->GetFirstFace();
      if (!face) return QorNepDiag::NullFace;
      if (face->GetNbEdges() != 4) return QorNepDiag::FaceNotQuad;
    }
  }
  // A chain of n edges has n + 1 vertices with three coordinates each: 4 edges need 15 values. The
  // caller's array must be at least that long, since its length cannot be checked here.
  for (int k = 0; k < 3 * (n + 1); ++k)
    if (!std::isfinite(ioParameter._Targets[k])) return QorNepDiag::InvalidValue;
  // Written as a negated range so that a NaN coefficient, for which both comparisons are false, is
  // refused as well.
  if (ioParameter._Diffusion &&
      !(ioParameter._DiffusionCoefficient >= 0.0 && ioParameter._DiffusionCoefficient <= 1.0))
    return QorNepDiag::InvalidSubdivisionData;
  if (ioParameter._Cut && ioParameter._NbCuts == 0) return QorNepDiag::InvalidValue;
  // Detail edges are optional, but when given there must be one for each chain edge, because
  // CopyDetailsOnEdgesToMatch pairs them by index.
  if (ioParameter._EdgesForDetails.Size() > 0 && ioParameter._EdgesForDetails.Size() != n)
    return QorNepDiag::InvalidCount;
  return QorNepDiag::Success;
}

QorNepDiag QorTavSubdivisionMatchOperatorImpl::XtrudeEdges(QorTavSubdivisionMatchParameterImpl& ioParameter) {
  // The operator and this reference on the parameter go when the step ends.
  struct ParameterRelease {
    void operator()(QorTavXtrudeNEdgesParameter* iParameter) const { iParameter->Release(); }
  };
  // Declared before the extrusion operator and therefore destroyed after it, so the operator never
  // outlives this reference to its parameter.
  std::unique_ptr<QorTavXtrudeNEdgesParameter, ParameterRelease> parameter(
      new (std::nothrow) QorTavXtrudeNEdgesParameter(ioParameter._EdgesToMatch));
  if (!parameter) return QorNepDiag::NullObject;
  std::unique_ptr<QorTavXtrudeNEdgesOperator> extrusion(
      QorTavCreateXtrudeNEdgesOperator(_CurrentMesh, _TopoModifOperator));
  if (!extrusion) return QorNepDiag::OperatorMissing;
  extrusion->AddParameter(parameter.get());
  QorNepDiag diag = extrusion->Run();
  if (diag != QorNepDiag::Success) {
    QorTavInternal::TraceFailure(kExtrusionRun, diag, 350);
    return diag;
  }

  // The journal is written only when the editor has to follow cells. Each new quad that contains
  // an input edge records that edge's two vertex tags as its ancestor; new faces that are not
  // quads get no record.
  if (_TopoModifOperator->MustFollowCells()) {
    QorListPtrQorNepFace faces;
    parameter->GetNewFaces(faces);
    const QorListPtrQorNepEdge& inputs = ioParameter._EdgesToMatch;
    for (int f = faces.Size(); f >= 1; --f) {
      QorNepFace* face = faces[f];
      if (!face) return QorNepDiag::NullFace;
      if (face->GetNbEdges() != 4) continue;
      for (int k = 1; k <= 4; ++k) {
        const QorNepEdge* edge = face->GetEdge(k);
        if (!edge || !inputs.Locate(edge)) continue;
        QorTavQuadFaceJournalItem* item = QuadItemOf(face);
        if (!item) return QorNepDiag::NullObject;
        unsigned int tag1 = 0, tag2 = 0;
        edge->GetVerticesTags(tag1, tag2);
        if (!item->AddAncestorEdge(tag1, tag2)) return QorNepDiag::NullObject;
      }
    }
  }
  // Needed with or without the journal: the later steps take the outer vertices and edges from
  // here.
  return RecordExtrudedCells(ioParameter);
}

// The new quad on each chain edge runs it against its own orientation, so
// its vertex after the far corner of the edge's start is the outer partner
// of the start: the matched vertices follow the chain outside it.
QorNepDiag QorTavSubdivisionMatchOperatorImpl::RecordExtrudedCells(QorTavSubdivisionMatchParameterImpl& ioParameter) {
  if (!_CurrentMesh) return QorNepDiag::NullObject;
  const QorListPtrQorNepEdge& edges = ioParameter._EdgesToMatch;
  QorListPtrQorNepVertex& matched = ioParameter._MatchedVertices;
  matched.RemoveAll();
  ioParameter._ExtrudedEdges.RemoveAll();
  const bool startFirst = ioParameter._StartFirst != 0;
  for (int i = 1; i <= edges.Size(); ++i) {
    const QorNepEdge* edge = edges[i];
    if (!edge) return QorNepDiag::NullEdge;
    // The chain edge keeps its old face first, and the new quad is read as its second face.
    const QorNepFace* quad = edge->GetSecondFace();
    if (!quad) return QorNepDiag::NullFace;
    const int side = edge->GetIndexInFace(quad);
    // The quad runs the edge backwards, so with the edge on side 1 its vertex 1 is the edge's end
    // and vertex 2 its start. Offset 1 then gives vertex 3, the partner of the start, and offset 2
    // gives vertex 4, the partner of the end. Each edge adds its leading partner and the last one
    // also its trailing partner, which makes n + 1 vertices.
    matched.Append(QuadVertex(quad, side, startFirst ? 1 : 2));
    if (i == edges.Size()) matched.Append(QuadVertex(quad, side, startFirst ? 2 : 1));
  }
  for (int k = 1; k < matched.Size(); ++k) {
    if (!matched[k] || !matched[k + 1]) return QorNepDiag::NullVertex;
    // Outer edge k lies opposite chain edge k, an index match that CopyDetailsOnEdgesToMatch
    // depends on. A pair of neighbours without an edge between them is a failure.
    QorNepEdge* outer = _CurrentMesh->GetEdge(matched[k], matched[k + 1]);
    if (!outer) return QorNepDiag::NullEdge;
    ioParameter._ExtrudedEdges.Append(outer);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSubdivisionMatchOperatorImpl::CollectChainVertices(QorTavSubdivisionMatchParameterImpl& ioParameter) {
  const QorListPtrQorNepEdge& edges = ioParameter._EdgesToMatch;
  QorListPtrQorNepVertex& matched = ioParameter._MatchedVertices;
  matched.RemoveAll();
  const bool startFirst = ioParameter._StartFirst != 0;
  const QorNepEdge* first = edges[1];
  if (!first) return QorNepDiag::NullObject;
  // Only the leading vertex of the first edge and the trailing vertex of each edge are taken, so
  // the edges must follow one another in one direction; this is not verified. With _StartFirst
  // set, edges A-B and B-C give A, B, C. Without it, edges B-A and C-B give the same list.
  matched.Append(startFirst ? first->GetStartVertex() : first->GetEndVertex());
  for (int i = 1; i <= edges.Size(); ++i) {
    const QorNepEdge* edge = edges[i];
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* trailing = startFirst ? edge->GetEndVertex() : edge->GetStartVertex();
    if (!trailing) return QorNepDiag::NullVertex;
    matched.Append(trailing);
  }
  // The leading vertex was appended untested, so its null check comes here.
  return matched[1] ? QorNepDiag::Success : QorNepDiag::NullVertex;
}

QorNepDiag QorTavSubdivisionMatchOperatorImpl::DisplaceVertex(QorTavSubdivisionMatchParameterImpl& ioParameter) {
  if (!_TopoModifOperator) return QorNepDiag::NullTopoModifOperator;
  if (ioParameter._NoExtrusion) {
    const QorNepDiag diag = CollectChainVertices(ioParameter);
    if (diag != QorNepDiag::Success) return diag;
  }
  const QorListPtrQorNepVertex& matched = ioParameter._MatchedVertices;
  for (int k = 1; k <= matched.Size(); ++k) {
    // The list counts from 1 and the target array from 0: vertex 3 reads values 6, 7 and 8. On a
    // closed chain the first vertex may come up again at the end, and then the last triple is the
    // one that stays.
    const double* target = ioParameter._Targets + 3 * (k - 1);
    _TopoModifOperator->SetVertexCoordinates(matched[k], target[0], target[1], target[2]);
  }
  return QorNepDiag::Success;
}

// The row next to the chain: across the face beside each chain edge, the
// corner facing the edge's leading vertex, and after the last edge the one
// facing its trailing vertex.
QorNepDiag QorTavSubdivisionMatchOperatorImpl::Diffuse(QorTavSubdivisionMatchParameterImpl& ioParameter) {
  if (!_TopoModifOperator) return QorNepDiag::NullTopoModifOperator;
  const double c = ioParameter._DiffusionCoefficient;
  if (!(c >= 0.0 && c <= 1.0)) return QorNepDiag::InvalidSubdivisionData;
  const QorListPtrQorNepEdge& edges = ioParameter._EdgesToMatch;
  QorListPtrQorNepVertex& row = ioParameter._NextRowVertices;
  // The whole row is collected before any of it moves, so a null edge or face found here leaves
  // the row where it was.
  row.RemoveAll();
  const bool startFirst = ioParameter._StartFirst != 0;
  for (int i = 1; i <= edges.Size(); ++i) {
    const QorNepEdge* edge = edges[i];
    if (!edge) return QorNepDiag::NullEdge;
    const QorNepFace* face = edge->GetFirstFace();
    if (!face) return QorNepDiag::NullFace;
    const int side = edge->GetIndexInFace(face);
    // The offsets are swapped compared with RecordExtrudedCells, because the first face runs the
    // edge in its own direction: with the edge on side 1, its start is vertex 1 and the corner
    // facing it is vertex 4, reached by offset 2.
    row.Append(QuadVertex(face, side, startFirst ? 2 : 1));
    if (i == edges.Size()) row.Append(QuadVertex(face, side, startFirst ? 1 : 2));
  }
  for (int k = 1; k <= row.Size(); ++k) {
    QorNepVertex* vertex = row[k];
    if (!vertex || !vertex->GetCoordinates()) return QorNepDiag::NullVertex;
    const double* p = vertex->GetCoordinates();
    const double* target = ioParameter._Targets + 3 * (k - 1);
    // Each row vertex goes the fraction c of the way to the target of the chain vertex it faces.
    // With c = 0.25, a coordinate of 0 and a target of 8 give 2; 0 leaves the vertex in place and
    // 1 puts it on the target.
    _TopoModifOperator->SetVertexCoordinates(vertex, p[0] + c * (target[0] - p[0]), p[1] + c * (target[1] - p[1]),
                                             p[2] + c * (target[2] - p[2]));
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSubdivisionMatchOperatorImpl::InsertCut(QorTavSubdivisionMatchParameterImpl& ioParameter) {
  const QorListPtrQorNepEdge& chain = ioParameter._EdgesToMatch;
  const int n = chain.Size();
  // Two consecutive edges always share their middle vertex, so the test below would take any
  // two-edge chain for a closed one; it has a meaning only from three edges on.
  if (n > 2) {
    const QorNepEdge* first = chain[1];
    const QorNepEdge* last = chain[n];
    if (!first || !last) return QorNepDiag::NullEdge;
    // All four pairings of ends are compared, so the result does not depend on how the first and
    // last edges are oriented.
    const bool closed = first->GetStartVertex() == last->GetStartVertex() ||
                        first->GetStartVertex() == last->GetEndVertex() ||
                        first->GetEndVertex() == last->GetStartVertex() || first->GetEndVertex() == last->GetEndVertex();
    if (closed) {
      // A loop cut round a closed chain needs every vertex of it to carry
      // one edge across the band.
      const QorListPtrQorNepVertex& matched = ioParameter._MatchedVertices;
      for (int k = matched.Size(); k >= 1; --k) {
        const QorNepVertex* vertex = matched[k];
        // Three edges means two along the chain and one across the band.
        if (!vertex || vertex->GetNbEdges() == 3) continue;
        QorWekOutput::GetOut() << "!!!! " << "QorTavSubdivisionMatchOperatorImpl::InsertCut" << " : Vertex #"
                               << vertex->GetTag() << " n'est pas de valence 3, impossible d'ins\xE9rer les cuts\n";
        // Reported as a success: the chain stays uncut, but its detail copy and the remaining
        // chains still go ahead.
        return QorNepDiag::Success;
      }
    }
  }
  const QorListPtrQorNepEdge& matchedEdges = ioParameter._NoExtrusion ? chain : ioParameter._ExtrudedEdges;
  const QorNepEdge* edge = matchedEdges[1];
  if (!edge) return QorNepDiag::NullEdge;
  const QorNepFace* face = edge->GetFirstFace();
  if (!face) return QorNepDiag::NullFace;
  // The edge after the matched one in the face leaves the chain and crosses the band. It is the
  // only edge handed to the cut operator, together with the number of cuts.
  QorNepEdge* across = face->GetNextEdge(edge);
  if (!across) return QorNepDiag::NullEdge;
  std::unique_ptr<QorTavGlobalCutOperator> cut(QorTavCreateGlobalCutOperator(_CurrentMesh, _TopoModifOperator));
  if (!cut) return QorNepDiag::OperatorMissing;
  cut->AddEdge(across);
  cut->SetNbCutsAndRatios(ioParameter._NbCuts, nullptr);
  return cut->Run();
}

QorNepDiag QorTavSubdivisionMatchOperatorImpl::CopyDetailsOnEdgesToMatch(
    QorTavSubdivisionMatchParameterImpl& ioParameter) {
  // After an extrusion the details belong on the new outer edges, otherwise on the chain itself.
  const QorListPtrQorNepEdge& targets = ioParameter._NoExtrusion ? ioParameter._EdgesToMatch : ioParameter._ExtrudedEdges;
  const QorListPtrQorNepEdge& sources = ioParameter._EdgesForDetails;
  if (targets.Size() != sources.Size()) return QorNepDiag::InvalidCount;
  const bool startFirst = ioParameter._StartFirst != 0;
  for (int i = 1; i <= sources.Size(); ++i) {
    const QorNepEdge* source = sources[i];
    QorNepEdge* target = targets[i];
    if (!source || !target) return QorNepDiag::NullEdge;
    const int finest = source->GetFinestLOD();
    for (int level = 1; level <= finest; ++level) {
      const QorNepLevelDetails* details = source->GetDetailsOfLevel(level);
      if (!details) continue;
      // Details are added under the same index and level as on the source, on top of what the
      // target edge may already carry, unlike the vertex details, which are set.
      for (const QorNepDetailNode* node = details->GetFirstNode(); node; node = node->GetNext())
        target->AddDetail(node->GetI(), level, node->GetVector());
    }
    // Starts are paired with starts and ends with ends, so source and target edges must run the
    // same way. Only the leading vertex is copied for each edge, which handles a vertex shared by
    // two neighbours once.
    QorNepDiag diag = startFirst ? CopyDetailOnVertex(source->GetStartVertex(), target->GetStartVertex())
                                 : CopyDetailOnVertex(source->GetEndVertex(), target->GetEndVertex());
    if (diag != QorNepDiag::Success) {
      QorTavInternal::TraceFailure(kCopyVertexStep, diag, 701);
      return diag;
    }
    // The last edge has no successor to copy its trailing vertex, so it is done here: 3 edges make
    // 4 vertex copies.
    if (i == sources.Size()) {
      diag = startFirst ? CopyDetailOnVertex(source->GetEndVertex(), target->GetEndVertex())
                        : CopyDetailOnVertex(source->GetStartVertex(), target->GetStartVertex());
      if (diag != QorNepDiag::Success) {
        QorTavInternal::TraceFailure(kCopyVertexStep, diag, 708);
        return diag;
      }
    }
  }
  return QorNepDiag::Success;
}

QorTavSubdivisionMatchOperator* QorTavCreateSubdivisionMatchOperator(QorNepMesh* iMesh,
                                                                     QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavSubdivisionMatchOperatorImpl>(iMesh, iTopoModifOperator);
}
