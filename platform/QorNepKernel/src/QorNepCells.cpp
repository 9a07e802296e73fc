// Cell queries: ranks, attributes, topology of vertices, edges and faces.
#include "QorNepAttributes.h"
#include "QorNepMeshImpl.h"
#include "QorNepMultiRes.h"

#include <unordered_set>
#include <vector>

// ---------------------------------------------------------------------------
// QorNepCell

struct QorNepCell::RankEntry {
  std::vector<std::pair<int, int>> _Ranks;
};

QorNepCell::QorNepCell(unsigned int iType, QorNepMeshImpl* iMesh) : _Mesh(iMesh), _CellType(iType) {}

QorNepCell::~QorNepCell() {
  delete _OtherRanks;
  delete _Attributes;  // references were given back by the mesh beforehand
  QorNepMultiRes::Forget(this);
}

int QorNepCell::GetCellRank(int iKey) const {
  if (iKey == 0) return _Rank;
  if (_OtherRanks)
    for (const auto& entry : _OtherRanks->_Ranks)
      if (entry.first == iKey) return entry.second;
  return 0;
}

void QorNepCell::SetCellRank(int iRank, int iKey) {
  try {
    if (iKey == 0) {
      _Rank = iRank;
      return;
    }
    if (!_OtherRanks) _OtherRanks = new (std::nothrow) RankEntry;
    if (!_OtherRanks) return;
    for (auto& entry : _OtherRanks->_Ranks)
      if (entry.first == iKey) {
        entry.second = iRank;
        return;
      }
    _OtherRanks->_Ranks.emplace_back(iKey, iRank);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
  }
}

QorNepDiag QorNepCell::AddAttribute(QorNepAttributes* iAttribute) {
  try {
    if (!iAttribute) return QorNepDiag::NullArgument;
    QorListPtrQorNepAttributes* list = GetAllAttributes();
    if (!list) return QorNepDiag::NullObject;
    for (int i = 1; i <= list->Size(); ++i) {
      QorNepAttributes* present = (*list)[i];
      if (present == iAttribute) return QorNepDiag::Success;
      if (present && present->GetKind() == iAttribute->GetKind() && present->GetKey() == iAttribute->GetKey()) {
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

QorNepAttributes* QorNepCell::GetAttribute(const QorNepAttributesId* iId, const void* iKey) const {
  if (!iId || !_Attributes) return nullptr;
  for (int i = 1; i <= _Attributes->Size(); ++i) {
    QorNepAttributes* attribute = (*_Attributes)[i];
    if (attribute && attribute->Matches(iId, iKey)) return attribute;
  }
  return nullptr;
}

QorNepDiag QorNepCell::ReleaseAttr(QorNepAttributes* iAttribute) {
  try {
    if (!iAttribute) return QorNepDiag::NullArgument;
    if (!_Attributes) return QorNepDiag::CellNotFound;
    const int position = _Attributes->Locate(iAttribute);
    if (!position) return QorNepDiag::CellNotFound;
    _Attributes->RemovePosition(position);
    iAttribute->Release();
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorNepCell::ReleaseAttr(const QorNepAttributesId* iId, const void* iKey) {
  try {
    QorNepAttributes* attribute = GetAttribute(iId, iKey);
    return attribute ? ReleaseAttr(attribute) : QorNepDiag::CellNotFound;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

QorListPtrQorNepAttributes* QorNepCell::GetAllAttributes() const {
  try {
    if (!_Attributes) _Attributes = new (std::nothrow) QorListPtrQorNepAttributes;
    return _Attributes;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

QorNepMesh* QorNepCell::GetMesh() const { return _Mesh; }

int QorNepCell::GetMaxLevelComputed() const {
  if (!_Mesh) return 0;
  if (_Mesh->IsScratch()) return _LevelRecord;
  QorNepMultiRes::Prepare(_Mesh);
  return QorNepMultiRes::ValidLevel(this);
}

int QorNepCell::EvalLocalVectorInGlobalFrame(const QorNepLocalFrame& iFrame, const double* iVector,
                                             double* oResult) const {
  if (!iVector || !oResult) return 1;
  double result[3];
  for (int c = 0; c < 3; ++c)
    result[c] = iVector[0] * iFrame._Axes[0][c] + iVector[1] * iFrame._Axes[1][c] + iVector[2] * iFrame._Axes[2][c];
  for (int c = 0; c < 3; ++c) oResult[c] = result[c];
  return 0;
}

int QorNepCell::EvalGlobalVectorInLocalFrame(const QorNepLocalFrame& iFrame, const double* iVector,
                                             double* oResult) const {
  if (!iVector || !oResult) return 1;
  double result[3];
  for (int k = 0; k < 3; ++k)
    result[k] = iVector[0] * iFrame._Axes[k][0] + iVector[1] * iFrame._Axes[k][1] + iVector[2] * iFrame._Axes[k][2];
  for (int k = 0; k < 3; ++k) oResult[k] = result[k];
  return 0;
}

int QorNepCell::GetUseCount() const {
  switch (_CellType) {
    case EdgeType: {
      const QorNepEdge* edge = static_cast<const QorNepEdge*>(this);
      return (edge->GetFirstFace() ? 1 : 0) + (edge->GetSecondFace() ? 1 : 0);
    }
    case VertexType:
      return static_cast<const QorNepVertex*>(this)->GetNbEdges();
    default:
      return _Mesh ? 1 : 0;
  }
}

// ---------------------------------------------------------------------------
// QorNepVertex

QorNepVertex::QorNepVertex(QorNepMeshImpl* iMesh, const double* iXyz, unsigned int iTag)
    : QorNepCell(VertexType, iMesh), _Tag(iTag) {
  for (int c = 0; c < 3; ++c) _Coords[c] = iXyz[c];
}

QorNepVertex::~QorNepVertex() { delete _Ring; }

void QorNepVertex::CopyCoordinates(double oXyz[3]) const {
  if (!oXyz) return;
  for (int c = 0; c < 3; ++c) oXyz[c] = _Coords[c];
}

void QorNepVertex::GetCoordinatesXYZ(double* oX, double* oY, double* oZ) const {
  if (oX) *oX = _Coords[0];
  if (oY) *oY = _Coords[1];
  if (oZ) *oZ = _Coords[2];
}

void QorNepVertex::SetCoordinates(const double* iXyz) {
  if (!iXyz) return;
  if (_Coords[0] == iXyz[0] && _Coords[1] == iXyz[1] && _Coords[2] == iXyz[2]) return;
  for (int c = 0; c < 3; ++c) _Coords[c] = iXyz[c];
  if (_Mesh) _Mesh->NoteStaleAroundVertex(this);
}

void QorNepVertex::SetCoordinatesXYZ(const double* iX, const double* iY, const double* iZ) {
  double xyz[3] = {iX ? *iX : _Coords[0], iY ? *iY : _Coords[1], iZ ? *iZ : _Coords[2]};
  SetCoordinates(xyz);
}

void QorNepVertex::SetWeight(double iWeight) {
  if (_Weight == iWeight) return;
  _Weight = iWeight;
  if (_Mesh) _Mesh->NoteStaleAroundVertex(this);
}

void QorNepVertex::SetModified(int iFlag, int iLevel) {
  SetModified(iFlag);
  if (iLevel >= 0 && iLevel < 8) {
    const unsigned char bit = static_cast<unsigned char>(1u << iLevel);
    _LevelModified = iFlag ? (_LevelModified | bit) : (_LevelModified & ~bit);
  }
}

QorListPtrQorNepEdge* QorNepVertex::GetEdges() const { return const_cast<QorListPtrQorNepEdge*>(&_Edges); }

QorListPtrQorNepEdge* QorNepVertex::GetOrderedEdges() const {
  if (_Edges.Size() == 0) return nullptr;
  QorNepVertexRing* ring = QorNepMultiRes::Ring(this);
  return ring ? &ring->_Ordered : nullptr;
}

int QorNepVertex::GetNbSurfaceEdges() const {
  if (_Edges.Size() == 0) return 0;
  const QorNepVertexRing* ring = QorNepMultiRes::Ring(this);
  return ring ? ring->_NbSurfaceEdges : 0;
}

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

QorListPtrQorNepFace* QorNepVertex::GetFaces() const {
  QorNepVertexRing* ring = _Edges.Size() ? QorNepMultiRes::Ring(this) : nullptr;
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

int QorNepVertex::GetTwoRingFacesList(QorListPtrQorNepFace& oFaces) const {
  try {
    oFaces.RemoveAll();
    const QorListPtrQorNepFace* first = GetFaces();
    if (!first) return 0;
    std::unordered_set<const QorNepFace*> seen;
    for (int i = 1; i <= first->Size(); ++i)
      if (seen.insert((*first)[i]).second) oFaces.Append((*first)[i]);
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

unsigned char QorNepVertex::IsInternal() const {
  bool faced = false;
  for (int i = 1; i <= _Edges.Size(); ++i) {
    const QorNepEdge* edge = _Edges[i];
    if (!edge->GetFirstFace()) continue;  // bounds no face: not part of the surface
    if (!edge->GetSecondFace()) return 0;
    faced = true;
  }
  return faced ? 1 : 0;
}

// ---------------------------------------------------------------------------
// QorNepEdge

QorNepEdge::QorNepEdge(QorNepMeshImpl* iMesh, QorNepVertex* iStart, QorNepVertex* iEnd)
    : QorNepCell(EdgeType, iMesh), _Start(iStart), _End(iEnd) {}

QorNepEdge::~QorNepEdge() = default;

QorNepVertex* QorNepEdge::GetStartVertex(const QorNepFace* iFace) const {
  if (!iFace) return _Start;
  for (int s = 0; s < 2; ++s)
    if (_Faces[s] == iFace) return iFace->GetVertex(_Sides[s]);
  SetDiag(QorNepDiag::CellNotFound);
  return nullptr;
}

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

void QorNepEdge::GetVerticesTags(unsigned int& oTag1, unsigned int& oTag2, const QorNepFace* iFace) const {
  QorNepVertex* start = GetStartVertex(iFace);
  QorNepVertex* end = GetEndVertex(iFace);
  oTag1 = start ? start->GetTag() : 0;
  oTag2 = end ? end->GetTag() : 0;
}

QorNepFace* QorNepEdge::GetOtherFace(const QorNepFace* iFace) const {
  if (_Faces[0] == iFace) return _Faces[1];
  if (_Faces[1] == iFace) return _Faces[0];
  return nullptr;
}

int QorNepEdge::GetIndexInFace(const QorNepFace* iFace) const {
  if (!iFace) return -1;
  for (int s = 0; s < 2; ++s)
    if (_Faces[s] == iFace) return _Sides[s];
  return -1;
}

QorNepDiag QorNepEdge::Reverse() {
  try {
    if (!_Mesh) return QorNepDiag::NoMesh;
    return _Mesh->SwapEdgeFaces(this);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

short QorNepEdge::GetSharpness() const {
  if (_Faces[0] && !_Faces[1]) return 999;
  return _Sharpness;
}

void QorNepEdge::SetSharpness(short iSharpness) {
  if (_Sharpness == iSharpness) return;
  _Sharpness = iSharpness;
  if (_Mesh) {
    _Mesh->NoteStaleAroundVertex(_Start);
    _Mesh->NoteStaleAroundVertex(_End);
  }
}

// ---------------------------------------------------------------------------
// QorNepFace

QorNepFace::QorNepFace(QorNepMeshImpl* iMesh, unsigned int iTag) : QorNepCell(FaceType, iMesh), _Tag(iTag) {}

struct QorNepFace::LocalCuts {
  std::vector<double> _U;
  std::vector<double> _V;
};

QorNepFace::~QorNepFace() { delete _Cuts; }

void QorNepFace::GetNbLocalCuts(int& oNbU, int& oNbV) const {
  oNbU = _Cuts ? static_cast<int>(_Cuts->_U.size()) : 0;
  oNbV = _Cuts ? static_cast<int>(_Cuts->_V.size()) : 0;
}

QorNepDiag QorNepFace::GetLocalCuts(int& oNbU, double*& oCutsU, int& oNbV, double*& oCutsV) const {
  try {
    oNbU = oNbV = 0;
    oCutsU = oCutsV = nullptr;
    if (!_Cuts) return QorNepDiag::Success;
    auto copy = [](const std::vector<double>& iValues, int& oNb, double*& oArray) {
      if (iValues.empty()) return true;
      oArray = new (std::nothrow) double[iValues.size()];
      if (!oArray) return false;
      for (std::size_t i = 0; i < iValues.size(); ++i) oArray[i] = iValues[i];
      oNb = static_cast<int>(iValues.size());
      return true;
    };
    if (!copy(_Cuts->_U, oNbU, oCutsU) || !copy(_Cuts->_V, oNbV, oCutsV)) {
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

QorNepDiag QorNepFace::SetLocalCuts(int iNbU, const double* iCutsU, int iNbV, const double* iCutsV) {
  try {
    if (iNbU < 0 || iNbV < 0 || (iNbU > 0 && !iCutsU) || (iNbV > 0 && !iCutsV)) return QorNepDiag::NullArgument;
    for (int i = 0; i < iNbU; ++i)
      if (!(iCutsU[i] > 0.0 && iCutsU[i] < 1.0)) return QorNepDiag::InvalidValue;
    for (int i = 0; i < iNbV; ++i)
      if (!(iCutsV[i] > 0.0 && iCutsV[i] < 1.0)) return QorNepDiag::InvalidValue;
    if (iNbU == 0 && iNbV == 0) {
      delete _Cuts;
      _Cuts = nullptr;
      return QorNepDiag::Success;
    }
    if (!_Cuts) _Cuts = new (std::nothrow) LocalCuts;
    if (!_Cuts) return QorNepDiag::NullObject;
    _Cuts->_U.assign(iCutsU, iCutsU + iNbU);
    _Cuts->_V.assign(iCutsV, iCutsV + iNbV);
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

QorListPtrQorNepEdge* QorNepFace::GetEdges() const { return const_cast<QorListPtrQorNepEdge*>(&_Edges); }

int QorNepFace::GetEdgesList(QorListPtrQorNepEdge& oEdges) const {
  try {
    oEdges = _Edges;
    return oEdges.Size();
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return 0;
  }
}

QorNepEdge* QorNepFace::GetNextEdge(const QorNepEdge* iEdge) const {
  const int side = iEdge ? iEdge->GetIndexInFace(this) : -1;
  if (side < 1) {
    SetDiag(QorNepDiag::CellNotFound);
    return nullptr;
  }
  return _Edges[side % _Edges.Size() + 1];
}

QorNepEdge* QorNepFace::GetPreviousEdge(const QorNepEdge* iEdge) const {
  const int side = iEdge ? iEdge->GetIndexInFace(this) : -1;
  if (side < 1) {
    SetDiag(QorNepDiag::CellNotFound);
    return nullptr;
  }
  return _Edges[side == 1 ? _Edges.Size() : side - 1];
}

QorNepFace* QorNepFace::GetAdjacentFace(int iSide) const {
  const QorNepEdge* edge = _Edges[iSide];
  return edge ? edge->GetOtherFace(this) : nullptr;
}

QorNepFace* QorNepFace::GetAdjacentFaceByEdge(const QorNepEdge* iEdge) const {
  return iEdge ? iEdge->GetOtherFace(this) : nullptr;
}

int QorNepFace::GetVertexIndex(const QorNepVertex* iVertex) const {
  if (!iVertex) return 0;
  const int n = _Vertices.Size();
  for (int k = 1; k <= n; ++k)
    if (_Vertices[k] == iVertex) return k;
  return 0;
}
