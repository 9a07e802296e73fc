// The dual mesh: counts swapped on closed meshes, dual vertices at face
// centres, consistent orientation, and the dual of the dual.
#include "QorTavDualMeshOperator.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTestMeshSets.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace qortest;

namespace {

MeshPtr DualOf(const QorNepMesh* iMesh) {
  QorTavDualMeshOperator dual(iMesh);
  EXPECT_EQ(QorNepDiag::Success, dual.Run());
  return MeshPtr(dual.GetDualMesh());
}

// Every edge with two faces is run in opposite directions by them.
void ExpectConsistentOrientation(const QorNepMesh* iMesh) {
  for (QorNepEdge* edge : Edges(iMesh)) {
    QorNepFace* first = edge->GetFirstFace();
    QorNepFace* second = edge->GetSecondFace();
    if (first && second) {
      EXPECT_EQ(edge->GetStartVertex(first), edge->GetEndVertex(second));
    }
  }
}

// The right-hand normal of the face loop (the opposite of NormalFace).
QorMathVector RightHandNormal(QorNepFace* iFace) { return -NormalFace(iFace); }

}  // namespace

// The cube's dual is the octahedron: a vertex at each face centre, an edge
// across each edge, a triangle at each corner; its faces turn as the cube's
// do, so their right-hand normals point out of it too.
TEST(DualMesh, CubeGivesTheOctahedron) {
  MeshPtr cube = MakeCube();
  MeshPtr dual = DualOf(cube.get());
  ASSERT_NE(nullptr, dual);
  EXPECT_EQ(6, dual->GetNbVertices());
  EXPECT_EQ(12, dual->GetNbEdges());
  EXPECT_EQ(8, dual->GetNbFaces());
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(dual.get(), &euler));
  ExpectConsistentOrientation(dual.get());
  const std::vector<QorNepFace*> faces = Faces(cube.get());
  const std::vector<QorNepVertex*> vertices = Vertices(dual.get());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    // The centre of a face of [-1, 1]^3: one coordinate at +-1, the others 0.
    const double* p = vertices[k]->GetCoordinates();
    EXPECT_EQ(1.0, std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]));
    EXPECT_EQ(CenterFace(faces[k]).SquareDistanceTo(QorMathPoint(p)), 0.0);
  }
  for (QorNepFace* face : Faces(dual.get())) {
    EXPECT_EQ(3, face->GetNbEdges());
    const QorMathPoint centre = CenterFace(face);
    const QorMathVector outward(centre.X(), centre.Y(), centre.Z());
    EXPECT_GT(RightHandNormal(face).Dot(outward), 0.0);
  }
}

// The dual of the dual of the cube is a cube again, with corners at the
// centres of the octahedron's triangles: (+-1/3, +-1/3, +-1/3).
TEST(DualMesh, DualOfTheDualIsTheCubeAgain) {
  MeshPtr cube = MakeCube();
  MeshPtr octahedron = DualOf(cube.get());
  ASSERT_NE(nullptr, octahedron);
  MeshPtr again = DualOf(octahedron.get());
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(8, again->GetNbVertices());
  EXPECT_EQ(12, again->GetNbEdges());
  EXPECT_EQ(6, again->GetNbFaces());
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(again.get(), &euler));
  ExpectConsistentOrientation(again.get());
  for (QorNepVertex* vertex : Vertices(again.get()))
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(1.0 / 3.0, std::fabs(vertex->GetCoordinates()[c]), 1e-15);
  for (QorNepFace* face : Faces(again.get())) {
    EXPECT_EQ(4, face->GetNbEdges());
    const QorMathPoint centre = CenterFace(face);
    EXPECT_GT(RightHandNormal(face).Dot(QorMathVector(centre.X(), centre.Y(), centre.Z())), 0.0);
  }
}

// Closed meshes of other kinds: F vertices, E edges and V faces, and the
// dual of the dual has the original counts.
TEST(DualMesh, ClosedMeshesSwapTheirCounts) {
  struct Case {
    const char* _What;
    MeshPtr _Mesh;
  };
  Case cases[] = {{"torus", MakeTorus(6, 4)}, {"prism of triangles, quads and a pentagon", MakeMixedPrism()}};
  for (Case& c : cases) {
    SCOPED_TRACE(c._What);
    const QorNepMesh* mesh = c._Mesh.get();
    MeshPtr dual = DualOf(mesh);
    ASSERT_NE(nullptr, dual);
    EXPECT_EQ(mesh->GetNbFaces(), dual->GetNbVertices());
    EXPECT_EQ(mesh->GetNbEdges(), dual->GetNbEdges());
    EXPECT_EQ(mesh->GetNbVertices(), dual->GetNbFaces());
    const int euler = EulerCharacteristic(mesh);
    EXPECT_EQ("", CheckMesh(dual.get(), &euler));
    ExpectConsistentOrientation(dual.get());
    // A dual face has as many sides as its vertex has faces around it.
    const std::vector<QorNepVertex*> vertices = Vertices(mesh);
    const std::vector<QorNepFace*> dualFaces = Faces(dual.get());
    for (std::size_t k = 0; k < vertices.size(); ++k)
      EXPECT_EQ(vertices[k]->GetFaces()->Size(), dualFaces[k]->GetNbEdges());
    MeshPtr again = DualOf(dual.get());
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(mesh->GetNbVertices(), again->GetNbVertices());
    EXPECT_EQ(mesh->GetNbEdges(), again->GetNbEdges());
    EXPECT_EQ(mesh->GetNbFaces(), again->GetNbFaces());
  }
}

// Open meshes: border vertices get no dual face, so only inner vertices
// count. A 2 x 2 grid: 4 dual vertices, 4 dual edges, 1 dual face; a 3 x 2
// grid: 6, 7 and 2.
TEST(DualMesh, OpenGridsKeepOnlyInnerVertices) {
  struct Case {
    int _Cols, _Rows, _Vertices, _Edges, _Faces;
  };
  const Case cases[] = {{2, 2, 4, 4, 1}, {3, 2, 6, 7, 2}, {1, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c._Cols << " x " << c._Rows);
    MeshPtr grid = MakeGrid(c._Cols, c._Rows);
    MeshPtr dual = DualOf(grid.get());
    ASSERT_NE(nullptr, dual);
    EXPECT_EQ(c._Vertices, dual->GetNbVertices());
    EXPECT_EQ(c._Edges, dual->GetNbEdges());
    EXPECT_EQ(c._Faces, dual->GetNbFaces());
  }
}

// Run twice: the second call answers the first result and builds nothing.
TEST(DualMesh, SecondRunKeepsTheFirstDual) {
  MeshPtr cube = MakeCube();
  QorTavDualMeshOperator dual(cube.get());
  ASSERT_EQ(QorNepDiag::Success, dual.Run());
  MeshPtr first(dual.GetDualMesh());
  ASSERT_EQ(QorNepDiag::Success, dual.Run());
  MeshPtr second(dual.GetDualMesh());
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(6, first->GetNbVertices());

  // Copies share the dual and hold their own reference on it.
  QorTavDualMeshOperator copy(dual);
  QorTavDualMeshOperator assigned(nullptr);
  assigned = dual;
  MeshPtr fromCopy(copy.GetDualMesh());
  MeshPtr fromAssigned(assigned.GetDualMesh());
  EXPECT_EQ(first.get(), fromCopy.get());
  EXPECT_EQ(first.get(), fromAssigned.get());
}

// Bad input: the diagnostic, traced, no dual handed out, the input unchanged.
TEST(DualMesh, BadInputIsRefused) {
  MeshPtr nan = MakeCube();
  const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
  Vertices(nan.get())[2]->SetCoordinates(bad);
  // Two quads on the same four edges: every vertex is inner with only two
  // faces around it, which makes no face.
  MeshPtr pillow = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {0, 3, 2, 1}});
  ASSERT_EQ(2, pillow->GetNbFaces());

  struct Case {
    const char* _What;
    const QorNepMesh* _Mesh;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"no mesh", nullptr, QorNepDiag::NoMesh},
      {"a coordinate that is not a number", nan.get(), QorNepDiag::DegenerateGeometry},
      {"inner vertices of two faces", pillow.get(), QorNepDiag::NullFace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    const int faces = c._Mesh ? c._Mesh->GetNbFaces() : 0;
    QorTavDualMeshOperator dual(c._Mesh);
    TraceCapture traces;
    EXPECT_EQ(c._Expected, dual.Run());
    EXPECT_NE(std::string::npos, traces.Kernel().find("@@@@ Erreur dans QorTavDualMeshOperator::BuildDualMesh, Diag = "));
    EXPECT_NE(std::string::npos, traces.Kernel().find(", Line = 84\n"));
    EXPECT_EQ(nullptr, dual.GetDualMesh());
    EXPECT_EQ(c._Expected, dual.Run());
    if (c._Mesh) {
      EXPECT_EQ(faces, c._Mesh->GetNbFaces());
    }
  }
}
