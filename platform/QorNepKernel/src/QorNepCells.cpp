// Cell queries: ranks, attributes, topology of vertices, edges and faces.
#include "QorNepAttributes.h"
#include "QorNepMeshImpl.h"
#include "QorNepMultiRes.h"

#include <unordered_set>
#include <vector>

// ---------------------------------------------------------------------------
// QorNepCell

QorNepCell::~QorNepCell() = default;

// Returns the cell's auxiliary record and builds it on the first request, even for a const cell,
// so queries can create it. The mesh is read from the page rather than through MeshOf, which
// answers null for a dead cell, so dead cells can get a record too. Callers must test for null.
QorNepCellAux* QorNepCellAccess::Aux(const QorNepCell* iCell) {
  QorNepCell* cell = const_cast<QorNepCell*>(iCell);
  if (!cell->_Aux) {
    void* memory = QorNepCellPage::Of(cell)->_Mesh->_Tables.Take(sizeof(QorNepCellAux));
    // The record is built in place in memory taken from the mesh's _Tables, so it must be
    // destroyed by hand and given back with the same size, as ShrinkAux and DestroyAux do, and
    // never passed to delete.
    if (memory) cell->_Aux = ::new (memory) QorNepCellAux;
  }
  return cell->_Aux;
}

// Called after something was removed from a cell. Nothing is freed while level tables or a turning
// order remain. Extras go only when each of their fields is empty, and the record itself only
// after them.
void QorNepCellAccess::ShrinkAux(QorNepCell* iCell) {
  QorNepCellAux* aux = iCell->_Aux;
  if (!aux || aux->_Low || aux->_High || aux->_Ring) return;
  if (QorNepCellExtras* extras = aux->_Extras) {
    if (extras->_Attributes || extras->_Details || extras->_Cuts || extras->_EdgeList || !extras->_OtherRanks.empty() ||
        extras->_LevelRecord)
      return;
    // The extras are freed before the log stamp is tested, so a cell still noted in a record loses
    // its empty extras but keeps its auxiliary record.
    delete extras;
    aux->_Extras = nullptr;
  }
  if (aux->_LogStamp) return;  // still noted in a running level-table record
  aux->~QorNepCellAux();
  QorNepCellPage::Of(iCell)->_Mesh->_Tables.Give(aux, sizeof(QorNepCellAux));
  iCell->_Aux = nullptr;
}

void QorNepCellAccess::DestroyAux(QorNepCell* iCell) {
  QorNepCellAux* aux = iCell->_Aux;
  if (!aux) return;
  // Level 0 as the limit frees the tables of levels 1 and up. This has to come first, since the
  // tables are reached through the record that is given back below.
  QorNepMultiRes::FreeTablesAbove(iCell, 0);
  delete aux->_Ring;
  if (QorNepCellExtras* extras = aux->_Extras) {
    delete extras->_Attributes;  // references were given back by the mesh beforehand
    delete extras->_Details;
    delete extras->_Cuts;
    delete extras->_EdgeList;
    delete extras;
  }
  aux->~QorNepCellAux();
  QorNepCellPage::Of(iCell)->_Mesh->_Tables.Give(aux, sizeof(QorNepCellAux));
  iCell->_Aux = nullptr;
}

// Key 0 is stored in the cell itself, other keys in a short list searched from the front. A key
// that was never set answers 0, the same as a stored rank of 0.
int QorNepCell::GetCellRank(int iKey) const {
  if (iKey == 0) return _Rank;
  if (const QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(this))
    for (const auto& entry : extras->_OtherRanks)
      if (entry.first == iKey) return entry.second;
  return 0;
}

// Key 0 never needs memory. Another key may have to create the extras, and when that fails the
// rank is silently not stored. A rank of 0 under another key is kept as an entry, which keeps
// ShrinkAux from freeing the extras.
void QorNepCell::SetCellRank(int iRank, int iKey) {
  try {
    if (iKey == 0) {
      _Rank = iRank;
      return;
    }
    QorNepCellExtras* extras = QorNepCellAccess::Extras(this);
    if (!extras) return;
    for (auto& entry : extras->_OtherRanks)
      if (entry.first == iKey) {
        entry.second = iRank;
        return;
      }
    extras->_OtherRanks.emplace_back(iKey, iRank);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
  }
}

// GetMaxLevelComputed returns this record only for cells of a scratch mesh. A cell without extras
// already reads as 0, so clearing the record creates nothing.
void QorNepCell::SetMaxLevelComputed(int iLevel) {
  // A record of 0 needs no extras.
  QorNepCellExtras* extras = iLevel ? QorNepCellAccess::Extras(this) : QorNepCellAccess::ExtrasIfAny(this);
  if (extras) extras->_LevelRecord = iLevel;
}

// Keeps at most one attribute per pair of kind and key. The cell holds one reference on each
// attribute in its list; adding the same object again succeeds without taking another.
QorNepDiag QorNepCell::AddAttribute(QorNepAttributes* iAttribute) {
  try {
    if (!iAttribute) return QorNepDiag::NullArgument;
    QorListPtrQorNepAttributes* list = GetAllAttributes();
    if (!list) return QorNepDiag::NullObject;
    for (int i = 1; i <= list->Size(); ++i) {
      QorNepAttributes* present = (*list)[i];
      if (present == iAttribute) return QorNepDiag::Success;
      if (present && present->GetKind() == iAttribute->GetKind() && present->GetKey() == iAttribute->GetKey()) {
        // The new attribute is referenced and put in the list before the old one is released,
        // since that release may destroy the old one and the list must not point to it then. The
        // position in the list is kept.
        iAttribute->AddRef();
        (*list)[i] = iAttribute;
        present->Release();
        return QorNepDiag::Success;
      }
    }
    iAttribute->AddRef();
    list->Append(iAttribute);
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

// Looks without creating extras. No reference is added for the caller, so the result is good only
// as long as someone else holds one.
QorNepAttributes* QorNepCell::GetAttribute(const QorNepAttributesId* iId, const void* iKey) const {
  const QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(this);
  QorListPtrQorNepAttributes* attributes = extras ? extras->_Attributes : nullptr;
  if (!iId || !attributes) return nullptr;
  for (int i = 1; i <= attributes->Size(); ++i) {
    QorNepAttributes* attribute = (*attributes)[i];
    if (attribute && attribute->Matches(iId, iKey)) return attribute;
  }
  return nullptr;
}

// Gives back the cell's reference. Unless the caller holds one of its own, iAttribute may be
// destroyed when this returns. CellNotFound here means that the attribute is not attached to this
// cell.
QorNepDiag QorNepCell::ReleaseAttr(QorNepAttributes* iAttribute) {
  try {
    if (!iAttribute) return QorNepDiag::NullArgument;
    const QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(this);
    QorListPtrQorNepAttributes* attributes = extras ? extras->_Attributes : nullptr;
    if (!attributes) return QorNepDiag::CellNotFound;
    const int position = attributes->Locate(iAttribute);
    if (!position) return QorNepDiag::CellNotFound;
    // The entry leaves the list before the reference is given back, so the list never holds a
    // destroyed attribute.
    attributes->RemovePosition(position);
    iAttribute->Release();
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

// A null identifier matches nothing and so answers CellNotFound, not NullArgument.
QorNepDiag QorNepCell::ReleaseAttr(const QorNepAttributesId* iId, const void* iKey) {
  try {
    QorNepAttributes* attribute = GetAttribute(iId, iKey);
    return attribute ? ReleaseAttr(attribute) : QorNepDiag::CellNotFound;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

// Makes an empty list on the first request, which AddAttribute relies on, so asking a cell without
// attributes costs memory. The list stays the cell's property; null means that memory ran out.
QorListPtrQorNepAttributes* QorNepCell::GetAllAttributes() const {
  try {
    QorNepCellExtras* extras = QorNepCellAccess::Extras(this);
    if (!extras) return nullptr;
    if (!extras->_Attributes) extras->_Attributes = new (std::nothrow) QorListPtrQorNepAttributes;
    return extras->_Attributes;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

QorNepMesh* QorNepCell::GetMesh() const { return QorNepCellAccess::MeshOf(this); }

// A dead cell answers 0. In a scratch mesh the level is the one stored by SetMaxLevelComputed; in
// other meshes it comes from the level tables, and Prepare must run on the mesh before they are
// asked.
int QorNepCell::GetMaxLevelComputed() const {
  QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(this);
  if (!mesh) return 0;
  if (mesh->IsScratch()) {
    const QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(this);
    return extras ? extras->_LevelRecord : 0;
  }
  QorNepMultiRes::Prepare(mesh);
  return QorNepMultiRes::ValidLevel(this);
}

// Adds up the frame's axes weighted by the components of the vector. With axes (0,1,0), (-1,0,0)
// and (0,0,1), the local vector (2,0,0) becomes (0,2,0). Answers 1 for a null pointer and 0 on
// success.
int QorNepCell::EvalLocalVectorInGlobalFrame(const QorNepLocalFrame& iFrame, const double* iVector,
                                             double* oResult) const {
  if (!iVector || !oResult) return 1;
  double result[3];
  for (int c = 0; c < 3; ++c)
    result[c] = iVector[0] * iFrame._Axes[0][c] + iVector[1] * iFrame._Axes[1][c] + iVector[2] * iFrame._Axes[2][c];
  // The result is built apart and copied last, so oResult may be the same array as iVector.
  for (int c = 0; c < 3; ++c) oResult[c] = result[c];
  return 0;
}

// Takes the dot product of the vector with each axis. This undoes EvalLocalVectorInGlobalFrame
// only when the axes are orthogonal unit vectors: with the axes of the example there, (0,2,0)
// gives (2,0,0) again.
int QorNepCell::EvalGlobalVectorInLocalFrame(const QorNepLocalFrame& iFrame, const double* iVector,
                                             double* oResult) const {
  if (!iVector || !oResult) return 1;
  double result[3];
  for (int k = 0; k < 3; ++k)
    result[k] = iVector[0] * iFrame._Axes[k][0] + iVector[1] * iFrame._Axes[k][1] + iVector[2] * iFrame._Axes[k][2];
  for (int k = 0; k < 3; ++k) oResult[k] = result[k];
  return 0;
}

// An edge counts its faces, 0 to 2, and a vertex its edges. Any other cell counts 1 while it is
// alive and 0 once dead.
int QorNepCell::GetUseCount() const {
  switch (GetCellType()) {
    case EdgeType: {
      const QorNepEdge* edge = static_cast<const QorNepEdge*>(this);
      return (edge->GetFirstFace() ? 1 : 0) + (edge->GetSecondFace() ? 1 : 0);
    }
    case VertexType:
      return static_cast<const QorNepVertex*>(this)->GetNbEdges();
    default:
      return QorNepCellAccess::MeshOf(this) ? 1 : 0;
  }
}

// ---------------------------------------------------------------------------
// QorNepVertex

QorNepVertex::QorNepVertex(const double* iXyz, unsigned int iTag) : QorNepCell(VertexType), _Tag(iTag) {
  // iXyz is not tested and must point to three doubles.
  for (int c = 0; c < 3; ++c) _Coords[c] = iXyz[c];
}

void QorNepVertex::CopyCoordinates(double oXyz[3]) const {
  if (!oXyz) return;
  for (int c = 0; c < 3; ++c) oXyz[c] = _Coords[c];
}

// Each pointer may be null when that coordinate is not wanted.
void QorNepVertex::GetCoordinatesXYZ(double* oX, double* oY, double* oZ) const {
  if (oX) *oX = _Coords[0];
  if (oY) *oY = _Coords[1];
  if (oZ) *oZ = _Coords[2];
}

void QorNepVertex::SetCoordinates(const double* iXyz) {
  if (!iXyz) return;
  // Writing the same position again returns here, so nothing around the vertex is marked stale. A
  // NaN never compares equal and therefore always goes on.
  if (_Coords[0] == iXyz[0] && _Coords[1] == iXyz[1] && _Coords[2] == iXyz[2]) return;
  for (int c = 0; c < 3; ++c) _Coords[c] = iXyz[c];
  // A dead vertex has no mesh to notify; its coordinates change all the same.
  if (QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(this)) mesh->NoteStaleAroundVertex(this);
}

// A null pointer keeps that coordinate: with only iY given, X and Z stay as they are. Going
// through SetCoordinates keeps its equality test and its stale note.
void QorNepVertex::SetCoordinatesXYZ(const double* iX, const double* iY, const double* iZ) {
  double xyz[3] = {iX ? *iX : _Coords[0], iY ? *iY : _Coords[1], iZ ? *iZ : _Coords[2]};
  SetCoordinates(xyz);
}

// As with the coordinates, only a real change marks the surroundings stale.
void QorNepVertex::SetWeight(double iWeight) {
  if (_Weight == iWeight) return;
  _Weight = iWeight;
  if (QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(this)) mesh->NoteStaleAroundVertex(this);
}

// The general mark follows iFlag whatever the level. Levels 0 to 7 also have a bit each in
// _LevelModified: level 3 uses the value 8, and a zero iFlag clears that bit alone. Other levels
// touch only the general mark.
void QorNepVertex::SetModified(int iFlag, int iLevel) {
  SetModified(iFlag);
  if (iLevel >= 0 && iLevel < 8) {
    const unsigned char bit = static_cast<unsigned char>(1u << iLevel);
    _LevelModified = iFlag ? (_LevelModified | bit) : (_LevelModified & ~bit);
  }
}

QorListPtrQorNepEdge* QorNepVertex::GetEdges() const {
  try {
    // The page names the mesh even for a dead vertex, so this call does not depend on the vertex
    // being alive.
    QorNepMeshImpl* mesh = QorNepCellPage::Of(this)->_Mesh;
    return mesh->EdgeListOf(this);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

// The list lies inside the vertex's cached turning order: the caller must not delete it. Null
// stands both for a vertex without edges and for a turning order that could not be had.
QorListPtrQorNepEdge* QorNepVertex::GetOrderedEdges() const {
  if (_NbEdges == 0) return nullptr;
  QorNepVertexRing* ring = QorNepMultiRes::Ring(this);
  return ring ? &ring->_Ordered : nullptr;
}

int QorNepVertex::GetNbSurfaceEdges() const {
  if (_NbEdges == 0) return 0;
  const QorNepVertexRing* ring = QorNepMultiRes::Ring(this);
  return ring ? ring->_NbSurfaceEdges : 0;
}

// Fills the caller's own list, which is emptied first so that old entries never survive. The count
// 0 stands for no edges as well as for a failure.
int QorNepVertex::GetOrderedEdgesList(QorListPtrQorNepEdge& oEdges) const {
  try {
    oEdges.RemoveAll();
    if (const QorListPtrQorNepEdge* ordered = GetOrderedEdges()) oEdges = *ordered;
    return oEdges.Size();
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return 0;
  }
}

// Never returns an empty list: a vertex whose edges bound no face answers null, so callers need
// only the null test.
QorListPtrQorNepFace* QorNepVertex::GetFaces() const {
  QorNepVertexRing* ring = _NbEdges ? QorNepMultiRes::Ring(this) : nullptr;
  if (!ring || ring->_Faces.Size() == 0) return nullptr;
  return &ring->_Faces;
}

int QorNepVertex::GetOrderedFacesList(QorListPtrQorNepFace& oFaces) const {
  try {
    oFaces.RemoveAll();
    if (const QorListPtrQorNepFace* faces = GetFaces()) oFaces = *faces;
    return oFaces.Size();
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return 0;
  }
}

// Lists the faces around the vertex first, then the other faces that touch a corner of those, each
// face once. Inside a large regular grid of quads, the 4 faces around the vertex have 9 corners,
// whose faces form a 4 by 4 block: 16 faces, the first 4 being the inner ones.
int QorNepVertex::GetTwoRingFacesList(QorListPtrQorNepFace& oFaces) const {
  try {
    oFaces.RemoveAll();
    const QorListPtrQorNepFace* first = GetFaces();
    if (!first) return 0;
    std::unordered_set<const QorNepFace*> seen;
    for (int i = 1; i <= first->Size(); ++i)
      if (seen.insert((*first)[i]).second) oFaces.Append((*first)[i]);
    // The count is fixed before the second ring is appended to the same list. Testing against the
    // growing size instead would spread over the whole connected surface.
    const int ringCount = oFaces.Size();
    for (int i = 1; i <= ringCount; ++i) {
      const QorNepFace* face = oFaces[i];
      for (int k = 1; k <= face->GetNbEdges(); ++k) {
        const QorListPtrQorNepFace* around = face->GetVertex(k)->GetFaces();
        if (!around) continue;
        for (int j = 1; j <= around->Size(); ++j)
          if (seen.insert((*around)[j]).second) oFaces.Append((*around)[j]);
      }
    }
    return oFaces.Size();
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return 0;
  }
}

// Answers 1 when at least one edge bounds a face and each edge that does has two. One border edge
// is enough for 0, and so is having no faces at all: a corner of a lone quad answers 0.
unsigned char QorNepVertex::IsInternal() const {
  bool faced = false;
  for (int i = 0; i < _NbEdges; ++i) {
    const QorNepEdge* edge = _EdgeArray[i];
    if (!edge->GetFirstFace()) continue;  // bounds no face: not part of the surface
    if (!edge->GetSecondFace()) return 0;
    faced = true;
  }
  return faced ? 1 : 0;
}

// ---------------------------------------------------------------------------
// QorNepEdge

QorNepEdge::QorNepEdge(QorNepVertex* iStart, QorNepVertex* iEnd) : QorNepCell(EdgeType), _Start(iStart), _End(iEnd) {
  SetSmoothing(1);
}

// Without a face, the edge's own orientation decides; with one, the direction in which that face
// runs along the edge. _Sides holds the 1-based side number, which is also the number of the
// corner where that side starts.
QorNepVertex* QorNepEdge::GetStartVertex(const QorNepFace* iFace) const {
  if (!iFace) return _Start;
  for (int s = 0; s < 2; ++s)
    if (_Faces[s] == iFace) return iFace->GetVertex(_Sides[s]);
  SetDiag(QorNepDiag::CellNotFound);
  return nullptr;
}

// Side k ends at corner k + 1, and the last side wraps to the first corner: in a triangle, side 2
// ends at corner 3, and side 3 at 3 % 3 + 1 = 1.
QorNepVertex* QorNepEdge::GetEndVertex(const QorNepFace* iFace) const {
  if (!iFace) return _End;
  for (int s = 0; s < 2; ++s)
    if (_Faces[s] == iFace) return iFace->GetVertex(_Sides[s] % iFace->GetNbEdges() + 1);
  SetDiag(QorNepDiag::CellNotFound);
  return nullptr;
}

void QorNepEdge::GetVertices(QorNepVertex*& oStart, QorNepVertex*& oEnd, const QorNepFace* iFace) const {
  oStart = GetStartVertex(iFace);
  oEnd = GetEndVertex(iFace);
}

QorNepVertex* QorNepEdge::GetOtherVertex(const QorNepVertex* iVertex) const {
  if (iVertex == _Start) return _End;
  if (iVertex == _End) return _Start;
  return nullptr;
}

// A vertex that cannot be found, because iFace is not a face of this edge, gives tag 0.
void QorNepEdge::GetVerticesTags(unsigned int& oTag1, unsigned int& oTag2, const QorNepFace* iFace) const {
  QorNepVertex* start = GetStartVertex(iFace);
  QorNepVertex* end = GetEndVertex(iFace);
  oTag1 = start ? start->GetTag() : 0;
  oTag2 = end ? end->GetTag() : 0;
}

// Null means either that iFace is the edge's only face or that it is not on this edge. For an edge
// with one face, a null iFace matches the empty slot and returns that face.
QorNepFace* QorNepEdge::GetOtherFace(const QorNepFace* iFace) const {
  if (_Faces[0] == iFace) return _Faces[1];
  if (_Faces[1] == iFace) return _Faces[0];
  return nullptr;
}

int QorNepEdge::GetIndexInFace(const QorNepFace* iFace) const {
  // An empty face slot is null too, so without this test a null face would match it and return a
  // meaningless side number.
  if (!iFace) return -1;
  for (int s = 0; s < 2; ++s)
    if (_Faces[s] == iFace) return _Sides[s];
  return -1;
}

// The mesh does the work, so a dead edge, which has none, answers NoMesh.
QorNepDiag QorNepEdge::Reverse() {
  try {
    QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(this);
    if (!mesh) return QorNepDiag::NoMesh;
    return mesh->SwapEdgeFaces(this);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

// An edge with exactly one face reports 999 whatever is stored. The stored value is kept and shows
// again once the edge has a second face, or none.
short QorNepEdge::GetSharpness() const {
  if (_Faces[0] && !_Faces[1]) return 999;
  return _Sharpness;
}

// Compares with the stored value, not with what GetSharpness reports. On an edge with one face the
// new value is stored while GetSharpness goes on answering 999.
void QorNepEdge::SetSharpness(short iSharpness) {
  if (_Sharpness == iSharpness) return;
  _Sharpness = iSharpness;
  if (QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(this)) {
    mesh->NoteStaleAroundVertex(_Start);
    mesh->NoteStaleAroundVertex(_End);
  }
}

// ---------------------------------------------------------------------------
// QorNepFace

QorNepFace::QorNepFace(unsigned int iTag) : QorNepCell(FaceType), _Tag(iTag) {}

namespace {

// Only looks: a face without extras has no cuts, and none are created.
const QorNepLocalCuts* CutsOf(const QorNepFace* iFace) {
  const QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iFace);
  return extras ? extras->_Cuts : nullptr;
}

}  // namespace

const void* QorNepFace::GetLocalCutting() const { return CutsOf(this); }

void QorNepFace::GetNbLocalCuts(int& oNbU, int& oNbV) const {
  const QorNepLocalCuts* cuts = CutsOf(this);
  oNbU = cuts ? static_cast<int>(cuts->_U.size()) : 0;
  oNbV = cuts ? static_cast<int>(cuts->_V.size()) : 0;
}

// Hands out copies made with new[], which the caller frees with delete[]. A direction without cuts
// gives a null array and a count of 0.
QorNepDiag QorNepFace::GetLocalCuts(int& oNbU, double*& oCutsU, int& oNbV, double*& oCutsV) const {
  try {
    oNbU = oNbV = 0;
    oCutsU = oCutsV = nullptr;
    const QorNepLocalCuts* cuts = CutsOf(this);
    if (!cuts) return QorNepDiag::Success;
    auto copy = [](const std::vector<double>& iValues, int& oNb, double*& oArray) {
      if (iValues.empty()) return true;
      oArray = new (std::nothrow) double[iValues.size()];
      if (!oArray) return false;
      for (std::size_t i = 0; i < iValues.size(); ++i) oArray[i] = iValues[i];
      oNb = static_cast<int>(iValues.size());
      return true;
    };
    // Either both directions are copied or neither: when the V copy fails, the U copy already made
    // is freed and the outputs return to null and 0.
    if (!copy(cuts->_U, oNbU, oCutsU) || !copy(cuts->_V, oNbV, oCutsV)) {
      delete[] oCutsU;
      delete[] oCutsV;
      oCutsU = oCutsV = nullptr;
      oNbU = oNbV = 0;
      return QorNepDiag::NullObject;
    }
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

// Replaces the cuts in both directions. The arguments are checked before anything changes, so a
// refused call leaves the earlier cuts in place. Two counts of 0 remove the cuts.
QorNepDiag QorNepFace::SetLocalCuts(int iNbU, const double* iCutsU, int iNbV, const double* iCutsV) {
  try {
    if (iNbU < 0 || iNbV < 0 || (iNbU > 0 && !iCutsU) || (iNbV > 0 && !iCutsV)) return QorNepDiag::NullArgument;
    // Written as a negated test so that a NaN is refused along with 0 and 1 themselves; 0.25
    // passes.
    for (int i = 0; i < iNbU; ++i)
      if (!(iCutsU[i] > 0.0 && iCutsU[i] < 1.0)) return QorNepDiag::InvalidValue;
    for (int i = 0; i < iNbV; ++i)
      if (!(iCutsV[i] > 0.0 && iCutsV[i] < 1.0)) return QorNepDiag::InvalidValue;
    if (iNbU == 0 && iNbV == 0) {
      if (QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(this)) {
        delete extras->_Cuts;
        extras->_Cuts = nullptr;
        // With the cuts gone, the extras and the auxiliary record may hold nothing any more and
        // can be freed.
        QorNepCellAccess::ShrinkAux(this);
      }
      return QorNepDiag::Success;
    }
    QorNepCellExtras* extras = QorNepCellAccess::Extras(this);
    if (!extras) return QorNepDiag::NullObject;
    if (!extras->_Cuts) extras->_Cuts = new (std::nothrow) QorNepLocalCuts;
    if (!extras->_Cuts) return QorNepDiag::NullObject;
    extras->_Cuts->_U.assign(iCutsU, iCutsU + iNbU);
    extras->_Cuts->_V.assign(iCutsV, iCutsV + iNbV);
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

QorListPtrQorNepEdge* QorNepFace::GetEdges() const {
  try {
    QorNepMeshImpl* mesh = QorNepCellPage::Of(this)->_Mesh;
    return mesh->EdgeListOf(this);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

// Copies the sides in face order from the face's own array, without asking the mesh for the list
// that GetEdges hands out.
int QorNepFace::GetEdgesList(QorListPtrQorNepEdge& oEdges) const {
  try {
    oEdges.RemoveAll();
    oEdges.Reserve(_NbSides);
    for (int k = 0; k < _NbSides; ++k) oEdges.Append(Edges()[k]);
    return oEdges.Size();
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return 0;
  }
}

// Follows the face's own turning direction and wraps at the end: in a quad, side 2 leads to side
// 3, and side 4 to 4 % 4 + 1 = 1. An edge that is null or not on this face sets CellNotFound and
// gives null.
QorNepEdge* QorNepFace::GetNextEdge(const QorNepEdge* iEdge) const {
  const int side = iEdge ? iEdge->GetIndexInFace(this) : -1;
  if (side < 1) {
    SetDiag(QorNepDiag::CellNotFound);
    return nullptr;
  }
  return GetEdge(side % _NbSides + 1);
}

QorNepEdge* QorNepFace::GetPreviousEdge(const QorNepEdge* iEdge) const {
  const int side = iEdge ? iEdge->GetIndexInFace(this) : -1;
  if (side < 1) {
    SetDiag(QorNepDiag::CellNotFound);
    return nullptr;
  }
  // Side 1 wraps back to the last side, which is side 4 in a quad.
  return GetEdge(side == 1 ? _NbSides : side - 1);
}

// Null means no such side or no face across it; the two cases are not told apart.
QorNepFace* QorNepFace::GetAdjacentFace(int iSide) const {
  const QorNepEdge* edge = GetEdge(iSide);
  return edge ? edge->GetOtherFace(this) : nullptr;
}

QorNepFace* QorNepFace::GetAdjacentFaceByEdge(const QorNepEdge* iEdge) const {
  return iEdge ? iEdge->GetOtherFace(this) : nullptr;
}

// Corners count from 1, so 0 is free to mean that the vertex is not on this face.
// QorNepEdge::GetIndexInFace answers -1 in the like case.
int QorNepFace::GetVertexIndex(const QorNepVertex* iVertex) const {
  if (!iVertex) return 0;
  const int n = _NbSides;
  QorNepVertex* const* corners = Vertices();
  for (int k = 0; k < n; ++k)
    if (corners[k] == iVertex) return k + 1;
  return 0;
}

// Keeps levels 1 to iLevel and frees the finer ones, so 2 keeps levels 1 and 2, and 0 keeps none.
// Shrinking comes after the tables are freed, because ShrinkAux keeps the record as long as it
// holds any.
QorNepDiag QorNepCell::DropLevelTables(int iLevel) {
  if (iLevel < 0) return QorNepDiag::InvalidLevel;
  if (!QorNepCellAccess::MeshOf(this)) return QorNepDiag::NoMesh;
  QorNepMultiRes::FreeTablesAbove(this, iLevel);
  QorNepCellAccess::ShrinkAux(this);
  return QorNepDiag::Success;
}
