#include "QorTavCutByPlaneOperator.h"

#include "QorMathPlane.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "editing/ngon/QorTavNGonMeshEditionOperatorImpl.h"
#include "framework/QorTavMeshCheckLimits.h"
#include "framework/QorTavNoThrow.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Points closer to the plane than this count as on it.
const double kOnPlaneBand = 0.001;

const char kTraceFind[] = "@@@@ Erreur dans QorTavCutByPlaneOperatorImpl::FindAllFacesToCut(...), Diag = ";
const char kTraceCut[] = "@@@@ Erreur dans QorTavCutByPlaneOperatorImpl::CutFaces(...), Diag = ";
const char kTraceCheck[] = "@@@@ Erreur dans le check du mesh, Diag = ";
const char kTraceOption[] = "@@@@ Erreur dans QorTavCutByPlaneOperatorImpl::ApplyCuttingOption(), Diag = ";
const char kTraceNoFace[] = "@@@@ Erreur: le plan n'intersecte aucune face du mesh\n";
const char kTraceNoEdition[] = "@@@@ Erreur dans QorTavCerateNGonMeshEditionOperator(...)\n";
const char kTraceConfiguration[] = "@@@@ Pb de configuration dans la d\xE9" "coupe d'une face par le plan\n";
const char kTraceRatio[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperator::ComputeEdgePlaneIntersectionRatio(...), Diag = ";
const char kTraceSplitEdge[] = "@@@@ Erreur dans QorTavNGonMeshEditionOperator::SplitEdge(...), Diag = ";
const char kTraceSplitFace[] = "@@@@ Erreur dans QorTavNGonMeshEditionOperator::SplitFace(...), Diag = ";
const char kTraceRemoval[] = "@@@@ Erreur pendant la suppression d'une face, Diag = ";

void TraceDiag(const char* iText, QorNepDiag iDiag) { QorWekOutput::GetOut() << iText << ToString(iDiag) << "\n"; }

bool IsFinite(const double* iXyz) { return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]); }

class QorTavCutByPlaneOperatorImpl : public QorTavCutByPlaneOperator {
public:
  QorTavCutByPlaneOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator,
                               const QorMathPlane& iPlane, int iOption);
  ~QorTavCutByPlaneOperatorImpl() override;
  QorTavCutByPlaneOperatorImpl(const QorTavCutByPlaneOperatorImpl&) = delete;
  QorTavCutByPlaneOperatorImpl& operator=(const QorTavCutByPlaneOperatorImpl&) = delete;

  void SetExtraData(void* iExtraData) override { _ExtraData = iExtraData; }
  QorNepDiag Run() override;
  QorNepDiag GetDiag() override { return _Diag; }

private:
  QorNepDiag RunCut();
  QorNepDiag FindAllFacesToCut(QorListPtrQorNepFace& oFaces);
  QorNepDiag CutFaces(QorListPtrQorNepFace& ioFaces);
  QorNepDiag FindCrossings(const QorNepFace* iFace, std::vector<QorNepEdge*>& oCrossing,
                           std::vector<QorNepVertex*>& oThrough) const;
  QorNepDiag CutFace(QorNepFace* iFace, QorListPtrQorNepFace& ioFaces,
                     std::unordered_map<QorNepFace*, int>& ioPositions);
  QorNepDiag SplitCrossingEdge(QorNepEdge* iEdge, QorNepFace* iNeighbour, QorListPtrQorNepFace& ioFaces,
                               std::unordered_map<QorNepFace*, int>& ioPositions, QorNepVertex*& oVertex,
                               QorNepFace*& oNeighbourReplacement);
  QorNepDiag ComputeEdgePlaneIntersectionRatio(const QorNepEdge* iEdge, double& oRatio) const;
  QorNepDiag ApplyCuttingOption();

  // d(P) = N . (P - O).
  double Distance(const double* iXyz) const {
    const double* o = _Origin.GetCoord();
    return _Normal.X() * (iXyz[0] - o[0]) + _Normal.Y() * (iXyz[1] - o[1]) + _Normal.Z() * (iXyz[2] - o[2]);
  }
  // -1, 0 or +1: the side of the vertex, 0 within the band.
  int Side(const QorNepVertex* iVertex) const {
    const double d = Distance(iVertex->GetCoordinates());
    return d > kOnPlaneBand ? 1 : (d < -kOnPlaneBand ? -1 : 0);
  }

  QorNepDiag _Diag;
  QorNepMesh* _Mesh;
  int _Option;
  QorTavMeshTopoModifOperator* _TopoModifOperator;
  // The plane is kept by value, so that the caller's plane may be a
  // temporary.
  QorMathPoint _Origin;
  QorMathVector _Normal;
  std::unique_ptr<QorTavNGonMeshEditionOperatorImpl> _Edition;
  void* _ExtraData;
  // The tags of the corners on the plane that chords of the cut run
  // through: each gains an edge per face cut through it.
  std::vector<unsigned int> _ChordCorners;
};

QorTavCutByPlaneOperatorImpl::QorTavCutByPlaneOperatorImpl(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator,
                                                           const QorMathPlane& iPlane, int iOption)
    : _Diag(QorNepDiag::Success),
      _Mesh(nullptr),
      _Option(iOption),
      _TopoModifOperator(nullptr),
      _Origin(iPlane.GetOrigin()),
      _Normal(iPlane.GetNormal()),
      _ExtraData(nullptr) {
  if (!iMesh || !iTopoModifOperator) {
    _Diag = QorNepDiag::NullArgument;
    return;
  }
  iMesh->AddRef();
  iTopoModifOperator->AddRef();
  _Mesh = iMesh;
  _TopoModifOperator = iTopoModifOperator;
  // A normal that is not a unit vector would make the band mean another
  // distance; a NaN one would class every point on the plane.
  const double normalLength = std::sqrt(_Normal.X() * _Normal.X() + _Normal.Y() * _Normal.Y() + _Normal.Z() * _Normal.Z());
  if (iOption < KeepAllFaces || iOption > RemovePositiveSide || !IsFinite(_Origin.GetCoord()) ||
      !std::isfinite(normalLength) || std::fabs(normalLength - 1.0) > 1e-9)
    _Diag = QorNepDiag::InvalidValue;
}

QorTavCutByPlaneOperatorImpl::~QorTavCutByPlaneOperatorImpl() {
  // The n-gon edition holds references of its own on the mesh and the
  // mesh-editing object: it goes first.
  _Edition.reset();
  if (_Mesh) _Mesh->Release();
  if (_TopoModifOperator) _TopoModifOperator->Release();
}

QorNepDiag QorTavCutByPlaneOperatorImpl::Run() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  _Diag = QorTavNoThrow([this]() { return RunCut(); });
  return _Diag;
}

QorNepDiag QorTavCutByPlaneOperatorImpl::RunCut() {
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  QorListPtrQorNepFace faces;
  QorNepDiag diag = FindAllFacesToCut(faces);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceFind, diag);
    return diag;
  }
  diag = CutFaces(faces);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceCut, diag);
    return diag;
  }
  // The n-gon edition left the mesh's lists untidy while it cut.
  diag = _TopoModifOperator->UpdateCurrentMesh();
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceCheck, diag);
    return diag;
  }
  diag = ApplyCuttingOption();
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceOption, diag);
    return diag;
  }
  // With one side removed, a corner on the plane keeps the edges that still
  // bound a face: known only now. Too many is the cut's failure, not a
  // success the mesh check would refuse.
  for (unsigned int tag : _ChordCorners) {
    const QorNepVertex* corner = _Mesh->GetVertexFromTag(tag);
    if (corner && corner->GetNbEdges() >= QorTavInternal::kValenceLimit) return QorNepDiag::ValenceTooHigh;
  }
  return QorNepDiag::Success;
}

// The faces with corners strictly on both sides, in the mesh's order.
QorNepDiag QorTavCutByPlaneOperatorImpl::FindAllFacesToCut(QorListPtrQorNepFace& oFaces) {
  oFaces.RemoveAll();
  if (!_Mesh) return QorNepDiag::NoMesh;
  const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  std::vector<QorNepEdge*> crossing;
  std::vector<QorNepVertex*> through;
  std::unordered_map<const QorNepVertex*, int> gained;
  _ChordCorners.clear();
  for (int i = 1; i <= faces->Size(); ++i) {
    QorNepFace* face = (*faces)[i];
    // The mesh's list keeps a null where a face was removed.
    if (!face) continue;
    bool below = false, above = false, brokenCorner = false;
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      const QorNepVertex* corner = face->GetVertex(k);
      if (!corner) {
        brokenCorner = true;
        break;
      }
      if (!IsFinite(corner->GetCoordinates())) return QorNepDiag::DegenerateGeometry;
      const int side = Side(corner);
      below = below || side < 0;
      above = above || side > 0;
    }
    if (brokenCorner || !below || !above) continue;
    // One chord must cut it: the plane may pass through its boundary at two
    // places only (a face that folds back over the plane is refused before
    // anything is cut).
    const QorNepDiag diag = FindCrossings(face, crossing, through);
    if (diag != QorNepDiag::Success) return diag;
    if (crossing.size() + through.size() != 2) {
      QorWekOutput::GetOut() << kTraceConfiguration;
      return QorNepDiag::Failed;
    }
    for (QorNepVertex* corner : through)
      if (++gained[corner] == 1) _ChordCorners.push_back(corner->GetTag());
    oFaces.Append(face);
  }
  if (_Option == KeepAllFaces && oFaces.Size() == 0) {
    QorWekOutput::GetOut() << kTraceNoFace;
    return QorNepDiag::InvalidCount;
  }
  // Every face is kept: a corner's edges after the cut are known now.
  if (_Option == KeepAllFaces)
    for (const auto& corner : gained)
      if (corner.first->GetNbEdges() + corner.second >= QorTavInternal::kValenceLimit)
        return QorNepDiag::ValenceTooHigh;
  return QorNepDiag::Success;
}

QorNepDiag QorTavCutByPlaneOperatorImpl::ComputeEdgePlaneIntersectionRatio(const QorNepEdge* iEdge,
                                                                           double& oRatio) const {
  oRatio = 0.0;
  if (!iEdge) return QorNepDiag::NullInputEdge;
  QorNepVertex* start = nullptr;
  QorNepVertex* end = nullptr;
  iEdge->GetVertices(start, end, nullptr);
  if (!start || !end) return QorNepDiag::NullVertex;
  const double* s = start->GetCoordinates();
  const double* e = end->GetCoordinates();
  const double denominator =
      _Normal.X() * (e[0] - s[0]) + _Normal.Y() * (e[1] - s[1]) + _Normal.Z() * (e[2] - s[2]);
  if (denominator == 0.0) {
    QorWekOutput::GetOut() << "@@@@ Denominateur nul !\n";
    return QorNepDiag::Failed;
  }
  // Measured from the start vertex in the edge's own orientation, as the
  // split measures it, so that the new vertex lies on the plane.
  const double lambda = -Distance(s) / denominator;
  if (!(lambda >= 0.0 && lambda <= 1.0)) {
    QorWekOutput::GetOut() << "@@@@ Pb de ratio: lambda = " << lambda << "\n";
    return QorNepDiag::Failed;
  }
  oRatio = lambda;
  return QorNepDiag::Success;
}

// Passes over the list until one cuts nothing. A neighbour whose crossed
// edge an earlier cut split comes back into the list as its replacement,
// with the new vertex among its corners on the plane, so that it is cut
// later through that vertex.
QorNepDiag QorTavCutByPlaneOperatorImpl::CutFaces(QorListPtrQorNepFace& ioFaces) {
  if (ioFaces.Size() == 0) return QorNepDiag::Success;
  _Edition.reset();
  _Edition.reset(new (std::nothrow) QorTavNGonMeshEditionOperatorImpl(_Mesh, _TopoModifOperator));
  if (!_Edition) {
    QorWekOutput::GetOut() << kTraceNoEdition;
    return QorNepDiag::OperatorMissing;
  }
  // The cut tidies the mesh once, after the last face.
  _Edition->SetDeferListUpdates(true);

  std::unordered_map<QorNepFace*, int> positions;
  positions.reserve(static_cast<std::size_t>(ioFaces.Size()));
  for (int i = 1; i <= ioFaces.Size(); ++i) positions.emplace(ioFaces[i], i);

  int cutInPass = 1;
  while (cutInPass > 0) {
    cutInPass = 0;
    for (int i = 1; i <= ioFaces.Size(); ++i) {
      QorNepFace* face = ioFaces[i];
      if (!face) continue;
      const QorNepDiag diag = CutFace(face, ioFaces, positions);
      if (diag != QorNepDiag::Success) return diag;
      positions.erase(face);
      ioFaces[i] = nullptr;
      ++cutInPass;
    }
  }
  return QorNepDiag::Success;
}

// Splits the crossed edge where it meets the plane. The neighbour across it
// is rebuilt by the split; where it stands in the list its replacement takes
// its place.
QorNepDiag QorTavCutByPlaneOperatorImpl::SplitCrossingEdge(QorNepEdge* iEdge, QorNepFace* iNeighbour,
                                                           QorListPtrQorNepFace& ioFaces,
                                                           std::unordered_map<QorNepFace*, int>& ioPositions,
                                                           QorNepVertex*& oVertex,
                                                           QorNepFace*& oNeighbourReplacement) {
  oVertex = nullptr;
  oNeighbourReplacement = nullptr;
  double ratio = 0.0;
  QorNepDiag diag = ComputeEdgePlaneIntersectionRatio(iEdge, ratio);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceRatio, diag);
    return diag;
  }
  diag = _Edition->SplitEdge(iEdge, ratio, iNeighbour, oNeighbourReplacement, &oVertex, nullptr, nullptr);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceSplitEdge, diag);
    return diag;
  }
  if (iNeighbour) {
    auto found = ioPositions.find(iNeighbour);
    if (found != ioPositions.end()) {
      const int position = found->second;
      ioPositions.erase(found);
      ioFaces[position] = oNeighbourReplacement;
      if (oNeighbourReplacement) ioPositions.emplace(oNeighbourReplacement, position);
    }
  }
  return QorNepDiag::Success;
}

// Where the plane passes through the face's boundary: its crossed edges
// (ends strictly on both sides) and its corners on the plane through which
// the plane goes from one side to the other. A corner in the band whose
// nearest corners off the plane lie on one side only touches the plane and
// is no place to cut: taking it would leave the face crossed. A run of
// corners on the plane counts once, by its first corner. A split of a
// crossed edge turns it into such a corner, so the number of places stays
// the same while neighbours are cut.
QorNepDiag QorTavCutByPlaneOperatorImpl::FindCrossings(const QorNepFace* iFace, std::vector<QorNepEdge*>& oCrossing,
                                                       std::vector<QorNepVertex*>& oThrough) const {
  oCrossing.clear();
  oThrough.clear();
  const int m = iFace->GetNbEdges();
  std::vector<int> sides(static_cast<std::size_t>(m));
  std::vector<QorNepVertex*> corners(static_cast<std::size_t>(m));
  for (int j = 1; j <= m; ++j) {
    QorNepEdge* edge = iFace->GetEdge(j);
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* start = edge->GetStartVertex();
    QorNepVertex* end = edge->GetEndVertex();
    if (start && end && Side(start) * Side(end) < 0) oCrossing.push_back(edge);
    QorNepVertex* corner = edge->GetStartVertex(iFace);
    if (!corner) return QorNepDiag::NullVertex;
    corners[static_cast<std::size_t>(j - 1)] = corner;
    sides[static_cast<std::size_t>(j - 1)] = Side(corner);
  }
  int startAt = 0;
  while (startAt < m && sides[static_cast<std::size_t>(startAt)] == 0) ++startAt;
  if (startAt == m) return QorNepDiag::Success;
  int lastSide = sides[static_cast<std::size_t>(startAt)];
  QorNepVertex* runStart = nullptr;
  for (int step = 1; step <= m; ++step) {
    const int k = (startAt + step) % m;
    const int side = sides[static_cast<std::size_t>(k)];
    if (side == 0) {
      if (!runStart) runStart = corners[static_cast<std::size_t>(k)];
      continue;
    }
    if (runStart && side != lastSide) oThrough.push_back(runStart);
    runStart = nullptr;
    lastSide = side;
  }
  return QorNepDiag::Success;
}

// One face: the plane crosses its boundary at two places, each a crossed
// edge or a corner on the plane, and one chord between them splits it.
QorNepDiag QorTavCutByPlaneOperatorImpl::CutFace(QorNepFace* iFace, QorListPtrQorNepFace& ioFaces,
                                                 std::unordered_map<QorNepFace*, int>& ioPositions) {
  std::vector<QorNepEdge*> crossing;
  std::vector<QorNepVertex*> throughCorners;
  QorNepDiag diag = FindCrossings(iFace, crossing, throughCorners);
  if (diag != QorNepDiag::Success) return diag;

  if (crossing.size() == 2) {
    QorNepFace* firstNeighbour = iFace->GetAdjacentFaceByEdge(crossing[0]);
    QorNepFace* secondNeighbour = iFace->GetAdjacentFaceByEdge(crossing[1]);
    QorNepVertex* first = nullptr;
    QorNepVertex* second = nullptr;
    QorNepFace* replacement = nullptr;
    diag = SplitCrossingEdge(crossing[0], firstNeighbour, ioFaces, ioPositions, first, replacement);
    if (diag != QorNepDiag::Success) return diag;
    // A neighbour across both crossed edges was rebuilt by the first split.
    if (secondNeighbour && secondNeighbour == firstNeighbour) secondNeighbour = replacement;
    diag = SplitCrossingEdge(crossing[1], secondNeighbour, ioFaces, ioPositions, second, replacement);
    if (diag != QorNepDiag::Success) return diag;
    diag = _Edition->SplitFace(first, second, nullptr, nullptr);
  } else if (crossing.size() == 1 && throughCorners.size() == 1) {
    QorNepVertex* first = nullptr;
    QorNepFace* replacement = nullptr;
    diag = SplitCrossingEdge(crossing[0], iFace->GetAdjacentFaceByEdge(crossing[0]), ioFaces, ioPositions, first,
                             replacement);
    if (diag != QorNepDiag::Success) return diag;
    diag = _Edition->SplitFace(first, throughCorners[0], nullptr, nullptr);
  } else if (crossing.empty() && throughCorners.size() == 2) {
    diag = _Edition->SplitFace(throughCorners[0], throughCorners[1], nullptr, nullptr);
  } else {
    QorWekOutput::GetOut() << kTraceConfiguration;
    return QorNepDiag::Failed;
  }
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceSplitFace, diag);
    return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavCutByPlaneOperatorImpl::ApplyCuttingOption() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  if (_Option == KeepAllFaces) return QorNepDiag::Success;
  const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  // A face whose centre lies in the band is on neither side and stays.
  QorListPtrQorNepFace doomed;
  for (int i = 1; i <= faces->Size(); ++i) {
    QorNepFace* face = (*faces)[i];
    if (!face) continue;
    const QorMathPoint centre = CenterFace(face);
    const double d = Distance(centre.GetCoord());
    if (std::fabs(d) <= kOnPlaneBand) continue;
    if ((_Option == RemovePositiveSide && d > 0.0) || (_Option == RemoveNegativeSide && d < 0.0)) doomed.Append(face);
  }
  for (int i = 1; i <= doomed.Size(); ++i) {
    const QorNepDiag diag = _TopoModifOperator->RemoveFace(doomed[i]);
    doomed[i] = nullptr;
    if (diag != QorNepDiag::Success) {
      TraceDiag(kTraceRemoval, diag);
      return diag;
    }
  }
  const QorNepDiag diag = _TopoModifOperator->UpdateCurrentMesh();
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceRemoval, diag);
    return diag;
  }
  return QorNepDiag::Success;
}

}  // namespace

QorTavCutByPlaneOperator* QorTavCreateCutByPlaneOperator(QorNepMesh* iMesh, const QorMathPlane& iPlane,
                                                         QorTavCutByPlaneOperator::QorTavCutByPlaneOptions iOption,
                                                         QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavCutByPlaneOperatorImpl>(iMesh, iTopoModifOperator, iPlane,
                                                                      static_cast<int>(iOption));
}
