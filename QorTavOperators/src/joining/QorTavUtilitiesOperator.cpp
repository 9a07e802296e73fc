// The one-call editing jobs: each creates its operator on the mesh, runs it
// and deletes it; and the ring of vertices and the small deformation, which
// need no operator.
#include "QorTavUtilitiesOperator.h"

#include "QorMathVector.h"
#include "QorNepCellHashTable.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavAutoCloseOperator.h"
#include "QorTavErrorReport.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavGlobalCutOperator.h"
#include "QorTavLenghtEdgesOperator.h"
#include "QorTavMergeEdgesOperator.h"
#include "QorTavMergeFacesOperator.h"
#include "QorTavOffsetMeshOperator.h"
#include "QorTavSplitMeshByBoundaryOperator.h"
#include "QorTavSubdivFacesOperator.h"
#include "framework/QorTavNoThrow.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The length below which the one-call scan reports an edge.
const double kShortEdgeThreshold = 0.001;
// The ring extraction reports a bad ring from this place.
const char kUtilitiesFile[] = "QorTavUtilitiesOperator";
const int kBadRingLine = 280;
// The small deformation's grid: level 2 of a four-sided face, 5 x 5 points,
// the centre at position 12.
const int kDeformationLevel = 2;
const int kDeformationPoints = 25;
// Counted from zero, row 2 and column 2 of the five by five grid give 2 * 5 + 2 = 12. The level,
// the number of points and this position depend on each other and have to change together.
const int kCentre = 12;
// A successful result is a distance and so at least zero; the two negative values can therefore
// share the return value with it.
const double kUndefined = -1.0;
const double kNullVertex = -666.0;

// Runs an operator made by iMake (null: 72), deleting it afterwards.
template <class Operator, class Make, class Use>
QorNepDiag RunOnce(Make&& iMake, Use&& iUse) {
  // The operator is owned inside the lambda, so it is destroyed before RunOnce returns. Whatever a
  // caller wants from it has to be fetched within iUse.
  return QorTavNoThrow([&]() {
    std::unique_ptr<Operator> op(iMake());
    if (!op) return QorNepDiag::OperatorMissing;
    return iUse(*op);
  });
}

// The centre of the face's level-2 grid.
bool GridCentre(QorNepFace* iFace, QorMathPoint& oCentre) {
  QorMathPoint points[kDeformationPoints];
  QorMathVector normals[kDeformationPoints];
  int nbPoints = kDeformationPoints;
  if (PointsAndNormalsOfFace(iFace, points, normals, nbPoints, kDeformationLevel, 0) != 0) return false;
  // The centre is written before it is tested, so on a false return it may hold values that are
  // not finite and must not be used.
  oCentre = points[kCentre];
  const double* c = oCentre.GetCoord();
  return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
}

}  // namespace

QorNepDiag QorTavCreateAutoClose(QorNepMesh* iMesh) {
  if (!iMesh) return QorNepDiag::NullInputMesh;
  return RunOnce<QorTavAutoCloseOperator>([iMesh] { return QorTavCreateAutoCloseOperator(iMesh, nullptr); },
                                          [](QorTavAutoCloseOperator& iOp) { return iOp.Run(); });
}

QorNepDiag QorTavCreateCutFaces(QorNepEdge* iEdge, int iNbCuts, const double* iRatios) {
  if (!iEdge) return QorNepDiag::NullInputEdge;
  // Rejected before the cast to unsigned below, where a count of -1 would turn into a huge number
  // of cuts.
  if (iNbCuts < 1) return QorNepDiag::InvalidValue;
  return RunOnce<QorTavGlobalCutOperator>(
      [iEdge] { return QorTavCreateGlobalCutOperator(iEdge->GetMesh(), nullptr); },
      [&](QorTavGlobalCutOperator& iOp) {
        iOp.AddEdge(iEdge);
        // The operator copies the ratios; it does not write them.
        iOp.SetNbCutsAndRatios(static_cast<unsigned int>(iNbCuts), const_cast<double*>(iRatios));
        return iOp.Run();
      });
}

// The scan gets a mesh-editing object of its own, so that it runs and its
// check is returned rather than a refusal for want of one.
QorNepDiag QorTavCreateLenghtEdges(QorNepMesh* iMesh) {
  if (!iMesh) return QorNepDiag::NullInputMesh;
  return QorTavNoThrow([iMesh] {
    QorTavLenghtEdgesOperator scan(iMesh, kShortEdgeThreshold);
    return scan.Run();
  });
}

QorNepDiag QorTavCreateMergeEdges(QorNepEdge* iFirst, QorNepEdge* iSecond, double iRatio,
                                  QorListPtrQorNepFace* oRemovedFaces, QorListPtrQorNepFace* oCreatedFaces) {
  if (!iFirst || !iSecond) return QorNepDiag::NullInputEdge;
  return RunOnce<QorTavMergeEdgesOperator>(
      [iFirst] { return QorTavCreateMergeEdgesOperator(iFirst->GetMesh(), nullptr); },
      [&](QorTavMergeEdgesOperator& iOp) {
        iOp.SetEdges(iFirst, iSecond, iRatio);
        // The diagnostic is kept while the face lists are fetched, because the operator no longer
        // exists once RunOnce returns. The lists are asked for even when the run failed, and the
        // caller still gets the run's own result.
        const QorNepDiag diag = iOp.Run();
        iOp.GetFaces(oRemovedFaces, oCreatedFaces);
        return diag;
      });
}

QorNepDiag QorTavCreateMergeFaces(QorNepFace* iFirst, QorNepFace* iSecond, double iRatio, QorNepEdge* iFirstStartEdge,
                                  QorNepEdge* iSecondStartEdge, QorListPtrQorNepFace* oRemovedFaces,
                                  QorListPtrQorNepFace* oCreatedFaces) {
  // Only the two faces are checked here. The start edges go to the operator as given, null
  // included, and the mesh is taken from the first face.
  if (!iFirst || !iSecond) return QorNepDiag::NullInputFace;
  return RunOnce<QorTavMergeFacesOperator>(
      [iFirst] { return QorTavCreateMergeFacesOperator(iFirst->GetMesh(), nullptr); },
      [&](QorTavMergeFacesOperator& iOp) {
        iOp.SetFaces(iFirst, iSecond, iRatio, iFirstStartEdge, iSecondStartEdge);
        const QorNepDiag diag = iOp.Run();
        iOp.GetFaces(oRemovedFaces, oCreatedFaces);
        return diag;
      });
}

QorNepDiag QorTavCreateOffsetMesh(QorNepMesh* iMesh, double iOffset, int iRelativeMode,
                                  QorListPtrQorNepVertex* iVertices) {
  if (!iMesh) return QorNepDiag::NullInputMesh;
  return RunOnce<QorTavOffsetMeshOperator>([iMesh] { return QorTavCreateOffsetMeshOperator(iMesh, nullptr); },
                                           [&](QorTavOffsetMeshOperator& iOp) {
                                             // Offset, mode and vertices all have to be set before
                                             // Run. The vertex list is handed on as received,
                                             // without a check here.
                                             iOp.SetOffset(iOffset);
                                             iOp.SetRelativeMode(iRelativeMode);
                                             iOp.SetVertices(iVertices);
                                             return iOp.Run();
                                           });
}

QorNepDiag QorTavCreateSubdivFaces(QorListPtrQorNepFace* iFaces, double iRatio) {
  if (!iFaces) return QorNepDiag::NullInputList;
  // An empty list has no first face to take the mesh from.
  const QorListPtrQorNepFace& faces = *iFaces;
  // The lists count from 1. An empty list and a null first entry both end in NullCellInList, while
  // a null list pointer gives NullInputList; later entries are not looked at here.
  QorNepFace* first = faces.Size() > 0 ? faces[1] : nullptr;
  if (!first) return QorNepDiag::NullCellInList;
  return RunOnce<QorTavSubdivFacesOperator>(
      [first] { return QorTavCreateSubdivFacesOperator(first->GetMesh(), nullptr); },
      [&](QorTavSubdivFacesOperator& iOp) {
        iOp.AddFaces(iFaces, iRatio);
        return iOp.Run();
      });
}

QorNepDiag QorTavSplitMeshByBoundary(QorNepMesh* iMesh, QorListPtrQorNepVertex* iBoundary, QorNepVertex* iStart,
                                     QorListPtrQorNepVertex* oResult) {
  if (!iMesh) return QorNepDiag::NullInputMesh;
  return QorTavNoThrow([&] {
    QorTavSplitMeshByBoundaryOperator split(iMesh, iBoundary);
    // The start vertex has to be set before Run, which fills the caller's list while the operator
    // is still alive on the stack.
    split.SetStartVertex(iStart);
    return split.Run(oResult);
  });
}

// Collects the corners of the faces round the given vertices, leaving out the given vertices
// themselves and listing each corner once, in the order met. For one vertex surrounded by four
// quads of a grid, ring 1 visits 16 corners, 9 of them distinct, and returns 8.
QorNepDiag QorTavExtractVerticesRing(const QorListPtrQorNepVertex& iVertices, QorListPtrQorNepVertex& oVertices,
                                     int iRing) {
  return QorTavNoThrow([&] {
    // Cleared before the ring is checked, so a bad ring leaves an empty result. The output must
    // not be the same list as the input, which would be emptied here before it is read.
    oVertices.RemoveAll();
    if (iRing != 1 && iRing != 2) return ReturnErrorDiag(kUtilitiesFile, kBadRingLine, QorNepDiag::InvalidValue);
    const int n = iVertices.Size();
    // Three vertices give 48 for ring 2 and 12 for ring 1. An empty input counts as one vertex, so
    // the size is never zero.
    const int size = (iRing == 2 ? 16 : 4) * (n > 0 ? n : 1);
    QorNepCellHashTable seenVertices(HashKeyFunction, CompareFunction, size);
    QorNepCellHashTable seenFaces(HashKeyFunction, CompareFunction, size);
    // Entering the input vertices first is what keeps them out of the result. Null entries are
    // skipped, and a negative return from Insert is treated as a failure.
    for (int i = 1; i <= n; ++i)
      if (iVertices[i] && seenVertices.Insert(iVertices[i]) < 0) return QorNepDiag::NullObject;
    QorListPtrQorNepFace faces;
    for (int i = 1; i <= n; ++i) {
      const QorNepVertex* vertex = iVertices[i];
      if (!vertex) continue;
      faces.RemoveAll();
      if (iRing == 1)
        vertex->GetOrderedFacesList(faces);
      else
        vertex->GetTwoRingFacesList(faces);
      for (int f = 1; f <= faces.Size(); ++f) {
        QorNepFace* face = faces[f];
        if (!face) continue;
        const int added = seenFaces.Insert(face);
        if (added < 0) return QorNepDiag::NullObject;
        // Zero means the face was already handled for an earlier vertex, so its corners need no
        // second pass.
        if (added == 0) continue;
        for (int k = 1; k <= face->GetNbEdges(); ++k) {
          QorNepVertex* corner = face->GetVertex(k);
          if (!corner) continue;
          const int fresh = seenVertices.Insert(corner);
          // A failure here stops the walk, and the output keeps the vertices appended so far.
          if (fresh < 0) return QorNepDiag::NullObject;
          if (fresh == 1) oVertices.Append(corner);
        }
      }
    }
    return QorNepDiag::Success;
  });
}

// Moves the vertices along the line from the face's centre to the target so that the centre lands
// near the target, and returns the distance that remains. It makes one trial move, measures the
// centre's response and scales the move by it. On success the vertices stay at their new places.
double QorTavSmallDeformation(QorNepMesh* iMesh, QorNepFace* iFace, QorListPtrQorNepVertex& ioVertices,
                              QorMathPoint& iTarget) {
  if (!iMesh || !iFace) return kUndefined;
  const double* t = iTarget.GetCoord();
  if (!std::isfinite(t[0]) || !std::isfinite(t[1]) || !std::isfinite(t[2])) return kUndefined;
  // Every vertex is checked before the first one moves.
  for (int i = 1; i <= ioVertices.Size(); ++i)
    if (!ioVertices[i] || !ioVertices[i]->GetCoordinates()) return kNullVertex;
  try {
    QorMathPoint centre;
    if (!GridCentre(iFace, centre)) return kUndefined;
    const QorMathVector offset = iTarget - centre;
    const double wanted = offset.Norm();

    std::vector<QorMathPoint> saved;
    saved.reserve(static_cast<std::size_t>(ioVertices.Size()));
    for (int i = 1; i <= ioVertices.Size(); ++i) saved.push_back(QorMathPoint(ioVertices[i]->GetCoordinates()));
    // Positions are computed from the saved ones, so calls do not add up: a scale of 0 puts the
    // vertices back, and a vertex listed twice still moves only once.
    const auto place = [&](double iScale) {
      for (int i = 1; i <= ioVertices.Size(); ++i) {
        const QorMathPoint p = saved[static_cast<std::size_t>(i - 1)] + offset * iScale;
        ioVertices[i]->SetCoordinates(p.GetCoord());
      }
    };

    // The trial move by the whole offset tells how far the centre follows.
    place(1.0);
    QorMathPoint moved;
    const bool evaluated = GridCentre(iFace, moved);
    const double followed = evaluated ? (moved - centre).Norm() : 0.0;
    // Written as a negation so that a NaN also fails. A centre that does not follow cannot be
    // steered, and a tiny response could make the ratio overflow. A target already at the centre
    // gives a zero offset and ends here too, with -1.
    if (!(followed > 0.0) || !std::isfinite(wanted / followed)) {
      place(0.0);
      return kUndefined;
    }
    // If the target is 2 away and the trial moved the centre by 0.5, the scale is 4: the vertices
    // move by 8 from their saved places, and a centre that responds in proportion moves by 2.
    place(wanted / followed);
    QorMathPoint reached;
    if (!GridCentre(iFace, reached)) {
      place(0.0);
      return kUndefined;
    }
    // Measured again rather than assumed zero, since the scale uses only the length of the
    // centre's trial move and not its direction.
    return (reached - iTarget).Norm();
  } catch (...) {
    return kUndefined;
  }
}
