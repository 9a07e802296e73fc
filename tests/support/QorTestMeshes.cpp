/*
 * Turns points and index loops into kernel meshes and reads them back for checking. Each generator
 * only lays out coordinates and corner indices, then hands them to BuildMesh, the one place where
 * cells are created. The listing functions copy the kernel's 1-based lists into vectors without
 * the null entries, and FindFace searches through one of them.
 */
#include "QorTestMeshes.h"

#include <cmath>
#include <map>
#include <string>

namespace qortest {

MeshPtr BuildMesh(const std::vector<Point>& iPoints, const std::vector<std::vector<int>>& iFaces) {
  MeshPtr mesh(QorNepCreateMesh());
  std::vector<QorNepVertex*> vertices;
  // Face corners index this vector directly, so they must lie between 0 and the number of points
  // less one.
  for (const Point& point : iPoints) vertices.push_back(mesh->CreateVertex(point.data()));
  std::map<std::pair<int, int>, QorNepEdge*> edges;
  for (const std::vector<int>& corners : iFaces) {
    QorListPtrQorNepEdge loop;
    const int n = static_cast<int>(corners.size());
    for (int k = 0; k < n; ++k) {
      // The modulo closes the loop: in a quad, k = 3 joins corner 3 back to corner 0.
      const int a = corners[k], b = corners[(k + 1) % n];
      // The key ignores direction, so neighbours that walk a side in opposite senses meet on one
      // edge. In the cube, the first face makes the edge from 0 to 3 and the last one, walking 3
      // to 0, finds it under (0, 3). The edge keeps the direction of its first use.
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto found = edges.find(key);
      QorNepEdge* edge = found != edges.end() ? found->second : nullptr;
      if (!edge) {
        edge = mesh->CreateEdge(vertices[a], vertices[b]);
        edges[key] = edge;
      }
      loop.Append(edge);
    }
    mesh->CreateFace(loop);
  }
  return mesh;
}

MeshPtr MakeCube() {
  const std::vector<Point> points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  return BuildMesh(points, faces);
}

MeshPtr MakeGrid(int iCols, int iRows) {
  std::vector<Point> points;
  for (int j = 0; j <= iRows; ++j)
    for (int i = 0; i <= iCols; ++i) points.push_back({double(i), double(j), 0.0});
  std::vector<std::vector<int>> faces;
  // A row has one more vertex than quads. With 3 columns w is 4, and the quad at i = 1, j = 1 gets
  // corners 5, 6, 10, 9.
  const int w = iCols + 1;
  for (int j = 0; j < iRows; ++j)
    for (int i = 0; i < iCols; ++i) faces.push_back({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
  return BuildMesh(points, faces);
}

MeshPtr MakeTorus(int iU, int iV) {
  std::vector<Point> points;
  const double pi = std::acos(-1.0);
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      const double a = 2 * pi * i / iU, b = 2 * pi * j / iV;
      points.push_back({(3 + std::cos(b)) * std::cos(a), (3 + std::cos(b)) * std::sin(a), std::sin(b)});
    }
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      // Wrapping the indices closes both seams without duplicate points: for 4 x 3 the last quad
      // is 11, 8, 0, 3. Both counts must be at least 3, since with 2 the steps 0 to 1 and 1 to 0
      // share one key in BuildMesh and become a single edge.
      const int i1 = (i + 1) % iU, j1 = (j + 1) % iV;
      faces.push_back({j * iU + i, j * iU + i1, j1 * iU + i1, j1 * iU + i});
    }
  return BuildMesh(points, faces);
}

void MixedPrismData(std::vector<Point>& oPoints, std::vector<std::vector<int>>& oFaces) {
  const double pi = std::acos(-1.0);
  oPoints.clear();
  oFaces.clear();
  // Bottom ring 0..4 at z = 0, top ring 5..9 at z = 2, bottom centre 10.
  for (int k = 0; k < 5; ++k) oPoints.push_back({std::cos(2 * pi * k / 5), std::sin(2 * pi * k / 5), 0.0});
  for (int k = 0; k < 5; ++k) oPoints.push_back({1.3 * std::cos(2 * pi * k / 5), 1.3 * std::sin(2 * pi * k / 5), 2.0});
  oPoints.push_back({0.1, -0.2, -0.7});
  oFaces.push_back({5, 6, 7, 8, 9});  // the pentagon on top
  // For k = 4 this gives 4, 0, 5, 9. The quads run the bottom ring forwards and the top ring
  // backwards, against the pentagon.
  for (int k = 0; k < 5; ++k) oFaces.push_back({k, (k + 1) % 5, 5 + (k + 1) % 5, 5 + k});
  // The fan runs the bottom ring backwards, opposite to the side quads, which keeps the
  // orientation consistent.
  for (int k = 0; k < 5; ++k) oFaces.push_back({10, (k + 1) % 5, k});
}

MeshPtr MakeMixedPrism() {
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  MixedPrismData(points, faces);
  return BuildMesh(points, faces);
}

std::vector<QorNepVertex*> Vertices(const QorNepMesh* iMesh) {
  std::vector<QorNepVertex*> out;
  const QorListPtrQorNepVertex* list = iMesh->GetVertices();
  for (int i = 1; i <= list->Size(); ++i)
    if ((*list)[i]) out.push_back((*list)[i]);
  return out;
}

std::vector<QorNepEdge*> Edges(const QorNepMesh* iMesh) {
  std::vector<QorNepEdge*> out;
  const QorListPtrQorNepEdge* list = iMesh->GetEdges();
  for (int i = 1; i <= list->Size(); ++i)
    if ((*list)[i]) out.push_back((*list)[i]);
  return out;
}

std::vector<QorNepFace*> Faces(const QorNepMesh* iMesh) {
  std::vector<QorNepFace*> out;
  const QorListPtrQorNepFace* list = iMesh->GetFaces();
  for (int i = 1; i <= list->Size(); ++i)
    if ((*list)[i]) out.push_back((*list)[i]);
  return out;
}

QorNepFace* FindFace(const QorNepMesh* iMesh, const std::vector<QorNepVertex*>& iCorners) {
  for (QorNepFace* face : Faces(iMesh)) {
    if (face->GetNbEdges() != static_cast<int>(iCorners.size())) continue;
    bool same = true;
    // Corner 1 must match too: a face a, b, c is not found by b, c, a.
    for (int k = 0; k < face->GetNbEdges() && same; ++k) same = face->GetVertex(k + 1) == iCorners[k];
    if (same) return face;
  }
  return nullptr;
}

int EulerCharacteristic(const QorNepMesh* iMesh) {
  // The cube gives 8 - 12 + 6 = 2, a torus 0 and a flat grid 1.
  return iMesh->GetNbVertices() - iMesh->GetNbEdges() + iMesh->GetNbFaces();
}

std::string CheckMesh(const QorNepMesh* iMesh, const int* iEuler) {
  if (!iMesh) return "no mesh";
  const QorNepDiag diag = iMesh->Verification();
  if (diag != QorNepDiag::Success) return std::string("Verification: ") + ToString(diag);
  if (iEuler && EulerCharacteristic(iMesh) != *iEuler)
    return "Euler characteristic " + std::to_string(EulerCharacteristic(iMesh)) + " instead of " +
           std::to_string(*iEuler);
  return "";
}

}  // namespace qortest
