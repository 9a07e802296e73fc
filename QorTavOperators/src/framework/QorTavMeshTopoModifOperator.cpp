// The library's mesh-editing object: lifetime and flags, cell attributes,
// creation, copy and removal of cells, pruning and the check after a run.
// The detail operations are in QorTavMeshTopoModifOperatorDetails.cpp.
#include "QorTavMeshTopoModifOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "framework/QorTavMeshCheckLimits.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

const char kChecksDisabledWarning[] = "Warning: les checks sont d\xE9sactiv\xE9s au niveau g\xE9om\xE9trique\n";

// Below this squared length an edge is degenerate.
const double kShortEdgeSquaredLength = 1e-6;
using QorTavInternal::kValenceLimit;

// The mesh's own diagnostic after it made nothing; a kernel that made
// nothing yet reports success would otherwise let a failure pass as 0.
QorNepDiag CauseOf(const QorNepMesh* iMesh, QorNepDiag iFallback) {
  const QorNepDiag diag = iMesh->GetDiag();
  return diag != QorNepDiag::Success ? diag : iFallback;
}


double SquaredDistance(const double* iA, const double* iB) {
  const double dx = iA[0] - iB[0], dy = iA[1] - iB[1], dz = iA[2] - iB[2];
  return dx * dx + dy * dy + dz * dz;
}

// A vertex whose position or weight is not a finite number has no place on a
// surface: the mesh's own verification refuses it, and so does the check.
bool IsFiniteVertex(const QorNepVertex* iVertex) {
  const double* xyz = iVertex->GetCoordinates();
  return xyz && std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]) &&
         std::isfinite(iVertex->GetWeight());
}

// The end, length and valence tests of one edge.
bool EdgeEndsPass(const QorNepEdge* iEdge) {
  const QorNepVertex* start = iEdge->GetStartVertex();
  const QorNepVertex* end = iEdge->GetEndVertex();
  if (!start || !end) return false;
  if (start->GetNbEdges() >= kValenceLimit || end->GetNbEdges() >= kValenceLimit) return false;
  if (!IsFiniteVertex(start) || !IsFiniteVertex(end)) return false;
  const double* a = start->GetCoordinates();
  const double* b = end->GetCoordinates();
  return a && b && SquaredDistance(a, b) >= kShortEdgeSquaredLength;
}

// False when two faces share the edge and the next edge round the first of
// them: they meet at an inner vertex of valence 2.
// Whether iOther joins the same two faces as an edge between iFirst and
// iSecond.
bool JoinsSameFaces(const QorNepEdge* iOther, const QorNepFace* iFirst, const QorNepFace* iSecond) {
  const QorNepFace* a = iOther->GetFirstFace();
  const QorNepFace* b = iOther->GetSecondFace();
  return (a == iFirst && b == iSecond) || (a == iSecond && b == iFirst);
}

bool InnerEdgePasses(const QorNepEdge* iEdge, unsigned char iTolerateNulls) {
  if (!iEdge) return false;
  const QorNepFace* second = iEdge->GetSecondFace();
  if (!second) return true;
  const QorNepFace* first = iEdge->GetFirstFace();
  if (!first) return iTolerateNulls != 0;
  // The edge after it and the edge before it round its first face: the
  // first face runs an edge into one end and out of the other, and the
  // two faces of an inner vertex of valence two may have either one as the
  // first face of each of its edges, so both ends are looked at.
  const QorNepEdge* next = first->GetNextEdge(iEdge);
  const QorNepEdge* previous = first->GetPreviousEdge(iEdge);
  if (!next || !previous || !next->GetFirstFace() || !previous->GetFirstFace()) return false;
  return !JoinsSameFaces(next, first, second) && !JoinsSameFaces(previous, first, second);
}

// Whether every face of iSeeds lies in one edge-connected set. The seeds
// grow regions side by side and regions that meet are joined, so the walk
// stops as soon as all seeds are joined and costs what lies between them,
// not the mesh.
bool SeedsConnected(const std::vector<const QorNepFace*>& iSeeds) {
  std::unordered_map<const QorNepFace*, int> region;
  std::vector<int> parent;
  std::vector<const QorNepFace*> queue;
  region.reserve(iSeeds.size() * 8);
  auto root = [&parent](int iRegion) {
    while (parent[static_cast<std::size_t>(iRegion)] != iRegion) {
      int& up = parent[static_cast<std::size_t>(iRegion)];
      up = parent[static_cast<std::size_t>(up)];
      iRegion = up;
    }
    return iRegion;
  };
  int separate = 0;
  for (const QorNepFace* seed : iSeeds) {
    if (!region.emplace(seed, static_cast<int>(parent.size())).second) continue;
    parent.push_back(static_cast<int>(parent.size()));
    queue.push_back(seed);
    ++separate;
  }
  for (std::size_t k = 0; k < queue.size() && separate > 1; ++k) {
    const QorNepFace* face = queue[k];
    const int own = region[face];
    const int nbSides = face->GetNbEdges();
    for (int side = 1; side <= nbSides && separate > 1; ++side) {
      const QorNepFace* across = face->GetAdjacentFace(side);
      if (!across) continue;
      auto found = region.emplace(across, own);
      if (found.second) {
        queue.push_back(across);
        continue;
      }
      const int a = root(own), b = root(found.first->second);
      if (a != b) {
        parent[static_cast<std::size_t>(a)] = b;
        --separate;
      }
    }
  }
  return separate <= 1;
}

// True when the changes since the mesh's last passed check keep every test
// of the check passing. Cells away from the changes passed then and still
// do: lengths change with moved or re-ended edges, valences with vertices
// that gained or lost edges, the inner-edge test with the faces round
// changed edges, and a face set that was connected stays so unless the
// changed faces fall apart (every part of the mesh holds a changed face or
// the anchor). False also when the mesh kept no record.
bool PassesAroundChanges(const QorNepMesh& iMesh, unsigned char iTolerateNulls) {
  const QorListPtrQorNepEdge* edges = iMesh.GetEdges();
  const QorListPtrQorNepFace* faces = iMesh.GetFaces();
  // Null entries: a null edge always fails, a null face unless tolerated.
  if (edges->Size() != iMesh.GetNbEdges()) return false;
  if (!iTolerateNulls && faces->Size() != iMesh.GetNbFaces()) return false;
  QorListPtrQorNepFace changedFaces;
  QorListPtrQorNepEdge changedEdges;
  QorListPtrQorNepVertex changedVertices;
  QorNepFace* anchor = nullptr;
  if (!iMesh.GetChangesSinceCheck(changedFaces, changedEdges, changedVertices, anchor)) return false;
  try {
    for (int i = 1; i <= changedEdges.Size(); ++i)
      if (!EdgeEndsPass(changedEdges[i])) return false;
    for (int i = 1; i <= changedVertices.Size(); ++i) {
      if (!IsFiniteVertex(changedVertices[i])) return false;
      const QorListPtrQorNepEdge* around = changedVertices[i]->GetEdges();
      for (int k = 1; around && k <= around->Size(); ++k) {
        const QorNepEdge* edge = (*around)[k];
        if (!edge || !EdgeEndsPass(edge)) return false;
      }
    }

    // The faces whose sides or loop changed, each once.
    QorNepHashTable known(2 * (changedFaces.Size() + changedEdges.Size()) + 1);
    std::vector<const QorNepFace*> touched;
    bool recorded = true;
    auto touch = [&](QorNepFace* iFace) {
      if (!iFace) return;
      const int inserted = known.Insert(iFace);
      if (inserted < 0) recorded = false;
      if (inserted == 1) touched.push_back(iFace);
    };
    for (int i = 1; i <= changedFaces.Size(); ++i) touch(changedFaces[i]);
    for (int i = 1; i <= changedEdges.Size(); ++i) {
      touch(changedEdges[i]->GetFirstFace());
      touch(changedEdges[i]->GetSecondFace());
    }
    if (!recorded) return false;
    for (const QorNepFace* face : touched) {
      const int nbSides = face->GetNbEdges();
      for (int side = 1; side <= nbSides; ++side)
        if (!InnerEdgePasses(face->GetEdge(side), iTolerateNulls)) return false;
    }
    if (iMesh.GetNbFaces() > 0) {
      if (anchor) touched.push_back(anchor);
      if (!SeedsConnected(touched)) return false;
    }
  } catch (...) {
    return false;
  }
  return true;
}

// The whole check, in the order CheckCurrentMesh documents.
QorNepDiag CheckWholeMesh(const QorNepMesh& iMesh, const QorListPtrQorNepVertex& vertexList,
                          const QorListPtrQorNepEdge& edgeList, const QorListPtrQorNepFace& faceList,
                          unsigned char iTolerateNulls) {
  if (!iTolerateNulls)
    for (int i = 1; i <= faceList.Size(); ++i)
      if (!faceList[i]) return QorNepDiag::NullFace;

  // Ends, lengths and the largest valence; the valence verdict waits until
  // every other test has passed.
  int maxValence = 0;
  for (int i = 1; i <= edgeList.Size(); ++i) {
    const QorNepEdge* edge = edgeList[i];
    if (!edge) {
      if (iTolerateNulls) continue;
      return QorNepDiag::NullEdge;
    }
    const QorNepVertex* start = edge->GetStartVertex();
    const QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end) return QorNepDiag::NullVertex;
    const int valence = start->GetNbEdges() > end->GetNbEdges() ? start->GetNbEdges() : end->GetNbEdges();
    if (valence > maxValence) maxValence = valence;
    const double* a = start->GetCoordinates();
    const double* b = end->GetCoordinates();
    if (!a || !b) return QorNepDiag::DegenerateGeometry;
    if (!IsFiniteVertex(start) || !IsFiniteVertex(end)) return QorNepDiag::Failed;
    if (SquaredDistance(a, b) < kShortEdgeSquaredLength) return QorNepDiag::DegenerateGeometry;
  }
  // A vertex that no edge uses yet is part of the mesh all the same.
  for (int i = 1; i <= vertexList.Size(); ++i) {
    const QorNepVertex* vertex = vertexList[i];
    if (vertex && !IsFiniteVertex(vertex)) return QorNepDiag::Failed;
  }

  // Connectivity: a walk across the faces' sides from the first face must
  // reach them all (with nulls tolerated, from the first face there is: a
  // leading null entry is no reason to fail). Membership goes through a hash
  // set so that the walk stays linear in the number of faces.
  const int nbFaces = iMesh.GetNbFaces();
  if (nbFaces > 0) {
    QorNepFace* start = nullptr;
    for (int i = 1; i <= faceList.Size() && !start; ++i) start = faceList[i];
    if (!start) return QorNepDiag::NullFace;
    QorNepFace** collected = new (std::nothrow) QorNepFace*[static_cast<std::size_t>(nbFaces) + 1];
    if (!collected) return QorNepDiag::NullObject;
    QorNepHashTable seen(nbFaces + 1);
    int nbCollected = 0;
    QorNepDiag failure = QorNepDiag::Success;
    if (seen.Insert(start) < 0) failure = QorNepDiag::NullObject;
    collected[nbCollected++] = start;
    for (int k = 0; k < nbCollected && failure == QorNepDiag::Success && nbCollected <= nbFaces; ++k) {
      const QorNepFace* face = collected[k];
      const int nbSides = face->GetNbEdges();
      for (int side = 1; side <= nbSides && nbCollected <= nbFaces; ++side) {
        QorNepFace* across = face->GetAdjacentFace(side);
        if (!across) continue;
        const int inserted = seen.Insert(across);
        if (inserted < 0) {
          failure = QorNepDiag::NullObject;
          break;
        }
        if (inserted == 1) collected[nbCollected++] = across;
      }
    }
    delete[] collected;
    if (failure != QorNepDiag::Success) return failure;
    if (nbCollected != nbFaces) return QorNepDiag::NotConnected;
  }

  // Two faces that share an edge and the next edge round the first of them
  // meet at an inner vertex of valence 2.
  for (int i = 1; i <= edgeList.Size(); ++i) {
    const QorNepEdge* edge = edgeList[i];
    if (!edge) return QorNepDiag::NullEdge;
    const QorNepFace* second = edge->GetSecondFace();
    if (!second) continue;
    const QorNepFace* first = edge->GetFirstFace();
    if (!first) {
      if (iTolerateNulls) continue;
      return QorNepDiag::NullFace;
    }
    // Both ends of the edge (see InnerEdgePasses).
    const QorNepEdge* next = first->GetNextEdge(edge);
    const QorNepEdge* previous = first->GetPreviousEdge(edge);
    if (!next || !previous) return QorNepDiag::NullEdge;
    if (!next->GetFirstFace() || !previous->GetFirstFace()) return QorNepDiag::NullFace;
    if (JoinsSameFaces(next, first, second) || JoinsSameFaces(previous, first, second))
      return QorNepDiag::InternalValenceTwo;
  }

  if (maxValence >= kValenceLimit) return QorNepDiag::ValenceTooHigh;
  return QorNepDiag::Success;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation and lifetime

QorTavMeshTopoModifOperator* QorTavCreateMeshTopoModifOperator(QorNepMesh* iMesh) {
  return new (std::nothrow) QorTavMeshTopoModifOperatorImpl(iMesh);
}

QorTavMeshTopoModifOperatorImpl::QorTavMeshTopoModifOperatorImpl(QorNepMesh* iMesh)
    : _Mesh(iMesh),
      _Diag(QorNepDiag::Success),
      _Reserved(0),
      _TopologyModified(0),
      _NbRef(1),
      _MustFollowCells(0),
      _EnableChecks(1) {}

QorTavMeshTopoModifOperatorImpl::QorTavMeshTopoModifOperatorImpl(const QorTavMeshTopoModifOperatorImpl& iOther)
    : QorTavMeshTopoModifOperator(),
      _Mesh(iOther._Mesh),
      _Diag(iOther._Diag),
      _Reserved(iOther._Reserved),
      _TopologyModified(iOther._TopologyModified),
      _NbRef(1),
      _MustFollowCells(iOther._MustFollowCells),
      _EnableChecks(iOther._EnableChecks) {}

QorTavMeshTopoModifOperatorImpl& QorTavMeshTopoModifOperatorImpl::operator=(
    const QorTavMeshTopoModifOperatorImpl& iOther) {
  // The count belongs to the object, not to its content.
  _Mesh = iOther._Mesh;
  _Diag = iOther._Diag;
  _Reserved = iOther._Reserved;
  _TopologyModified = iOther._TopologyModified;
  _MustFollowCells = iOther._MustFollowCells;
  _EnableChecks = iOther._EnableChecks;
  return *this;
}

QorTavMeshTopoModifOperatorImpl::~QorTavMeshTopoModifOperatorImpl() { _Mesh = nullptr; }

QorNepDiag QorTavMeshTopoModifOperatorImpl::Release() {
  if (--_NbRef <= 0) delete this;
  return QorNepDiag::Success;
}

int QorTavMeshTopoModifOperatorImpl::GetNbRef() const { return _NbRef; }

QorNepDiag QorTavMeshTopoModifOperatorImpl::AddRef() {
  ++_NbRef;
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::Duplicate(QorNepMesh* iMesh, QorTavMeshTopoModifOperator** oCopy) const {
  try {
    if (!oCopy) return QorNepDiag::NullTopoModifOperator;
    *oCopy = nullptr;
    if (!iMesh) return QorNepDiag::NullInputMesh;
    QorTavMeshTopoModifOperator* copy = QorTavCreateMeshTopoModifOperator(iMesh);
    if (!copy) return QorNepDiag::OperatorMissing;
    *oCopy = copy;
    // The factory makes this class; CopyData is virtual so that a derived
    // object passes on what it adds.
    CopyData(static_cast<QorTavMeshTopoModifOperatorImpl*>(copy));
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return QorNepDiag::NullObject;
  }
}

void QorTavMeshTopoModifOperatorImpl::CopyData(QorTavMeshTopoModifOperatorImpl* oTarget) const {
  if (!oTarget) return;
  oTarget->_Diag = _Diag;
  oTarget->_Reserved = _Reserved;
  oTarget->_TopologyModified = _TopologyModified;
  oTarget->_MustFollowCells = _MustFollowCells;
  oTarget->_EnableChecks = _EnableChecks;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetDiag(QorNepDiag iDiag) {
  _Diag = iDiag;
  return iDiag;
}

double QorTavMeshTopoModifOperatorImpl::SquareDistance(const double* iA, const double* iB) {
  if (!iA || !iB) return -1.0;
  const double dx = iA[0] - iB[0], dy = iA[1] - iB[1], dz = iA[2] - iB[2];
  return dx * dx + dy * dy + dz * dz;
}

// ---------------------------------------------------------------------------
// Mesh and flags

QorNepDiag QorTavMeshTopoModifOperatorImpl::GetDiag() { return _Diag; }

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetMesh(QorNepMesh* iMesh) {
  _Mesh = iMesh;
  return QorNepDiag::Success;
}

QorNepMesh* QorTavMeshTopoModifOperatorImpl::GetMesh() const { return _Mesh; }

unsigned char QorTavMeshTopoModifOperatorImpl::MustFollowCells() const { return _MustFollowCells; }

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetEnableChecks(unsigned char iEnable) {
  _EnableChecks = iEnable;
  return QorNepDiag::Success;
}

unsigned char QorTavMeshTopoModifOperatorImpl::GetEnableChecks() const { return _EnableChecks; }

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetNewNepFaces(QorListPtrQorNepFace&, unsigned char) {
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetNewNepVertices(QorListPtrQorNepVertex&, unsigned char) {
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetForceTopoReconstruction(QorNepFace*) { return QorNepDiag::Success; }

QorNepMesh* QorTavMeshTopoModifOperatorImpl::CreateCurrentMesh(QorNepMesh* iSource, unsigned char iFlag) {
  try {
    if (_Mesh) return _Mesh;
    if (!iSource) {
      _Mesh = QorNepCreateMesh();
      return _Mesh;
    }
    _Mesh = QorNepCreateMesh(iSource, 0);
    if (!_Mesh) return nullptr;
    QorListPtrQorNepFace* faces = _Mesh->GetFaces();
    if (!faces) return nullptr;
    SetNewNepFaces(*faces, iFlag);
    QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
    if (!vertices) return nullptr;
    SetNewNepVertices(*vertices, iFlag);
    return _Mesh;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    SetDiag(QorNepDiag::NullObject);
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Cell attributes

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetVertexCoordinates(QorNepVertex* iVertex, double iX, double iY,
                                                                 double iZ) {
  if (!iVertex) return SetDiag(QorNepDiag::NullInputVertex);
  iVertex->SetCoordinatesXYZ(&iX, &iY, &iZ);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetVertexCoordinates(QorNepVertex* iVertex, const double* iXyz) {
  if (!iVertex) return SetDiag(QorNepDiag::NullInputVertex);
  if (!iXyz) return QorNepDiag::NullArgument;
  iVertex->SetCoordinates(iXyz);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetVertexWeight(QorNepVertex* iVertex, double iWeight) {
  if (!iVertex) return SetDiag(QorNepDiag::NullInputVertex);
  iVertex->SetWeight(iWeight);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness,
                                                               unsigned char iSmoothing) {
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  iEdge->SetSharpness(iSharpness);
  iEdge->SetSmoothing(iSmoothing);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness) {
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  iEdge->SetSharpness(iSharpness);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetSmoothingOnEdge(QorNepEdge* iEdge, unsigned char iSmoothing) {
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  iEdge->SetSmoothing(iSmoothing);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetVertexModified(QorNepVertex* iVertex, int iLevel) {
  if (!iVertex) return SetDiag(QorNepDiag::NullInputVertex);
  if (iLevel < 0) return QorNepDiag::InvalidValue;
  iVertex->SetModified(1, iLevel);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetFaceModified(QorNepFace* iFace) {
  if (!iFace) return QorNepDiag::NullInputFace;
  iFace->SetModified(1);
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Creation and removal of cells

QorNepDiag QorTavMeshTopoModifOperatorImpl::CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) {
  oFace = nullptr;
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  _TopologyModified = 1;
  oFace = _Mesh->CreateFace(iLoop);
  if (!oFace) return SetDiag(CauseOf(_Mesh, QorNepDiag::NullFace));
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) {
  oEdge = nullptr;
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  oEdge = _Mesh->CreateEdge(iStart, iEnd);
  if (!oEdge) return SetDiag(CauseOf(_Mesh, QorNepDiag::NullEdge));
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::CreateVertex(double iX, double iY, double iZ, QorNepVertex*& oVertex) {
  oVertex = nullptr;
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  _TopologyModified = 1;
  oVertex = _Mesh->CreateVertex(&iX, &iY, &iZ);
  if (!oVertex) return SetDiag(CauseOf(_Mesh, QorNepDiag::NullVertex));
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::CreateVertex(const double* iXyz, QorNepVertex*& oVertex) {
  oVertex = nullptr;
  if (!iXyz) return SetDiag(QorNepDiag::NullArgument);
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  _TopologyModified = 1;
  oVertex = _Mesh->CreateVertex(iXyz);
  if (!oVertex) return SetDiag(CauseOf(_Mesh, QorNepDiag::NullVertex));
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveFace(QorNepFace* iFace) {
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  if (!iFace) return SetDiag(QorNepDiag::NullInputFace);
  _TopologyModified = 1;
  QorNepFace* face = iFace;
  return SetDiag(_Mesh->RemoveFace(face));
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveEdge(QorNepEdge* iEdge, const int* iPosition) {
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  _TopologyModified = 1;
  // Through this object, so that a derived implementation sees the faces go.
  QorNepFace* second = iEdge->GetSecondFace();
  QorNepFace* first = iEdge->GetFirstFace();
  if (second) RemoveFace(second);
  if (first) RemoveFace(first);
  // The position only spares the kernel a lookup: a position that does not
  // hold this edge would remove another one, so the edge then goes by pointer.
  if (iPosition) {
    const QorListPtrQorNepEdge* edges = _Mesh->GetEdges();
    if (edges && (*edges)[*iPosition] == iEdge) return SetDiag(_Mesh->RemoveEdge(*iPosition));
  }
  QorNepEdge* edge = iEdge;
  return SetDiag(_Mesh->RemoveEdge(edge));
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveVertex(QorNepVertex* iVertex, const int* iPosition) {
  if (!iVertex) return SetDiag(QorNepDiag::NullInputVertex);
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  _TopologyModified = 1;
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return SetDiag(QorNepDiag::NullList);
  // Each removal drops its edge from this very list; walking from the end
  // leaves the entries still to visit where they are.
  for (int i = edges->Size(); i >= 1; --i) {
    QorNepEdge* edge = (*edges)[i];
    if (edge) RemoveEdge(edge, nullptr);
  }
  if (iPosition) {
    const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
    if (vertices && (*vertices)[*iPosition] == iVertex) return SetDiag(_Mesh->RemoveVertex(*iPosition));
  }
  QorNepVertex* vertex = iVertex;
  return SetDiag(_Mesh->RemoveVertex(vertex));
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::MergeEdges(QorNepEdge* iKept, QorNepEdge* iOther, double iRatio) {
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  if (!iKept || !iOther) return SetDiag(QorNepDiag::NullInputEdge);
  const QorNepDiag diag = _Mesh->MergeEdges(iKept, iOther, iRatio);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::MergeVertices(QorNepVertex* iKept, QorNepVertex* iOther, double iRatio) {
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  if (!iKept || !iOther) return SetDiag(QorNepDiag::NullInputVertex);
  const QorNepDiag diag = _Mesh->MergeVertices(iKept, iOther, iRatio);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Copy of faces

QorNepDiag QorTavMeshTopoModifOperatorImpl::AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces,
                                                     QorListPtrQorNepEdge* oOldEdges, QorListPtrQorNepEdge* oNewEdges,
                                                     QorListPtrQorNepVertex* oOldVertices,
                                                     QorListPtrQorNepVertex* oNewVertices) {
  try {
    if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
    _TopologyModified = 1;

    // The k-th new cell is the copy of the k-th old one. The tables beside the
    // lists answer "already copied?" in constant time without changing the
    // lists' order.
    QorListPtrQorNepEdge oldEdges, newEdges;
    QorListPtrQorNepVertex oldVertices, newVertices;
    // Taken once: the new faces may be appended to the very list being read.
    const int nbFaces = iFaces.Size();
    QorNepHashTableWithAssoc copyOfEdge(2 * nbFaces + 1);
    QorNepHashTableWithAssoc copyOfVertex(nbFaces + 1);

    QorListPtrQorNepEdge loop;
    for (int f = 1; f <= nbFaces; ++f) {
      const QorListPtrQorNepFace& faces = iFaces;
      QorNepFace* face = faces[f];
      if (!face) return SetDiag(QorNepDiag::NullCellInList);
      loop.RemoveAll();
      face->GetEdgesList(loop);
      const int nbSides = loop.Size();
      for (int k = 1; k <= nbSides; ++k) {
        QorNepEdge* edge = loop[k];
        if (!edge) return SetDiag(QorNepDiag::NullEdge);
        void* known = nullptr;
        if (copyOfEdge.GetAssoc(edge, known)) {
          loop[k] = static_cast<QorNepEdge*>(known);
          continue;
        }
        // Ends as seen going round this face, so that the copy, whose first
        // face is the copy of this one, runs the same way.
        QorNepVertex* ends[2] = {edge->GetStartVertex(face), edge->GetEndVertex(face)};
        const short sharpness = edge->GetStoredSharpness();
        const unsigned char smoothing = edge->GetSmoothing();
        QorNepVertex* endCopies[2] = {nullptr, nullptr};
        for (int c = 0; c < 2; ++c) {
          if (!ends[c]) return SetDiag(QorNepDiag::NullVertex);
          void* copied = nullptr;
          if (copyOfVertex.GetAssoc(ends[c], copied)) {
            endCopies[c] = static_cast<QorNepVertex*>(copied);
            continue;
          }
          double xyz[3];
          ends[c]->CopyCoordinates(xyz);
          const double weight = ends[c]->GetWeight();
          QorNepVertex* vertex = nullptr;
          CreateVertex(xyz, vertex);
          if (!vertex) return SetDiag(QorNepDiag::NullVertex);
          vertex->SetWeight(weight);
          if (copyOfVertex.Insert(ends[c], vertex) < 0) return SetDiag(QorNepDiag::NullObject);
          oldVertices.Append(ends[c]);
          newVertices.Append(vertex);
          endCopies[c] = vertex;
        }
        QorNepEdge* copy = nullptr;
        CreateEdge(endCopies[0], endCopies[1], copy);
        if (!copy) return SetDiag(QorNepDiag::NullEdge);
        copy->SetSharpness(sharpness);
        copy->SetSmoothing(smoothing);
        if (copyOfEdge.Insert(edge, copy) < 0) return SetDiag(QorNepDiag::NullObject);
        oldEdges.Append(edge);
        newEdges.Append(copy);
        loop[k] = copy;
      }
      QorNepFace* newFace = nullptr;
      CreateFace(loop, newFace);
      if (!newFace) return _Diag != QorNepDiag::Success ? _Diag : SetDiag(QorNepDiag::NullFace);
      if (oNewFaces) oNewFaces->Append(newFace);
    }

    if (oOldEdges) *oOldEdges = oldEdges;
    if (oNewEdges) *oNewEdges = newEdges;
    if (oOldVertices) *oOldVertices = oldVertices;
    if (oNewVertices) *oNewVertices = newVertices;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return SetDiag(QorNepDiag::NullObject);
  }
}

// ---------------------------------------------------------------------------
// Pruning

QorNepDiag QorTavMeshTopoModifOperatorImpl::UpdateCurrentMesh() {
  try {
    if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
    QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
    QorListPtrQorNepEdge* edges = _Mesh->GetEdges();
    QorListPtrQorNepFace* faces = _Mesh->GetFaces();
    if (!vertices || !edges || !faces) return SetDiag(QorNepDiag::NullList);
    const QorListPtrQorNepVertex& vertexList = *vertices;
    const QorListPtrQorNepEdge& edgeList = *edges;

    // Edges first: an edge removed here may leave its vertices unused. Each
    // kind goes from the end of its list backwards. The mesh knows which cells
    // lost their last user, so the cost follows the edit, not the mesh. A
    // pass counts only the cells that actually left the list, so a removal
    // that is refused cannot keep the passes going for ever.
    QorListPtrQorNepEdge unusedEdges;
    QorListPtrQorNepVertex unusedVertices;
    bool removed = true;
    while (removed) {
      removed = false;
      _Mesh->GetUnusedCells(unusedEdges, unusedVertices);
      for (int i = unusedEdges.Size(); i >= 1; --i) {
        QorNepEdge* edge = unusedEdges[i];
        const int position = _Mesh->GetPosition(edge);
        if (!position || edge->GetUseCount() >= 1) continue;
        RemoveEdge(edge, &position);
        if (edgeList[position] != edge) removed = true;
      }
      _Mesh->GetUnusedCells(unusedEdges, unusedVertices);
      for (int i = unusedVertices.Size(); i >= 1; --i) {
        QorNepVertex* vertex = unusedVertices[i];
        const int position = _Mesh->GetPosition(vertex);
        if (!position || vertex->GetUseCount() >= 1) continue;
        RemoveVertex(vertex, &position);
        if (vertexList[position] != vertex) removed = true;
      }
    }

    // The kernel's update drops the null entries of the three lists, keeping
    // the order, at the cost of what was removed rather than of the lists.
    // A list it leaves with nulls (a mesh that is not the kernel's own) is
    // compacted here.
    _Mesh->Update();
    if (faces->Size() != _Mesh->GetNbFaces()) faces->RemoveNulls();
    if (edges->Size() != _Mesh->GetNbEdges()) edges->RemoveNulls();
    if (vertices->Size() != _Mesh->GetNbVertices()) vertices->RemoveNulls();
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return SetDiag(QorNepDiag::NullObject);
  }
}

// ---------------------------------------------------------------------------
// Check after a run

QorNepDiag QorTavMeshTopoModifOperatorImpl::CheckCurrentMeshBasic(unsigned char iTolerateNulls) {
  return CheckCurrentMesh(iTolerateNulls);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::CheckCurrentMesh(unsigned char iTolerateNulls) {
  try {
    if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
    if (!_EnableChecks) {
      QorWekOutput::GetOut() << kChecksDisabledWarning;
      return QorNepDiag::Success;
    }
    const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
    const QorListPtrQorNepEdge* edges = _Mesh->GetEdges();
    const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
    if (!vertices || !edges || !faces) return SetDiag(QorNepDiag::NullList);

    // The mesh passed its last check: when the mesh can say what changed
    // since, only the surroundings of the changes need a look. Anything that
    // fails there, or a record the mesh could not keep, goes to the whole
    // check, so that the diagnostic is the one of the first failure in order.
    if (!PassesAroundChanges(*_Mesh, iTolerateNulls)) {
      const QorNepDiag diag = CheckWholeMesh(*_Mesh, *vertices, *edges, *faces, iTolerateNulls);
      if (diag != QorNepDiag::Success) return SetDiag(diag);
    }
    _Mesh->MarkChecked();
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return SetDiag(QorNepDiag::NullObject);
  }
}
