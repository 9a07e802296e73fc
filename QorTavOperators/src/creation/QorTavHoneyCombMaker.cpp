#include "QorTavHoneyCombMaker.h"

#include "QorMathConstants.h"
#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavHoneyCombMakerEvaluator.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavOperatorFactory.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

QorTavHoneyCombMaker::QorTavHoneyCombMaker(QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(nullptr, iTopoModifOperator) {}

QorTavHoneyCombMaker::QorTavHoneyCombMaker(const QorTavHoneyCombMaker& iOther)
    : QorTavSubdivisionMeshOperator(iOther) {}

QorTavHoneyCombMaker::~QorTavHoneyCombMaker() = default;

namespace {

const int kNbSides = 6;

// Sharpness runs from 0 to 999 (fully sharp) and is stored in 16 bits: a
// larger weight would wrap to some other sharpness, and the smallest int has
// no magnitude at all.
const int kMaxWeight = 999;

// The largest lattice whose cells the kernel can still number: with two
// layers a lattice of n cells has 36 n + 8 (nbU + nbV) - 4 edges, below
// 44 n + 8, which must stay an int.
const long long kMaxCells = (INT_MAX - 8) / 44;

// The cells of one layer that a cell's construction meets, kept until the
// layers are joined. Corner k and side k follow the hexagon's corner
// numbering; side k runs from corner k to corner k + 1.
struct CellRecord {
  QorNepVertex* _InnerVertices[kNbSides];
  QorNepVertex* _OuterVertices[kNbSides];
  QorNepEdge* _InnerEdges[kNbSides];
  QorNepEdge* _OuterEdges[kNbSides];
  // Between the layers at the outer corners (layer 0's records only).
  QorNepEdge* _BorderEdges[kNbSides];
};

int Next(int iK) { return (iK + 1) % kNbSides; }
int Previous(int iK) { return (iK + kNbSides - 1) % kNbSides; }

// Where a corner of a cell is the same point as a corner of a cell built
// earlier. With pointy-top hexagons and each row shifted by half a cell to
// the right, the earlier neighbours are the cell on the left (i - 1, j) and
// the two cells of the row below, (i, j - 1) on the lower left and
// (i + 1, j - 1) on the lower right:
//   left:        corner 0 = its corner 2, corner 5 = its corner 3;
//   lower left:  corner 0 = its corner 4, corner 1 = its corner 3;
//   lower right: corner 1 = its corner 5, corner 2 = its corner 4.
// Side k (corner k to k + 1) is therefore that neighbour's side from the
// matching corner of k + 1 to the matching corner of k: side 5 is the left
// cell's side 2, side 0 the lower left's side 3, side 1 the lower right's
// side 4, each run the other way, as two faces of one orientation must.
struct SharedCorner {
  int _Neighbour;  // 0 left, 1 lower left, 2 lower right
  int _Corner;     // this cell's corner
  int _Other;      // the neighbour's corner at the same point
};
const SharedCorner kSharedCorners[] = {{0, 0, 2}, {0, 5, 3}, {1, 0, 4}, {1, 1, 3}, {2, 1, 5}, {2, 2, 4}};

struct SharedSide {
  int _Neighbour;
  int _Side;
  int _Other;
};
const SharedSide kSharedSides[] = {{0, 5, 2}, {1, 0, 3}, {2, 1, 4}};

// Corner k of a hexagon of radius 1 lies at (kCornerX[k] sqrt(3)/2,
// kCornerY[k]) from its centre.
const double kCornerX[kNbSides] = {-1.0, 0.0, 1.0, 1.0, 0.0, -1.0};
const double kCornerY[kNbSides] = {-0.5, -1.0, -0.5, 0.5, 1.0, 0.5};

class QorTavHoneyCombMakerImpl : public QorTavHoneyCombMaker {
public:
  explicit QorTavHoneyCombMakerImpl(QorTavMeshTopoModifOperator* iTopoModifOperator);
  QorTavHoneyCombMakerImpl(const QorTavHoneyCombMakerImpl& iOther) = default;
  ~QorTavHoneyCombMakerImpl() override;

  void SetNbCells(int iNbU, int iNbV) override {
    _NbCellsU = iNbU;
    _NbCellsV = iNbV;
  }
  void SetRadii(double iOuterRadius, double iInnerRadius) override {
    _OuterRadius = iOuterRadius;
    _InnerRadius = iInnerRadius;
  }
  void SetEvaluator(QorTavHoneyCombMakerEvaluator* iEvaluator) override { _Evaluator = iEvaluator; }
  void SetTwoLayers() override { _TwoLayers = 1; }
  void GetBorderEdges(QorListPtrQorNepEdge& oEdges) override { oEdges = _BorderEdges; }
  void GetHexagonEdges(QorListPtrQorNepEdge& oEdges) override { oEdges = _HexagonEdges; }
  void GetLayerEdges(QorListPtrQorNepEdge& oEdges) override { oEdges = _LayerEdges; }
  void SetWeights(int iOuter, int iInner, int iSpokes) override {
    _OuterWeight = iOuter;
    _InnerWeight = iInner;
    _SpokesWeight = iSpokes;
  }
  bool SetAutoWeight(bool iAutoWeight) override {
    _AutoWeight = iAutoWeight ? 1 : 0;
    return iAutoWeight;
  }

protected:
  QorNepDiag RunOperator() override;

private:
  QorNepDiag CheckParameters() const;
  QorNepDiag BuildLayer(int iLayer, CellRecord* ioCells);
  QorNepDiag BuildCell(int iLayer, int iI, int iJ, CellRecord* ioCells);
  QorNepDiag JoinLayers(CellRecord* ioLayer0, CellRecord* ioLayer1);
  QorNepDiag JoinCell(int iI, int iJ, CellRecord* ioLayer0, CellRecord* ioLayer1);
  QorNepDiag ApplyAutoWeight();

  // Creation through the base, with the mesh's last diagnostic kept as the
  // operator's; a creation that reports success without a cell is a failure
  // of its own.
  QorNepDiag NewVertex(int iLayer, int iI, int iJ, int iK, bool iOuter, QorNepVertex*& oVertex);
  QorNepDiag NewEdge(QorNepVertex* iStart, QorNepVertex* iEnd, int iWeight, QorNepEdge*& oEdge);
  QorNepDiag NewFace(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3, QorNepEdge* iE4);
  void KeepMeshDiag();

  CellRecord* Cell(CellRecord* iCells, int iI, int iJ) const {
    return &iCells[static_cast<std::size_t>(iJ) * static_cast<std::size_t>(_NbCellsU) + static_cast<std::size_t>(iI)];
  }
  // The earlier neighbours of cell (i, j), null where there is none.
  void EarlierNeighbours(CellRecord* iCells, int iI, int iJ, CellRecord* oNeighbours[3]) const {
    oNeighbours[0] = iI > 0 ? Cell(iCells, iI - 1, iJ) : nullptr;
    oNeighbours[1] = iJ > 0 ? Cell(iCells, iI, iJ - 1) : nullptr;
    oNeighbours[2] = iJ > 0 && iI + 1 < _NbCellsU ? Cell(iCells, iI + 1, iJ - 1) : nullptr;
  }

  int _NbCellsU;
  int _NbCellsV;
  double _InnerRadius;
  double _OuterRadius;
  QorTavHoneyCombMakerEvaluator* _Evaluator;
  QorListPtrQorNepEdge _HexagonEdges;
  QorListPtrQorNepEdge _BorderEdges;
  QorListPtrQorNepEdge _LayerEdges;
  unsigned char _TwoLayers;
  int _OuterWeight;
  int _InnerWeight;
  int _SpokesWeight;
  unsigned char _AutoWeight;
  // A scratch loop for the face creations, so that each face does not grow
  // a list of its own.
  QorListPtrQorNepEdge _Loop;
};

QorTavHoneyCombMakerImpl::QorTavHoneyCombMakerImpl(QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavHoneyCombMaker(iTopoModifOperator),
      _NbCellsU(1),
      _NbCellsV(1),
      _InnerRadius(0.7),
      _OuterRadius(1.0),
      _Evaluator(nullptr),
      _TwoLayers(0),
      _OuterWeight(0),
      _InnerWeight(0),
      _SpokesWeight(0),
      _AutoWeight(1) {
  // The creation reference of the new mesh is the one the base holds on its
  // current mesh and drops at destruction; GetResultMesh adds the caller's.
  QorNepMesh* mesh = QorNepCreateMesh();
  SetCurrentMesh(mesh);
  // A shared mesh-editing object keeps the mesh it had when none could be
  // made: the run refuses anyway.
  if (mesh && _TopoModifOperator) _TopoModifOperator->SetMesh(mesh);
}

QorTavHoneyCombMakerImpl::~QorTavHoneyCombMakerImpl() {
  // The host owns the evaluator.
  _Evaluator = nullptr;
  _HexagonEdges.RemoveAll(1);
  _BorderEdges.RemoveAll(1);
  _LayerEdges.RemoveAll(1);
}

QorNepDiag QorTavHoneyCombMakerImpl::CheckParameters() const {
  const double outer = _OuterRadius;
  const double inner = _InnerRadius;
  // Written so that a NaN fails every test.
  if (!std::isfinite(outer) || !std::isfinite(inner) || !(inner > 0.0) || !(outer > inner))
    return QorNepDiag::InvalidValue;
  if (_NbCellsU < 1 || _NbCellsV < 1) return QorNepDiag::InvalidValue;
  if (static_cast<long long>(_NbCellsU) * static_cast<long long>(_NbCellsV) > kMaxCells)
    return QorNepDiag::InvalidValue;
  const int weights[] = {_OuterWeight, _InnerWeight, _SpokesWeight};
  for (int weight : weights)
    if (weight < -kMaxWeight || weight > kMaxWeight) return QorNepDiag::InvalidValue;
  return QorNepDiag::Success;
}

void QorTavHoneyCombMakerImpl::KeepMeshDiag() { SetDiag(_CurrentMesh->GetDiag()); }

QorNepDiag QorTavHoneyCombMakerImpl::NewVertex(int iLayer, int iI, int iJ, int iK, bool iOuter,
                                               QorNepVertex*& oVertex) {
  const double radius = iOuter ? _OuterRadius : _InnerRadius;
  const double s = QorSQRT3 / 2.0;
  const double u = QorSQRT3 * _OuterRadius * iI + s * _OuterRadius * iJ + radius * s * kCornerX[iK];
  const double v = 1.5 * _OuterRadius * iJ + radius * kCornerY[iK];
  double point[3] = {u, v, iLayer == 0 ? 0.0 : _OuterRadius - _InnerRadius};
  if (_Evaluator) _Evaluator->EvalPoint(u, v, iLayer, iOuter ? 1 : 0, point);

  const QorNepDiag diag = CreateVertex(point, oVertex);
  KeepMeshDiag();
  if (diag != QorNepDiag::Success) return diag;
  if (!oVertex) return SetDiag(QorNepDiag::NullVertex);
  return QorNepDiag::Success;
}

QorNepDiag QorTavHoneyCombMakerImpl::NewEdge(QorNepVertex* iStart, QorNepVertex* iEnd, int iWeight,
                                             QorNepEdge*& oEdge) {
  const QorNepDiag diag = CreateEdge(iStart, iEnd, oEdge);
  KeepMeshDiag();
  if (diag != QorNepDiag::Success) return diag;
  if (!oEdge) return SetDiag(QorNepDiag::NullEdge);
  // |iWeight| <= 999 (checked before the run), so it fits the 16 bits.
  const short sharpness = static_cast<short>(iWeight < 0 ? -iWeight : iWeight);
  _TopoModifOperator->SetSharpnessOnEdge(oEdge, sharpness, iWeight >= 0 ? 1 : 0);
  return QorNepDiag::Success;
}

QorNepDiag QorTavHoneyCombMakerImpl::NewFace(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3, QorNepEdge* iE4) {
  _Loop.RemoveAll();
  _Loop.Append(iE1);
  _Loop.Append(iE2);
  _Loop.Append(iE3);
  _Loop.Append(iE4);
  QorNepFace* face = nullptr;
  const QorNepDiag diag = CreateFace(_Loop, face);
  KeepMeshDiag();
  if (diag != QorNepDiag::Success) return diag;
  if (!face) return SetDiag(QorNepDiag::NullFace);
  return QorNepDiag::Success;
}

QorNepDiag QorTavHoneyCombMakerImpl::BuildCell(int iLayer, int iI, int iJ, CellRecord* ioCells) {
  CellRecord& cell = *Cell(ioCells, iI, iJ);
  CellRecord* neighbours[3];
  EarlierNeighbours(ioCells, iI, iJ, neighbours);
  QorNepDiag diag = QorNepDiag::Success;

  for (int k = 0; k < kNbSides; ++k)
    if ((diag = NewVertex(iLayer, iI, iJ, k, false, cell._InnerVertices[k])) != QorNepDiag::Success) return diag;
  // Hole sides run clockwise (corner k + 1 to corner k), against the outer
  // sides: both then read the same way in the quadrangle between them.
  for (int k = 0; k < kNbSides; ++k)
    if ((diag = NewEdge(cell._InnerVertices[Next(k)], cell._InnerVertices[k], _InnerWeight, cell._InnerEdges[k])) !=
        QorNepDiag::Success)
      return diag;

  for (const SharedCorner& shared : kSharedCorners)
    if (const CellRecord* neighbour = neighbours[shared._Neighbour])
      cell._OuterVertices[shared._Corner] = neighbour->_OuterVertices[shared._Other];
  for (int k = 0; k < kNbSides; ++k)
    if (!cell._OuterVertices[k] &&
        (diag = NewVertex(iLayer, iI, iJ, k, true, cell._OuterVertices[k])) != QorNepDiag::Success)
      return diag;

  for (const SharedSide& shared : kSharedSides)
    if (const CellRecord* neighbour = neighbours[shared._Neighbour])
      cell._OuterEdges[shared._Side] = neighbour->_OuterEdges[shared._Other];
  for (int k = 0; k < kNbSides; ++k)
    if (!cell._OuterEdges[k] && (diag = NewEdge(cell._OuterVertices[k], cell._OuterVertices[Next(k)], _OuterWeight,
                                                cell._OuterEdges[k])) != QorNepDiag::Success)
      return diag;

  // Spoke k joins corners k + 1.
  QorNepEdge* spokes[kNbSides] = {};
  for (int k = 0; k < kNbSides; ++k)
    if ((diag = NewEdge(cell._OuterVertices[Next(k)], cell._InnerVertices[Next(k)], _SpokesWeight, spokes[k])) !=
        QorNepDiag::Success)
      return diag;

  // Wall k: outer corner k, outer corner k + 1, hole corner k + 1, hole
  // corner k; counter-clockwise seen from +z in layer 0, the other way in
  // layer 1, so that both layers face into the slab between them.
  for (int k = 0; k < kNbSides; ++k) {
    diag = iLayer == 0 ? NewFace(cell._OuterEdges[k], spokes[k], cell._InnerEdges[k], spokes[Previous(k)])
                       : NewFace(spokes[Previous(k)], cell._InnerEdges[k], spokes[k], cell._OuterEdges[k]);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavHoneyCombMakerImpl::BuildLayer(int iLayer, CellRecord* ioCells) {
  for (int j = 0; j < _NbCellsV; ++j)
    for (int i = 0; i < _NbCellsU; ++i) {
      const QorNepDiag diag = BuildCell(iLayer, i, j, ioCells);
      if (diag != QorNepDiag::Success) return diag;
    }
  return QorNepDiag::Success;
}

QorNepDiag QorTavHoneyCombMakerImpl::JoinCell(int iI, int iJ, CellRecord* ioLayer0, CellRecord* ioLayer1) {
  CellRecord& bottom = *Cell(ioLayer0, iI, iJ);
  const CellRecord& top = *Cell(ioLayer1, iI, iJ);
  QorNepDiag diag = QorNepDiag::Success;

  QorNepEdge* holeEdges[kNbSides] = {};
  for (int k = 0; k < kNbSides; ++k) {
    if ((diag = NewEdge(bottom._InnerVertices[k], top._InnerVertices[k], _SpokesWeight, holeEdges[k])) !=
        QorNepDiag::Success)
      return diag;
    _LayerEdges.Append(holeEdges[k]);
  }
  for (int k = 0; k < kNbSides; ++k)
    if ((diag = NewFace(bottom._InnerEdges[k], holeEdges[Next(k)], top._InnerEdges[k], holeEdges[k])) !=
        QorNepDiag::Success)
      return diag;

  const bool onOutline = iI == 0 || iI == _NbCellsU - 1 || iJ == 0 || iJ == _NbCellsV - 1;
  if (!onOutline) return QorNepDiag::Success;

  // Taken before any closing face of this cell exists: a closing face gives
  // its outer side a second face.
  bool freeSide[kNbSides];
  for (int k = 0; k < kNbSides; ++k) freeSide[k] = bottom._OuterEdges[k]->GetSecondFace() == nullptr;

  // An outline corner shared with an earlier cell already has its edge
  // between the layers: the corner lies on the outline for that cell too,
  // since a corner of the outline has a free side in every cell around it.
  CellRecord* neighbours[3];
  EarlierNeighbours(ioLayer0, iI, iJ, neighbours);
  for (int k = 0; k < kNbSides; ++k) {
    if (!freeSide[k] && !freeSide[Previous(k)]) continue;
    for (const SharedCorner& shared : kSharedCorners)
      if (shared._Corner == k && neighbours[shared._Neighbour] && !bottom._BorderEdges[k])
        bottom._BorderEdges[k] = neighbours[shared._Neighbour]->_BorderEdges[shared._Other];
    if (bottom._BorderEdges[k]) continue;
    if ((diag = NewEdge(bottom._OuterVertices[k], top._OuterVertices[k], _SpokesWeight, bottom._BorderEdges[k])) !=
        QorNepDiag::Success)
      return diag;
    _LayerEdges.Append(bottom._BorderEdges[k]);
  }
  for (int k = 0; k < kNbSides; ++k)
    if (freeSide[k] && (diag = NewFace(bottom._BorderEdges[k], top._OuterEdges[k], bottom._BorderEdges[Next(k)],
                                       bottom._OuterEdges[k])) != QorNepDiag::Success)
      return diag;
  return QorNepDiag::Success;
}

QorNepDiag QorTavHoneyCombMakerImpl::JoinLayers(CellRecord* ioLayer0, CellRecord* ioLayer1) {
  for (int j = 0; j < _NbCellsV; ++j)
    for (int i = 0; i < _NbCellsU; ++i) {
      const QorNepDiag diag = JoinCell(i, j, ioLayer0, ioLayer1);
      if (diag != QorNepDiag::Success) return diag;
    }
  return QorNepDiag::Success;
}

QorNepDiag QorTavHoneyCombMakerImpl::ApplyAutoWeight() {
  const QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const int nbEdges = edges->Size();
  for (int e = 1; e <= nbEdges; ++e) {
    QorNepEdge* edge = (*edges)[e];
    if (!edge) return SetDiag(QorNepDiag::NullEdge);
    // GetSharpness reads 999 on a border edge, which is thus left alone.
    const int sharpness = edge->GetSharpness();
    if (sharpness < 1 || sharpness > 998) continue;
    const QorNepDiag diag = SetEdgeWeight(edge, edge->GetSmoothing() ? sharpness : -sharpness, 1);
    if (diag != QorNepDiag::Success) SetDiag(diag);
  }
  return _Diag;
}

QorNepDiag QorTavHoneyCombMakerImpl::RunOperator() {
  QorNepDiag diag = CheckParameters();
  if (diag != QorNepDiag::Success) return diag;
  if (!_CurrentMesh) return SetDiag(QorNepDiag::NullInputMesh);

  const std::size_t nbCells = static_cast<std::size_t>(_NbCellsU) * static_cast<std::size_t>(_NbCellsV);
  const int nbLayers = _TwoLayers ? 2 : 1;
  // Value-initialised: every cell record starts with null cells.
  std::unique_ptr<CellRecord[]> layers[2];
  for (int layer = 0; layer < nbLayers; ++layer) {
    layers[layer].reset(new (std::nothrow) CellRecord[nbCells]());
    if (!layers[layer]) return SetDiag(QorNepDiag::NullObject);
  }

  for (int layer = 0; layer < nbLayers; ++layer)
    if ((diag = BuildLayer(layer, layers[layer].get())) != QorNepDiag::Success) return diag;

  const int nbPerLayer = static_cast<int>(nbCells) * kNbSides;
  _HexagonEdges.Reserve(nbLayers * nbPerLayer);
  for (int layer = 0; layer < nbLayers; ++layer)
    for (std::size_t c = 0; c < nbCells; ++c)
      for (int k = 0; k < kNbSides; ++k) _HexagonEdges.Append(layers[layer][c]._InnerEdges[k]);
  // A free side belongs to one cell only, so each comes once.
  for (int layer = 0; layer < nbLayers; ++layer)
    for (std::size_t c = 0; c < nbCells; ++c)
      for (int k = 0; k < kNbSides; ++k) {
        QorNepEdge* side = layers[layer][c]._OuterEdges[k];
        if (!side->GetSecondFace()) _BorderEdges.Append(side);
      }

  if (_TwoLayers && (diag = JoinLayers(layers[0].get(), layers[1].get())) != QorNepDiag::Success) return diag;
  for (std::unique_ptr<CellRecord[]>& layer : layers) layer.reset();

  if (_AutoWeight && (diag = ApplyAutoWeight()) != QorNepDiag::Success) return diag;

  UpdateCurrentMesh();
  return SetDiag(_CurrentMesh->Verification());
}

}  // namespace

QorTavHoneyCombMaker* QorTavCreateHoneyCombMaker(QorTavMeshTopoModifOperator* iTopoModifOperator) {
  QorTavMeshTopoModifOperator* topoModif = QorTavInternal::TakeTopoModif(iTopoModifOperator, nullptr);
  if (!topoModif) return nullptr;
  QorTavHoneyCombMaker* maker = new (std::nothrow) QorTavHoneyCombMakerImpl(topoModif);
  // The maker holds a reference of its own; a mesh-editing object made here
  // dies with it.
  topoModif->Release();
  return maker;
}
