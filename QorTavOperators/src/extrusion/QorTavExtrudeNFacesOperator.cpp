// The run of the N-faces extrusion: grouping, closing decision, free edges
// of a closed solid, final reversal and result type. The cells of one group
// are built in QorTavExtrudeFaceGroup.cpp.
#include "QorTavExtrudeNFacesOperatorRv5.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepMesh.h"
#include "QorTavBorderEdgesExtractor.h"
#include "QorTavConnexityFacesOperator.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavReverseMeshOrientationOperator.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const char* const kStepName = "QorTavExtrudeNFacesOperatorRv5::RunSingleParameter";
const int kStepLine = 128;

}  // namespace

QorTavExtrudeNFacesOperatorRv5::QorTavExtrudeNFacesOperatorRv5(QorNepMesh* iMesh,
                                                               QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavExtrudeFacesOperatorImpl(iMesh, iTopoModifOperator),
      _AncestorTags(nullptr),
      _MinLength(0.001),
      _IsAutomaticLength(1) {}

QorTavExtrudeNFacesOperatorRv5::~QorTavExtrudeNFacesOperatorRv5() { FreeAncestorTags(); }

void QorTavExtrudeNFacesOperatorRv5::FreeAncestorTags() {
  delete[] _AncestorTags;
  _AncestorTags = nullptr;
}

QorNepDiag QorTavExtrudeNFacesOperatorRv5::RunOperator() {
  _TopFaces.RemoveAll();
  _SideFaces.RemoveAll();
  return RunEachParameter(
      [this](QorTavExtrudeFacesParameter* iParameter) {
        // The kernel's lists grow through the standard library; its
        // allocation failure must not leave the library.
        try {
          return RunSingleParameter(iParameter);
        } catch (...) {
          FreeAncestorTags();
          return SetDiag(QorNepDiag::NullObject);
        }
      },
      kStepName, kStepLine);
}

QorNepDiag QorTavExtrudeNFacesOperatorRv5::RunSingleParameter(QorTavExtrudeFacesParameter* iParameter) {
  QorTavExtrudeFacesParameter& parameter = *iParameter;
  if (parameter._PureExtrusion != EachFace) parameter._PureExtrusion = ByGroup;
  parameter._NoSideFace = 1;
  if (GetDiag() != QorNepDiag::Success) return GetDiag();
  if (!_CurrentMesh) return SetDiag(QorNepDiag::NoMesh);
  _TopFaces.RemoveAll();
  _SideFaces.RemoveAll();

  QorNepDiag diag = CheckFaces(iParameter);
  if (diag == QorNepDiag::Success) diag = DecideClosing(iParameter);
  if (diag == QorNepDiag::Success) diag = ExtrudeGroups(iParameter);
  if (diag == QorNepDiag::Success) diag = FinishFreeEdges(iParameter);
  if (diag != QorNepDiag::Success) return SetDiag(diag);

  // Once for the parameter rather than once per group: it walks the whole
  // mesh, and the groups do not need the dropped cells gone in between.
  UpdateCurrentMesh();

  diag = ReverseIfTurnedInsideOut(iParameter);
  if (diag != QorNepDiag::Success) return SetDiag(diag);

  parameter._ResultType = parameter._PureExtrusion == EachFace
                              ? static_cast<int>(QorNepXtrudeFacesResultType::ExtrudedEachFace)
                              : static_cast<int>(QorNepXtrudeFacesResultType::ExtrudedByGroup);
  return QorNepDiag::Success;
}

// Nothing is changed when this fails. A face given twice is kept once: it
// would otherwise be extruded a second time after its removal.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::CheckFaces(QorTavExtrudeFacesParameter* iParameter) {
  QorListPtrQorNepFace& faces = iParameter->_Faces;
  if (faces.Size() < 1) return QorNepDiag::InvalidListSize;
  // An infinite or undefined length would put vertices at infinity.
  if (!std::isfinite(iParameter->_Length)) return QorNepDiag::InvalidValue;
  for (int i = 1; i <= faces.Size(); ++i) {
    const QorNepFace* face = faces[i];
    if (!face) return QorNepDiag::NullCellInList;
    if (face->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;
  }
  faces.RemoveDuplicates();
  return QorNepDiag::Success;
}

// The closing is carried out only for every face of an open, connected
// mesh, extruded by group: the old faces then stay as the bottom of a solid.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::DecideClosing(QorTavExtrudeFacesParameter* iParameter) {
  QorTavExtrudeFacesParameter& parameter = *iParameter;
  parameter._IsXtrudeClosed = 0;
  if (!parameter._CloseXtrude || parameter._PureExtrusion != ByGroup) return QorNepDiag::Success;
  if (parameter._Faces.Size() != _CurrentMesh->GetNbFaces()) {
    parameter._NoSideFace = 0;
    return QorNepDiag::Success;
  }

  std::unique_ptr<QorTavConnexityFacesOperator> connexity(QorTavCreateConnexityFacesOperator(parameter._Faces));
  if (!connexity) return QorNepDiag::OperatorMissing;
  int nbComponents = 0;
  if (connexity->Run() == QorNepDiag::Success) connexity->GetNbConnexComponents(nbComponents);
  connexity.reset();
  if (nbComponents != 1) {
    parameter._NoSideFace = 0;
    return QorNepDiag::Success;
  }

  _BorderEdges.RemoveAll();
  std::unique_ptr<QorTavBorderEdgesExtractor> extractor(QorTavCreateBorderEdgesExtractor(parameter._Faces));
  if (!extractor) return QorNepDiag::OperatorMissing;
  if (extractor->Run() == QorNepDiag::Success) _BorderEdges = extractor->GetBorderEdges();
  else _BorderEdges.RemoveAll();
  // A closed mesh has nothing to close: it is extruded as it is.
  if (_BorderEdges.Size() == 0) return QorNepDiag::Success;
  parameter._IsXtrudeClosed = 1;
  return QorNepDiag::Success;
}

// The remaining faces are those of the parameter's list that no group has
// taken yet; a set beside the list answers that in constant time, and the
// list keeps them in order, so grouping costs as much as the faces given.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::ExtrudeGroups(QorTavExtrudeFacesParameter* iParameter) {
  QorListPtrQorNepFace& faces = iParameter->_Faces;
  QorNepHashTable remaining(faces.Size());
  for (int i = 1; i <= faces.Size(); ++i)
    if (remaining.Insert(faces[i]) < 0) return QorNepDiag::NullObject;

  QorNepDiag diag = QorNepDiag::Success;
  for (int next = 1; next <= faces.Size() && diag == QorNepDiag::Success; ++next) {
    // Faces taken into an earlier group are skipped (the list has no null).
    QorNepFace* seed = faces[next];
    if (!remaining.Contains(seed)) continue;
    _CurrentGroup.RemoveAll();
    _CurrentGroup.Append(seed);
    remaining.Remove(seed);
    if (iParameter->_PureExtrusion == ByGroup) {
      // Breadth first through the faces' sides; the group list is the queue.
      for (int g = 1; g <= _CurrentGroup.Size() && diag == QorNepDiag::Success; ++g) {
        const QorNepFace* face = _CurrentGroup[g];
        if (!face) {
          diag = QorNepDiag::NullInputFace;
          break;
        }
        for (int i = 1; i <= face->GetNbEdges(); ++i) {
          QorNepFace* across = face->GetAdjacentFace(i);
          if (!across || !remaining.Contains(across)) continue;
          _CurrentGroup.Append(across);
          remaining.Remove(across);
        }
      }
    }
    if (diag == QorNepDiag::Success) diag = ExtrudeGroup(iParameter);
    FreeAncestorTags();
  }
  _CurrentGroup.RemoveAll();

  // What no group took stays in the list, in its order (nothing on success).
  QorListPtrQorNepFace left;
  for (int i = 1; i <= faces.Size(); ++i)
    if (remaining.Contains(faces[i])) left.Append(faces[i]);
  faces = left;
  return diag;
}

QorNepDiag QorTavExtrudeNFacesOperatorRv5::FinishFreeEdges(QorTavExtrudeFacesParameter* iParameter) {
  const QorTavExtrudeFacesParameter& parameter = *iParameter;
  const int weight = parameter._WeightOnFreeEdges;
  if (!parameter._IsXtrudeClosed || parameter._PureExtrusion != ByGroup || !IsFreeEdgeWeight(weight))
    return QorNepDiag::Success;
  for (int i = 1; i <= _BorderEdges.Size(); ++i) {
    QorNepEdge* edge = _BorderEdges[i];
    if (!edge) return QorNepDiag::NullEdge;
    _TopoModifOperator->SetSharpnessOnEdge(edge, static_cast<short>(std::abs(weight)), weight >= 0 ? 1 : 0);
  }
  if (parameter._AutoWeightOnSelectedVertices != 1) return QorNepDiag::Success;
  // A failed weight does not stop the others; the last failure is reported.
  for (int i = 1; i <= _BorderEdges.Size(); ++i) {
    QorNepEdge* edge = _BorderEdges[i];
    if (!edge) return QorNepDiag::NullEdge;
    const short sharpness = edge->GetSharpness();
    if (sharpness < 1 || sharpness > 998) continue;
    const QorNepDiag diag = SetEdgeWeight(edge, edge->GetSmoothing() ? sharpness : -sharpness, 1);
    if (diag != QorNepDiag::Success) SetDiag(diag);
  }
  return GetDiag();
}

// A closed solid, and a closed surface extruded whole, come out with every
// right-hand normal pointing into the extruded volume (see CreateTopFaces).
// By group in the default direction the whole mesh is then reversed, so
// that they point out of it.
QorNepDiag QorTavExtrudeNFacesOperatorRv5::ReverseIfTurnedInsideOut(QorTavExtrudeFacesParameter* iParameter) {
  const QorTavExtrudeFacesParameter& parameter = *iParameter;
  if (!(parameter._IsXtrudeClosed || parameter._NoSideFace) || !parameter._InvertXtrudeDir ||
      parameter._PureExtrusion != ByGroup)
    return QorNepDiag::Success;
  std::unique_ptr<QorTavReverseMeshOrientationOperator> reversal(
      QorTavCreateReverseMeshOrientationOperator(_CurrentMesh, _TopoModifOperator));
  if (!reversal) return QorNepDiag::Success;
  return reversal->Run();
}

QorTavExtrudeFacesOperator* QorTavCreateExtrudeNFacesOperator(QorNepMesh* iMesh,
                                                              QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavExtrudeNFacesOperatorRv5>(iMesh, iTopoModifOperator);
}
