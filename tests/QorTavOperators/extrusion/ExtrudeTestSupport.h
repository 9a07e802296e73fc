#ifndef EXTRUDETESTSUPPORT_H
#define EXTRUDETESTSUPPORT_H

// What the face-extrusion suites share: a host holding a mesh and its
// mesh-editing object, a mesh-editing object whose refusals a test scripts,
// a few shapes with hand-worked extrusions, and the geometric readings the
// suites check (counts, coordinates, right-hand normals, enclosed volume).

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavExtrudeFacesParameter.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace extrudetest {

using qortest::MeshPtr;
using qortest::Point;
using OperatorPtr = std::unique_ptr<QorTavExtrudeFacesOperator>;

using qortest::EditorPtr;

struct ParameterReleaser {
  void operator()(QorTavExtrudeFacesParameter* iParameter) const {
    if (iParameter) iParameter->Release();
  }
};
using ParameterPtr = std::unique_ptr<QorTavExtrudeFacesParameter, ParameterReleaser>;

// A mesh-editing object of the host's own making (the library lets a host
// hand one to the operators). By default it only forwards; a test may have
// it follow cells, refuse vertices past a budget, or refuse every face once
// a face has been removed.
class ScriptedEditor : public QorTavMeshTopoModifOperatorImpl {
public:
  explicit ScriptedEditor(QorNepMesh* iMesh) : QorTavMeshTopoModifOperatorImpl(iMesh) {}

  unsigned char MustFollowCells() const override { return _FollowCells ? 1 : 0; }
  QorNepDiag CreateVertex(const double* iXyz, QorNepVertex*& oVertex) override {
    if (_VerticesAllowed >= 0 && _NbVerticesMade >= _VerticesAllowed) {
      oVertex = nullptr;
      return QorNepDiag::Failed;
    }
    ++_NbVerticesMade;
    return QorTavMeshTopoModifOperatorImpl::CreateVertex(iXyz, oVertex);
  }
  QorNepDiag CreateVertex(double iX, double iY, double iZ, QorNepVertex*& oVertex) override {
    const double xyz[3] = {iX, iY, iZ};
    return CreateVertex(xyz, oVertex);
  }
  QorNepDiag RemoveFace(QorNepFace* iFace) override {
    ++_NbFacesRemoved;
    return QorTavMeshTopoModifOperatorImpl::RemoveFace(iFace);
  }
  QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override {
    if (_RefuseFacesAfterRemoval && _NbFacesRemoved > 0) {
      oFace = nullptr;
      return QorNepDiag::Failed;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateFace(iLoop, oFace);
  }

  bool _FollowCells = false;
  int _VerticesAllowed = -1;  // no budget
  bool _RefuseFacesAfterRemoval = false;
  int _NbVerticesMade = 0;
  int _NbFacesRemoved = 0;

protected:
  ~ScriptedEditor() override = default;
};

// The host's side of the road: a kernel mesh and the mesh-editing object it
// made on it.
struct Host {
  explicit Host(MeshPtr iMesh) : _Mesh(std::move(iMesh)), _Editor(QorTavCreateMeshTopoModifOperator(_Mesh.get())) {}
  Host(MeshPtr iMesh, ScriptedEditor* iEditor) : _Mesh(std::move(iMesh)), _Editor(iEditor) {}
  QorNepMesh* Mesh() const { return _Mesh.get(); }
  QorTavMeshTopoModifOperator* Editor() const { return _Editor.get(); }
  OperatorPtr MakeOperator() const { return OperatorPtr(QorTavCreateExtrudeFacesOperator(Mesh(), Editor())); }
  // The live faces at these positions of the mesh's face list.
  QorListPtrQorNepFace FacesAt(const std::vector<int>& iPositions) const {
    const std::vector<QorNepFace*> faces = qortest::Faces(Mesh());
    QorListPtrQorNepFace list;
    for (int position : iPositions) list.Append(faces[static_cast<std::size_t>(position)]);
    return list;
  }

  MeshPtr _Mesh;
  EditorPtr _Editor;
};

struct Counts {
  Counts(int iVertices, int iEdges, int iFaces) : _Vertices(iVertices), _Edges(iEdges), _Faces(iFaces) {}
  int _Vertices;
  int _Edges;
  int _Faces;
  bool operator==(const Counts& iOther) const {
    return _Vertices == iOther._Vertices && _Edges == iOther._Edges && _Faces == iOther._Faces;
  }
};
inline void PrintTo(const Counts& iCounts, std::ostream* oStream) {
  *oStream << "{V " << iCounts._Vertices << ", E " << iCounts._Edges << ", F " << iCounts._Faces << "}";
}
inline Counts CountsOf(const QorNepMesh* iMesh) {
  return {iMesh->GetNbVertices(), iMesh->GetNbEdges(), iMesh->GetNbFaces()};
}
inline Counts operator+(const Counts& iA, const Counts& iB) {
  return {iA._Vertices + iB._Vertices, iA._Edges + iB._Edges, iA._Faces + iB._Faces};
}

inline Point Coordinates(const QorNepVertex* iVertex) {
  const double* xyz = iVertex->GetCoordinates();
  return {xyz[0], xyz[1], xyz[2]};
}

inline bool Near(const Point& iA, const Point& iB, double iTolerance = 1e-9) {
  return std::fabs(iA[0] - iB[0]) <= iTolerance && std::fabs(iA[1] - iB[1]) <= iTolerance &&
         std::fabs(iA[2] - iB[2]) <= iTolerance;
}

// The live vertex at that point, or null.
inline QorNepVertex* VertexAt(const QorNepMesh* iMesh, const Point& iPoint) {
  for (QorNepVertex* vertex : qortest::Vertices(iMesh))
    if (Near(Coordinates(vertex), iPoint)) return vertex;
  return nullptr;
}

// Every vertex's coordinates in list order: two equal snapshots mean the
// geometry did not move.
inline std::vector<Point> Snapshot(const QorNepMesh* iMesh) {
  std::vector<Point> points;
  for (const QorNepVertex* vertex : qortest::Vertices(iMesh)) points.push_back(Coordinates(vertex));
  return points;
}

// The faces whose corners all have coordinate iAxis equal to iValue.
inline std::vector<QorNepFace*> FacesOnPlane(const QorNepMesh* iMesh, int iAxis, double iValue) {
  std::vector<QorNepFace*> found;
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    bool on = true;
    for (int k = 1; k <= face->GetNbEdges() && on; ++k)
      on = std::fabs(Coordinates(face->GetVertex(k))[static_cast<std::size_t>(iAxis)] - iValue) <= 1e-9;
    if (on) found.push_back(face);
  }
  return found;
}

// The smallest coordinate iAxis among the face's corners.
inline double LowestCoordinate(const QorNepFace* iFace, int iAxis) {
  double lowest = Coordinates(iFace->GetVertex(1))[static_cast<std::size_t>(iAxis)];
  for (int k = 2; k <= iFace->GetNbEdges(); ++k)
    lowest = std::min(lowest, Coordinates(iFace->GetVertex(k))[static_cast<std::size_t>(iAxis)]);
  return lowest;
}

// The unit normal of the corner loop by the right-hand rule (Newell's sum,
// exact for a planar face).
inline Point RightHandNormal(const QorNepFace* iFace) {
  Point n = {0, 0, 0};
  const int count = iFace->GetNbEdges();
  for (int k = 1; k <= count; ++k) {
    const Point a = Coordinates(iFace->GetVertex(k));
    const Point b = Coordinates(iFace->GetVertex(k % count + 1));
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0) n = {n[0] / length, n[1] / length, n[2] / length};
  return n;
}

// The volume that a closed mesh encloses, counted positive when the corner
// loops turn counter-clockwise seen from outside (right-hand normals point
// out): the sum over the faces' fan triangles of det(p1, pk, pk+1) / 6.
inline double SignedVolume(const QorNepMesh* iMesh) {
  double volume = 0.0;
  for (const QorNepFace* face : qortest::Faces(iMesh)) {
    const Point a = Coordinates(face->GetVertex(1));
    for (int k = 2; k + 1 <= face->GetNbEdges(); ++k) {
      const Point b = Coordinates(face->GetVertex(k));
      const Point c = Coordinates(face->GetVertex(k + 1));
      volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0])) /
                6.0;
    }
  }
  return volume;
}

// The checks after every successful extrusion: the library's own mesh check
// through the host's mesh-editing object, and the kernel's verification,
// which also refuses an edge run twice in the same direction (two faces of
// opposite orientations). "" when both pass.
inline std::string CheckAfterExtrusion(const Host& iHost, const int* iEuler = nullptr) {
  const QorNepDiag check = iHost.Editor()->CheckCurrentMesh(0);
  if (check != QorNepDiag::Success) return std::string("CheckCurrentMesh: ") + ToString(check);
  return qortest::CheckMesh(iHost.Mesh(), iEuler);
}

// A flat strip of iCount unit quads along x with a groove or step drawn by a
// profile in the xz plane: profile point k is (x_k, z_k), and face k joins
// points k and k+1 across y from 0 to 1. Vertex (k, y) is number k + y * n
// (n points). The loops [a_k, a_k+1, b_k+1, b_k] turn counter-clockwise
// seen from the side the profile's left normal points to (+z for a profile
// running towards +x).
inline MeshPtr MakeProfileStrip(const std::vector<std::array<double, 2>>& iProfile) {
  std::vector<Point> points;
  const int n = static_cast<int>(iProfile.size());
  for (int y = 0; y <= 1; ++y)
    for (const std::array<double, 2>& xz : iProfile) points.push_back({xz[0], double(y), xz[1]});
  std::vector<std::vector<int>> faces;
  for (int k = 0; k + 1 < n; ++k) faces.push_back({k, k + 1, n + k + 1, n + k});
  return qortest::BuildMesh(points, faces);
}

// A closed 3 x 3 x 1 slab: top [0, 3]^2 at z = 1 and bottom at z = 0, each of
// 3 x 3 unit quads (the top's nine first, then the bottom's), then twelve
// side quads around; loops counter-clockwise seen from outside. Top face
// (i, j) is number i + 3 j, bottom face (i, j) is 9 + i + 3 j.
inline MeshPtr MakeSlab() {
  std::vector<Point> points;
  for (int z = 1; z >= 0; --z)
    for (int j = 0; j <= 3; ++j)
      for (int i = 0; i <= 3; ++i) points.push_back({double(i), double(j), double(z)});
  auto top = [](int i, int j) { return i + 4 * j; };
  auto bottom = [](int i, int j) { return 16 + i + 4 * j; };
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) faces.push_back({top(i, j), top(i + 1, j), top(i + 1, j + 1), top(i, j + 1)});
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      faces.push_back({bottom(i, j), bottom(i, j + 1), bottom(i + 1, j + 1), bottom(i + 1, j)});
  // The rim of the top, counter-clockwise seen from above.
  const int rim[12][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                          {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}};
  for (int k = 0; k < 12; ++k) {
    const int* a = rim[k];
    const int* b = rim[(k + 1) % 12];
    faces.push_back({bottom(a[0], a[1]), bottom(b[0], b[1]), top(b[0], b[1]), top(a[0], a[1])});
  }
  return qortest::BuildMesh(points, faces);
}

}  // namespace extrudetest

#endif
