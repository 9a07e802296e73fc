#ifndef XTRUDEEDGESTESTSUPPORT_H
#define XTRUDEEDGESTESTSUPPORT_H

// What the edge-chain extrusion suites share: a host holding a mesh and its
// mesh-editing object, the border chains of the fixtures, one run of the
// operator with its traces, and the geometric readings the suites check
// (those of the face-extrusion suites, and a few of their own).
//
// Conventions behind the expectations: the fixtures' loops turn
// counter-clockwise seen from the side their right-hand normal points to
// (+z on a grid, away from the axis on a band). The vector across a border
// edge points away from its face, in the face's plane; on a grid border it
// is the outward unit normal of the border line, on the rims of a band it
// is vertical, away from the band.

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavXtrudeNEdgesOperator.h"
#include "QorTavXtrudeNEdgesParameter.h"
#include "QorTestBands.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "ExtrudeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace xtrudetest {

using extrudetest::Coordinates;
using extrudetest::Counts;
using extrudetest::CountsOf;
using extrudetest::Near;
using extrudetest::RightHandNormal;
using extrudetest::Snapshot;
using extrudetest::VertexAt;
using qortest::EditorPtr;
using qortest::MeshPtr;
using qortest::Point;
using OperatorPtr = std::unique_ptr<QorTavXtrudeNEdgesOperator>;

struct ParameterReleaser {
  void operator()(QorTavXtrudeNEdgesParameter* iParameter) const {
    if (iParameter) iParameter->Release();
  }
};
using ParameterPtr = std::unique_ptr<QorTavXtrudeNEdgesParameter, ParameterReleaser>;

inline std::string Text(const Point& iPoint) {
  return "(" + std::to_string(iPoint[0]) + ", " + std::to_string(iPoint[1]) + ", " + std::to_string(iPoint[2]) + ")";
}

// The edge joining two vertices of the mesh, found by their positions.
inline QorNepEdge* EdgeBetween(const QorNepMesh* iMesh, const Point& iA, const Point& iB) {
  const QorNepVertex* a = VertexAt(iMesh, iA);
  const QorNepVertex* b = VertexAt(iMesh, iB);
  return a && b ? iMesh->GetEdge(a, b) : nullptr;
}

// The border edges of a MakeGrid(iCols, iRows) grid along a polyline of
// grid corners, one edge per unit step (the polyline runs along grid lines).
inline QorListPtrQorNepEdge GridPath(const QorNepMesh* iMesh, const std::vector<std::pair<int, int>>& iCorners) {
  QorListPtrQorNepEdge edges;
  for (std::size_t k = 0; k + 1 < iCorners.size(); ++k) {
    std::pair<int, int> at = iCorners[k];
    const std::pair<int, int> to = iCorners[k + 1];
    while (at != to) {
      std::pair<int, int> next = at;
      if (next.first != to.first) next.first += to.first > next.first ? 1 : -1;
      else next.second += to.second > next.second ? 1 : -1;
      edges.Append(EdgeBetween(iMesh, {double(at.first), double(at.second), 0.0},
                               {double(next.first), double(next.second), 0.0}));
      at = next;
    }
  }
  return edges;
}

// The whole border of a MakeGrid(iCols, iRows) grid, counter-clockwise from
// the corner (0, 0).
inline QorListPtrQorNepEdge GridBorder(const QorNepMesh* iMesh, int iCols, int iRows) {
  return GridPath(iMesh, {{0, 0}, {iCols, 0}, {iCols, iRows}, {0, iRows}, {0, 0}});
}

// The rim of a MakeBand tube at row iRow (0 the bottom, iRows the top):
// edges (i, iRow) - (i + 1, iRow) for i = iFirst .. iFirst + iCount - 1.
inline QorListPtrQorNepEdge BandRim(const QorNepMesh* iMesh, int iSegments, int iRow, int iFirst, int iCount) {
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(iMesh);
  QorListPtrQorNepEdge edges;
  for (int i = iFirst; i < iFirst + iCount; ++i) {
    const QorNepVertex* a = vertices[static_cast<std::size_t>(iRow * iSegments + i % iSegments)];
    const QorNepVertex* b = vertices[static_cast<std::size_t>(iRow * iSegments + (i + 1) % iSegments)];
    edges.Append(iMesh->GetEdge(a, b));
  }
  return edges;
}

// The host's side: a kernel mesh and the mesh-editing object it made on it
// (by default the library's own).
struct Host {
  explicit Host(MeshPtr iMesh) : _Mesh(std::move(iMesh)), _Editor(QorTavCreateMeshTopoModifOperator(_Mesh.get())) {}
  Host(MeshPtr iMesh, QorTavMeshTopoModifOperator* iEditor) : _Mesh(std::move(iMesh)), _Editor(iEditor) {}
  QorNepMesh* Mesh() const { return _Mesh.get(); }
  QorTavMeshTopoModifOperator* Editor() const { return _Editor.get(); }
  OperatorPtr MakeOperator() const { return OperatorPtr(QorTavCreateXtrudeNEdgesOperator(Mesh(), Editor())); }

  MeshPtr _Mesh;
  EditorPtr _Editor;
};

struct Outcome {
  QorNepDiag _Diag = QorNepDiag::Failed;
  std::string _KernelTrace;
  std::string _ModelerTrace;
};

// Runs the operator with both trace streams captured.
inline Outcome RunCaptured(QorTavXtrudeNEdgesOperator& ioOperator) {
  Outcome outcome;
  qortest::TraceCapture traces;
  outcome._Diag = ioOperator.Run();
  outcome._KernelTrace = traces.Kernel();
  outcome._ModelerTrace = traces.Modeler();
  return outcome;
}

// The checks after every successful run: the library's own mesh check
// through the host's mesh-editing object, and the kernel's verification
// (which refuses an edge run twice the same way, that is two faces of
// opposite orientations) with the Euler characteristic. "" when all pass.
inline std::string CheckAfterRun(const Host& iHost, int iEuler) {
  const QorNepDiag check = iHost.Editor()->CheckCurrentMesh(0);
  if (check != QorNepDiag::Success) return std::string("CheckCurrentMesh: ") + ToString(check);
  return qortest::CheckMesh(iHost.Mesh(), &iEuler);
}

// The faces of a parameter, read back.
inline std::vector<QorNepFace*> NewFaces(const QorTavXtrudeNEdgesParameter& iParameter) {
  QorListPtrQorNepFace list;
  iParameter.GetNewFaces(list);
  std::vector<QorNepFace*> faces;
  for (int i = 1; i <= list.Size(); ++i) faces.push_back(list[i]);
  return faces;
}

// The corners of a face, in loop order.
inline std::vector<Point> Corners(const QorNepFace* iFace) {
  std::vector<Point> corners;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) corners.push_back(Coordinates(iFace->GetVertex(k)));
  return corners;
}

// Whether the face has exactly these corners, in any order.
inline bool HasCorners(const QorNepFace* iFace, const std::vector<Point>& iCorners, double iTolerance = 1e-9) {
  const std::vector<Point> corners = Corners(iFace);
  if (corners.size() != iCorners.size()) return false;
  for (const Point& wanted : iCorners) {
    bool found = false;
    for (const Point& corner : corners) found = found || Near(corner, wanted, iTolerance);
    if (!found) return false;
  }
  return true;
}

// The faces of the mesh that are not in iBefore.
inline std::vector<QorNepFace*> FacesNotIn(const QorNepMesh* iMesh, const std::vector<QorNepFace*>& iBefore) {
  std::vector<QorNepFace*> added;
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    bool old = false;
    for (const QorNepFace* before : iBefore) old = old || before == face;
    if (!old) added.push_back(face);
  }
  return added;
}

}  // namespace xtrudetest

#endif
