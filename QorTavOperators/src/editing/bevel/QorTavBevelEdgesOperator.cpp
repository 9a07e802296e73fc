// The bevel-edges operator: factory, setters, the run sequence, its three
// last steps and the helpers that every stage shares.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "editing/bevel/QorTavBEONewVerticesPattern.h"
#include "editing/bevel/QorTavBevelSubsets.h"
#include "editing/bevel/QorTavBevelTrace.h"
#include "framework/QorTavOperatorFactory.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// Latin-1 text, printed before each priority number; the characters after the hex escapes must not
// be hex digits.
const char kPatternsOfPriority[] = "Mise \xE0 jour de la g\xE9om\xE9trie des patterns de priorit\xE9 ";

// The collection holds untyped pointers, so List has to be the type the entries were created with,
// or the wrong destructor runs. Emptying the collection afterwards makes a second call harmless,
// as when the destructor follows a completed run.
template <class List>
void DeleteLists(QorRawCollPV& ioLists) {
  for (int i = ioLists.Size(); i >= 1; --i) delete static_cast<List*>(ioLists[i]);
  ioLists.RemoveAll();
}

// Both bounds are included: 1 and 998 are semi-sharp, 0 and 999 are not.
bool IsSemiSharp(short iSharpness) { return iSharpness >= 1 && iSharpness <= 998; }

}  // namespace

QorTavBevelEdgesOperator* QorTavCreateBevelEdgesOperator(QorNepMesh* iMesh,
                                                         QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavBevelEdgesOperatorImpl>(iMesh, iTopoModifOperator);
}

// The stored diagnostic has to start as Success, since RunOperator refuses to work otherwise. By
// default a run adds no intermediate vertices and leaves the sharpness of side edges alone, but
// does rewrite the weights.
QorTavBevelEdgesOperatorImpl::QorTavBevelEdgesOperatorImpl(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavBevelEdgesOperator(iMesh, iTopoModifOperator),
      _BevelDiag(QorNepDiag::Success),
      _BevelShape(0),
      _Mesh(iMesh),
      _MeshTopoModif(iTopoModifOperator),
      _Distance(1.0),
      _NbIntermediateVertices(0),
      _AddSharpnessOnNewSideEdges(0),
      _ForceStandardVertices(0),
      _Smoothing(0),
      _AutoWeight(1),
      _Sharpness(0),
      _TraceMode(0) {}

// After a run the attribute lists are already empty. The subset lists can still be filled if a
// step failed, because RunSteps frees them only at its end.
QorTavBevelEdgesOperatorImpl::~QorTavBevelEdgesOperatorImpl() {
  ReleaseBevelAttributes();
  _Mesh = nullptr;
  _MeshTopoModif = nullptr;
  DeleteLists<QorListPtrQorNepFace>(_SubsetFaces);
  DeleteLists<QorListPtrQorNepVertex>(_SubsetVertices);
}

// Only stores the values; nothing is checked before the run. The last argument counts the vertices
// inside each path across the band, so a value of 2 gives bands of 3 rows.
void QorTavBevelEdgesOperatorImpl::SetEdgesToBevel(const QorListPtrQorNepEdge& iEdges, double iDistance,
                                                   int iNbIntermediateVertices) {
  _EdgesToBevel = iEdges;
  _Distance = iDistance;
  _NbIntermediateVertices = iNbIntermediateVertices;
}

void QorTavBevelEdgesOperatorImpl::SetBevelShape(int iShape) { _BevelShape = iShape; }

void QorTavBevelEdgesOperatorImpl::ForceStandardVertices() { _ForceStandardVertices = 1; }

// Also decides whether weights are rewritten, which is on by default and does not depend on the
// sharpness flag. Passing 0 for iAutoWeight turns it off; SetAutoWeightOnAllVertices acts only on
// the value 1.
void QorTavBevelEdgesOperatorImpl::SetSharpnessOnNewSideEdges(short iSharpness, unsigned char iSmoothing,
                                                              unsigned char iAutoWeight) {
  _AddSharpnessOnNewSideEdges = 1;
  _Sharpness = iSharpness;
  _Smoothing = iSmoothing;
  _AutoWeight = iAutoWeight;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::GetLimitValue(double& oValue) {
  oValue = 10.0;
  return QorNepDiag::Success;
}

void QorTavBevelEdgesOperatorImpl::SetTraceMode(unsigned char iTraceMode) { _TraceMode = iTraceMode; }

void QorTavBevelEdgesOperatorImpl::DumpSubsets(const QorRawCollPV& iFaceLists, const QorRawCollPV& iVertexLists) {
  QorTavDumpSubsets(iFaceLists, iVertexLists);
}

// ---------------------------------------------------------------------------
// Run

QorNepDiag QorTavBevelEdgesOperatorImpl::RunOperator() {
  // A failure is remembered: running the same operator again returns the earlier diagnostic
  // without touching the mesh.
  if (_BevelDiag != QorNepDiag::Success) return _BevelDiag;
  if (!_Mesh) return _BevelDiag = QorNepDiag::NoMesh;
  // The result is held back so that the attributes are released after success and failure alike.
  const QorNepDiag diag = RunSteps();
  // The attributes are working records of this run only: a later operator
  // on the mesh must not find them (whatever the outcome).
  ReleaseBevelAttributes();
  return diag;
}

// The side edges are reached through the old bevelled edges, so their sharpness is set before
// UpdateMesh prunes. Weights are derived from sharpness and come after it. Positions come last,
// from the patterns that UpdateMesh kept alive. Each result goes into _BevelDiag, which blocks
// later runs after a failure.
QorNepDiag QorTavBevelEdgesOperatorImpl::RunSteps() {
  if ((_BevelDiag = CheckInputEdges()) != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::CheckInputEdges", _BevelDiag, 184);
  if ((_BevelDiag = RunBevelEdges()) != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::RunBevelEdges", _BevelDiag, 188);
  if ((_BevelDiag = CreateBevelFaces()) != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFaces", _BevelDiag, 193);
  // The flag is tested first, so when it is off the step is skipped and _BevelDiag keeps its
  // Success from the step before.
  if (_AddSharpnessOnNewSideEdges && (_BevelDiag = AddSharpnessOnNewSideEdges()) != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::AddSharpnessOnNewSideEdges", _BevelDiag, 199);
  if ((_BevelDiag = UpdateMesh()) != QorNepDiag::Success) return Fail("QorNepMesh::UpdateMesh", _BevelDiag, 204);
  if (_AutoWeight && (_BevelDiag = SetAutoWeightOnAllVertices()) != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::SetAutoWeightOnAllVertices", _BevelDiag, 210);
  if ((_BevelDiag = UpdateNewVerticesPosition()) != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::UpdateNewVerticesPosition", _BevelDiag, 215);
  // Reached only when every step succeeded; after a failure the lists wait for the destructor.
  DeleteLists<QorListPtrQorNepFace>(_SubsetFaces);
  DeleteLists<QorListPtrQorNepVertex>(_SubsetVertices);
  return QorNepDiag::Success;
}

// Gives both side edges of each band the requested sharpness and smoothing. It depends on the edge
// attributes, so it can work only between the making of the side edges and the release of the
// attributes.
QorNepDiag QorTavBevelEdgesOperatorImpl::AddSharpnessOnNewSideEdges() {
  for (int i = 1; i <= _EdgesToBevelHT.GetNbElements(); ++i) {
    QorNepEdge* edge = EdgeToBevelAt(i);
    if (!edge) return QorNepDiag::NullEdge;
    QorTavBEOEdgeAttribute* attribute = EdgeAttribute(edge);
    if (!attribute) return QorNepDiag::NullObject;
    QorNepEdge* first = nullptr;
    QorNepEdge* second = nullptr;
    attribute->GetNewSideEdges(first, second, nullptr, nullptr);
    if (!first || !second) return QorNepDiag::NullEdge;
    for (QorNepEdge* side : {first, second}) {
      side->SetSharpness(_Sharpness);
      side->SetSmoothing(_Smoothing);
    }
  }
  return QorNepDiag::Success;
}

// Applies the pending changes to the mesh, after securing the attributes that the placement still
// needs. Without intermediate vertices the list stays empty, and the placement then finds no
// pattern.
QorNepDiag QorTavBevelEdgesOperatorImpl::UpdateMesh() {
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  // The placement runs after the pruning below, which removes the old bevel
  // vertices with their attributes, and the attributes own the patterns:
  // one reference each keeps them.
  if (_NbIntermediateVertices > 0) {
    for (int i = _BevelVertices.Size(); i >= 1; --i) {
      QorNepVertex* vertex = nullptr;
      QorTavBEOVertexAttribute* attribute = nullptr;
      const QorNepDiag diag = BevelVertexAt(i, vertex, attribute);
      if (diag != QorNepDiag::Success) return diag;
      // The reference is taken only after the attribute is in the list. Each entry thus stands for
      // exactly one reference, which ReleaseBevelAttributes gives back.
      if (!_VertexAttributes.Append(attribute)) return QorNepDiag::NullObject;
      attribute->AddRef();
    }
  }
  const QorNepDiag diag = _MeshTopoModif->UpdateCurrentMesh();
  if (diag != QorNepDiag::Success) return Fail("QorTavMeshTopoModifOperator::UpdateCurrentMesh", diag, 4835);
  return QorNepDiag::Success;
}

// Goes over all edges of the mesh, not only the new ones, and therefore has to follow the mesh
// update.
QorNepDiag QorTavBevelEdgesOperatorImpl::SetAutoWeightOnAllVertices() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  if (_AutoWeight != 1) return QorNepDiag::Success;
  const QorListPtrQorNepEdge* edges = _Mesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  // The weights of the end vertices follow the semi-sharp edges: each is
  // written again unchanged, with the vertex update.
  QorNepDiag first = QorNepDiag::Success;
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (!edge) return QorNepDiag::NullEdge;
    const short sharpness = edge->GetSharpness();
    if (!IsSemiSharp(sharpness)) continue;
    // The sign carries the smoothing flag: sharpness 300 gives 300 when smoothing is set and -300
    // when it is not.
    const int weight = edge->GetSmoothing() ? sharpness : -sharpness;
    const QorNepDiag diag = SetEdgeWeight(edge, weight, 1);
    // A failing edge does not stop the others; the first failure is kept and returned at the end.
    // A null edge, by contrast, ends the loop at once.
    if (diag != QorNepDiag::Success && first == QorNepDiag::Success) first = diag;
  }
  return first;
}

// Moves the intermediate vertices from their even spacing to their final places by running each
// pattern once. It reads the patterns through the references taken in UpdateMesh, so it must run
// before ReleaseBevelAttributes. The first failure returns at once and leaves the remaining
// patterns unplaced.
QorNepDiag QorTavBevelEdgesOperatorImpl::UpdateNewVerticesPosition() {
  std::ostream& out = QorWekOutput::GetOut();
  out << kPatternsOfPriority << 0 << " ";
  // Priority 0 first; the others wait, each with its priority, so that a
  // pattern of a higher priority sees what the lower ones placed.
  std::vector<unsigned char> priorities;
  // These pointers are borrowed: the attributes own the patterns and outlive this method.
  std::vector<QorTavBEONewVerticesPattern*> deferred;
  int count = 0;
  for (int i = _VertexAttributes.Size(); i >= 1; --i) {
    const QorTavBEOVertexAttribute* attribute = static_cast<const QorTavBEOVertexAttribute*>(_VertexAttributes[i]);
    if (!attribute) return QorNepDiag::NullObject;
    const QorRawCollPV& patterns = attribute->GetPatterns();
    for (int j = patterns.Size(); j >= 1; --j) {
      QorTavBEONewVerticesPattern* pattern = static_cast<QorTavBEONewVerticesPattern*>(patterns[j]);
      if (!pattern) continue;
      const unsigned char priority = pattern->GetPriority();
      // Patterns of priority 0 run during this first pass. The others are only collected, and each
      // distinct priority is noted once: 3, 1, 3 leaves 3 and 1 in the list.
      if (priority != 0) {
        if (std::find(priorities.begin(), priorities.end(), priority) == priorities.end())
          priorities.push_back(priority);
        deferred.push_back(pattern);
        continue;
      }
      const QorNepDiag diag = pattern->UpdatePositions(_BevelShape, _DebugFactory);
      if (diag != QorNepDiag::Success) {
        nepout << "@@@@ Erreur dans " << pattern->GetName() << "::UpdatePositions, Diag = " << ToString(diag)
               << ", Line = " << 4764 << "\n";
        return diag;
      }
      ++count;
    }
  }
  out << "(" << count << " patterns)\n";
  // Priorities were noted in the order they were met, so 3, 1 has to become 1, 3 before the passes
  // start.
  std::sort(priorities.begin(), priorities.end());
  for (const unsigned char priority : priorities) {
    // Without the cast the stream would print the unsigned char as a character instead of a
    // number.
    out << kPatternsOfPriority << static_cast<int>(priority) << " ";
    count = 0;
    // The patterns were collected from the last attribute to the first, so reading them backwards
    // starts again with the first. For attributes A1 and A2 with one deferred pattern each, the
    // list holds A2, A1 and the run goes A1, A2.
    for (auto it = deferred.rbegin(); it != deferred.rend(); ++it) {
      if ((*it)->GetPriority() != priority) continue;
      const QorNepDiag diag = (*it)->UpdatePositions(_BevelShape, _DebugFactory);
      if (diag != QorNepDiag::Success) {
        nepout << "@@@@ Erreur dans " << (*it)->GetName() << "::UpdatePositions, Diag = " << ToString(diag)
               << ", Line = " << 4793 << "\n";
        return diag;
      }
      ++count;
    }
    out << "(" << count << " patterns)\n";
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Shared helpers

void QorTavBevelEdgesOperatorImpl::ReleaseBevelAttributes() {
  // Takes the attributes off the edges and vertices recorded as carrying one, then gives back the
  // references from UpdateMesh. All the lists end empty, so a second call, from the destructor for
  // instance, does nothing.
  const QorNepAttributesId* edgeId = QorTavBEOEdgeAttributeIdentifier();
  const QorNepAttributesId* vertexId = QorTavBEOVertexAttributeIdentifier();
  for (int i = 1; i <= _AttributedEdges.Size(); ++i)
    if (QorNepEdge* edge = _AttributedEdges[i])
      if (QorNepAttributes* attribute = edge->GetAttribute(edgeId)) edge->ReleaseAttr(attribute);
  for (int i = 1; i <= _AttributedVertices.Size(); ++i)
    if (QorNepVertex* vertex = _AttributedVertices[i])
      if (QorNepAttributes* attribute = vertex->GetAttribute(vertexId)) vertex->ReleaseAttr(attribute);
  _AttributedEdges.RemoveAll(1);
  _AttributedVertices.RemoveAll(1);
  // An attribute may be destroyed here together with its patterns, so no pattern pointer may be
  // used afterwards.
  for (int i = _VertexAttributes.Size(); i >= 1; --i)
    if (auto* attribute = static_cast<QorTavBEOVertexAttribute*>(_VertexAttributes[i])) attribute->Release();
  _VertexAttributes.RemoveAll();
}

// Returns the key of a table entry, counted from 1; callers test it for null. The associated value
// is no address but an integer kept in the pointer, handed out only when oPosition is given.
QorNepEdge* QorTavBevelEdgesOperatorImpl::EdgeToBevelAt(int iIndex, int* oPosition) const {
  void* key = nullptr;
  void* value = nullptr;
  _EdgesToBevelHT.GetElem(iIndex, key, value);
  // The step through intptr_t is needed because a pointer cannot be cast straight to a narrower
  // int.
  if (oPosition) *oPosition = static_cast<int>(reinterpret_cast<std::intptr_t>(value));
  return static_cast<QorNepEdge*>(key);
}

// Same storage as for the bevelled edges: the vertex is the key, and its number is an integer held
// in the pointer value.
QorNepVertex* QorTavBevelEdgesOperatorImpl::ExtremityAt(int iIndex, int* oNumber) const {
  void* key = nullptr;
  void* value = nullptr;
  _ExtremityVerticesHT.GetElem(iIndex, key, value);
  if (oNumber) *oNumber = static_cast<int>(reinterpret_cast<std::intptr_t>(value));
  return static_cast<QorNepVertex*>(key);
}

// Both outputs are written even on failure. Looking up the attribute before testing the vertex is
// possible because VertexAttribute accepts null.
QorNepDiag QorTavBevelEdgesOperatorImpl::BevelVertexAt(int iIndex, QorNepVertex*& oVertex,
                                                       QorTavBEOVertexAttribute*& oAttribute) const {
  oVertex = _BevelVertices[iIndex];
  oAttribute = VertexAttribute(oVertex);
  if (!oVertex) return QorNepDiag::NullVertex;
  if (!oAttribute) return QorNepDiag::NullObject;
  return QorNepDiag::Success;
}

// The cast only satisfies the signature of the table: the pointer serves as a key and the edge is
// not changed. A null edge counts as not bevelled.
bool QorTavBevelEdgesOperatorImpl::IsEdgeToBevel(const QorNepEdge* iEdge) const {
  return iEdge && _EdgesToBevelHT.Contains(const_cast<QorNepEdge*>(iEdge));
}

bool QorTavBevelEdgesOperatorImpl::IsExtremity(const QorNepVertex* iVertex) const {
  return iVertex && _ExtremityVerticesHT.Contains(const_cast<QorNepVertex*>(iVertex));
}

// Returns 0 for a null edge and for one that is not in the table.
int QorTavBevelEdgesOperatorImpl::EdgePosition(const QorNepEdge* iEdge) const {
  void* value = nullptr;
  if (!iEdge || !_EdgesToBevelHT.GetAssoc(const_cast<QorNepEdge*>(iEdge), value)) return 0;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(value));
}

// Null in, null out. The dynamic cast also gives null when the vertex has no such attribute or one
// of another class, so one test by the caller covers all these cases.
QorTavBEOVertexAttribute* QorTavBevelEdgesOperatorImpl::VertexAttribute(const QorNepVertex* iVertex) {
  if (!iVertex) return nullptr;
  return dynamic_cast<QorTavBEOVertexAttribute*>(iVertex->GetAttribute(QorTavBEOVertexAttributeIdentifier()));
}

QorTavBEOEdgeAttribute* QorTavBevelEdgesOperatorImpl::EdgeAttribute(const QorNepEdge* iEdge) {
  if (!iEdge) return nullptr;
  return dynamic_cast<QorTavBEOEdgeAttribute*>(iEdge->GetAttribute(QorTavBEOEdgeAttributeIdentifier()));
}

// Two vertices can be joined by several edges, so a bevelled one is looked for first. If there is
// none, the result is whatever edge the mesh finds, and callers cannot take it to be bevelled.
QorNepEdge* QorTavBevelEdgesOperatorImpl::BevelledEdgeBetween(QorNepVertex* iA, QorNepVertex* iB) const {
  if (!iA || !iB || !_Mesh) return nullptr;
  if (const QorListPtrQorNepEdge* edges = iA->GetEdges())
    for (int i = 1; i <= edges->Size(); ++i) {
      QorNepEdge* edge = (*edges)[i];
      if (edge && edge->GetOtherVertex(iA) == iB && IsEdgeToBevel(edge)) return edge;
    }
  return _Mesh->GetEdge(iA, iB);
}

// A face that was never rebuilt is returned as it is, and null stays null.
QorNepFace* QorTavBevelEdgesOperatorImpl::CurrentFace(QorNepFace* iFace) const {
  // A face may be rebuilt by several subsets in turn: follow the chain.
  QorNepFace* face = iFace;
  void* rebuilt = nullptr;
  // The guard allows one lookup more than there are entries, enough for the longest chain, and
  // also ends a circular one. With F1 to F2 and F2 to F3, the guard goes 2, 1, 0: two steps, then
  // a failed lookup that leaves F3.
  for (int guard = _RebuiltFaces.GetNbElements(); guard >= 0 && face && _RebuiltFaces.GetAssoc(face, rebuilt);
       --guard)
    face = static_cast<QorNepFace*>(rebuilt);
  return face;
}

// Creates a face from edges listed in order round it, turned so that it agrees with its neighbour.
// The list is reversed in place if needed, so the caller may find it changed. If no edge bounds a
// face yet, the given order is used.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFace(QorListPtrQorNepEdge& ioLoop, QorNepFace*& oFace) {
  oFace = nullptr;
  const int n = ioLoop.Size();
  // The first edge that already bounds a face decides: the new face must run
  // it the other way. Its end in the loop is the vertex it shares with the
  // next entry.
  for (int k = 1; k <= n; ++k) {
    const QorNepEdge* edge = ioLoop[k];
    // The modulo wraps the last edge to the first: with n = 4, k = 4 gives entry 1.
    const QorNepEdge* next = ioLoop[k % n + 1];
    if (!edge || !next) break;
    const QorNepFace* face = edge->GetFirstFace();
    if (!face) face = edge->GetSecondFace();
    if (!face) continue;
    // Start and end are asked for relative to the face, because two faces on one edge should run
    // it in opposite directions.
    const QorNepVertex* end = edge->GetEndVertex(face);
    const QorNepVertex* start = edge->GetStartVertex(face);
    const bool endShared = end == next->GetStartVertex() || end == next->GetEndVertex();
    const bool startShared = start == next->GetStartVertex() || start == next->GetEndVertex();
    // When both ends or neither touch the next edge, this edge cannot tell the direction and the
    // next one is tried. Otherwise, if the face runs the edge from P to Q and the next edge
    // touches Q, the loop runs it from P to Q too and must be turned.
    if (endShared == startShared) continue;
    // The loop runs the edge as its face does: turn the loop over.
    if (endShared)
      for (int i = 1, j = n; i < j; ++i, --j) std::swap(ioLoop[i], ioLoop[j]);
    // One decisive edge settles the direction of the whole loop; the other edges are not compared
    // with it.
    break;
  }
  const QorNepDiag diag = CreateFace(ioLoop, oFace);
  if (diag != QorNepDiag::Success) return QorTavBevelTraceCreateFace(diag);
  if (!oFace) return QorTavBevelTraceCreateFace(QorNepDiag::NullFace);
  return QorNepDiag::Success;
}

// Leaving out iD makes a triangle. The edges must be given in order round the face, since the
// direction test looks at neighbours in the list. The new face itself is not handed back.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFace(QorNepEdge* iA, QorNepEdge* iB, QorNepEdge* iC,
                                                         QorNepEdge* iD) {
  QorListPtrQorNepEdge loop;
  loop.Append(iA);
  loop.Append(iB);
  loop.Append(iC);
  if (iD) loop.Append(iD);
  QorNepFace* face = nullptr;
  return CreateBevelFace(loop, face);
}

// Registers a linear pattern over the whole path, ends included. Both ends need a normal in the
// attribute, or nothing is added.
QorNepDiag QorTavBevelEdgesOperatorImpl::AddPathPattern(QorTavBEOVertexAttribute* iAttribute, QorNepVertex* iFirst,
                                                        QorNepVertex* iSecond, QorNepVertex** iInner,
                                                        bool iReversed) {
  const int n = _NbIntermediateVertices;
  if (!iAttribute || !iFirst || !iSecond || (n > 0 && !iInner)) return QorNepDiag::NullObject;
  const double* firstNormal = iAttribute->GetNormal(iFirst);
  const double* secondNormal = iAttribute->GetNormal(iSecond);
  if (!firstNormal || !secondNormal) return QorNepDiag::NullObject;
  QorListPtrQorNepVertex chain;
  chain.Reserve(n + 2);
  chain.Append(iFirst);
  // iReversed is for inner vertices stored from iSecond to iFirst, so that the chain always leads
  // from iFirst to iSecond. With n = 2 it has 4 entries: iFirst, two inner vertices, iSecond.
  for (int k = 0; k < n; ++k) chain.Append(iInner[iReversed ? n - 1 - k : k]);
  chain.Append(iSecond);
  QorTavBEONewVerticesPattern* pattern = new (std::nothrow)
      QorTavBEONewVerticesLinearPattern(chain, static_cast<short>(n + 2), firstNormal, secondNormal);
  if (!pattern || !iAttribute->AddPattern(pattern)) return QorNepDiag::NullObject;
  return QorNepDiag::Success;
}

// Common exit for failing steps: it traces the place and hands back a diagnostic, so callers can
// return its result directly.
QorNepDiag QorTavBevelEdgesOperatorImpl::Fail(const char* iPlace, QorNepDiag iDiag, int iLine) {
  return QorTavBevelTraceError(iPlace, iDiag, iLine);
}
