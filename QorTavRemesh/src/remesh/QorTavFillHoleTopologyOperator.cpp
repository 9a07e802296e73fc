// The fill-hole operator: construction, the run and its pattern steps, and
// the factories.
#include "remesh/QorTavFillHoleTopologyOperatorImpl.h"

#include "remesh/QorTavSketchRetopoPatterns.h"

#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"

#include <new>

namespace {

void TraceStep(const char* iStep, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iStep << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
}

// Without the final update the cells the fill left unused stay, but the
// places that removed cells left empty in the mesh's lists are closed up:
// the mesh check that ends every run refuses empty places.
void CloseUpCellLists(QorNepMesh* iMesh) {
  // When the list size and the cell count agree there is no empty place, so the list is left
  // alone. A face list of 12 places with 10 live faces differs and is closed up.
  if (!iMesh) return;
  QorListPtrQorNepFace* faces = iMesh->GetFaces();
  QorListPtrQorNepEdge* edges = iMesh->GetEdges();
  QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
  if (faces && faces->Size() != iMesh->GetNbFaces()) faces->RemoveNulls();
  if (edges && edges->Size() != iMesh->GetNbEdges()) edges->RemoveNulls();
  if (vertices && vertices->Size() != iMesh->GetNbVertices()) vertices->RemoveNulls();
}

}  // namespace

// Edge form. Only the addresses of the caller's edge lists are kept, so those lists must stay in
// place until the run has read them, while the orientations are copied. _SideVertices stays empty
// here and is derived from the edges in the first step of the run.
QorTavFillHoleTopologyOperatorImpl::QorTavFillHoleTopologyOperatorImpl(QorNepMesh* iMesh,
                                                                       QorTavMeshTopoModifOperator* iTopoModifOperator,
                                                                       QorListPtrQorNepEdge* iSides,
                                                                       unsigned int iNbSides,
                                                                       const int* iOrientations)
    : QorTavFillHoleTopologyOperator(iMesh, iTopoModifOperator), _NbSides(iNbSides) {
  // The copies may not get their memory; the run then answers 50 instead of
  // working on part of the contour.
  try {
    _SideEdges.assign(iNbSides, nullptr);
    // Null iSides leaves iNbSides null entries, so the number of sides stays known while the lists
    // count as missing.
    for (unsigned int i = 0; iSides && i < iNbSides; ++i) _SideEdges[i] = &iSides[i];
    if (iOrientations) _SideOrientations.assign(iOrientations, iOrientations + iNbSides);
  } catch (...) {
    // Both arrays are emptied together so that no half-filled contour remains. A diagnostic
    // already set by the base constructor is kept, since it came first.
    _SideEdges.clear();
    _SideOrientations.clear();
    if (_Diag == QorNepDiag::Success) _Diag = QorNepDiag::NullObject;
  }
}

// Vertex form. The lists themselves are copied, so the operator can rebuild its sides later
// without touching the caller's, and each list already gives the direction of its side.
QorTavFillHoleTopologyOperatorImpl::QorTavFillHoleTopologyOperatorImpl(QorNepMesh* iMesh,
                                                                       QorTavMeshTopoModifOperator* iTopoModifOperator,
                                                                       QorListPtrQorNepVertex* iSides,
                                                                       unsigned int iNbSides)
    : QorTavFillHoleTopologyOperator(iMesh, iTopoModifOperator), _NbSides(iNbSides) {
  try {
    if (iSides) _SideVertices.assign(iSides, iSides + iNbSides);
  } catch (...) {
    _SideVertices.clear();
    if (_Diag == QorNepDiag::Success) _Diag = QorNepDiag::NullObject;
  }
}

// A pattern is still held here when its generation failed, because that path returns before the
// delete in GenerateFillTopology.
QorTavFillHoleTopologyOperatorImpl::~QorTavFillHoleTopologyOperatorImpl() {
  delete _Pattern;
  _Pattern = nullptr;
}

// The steps depend on each other's results: the check leaves chained vertex lists and the parity,
// the triangle makes the edge count even, and the pattern steps work on the sides as they then
// stand. The first failure ends the run, with its diagnostic kept in _Diag.
QorNepDiag QorTavFillHoleTopologyOperatorImpl::RunOperator() {
  bool odd = false;
  if (SetDiag(CheckInputAndUpdateOrientations(odd)) != QorNepDiag::Success) {
    TraceStep("QorTavFillHoleTopologyOperatorImpl::CheckInputAndUpdateOrientations", _Diag, 132);
    return _Diag;
  }
  // Quads alone can only fill a contour with an even number of edges. A triangle on a corner
  // replaces two contour edges by one, so a contour of 9 edges goes on with 8.
  if (odd && SetDiag(InsertTriangularFaceAndUpdateContour()) != QorNepDiag::Success) {
    TraceStep("QorTavFillHoleTopologyOperatorImpl::InsertTriangularFaceAndUpdateContour", _Diag, 137);
    return _Diag;
  }
  if (!_ClosedByTriangle) {
    if (SetDiag(FindFeasiblePattern()) != QorNepDiag::Success) {
      TraceStep("QorTavFillHoleTopologyOperatorImpl::FindFeasiblePattern", _Diag, 142);
      return _Diag;
    }
    if (SetDiag(GenerateFillTopology()) != QorNepDiag::Success) {
      TraceStep("QorTavFillHoleTopologyOperatorImpl::FindFeasiblePattern", _Diag, 146);
      return _Diag;
    }
  } else if (_UpdateCurrentMesh && SetDiag(UpdateCurrentMesh()) != QorNepDiag::Success) {
    TraceStep("QorTavSubdivisionMeshOperator::UpdateCurrentMesh", _Diag, 544);
    return _Diag;
  }
  if (!_UpdateCurrentMesh) CloseUpCellLists(_CurrentMesh);
  return _Diag;
}

// Candidates are tried in the order given for this number of sides, and the first feasible one
// wins. It stays in _Pattern with its orientation found, ready for GenerateFillTopology.
QorNepDiag QorTavFillHoleTopologyOperatorImpl::FindFeasiblePattern() {
  const int n = static_cast<int>(_SideVertices.size());
  QorRawCollint counts;
  // A side is counted in edges, one fewer than its vertices: sides of 5, 3, 5 and 3 vertices give
  // 4, 2, 4 and 2.
  for (const QorListPtrQorNepVertex& side : _SideVertices) counts.Append(side.Size() - 1);
  // A list shorter than the number of sides means that an append did not take, and the pattern
  // would then be matched against the wrong contour.
  if (counts.Size() != n) return QorNepDiag::NullObject;

  int candidates[5] = {0, 0, 0, 0, 0};
  const int nbCandidates = QorTavRetopoCandidates(n, candidates);
  for (int c = 0; c < nbCandidates && !_Pattern; ++c) {
    _Pattern = QorTavCreateRetopoPattern(candidates[c]);
    if (!_Pattern) return QorNepDiag::NullObject;
    _Pattern->SetNbSubdivisionsPerSide(counts);
    bool feasible = false;
    _Pattern->FindFeasibleOrientation(feasible);
    // Resetting the pointer matters as much as the delete: the loop goes on only while _Pattern is
    // null, and a null _Pattern after the loop means that nothing fitted.
    if (!feasible) {
      delete _Pattern;
      _Pattern = nullptr;
    }
  }
  std::ostream& out = QorWekOutput::GetOut();
  if (!_Pattern) {
    out << "No pattern strategy found for contour with " << n << "  sides\n";
    return QorNepDiag::Failed;
  }
  out << "Pattern info : degree = " << n << " / nb subdivision per side =";
  for (int i = 1; i <= counts.Size(); ++i) out << " " << counts[i];
  out << "\n";
  return QorNepDiag::Success;
}

// Hands the contour to the chosen pattern, lets it build the cells, then takes over its results.
// The pattern is used up by this, so a further call needs FindFeasiblePattern first.
QorNepDiag QorTavFillHoleTopologyOperatorImpl::GenerateFillTopology() {
  if (!_Pattern) return QorNepDiag::NullObject;
  const int n = static_cast<int>(_SideVertices.size());
  // The pattern borrows the positions of the sides' vertices for the time
  // of the generation; it reorders and rewrites them as its strips go.
  std::vector<QorTavRetopoPoints> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const QorListPtrQorNepVertex& side = _SideVertices[static_cast<std::size_t>(i)];
    for (int k = 1; k <= side.Size(); ++k) {
      const QorNepVertex* vertex = side[k];
      if (!vertex) continue;
      const double* xyz = vertex->GetCoordinates();
      points[static_cast<std::size_t>(i)].push_back(xyz ? QorTavRetopoPoint{xyz[0], xyz[1], xyz[2]}
                                                        : QorTavRetopoPoint{0.0, 0.0, 0.0});
    }
  }
  // The pattern receives pointers to the local points and to the operator's own vertex lists, so
  // the generation has to happen within this function and _SideVertices must not be resized
  // meanwhile.
  _Pattern->SetContour(&points, _SideVertices.data(), n);
  _Pattern->SetMeshModifier(_TopoModifOperator);
  // Only negative statuses count as failure here; zero and positive ones go on.
  if (_Pattern->GenerateTopology() < 0) {
    TraceStep("QorTavSketchRetopoPatternBase::GenerateTopology", QorNepDiag::Failed, 534);
    return QorNepDiag::Failed;
  }
  // The orientation flag and the created cells belong to the pattern and must be fetched before it
  // is deleted.
  _MeshReversed = _Pattern->IsMeshReversed();
  _Pattern->GetCreatedFaces(_CreatedFaces);
  _Pattern->GetCreatedVertices(_CreatedVertices);
  delete _Pattern;
  _Pattern = nullptr;
  if (_UpdateCurrentMesh) {
    const QorNepDiag diag = UpdateCurrentMesh();
    if (diag != QorNepDiag::Success) {
      TraceStep("QorTavSubdivisionMeshOperator::UpdateCurrentMesh", diag, 544);
      return diag;
    }
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Factories. A mesh-editing object made here lives as long as the operator:
// the factory's own reference is dropped once the operator holds one.

namespace {

// Serves both forms of the contour: iExtra carries the orientations for the edge form and is empty
// for the vertex form. The function is noexcept, so an exception that got out would end the
// program; every failure is answered with null instead.
template <class Sides, class... Extra>
QorTavFillHoleTopologyOperator* CreateFillHole(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif,
                                               Sides* iSides, unsigned int iNbSides, Extra... iExtra) noexcept {
  QorTavMeshTopoModifOperator* topoModif = iTopoModif;
  if (topoModif) {
    // The extra reference on the caller's object balances the Release below, so the same ending
    // suits a borrowed object and one made here.
    topoModif->AddRef();
  } else {
    topoModif = QorTavCreateMeshTopoModifOperator(iMesh);
    if (!topoModif) return nullptr;
  }
  QorTavFillHoleTopologyOperator* result = nullptr;
  try {
    // The nothrow form covers only the operator's own allocation; what a constructor throws still
    // has to be caught.
    result = new (std::nothrow) QorTavFillHoleTopologyOperatorImpl(iMesh, topoModif, iSides, iNbSides, iExtra...);
  } catch (...) {
    result = nullptr;
  }
  // Runs on failure too: without an operator to hold it, an object made here goes away, and the
  // caller's object is back to its former count.
  topoModif->Release();
  return result;
}

}  // namespace

// The orientations may be null, in which case the operator's list of them stays empty.
QorTavFillHoleTopologyOperator* QorTavCreateFillHoleTopologyOperator(QorNepMesh* iMesh, QorListPtrQorNepEdge* iSides,
                                                                     unsigned int iNbSides, int* iOrientations,
                                                                     QorTavMeshTopoModifOperator* iTopoModif) {
  return CreateFillHole(iMesh, iTopoModif, iSides, iNbSides, static_cast<const int*>(iOrientations));
}

QorTavFillHoleTopologyOperator* QorTavCreateFillHoleTopologyOperator(QorNepMesh* iMesh,
                                                                     QorListPtrQorNepVertex* iSides,
                                                                     unsigned int iNbSides,
                                                                     QorTavMeshTopoModifOperator* iTopoModif) {
  return CreateFillHole(iMesh, iTopoModif, iSides, iNbSides);
}
