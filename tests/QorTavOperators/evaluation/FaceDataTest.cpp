// The level grid of a face assembled from the kernel's per-cell tables, the
// neighbour rows across its sides and the cells at its corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QorEvalTestMeshes.h"
#include "QorMathSetOfPoints.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEdgeData.h"
#include "QorTavFaceData.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using qorevaltest::FaceGrid;
using qorevaltest::SamePoint;
using qortest::MeshPtr;

namespace {

const QorMathPoint kUnset(15.0, 15.0, 15.0);

struct NamedMesh {
  const char* _Name;
  MeshPtr (*_Make)();
};
MeshPtr Torus() { return qortest::MakeTorus(4, 3); }
const NamedMesh kMeshes[] = {
    {"cube", &qortest::MakeCube},
    {"torus", &Torus},
    {"octahedron", &qorevaltest::MakeOctahedron},
    {"prism", &qorevaltest::MakeTriangularPrism},
    {"pyramid", &qorevaltest::MakePyramid},
};

std::vector<QorMathPoint> RunFaceData(const FaceGrid& iGrid, int iLevel, int& oResult) {
  std::vector<QorMathPoint> table(static_cast<std::size_t>((iGrid._N + 1) * (iGrid._N + 1)), kUnset);
  QorTavFaceData data(iGrid._Face, table.data(), static_cast<int>(table.size()), iLevel, iGrid._Daughter);
  oResult = data.Run();
  if (oResult == 0) {
    EXPECT_EQ(static_cast<int>(table.size()), data.GetNbPoints());
  }
  EXPECT_EQ(table.data(), data.GetTabPoints());
  return table;
}

// The grid equals the kernel's own level points, point for point and bit
// for bit, on every face (and son quad) of quad, triangle and mixed meshes,
// half of whose faces run their edges against the edges' own orientation.
TEST(FaceData, GridMatchesTheKernelsLevelPoints) {
  for (const NamedMesh& named : kMeshes) {
    MeshPtr mesh = named._Make();
    int facesAgainstAnEdge = 0;
    for (QorNepFace* face : qortest::Faces(mesh.get()))
      for (int k = 1; k <= face->GetNbEdges(); ++k)
        if (face->GetEdge(k)->GetFirstFace() != face) {
          ++facesAgainstAnEdge;
          break;
        }
    EXPECT_GT(facesAgainstAnEdge, 0) << named._Name;
    for (int level = 1; level <= 4; ++level)
      for (const FaceGrid& grid : qorevaltest::GridsOf(mesh.get(), level)) {
        int result = -1;
        const std::vector<QorMathPoint> table = RunFaceData(grid, level, result);
        ASSERT_EQ(0, result) << named._Name << " " << qorevaltest::Where(grid, level, 0, 0);
        for (int u = 0; u <= grid._N; ++u)
          for (int v = 0; v <= grid._N; ++v)
            ASSERT_TRUE(SamePoint(grid._Face->GetPoint(u, v, level, grid._Daughter),
                                  table[static_cast<std::size_t>(u * (grid._N + 1) + v)]))
                << named._Name << " " << qorevaltest::Where(grid, level, u, v);
      }
  }
}

// At level 1 the grid is made of single table entries: the face's one inner
// point (or the triangle's centre), one point per edge, the vertices.
TEST(FaceData, LevelOneGridsAreTheTablesSingleEntries) {
  MeshPtr mesh = qorevaltest::MakePyramid();
  for (QorNepFace* face : qortest::Faces(mesh.get())) {
    const double* centre = face->GetPointsAtLevel(1);
    ASSERT_TRUE(centre);
    auto middle = [&](int iSide) { return face->GetEdge(iSide)->GetPointsAtLevel(1); };
    auto corner = [&](int iCorner) { return face->GetVertex(iCorner)->GetPoint(1, 1); };
    for (const FaceGrid& grid : qorevaltest::GridsOf(face, 1)) {
      int result = -1;
      const std::vector<QorMathPoint> t = RunFaceData(grid, 1, result);
      ASSERT_EQ(0, result);
      if (face->IsQuad()) {
        ASSERT_EQ(9u, t.size());
        EXPECT_TRUE(SamePoint(centre, t[4]));
        EXPECT_TRUE(SamePoint(middle(1), t[3]));  // (1, 0)
        EXPECT_TRUE(SamePoint(middle(2), t[7]));  // (2, 1)
        EXPECT_TRUE(SamePoint(middle(3), t[5]));  // (1, 2)
        EXPECT_TRUE(SamePoint(middle(4), t[1]));  // (0, 1)
        EXPECT_TRUE(SamePoint(corner(1), t[0]));
        EXPECT_TRUE(SamePoint(corner(2), t[6]));
        EXPECT_TRUE(SamePoint(corner(3), t[8]));
        EXPECT_TRUE(SamePoint(corner(4), t[2]));
        continue;
      }
      // Son quad d: (0,0), (0,1), (1,0), (1,1) at 0, 1, 2, 3.
      ASSERT_EQ(4u, t.size());
      switch (grid._Daughter) {
        case 1:
          EXPECT_TRUE(SamePoint(corner(1), t[0]));
          EXPECT_TRUE(SamePoint(middle(1), t[2]));
          EXPECT_TRUE(SamePoint(centre, t[3]));
          EXPECT_TRUE(SamePoint(middle(3), t[1]));
          break;
        case 2:
          EXPECT_TRUE(SamePoint(middle(1), t[0]));
          EXPECT_TRUE(SamePoint(corner(2), t[2]));
          EXPECT_TRUE(SamePoint(middle(2), t[3]));
          EXPECT_TRUE(SamePoint(centre, t[1]));
          break;
        default:
          EXPECT_TRUE(SamePoint(centre, t[0]));
          EXPECT_TRUE(SamePoint(middle(2), t[2]));
          EXPECT_TRUE(SamePoint(corner(3), t[3]));
          EXPECT_TRUE(SamePoint(middle(3), t[1]));
          break;
      }
    }
  }
}

// Level points of a face computed further than asked: the grid is that of
// the level asked.
TEST(FaceData, FaceComputedFinerIsReadAtTheLevelAsked) {
  MeshPtr mesh = qorevaltest::MakeTriangularPrism();
  QorNepMRSubdivisionOperator* subdivision = QorNepCreateMRSubdivision(mesh.get(), 4, 1);
  ASSERT_TRUE(subdivision);
  for (QorNepFace* face : qortest::Faces(mesh.get()))
    ASSERT_EQ(QorNepDiag::Success, subdivision->SubdivideFace(face, 4));
  delete subdivision;
  for (const FaceGrid& grid : qorevaltest::GridsOf(mesh.get(), 2)) {
    ASSERT_GE(grid._Face->GetMaxLevelComputed(), 2);
    int result = -1;
    const std::vector<QorMathPoint> table = RunFaceData(grid, 2, result);
    ASSERT_EQ(0, result);
    for (int u = 0; u <= grid._N; ++u)
      for (int v = 0; v <= grid._N; ++v)
        EXPECT_TRUE(SamePoint(grid._Face->GetPoint(u, v, 2, grid._Daughter),
                              table[static_cast<std::size_t>(u * (grid._N + 1) + v)]));
  }
}

TEST(FaceData, RefusedRequestsLeaveTheTableUntouched) {
  MeshPtr mesh = qorevaltest::MakePyramid();
  QorNepFace* quad = qortest::Faces(mesh.get())[0];
  QorNepFace* triangle = qortest::Faces(mesh.get())[1];
  ASSERT_TRUE(quad->IsQuad() && !triangle->IsQuad());
  std::vector<QorMathPoint> table(81, kUnset);
  struct Case {
    const char* _What;
    QorNepFace* _Face;
    bool _Table;
    int _NbPoints;
    int _Level;
    int _Daughter;
  };
  const Case kCases[] = {
      {"no face", nullptr, true, 9, 1, 0},
      {"no table", quad, false, 9, 1, 0},
      {"level 0", quad, true, 4, 0, 0},
      {"level above the kernel's", quad, true, 81, 13, 0},
      {"quad table for a son quad", triangle, true, 25, 2, 1},
      {"son quad 0", triangle, true, 9, 2, 0},
      {"son quad 4", triangle, true, 9, 2, 4},
      {"son quad -1", triangle, true, 9, 2, -1},
      {"son-quad table for a quad", quad, true, 9, 2, 0},
      {"table one point short", quad, true, 24, 2, 0},
  };
  for (const Case& c : kCases) {
    QorTavFaceData data(c._Face, c._Table ? table.data() : nullptr, c._NbPoints, c._Level, c._Daughter);
    EXPECT_EQ(1, data.InitRun()) << c._What;
    QorTavFaceData again(c._Face, c._Table ? table.data() : nullptr, c._NbPoints, c._Level, c._Daughter);
    EXPECT_EQ(1, again.Run()) << c._What;
    for (const QorMathPoint& point : table) ASSERT_TRUE(SamePoint(kUnset.GetCoord(), point)) << c._What;
  }
  // An accepted request replaces the count by the side of the grid.
  QorTavFaceData data(triangle, table.data(), 9, 2, 3);
  EXPECT_EQ(81, data.GetNbPoints());
  EXPECT_EQ(0, data.InitRun());
  EXPECT_EQ(9, data.GetNbPoints());
  QorTavFaceData copy(nullptr, nullptr, 0, 0, 0);
  copy = data;
  EXPECT_EQ(9, copy.GetNbPoints());
  EXPECT_EQ(table.data(), copy.GetTabPoints());
  copy.SetMultiresMode();
  EXPECT_EQ(9, copy.GetNbPoints());
}

// On a flat grid of unit squares the level points are the uniform lattice:
// point (u, v) of face (i, j) at level L is (i + u/2^L, j + v/2^L, 0).
QorMathPoint Lattice(double iX, double iY) { return QorMathPoint(iX, iY, 0.0); }

TEST(FaceData, CornerCellsOfAFlatGrid) {
  MeshPtr mesh = qortest::MakeGrid(3, 3);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  // Face (1, 1): corners (1,1), (2,1), (2,2), (1,2).
  QorNepFace* face = qortest::FindFace(mesh.get(), {vertices[5], vertices[6], vertices[10], vertices[9]});
  ASSERT_TRUE(face);
  QorTavFaceData data(face, nullptr, 0, 2, 0);
  const double s = 0.25;
  const QorMathPoint kExpected[4][4] = {
      {Lattice(1, 1), Lattice(1 + s, 1), Lattice(1 + s, 1 + s), Lattice(1, 1 + s)},
      {Lattice(2 - s, 1), Lattice(2, 1), Lattice(2, 1 + s), Lattice(2 - s, 1 + s)},
      {Lattice(2 - s, 2 - s), Lattice(2, 2 - s), Lattice(2, 2), Lattice(2 - s, 2)},
      {Lattice(1, 2 - s), Lattice(1 + s, 2 - s), Lattice(1 + s, 2), Lattice(1, 2)},
  };
  for (int corner = 1; corner <= 4; ++corner) {
    QorMathPoint out[4] = {kUnset, kUnset, kUnset, kUnset};
    ASSERT_EQ(0, data.GetPointsAroundVertex(face, static_cast<QorNepSonFace>(corner), 2, out, 0));
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(qorevaltest::NearPoint(kExpected[corner - 1][i], out[i], 1e-14))
          << "corner " << corner << " point " << i;
  }
  QorMathPoint out[4] = {kUnset, kUnset, kUnset, kUnset};
  EXPECT_EQ(0, data.GetPointsAroundVertex(face, static_cast<QorNepSonFace>(5), 2, out, 0));
  for (const QorMathPoint& point : out) EXPECT_TRUE(SamePoint(kUnset.GetCoord(), point));
  EXPECT_EQ(1, data.GetPointsAroundVertex(nullptr, QorNepSonFace::SonFace1, 2, out, 0));
  EXPECT_EQ(1, data.GetPointsAroundVertex(face, QorNepSonFace::SonFace1, 2, nullptr, 0));
  for (const QorMathPoint& point : out) EXPECT_TRUE(SamePoint(kUnset.GetCoord(), point));
}

TEST(FaceData, CornerCellsOfSonQuadsAreTheirGridPoints) {
  MeshPtr mesh = qorevaltest::MakeOctahedron();
  QorNepFace* face = qortest::Faces(mesh.get())[2];
  QorTavFaceData data(face, nullptr, 0, 3, 2);
  for (int d = 1; d <= 3; ++d) {
    const int n = 4;
    const int origins[4][2] = {{0, 0}, {n - 1, 0}, {n - 1, n - 1}, {0, n - 1}};
    for (int corner = 1; corner <= 4; ++corner) {
      QorMathPoint out[4];
      ASSERT_EQ(0, data.GetPointsAroundVertex(face, static_cast<QorNepSonFace>(corner), 3, out, d));
      const int cell[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SamePoint(
            face->GetPoint(origins[corner - 1][0] + cell[i][0], origins[corner - 1][1] + cell[i][1], 3, d), out[i]));
    }
  }
  QorMathPoint out[4];
  EXPECT_EQ(1, data.GetPointsAroundVertex(face, QorNepSonFace::SonFace1, 3, out, 0));
  EXPECT_EQ(1, data.GetPointsAroundVertex(face, QorNepSonFace::SonFace1, 3, out, 4));
  EXPECT_EQ(1, data.GetPointsAroundVertex(face, QorNepSonFace::SonFace1, 0, out, 1));
}

// Across each side of a face of a flat grid the neighbour's row next to the
// side, run in the neighbour's direction of that side, so against this
// face's direction.
TEST(FaceData, NeighbourRowsOfAFlatGrid) {
  MeshPtr mesh = qortest::MakeGrid(3, 3);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  QorNepFace* face = qortest::FindFace(mesh.get(), {vertices[5], vertices[6], vertices[10], vertices[9]});
  ASSERT_TRUE(face);
  for (int level = 1; level <= 3; ++level) {
    const int n = 1 << level;
    const double s = 1.0 / n;
    QorTavFaceData data(face, nullptr, 0, level, 0);
    for (int side = 1; side <= 4; ++side) {
      QorMathSetOfPoints line(n + 1);
      ASSERT_EQ(0, data.GetNeighbourLineInMultiresMode(side, &line, 0)) << "side " << side;
      for (int t = 0; t <= n; ++t) {
        QorMathPoint expected;
        switch (side) {
          case 1: expected = Lattice(2 - t * s, 1 - s); break;
          case 2: expected = Lattice(2 + s, 2 - t * s); break;
          case 3: expected = Lattice(1 + t * s, 2 + s); break;
          default: expected = Lattice(1 - s, 1 + t * s); break;
        }
        EXPECT_TRUE(qorevaltest::NearPoint(expected, line.GetPoints()[t], 1e-14))
            << "level " << level << " side " << side << " point " << t;
      }
    }
  }
}

TEST(FaceData, NeighbourRowRefusals) {
  MeshPtr mesh = qortest::MakeGrid(2, 1);
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  QorTavFaceData data(face, nullptr, 0, 2, 0);
  QorMathSetOfPoints line(5);
  // Side 1 lies on the border; side 2 is shared with the second face.
  EXPECT_EQ(1, data.GetNeighbourLineInMultiresMode(1, &line, 0));
  EXPECT_EQ(-666, data.GetNeighbourLineInMultiresMode(2, nullptr, 0));
  QorMathSetOfPoints shortLine(4);
  EXPECT_EQ(1, data.GetNeighbourLineInMultiresMode(2, &shortLine, 0));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SamePoint(QorMathPoint().GetCoord(), shortLine.GetPoints()[i]));
  EXPECT_EQ(0, data.GetNeighbourLineInMultiresMode(2, &line, 0));
  QorTavFaceData noFace(nullptr, nullptr, 0, 2, 0);
  EXPECT_EQ(-666, noFace.GetNeighbourLineInMultiresMode(2, &line, 0));
  QorTavFaceData levelZero(face, nullptr, 0, 0, 0);
  EXPECT_EQ(1, levelZero.GetNeighbourLineInMultiresMode(2, &line, 0));
}

// The row of a neighbour face next to an edge, in the neighbour's own
// direction of that edge (from its corner m to corner m+1), read through the
// edge data: 2^L + 1 points.
std::vector<QorMathPoint> RowInsideAlongFace(QorNepEdge* iEdge, QorNepFace* iFace, int iLevel) {
  std::vector<QorMathPoint> row;
  QorTavEdgeData edgeData(*iEdge);
  EXPECT_EQ(QorNepDiag::Success, edgeData.GetAllNeighbourPoints(iFace, static_cast<unsigned int>(iLevel), row));
  if (iEdge->GetFirstFace() != iFace) return std::vector<QorMathPoint>(row.rbegin(), row.rend());
  return row;
}

// Rows across the sides of faces and son quads beside triangles: the full
// neighbour row across a four-sided face's side, halves of it across a son
// quad's side, the next son quad's row across an inner side.
TEST(FaceData, NeighbourRowsAroundTriangles) {
  const NamedMesh kMixed[] = {{"prism", &qorevaltest::MakeTriangularPrism},
                              {"pyramid", &qorevaltest::MakePyramid},
                              {"octahedron", &qorevaltest::MakeOctahedron}};
  for (const NamedMesh& named : kMixed) {
    MeshPtr mesh = named._Make();
    for (int level = 1; level <= 3; ++level) {
      const int n = 1 << level;
      const int h = n / 2;
      for (QorNepFace* face : qortest::Faces(mesh.get())) {
        QorTavFaceData data(face, nullptr, 0, level, 0);
        if (face->IsQuad()) {
          for (int side = 1; side <= 4; ++side) {
            QorNepFace* neighbour = face->GetAdjacentFace(side);
            if (neighbour->IsQuad()) continue;
            QorMathSetOfPoints line(n + 1);
            ASSERT_EQ(0, data.GetNeighbourLineInMultiresMode(side, &line, 0));
            const std::vector<QorMathPoint> row = RowInsideAlongFace(face->GetEdge(side), neighbour, level);
            for (int t = 0; t <= n; ++t)
              EXPECT_TRUE(SamePoint(row[static_cast<std::size_t>(t)].GetCoord(), line.GetPoints()[t]))
                  << named._Name << " level " << level << " side " << side << " point " << t;
          }
          continue;
        }
        // Sides of son quad d on the triangle's edges: the half from vertex
        // k is the second half of the neighbour's row, the half to vertex
        // k+1 its first half.
        struct OuterSide {
          int _Daughter, _Side, _Edge;
          bool _FromVertex;
        };
        const OuterSide kOuter[] = {{1, 1, 1, true},  {2, 1, 1, false}, {2, 2, 2, true},
                                    {3, 2, 2, false}, {3, 3, 3, true},  {1, 4, 3, false}};
        for (const OuterSide& outer : kOuter) {
          QorMathSetOfPoints line(h + 1);
          ASSERT_EQ(0, data.GetNeighbourLineInMultiresMode(outer._Side, &line, outer._Daughter));
          const std::vector<QorMathPoint> row =
              RowInsideAlongFace(face->GetEdge(outer._Edge), face->GetAdjacentFace(outer._Edge), level);
          for (int t = 0; t <= h; ++t)
            EXPECT_TRUE(
                SamePoint(row[static_cast<std::size_t>(outer._FromVertex ? h + t : t)].GetCoord(), line.GetPoints()[t]))
                << named._Name << " level " << level << " son " << outer._Daughter << " side " << outer._Side
                << " point " << t;
        }
        // Inner sides: the other son quad's row one step inside, in its own
        // direction of the shared side.
        struct InnerSide {
          int _Daughter, _Side, _Other, _OtherSide;
        };
        const InnerSide kInner[] = {{1, 2, 2, 4}, {1, 3, 3, 4}, {2, 4, 1, 2}, {2, 3, 3, 1}, {3, 1, 2, 3}, {3, 4, 1, 3}};
        for (const InnerSide& inner : kInner) {
          QorMathSetOfPoints line(h + 1);
          ASSERT_EQ(0, data.GetNeighbourLineInMultiresMode(inner._Side, &line, inner._Daughter));
          for (int t = 0; t <= h; ++t) {
            int u = 0, v = 0;
            switch (inner._OtherSide) {
              case 1:
                u = t;
                v = 1;
                break;
              case 2:
                u = h - 1;
                v = t;
                break;
              case 3:
                u = h - t;
                v = h - 1;
                break;
              default:
                u = 1;
                v = h - t;
                break;
            }
            EXPECT_TRUE(SamePoint(face->GetPoint(u, v, level, inner._Other), line.GetPoints()[t]))
                << named._Name << " level " << level << " son " << inner._Daughter << " side " << inner._Side;
          }
        }
      }
    }
  }
}

// A neighbour whose level points cannot be brought to the level (a face of
// five sides): its subdivision's diagnostic, traced.
TEST(FaceData, NeighbourThatCannotBeSubdividedIsTraced) {
  MeshPtr mesh = qortest::MakeMixedPrism();
  QorNepFace* pentagon = qortest::Faces(mesh.get())[0];
  QorNepFace* side = qortest::Faces(mesh.get())[1];
  ASSERT_EQ(5, pentagon->GetNbEdges());
  ASSERT_TRUE(side->IsQuad());
  int towardsPentagon = 0;
  for (int k = 1; k <= 4; ++k)
    if (side->GetAdjacentFace(k) == pentagon) towardsPentagon = k;
  ASSERT_GT(towardsPentagon, 0);
  QorTavFaceData data(side, nullptr, 0, 2, 0);
  QorMathSetOfPoints line(5);
  qortest::TraceCapture traces;
  EXPECT_EQ(static_cast<int>(QorNepDiag::UnsupportedFaceType),
            data.GetNeighbourLineInMultiresMode(towardsPentagon, &line, 0));
  EXPECT_EQ(std::string("@@@@ Erreur dans QorNepMRSubdivisionOperator::SubdivideFace, Diag = ") +
                ToString(QorNepDiag::UnsupportedFaceType) + ", Line = 674\n",
            traces.Kernel());
  EXPECT_EQ("", traces.Modeler());
}

// Which face, son quad and side lie across each side: a four-sided face or
// neighbour is addressed as a whole (son quad 0); between triangles,
// stepping back across the side found returns to the side left.
TEST(FaceData, NeighbourFaceAcrossEachSide) {
  MeshPtr mesh = qorevaltest::MakePyramid();
  QorTavFaceData data(nullptr, nullptr, 0, 1, 0);
  for (QorNepFace* face : qortest::Faces(mesh.get())) {
    const bool isQuad = face->IsQuad() != 0;
    for (int d = isQuad ? 0 : 1; d <= (isQuad ? 0 : 3); ++d)
      for (int s = 1; s <= 4; ++s) {
        QorNepFace* neighbour = nullptr;
        int neighbourDaughter = -1, neighbourSide = -1;
        ASSERT_EQ(0, data.GetNeighbourFace(face, d, s, neighbour, neighbourDaughter, neighbourSide));
        ASSERT_TRUE(neighbour);
        const int edgeIndex = isQuad ? s : (s == 4 ? 3 : s);
        const bool innerSide = !isQuad && neighbour == face;
        if (!innerSide) {
          EXPECT_EQ(face->GetAdjacentFace(edgeIndex), neighbour);
          const QorNepEdge* edge = face->GetEdge(edgeIndex);
          if (neighbour->IsQuad() || isQuad) {
            EXPECT_EQ(0, neighbourDaughter);
            EXPECT_EQ(edge->GetIndexInFace(neighbour), neighbourSide);
            continue;
          }
        }
        QorNepFace* back = nullptr;
        int backDaughter = -1, backSide = -1;
        ASSERT_EQ(0, data.GetNeighbourFace(neighbour, neighbourDaughter, neighbourSide, back, backDaughter, backSide));
        EXPECT_EQ(face, back);
        EXPECT_EQ(d, backDaughter);
        EXPECT_EQ(s, backSide);
        if (innerSide) {
          EXPECT_NE(d, neighbourDaughter);
        }
      }
  }
  QorNepFace* neighbour = nullptr;
  int daughter = 0, side = 0;
  QorNepFace* triangle = qortest::Faces(mesh.get())[1];
  EXPECT_EQ(1, data.GetNeighbourFace(triangle, 0, 1, neighbour, daughter, side));
  EXPECT_EQ(1, data.GetNeighbourFace(triangle, 1, 5, neighbour, daughter, side));
  EXPECT_EQ(-666, data.GetNeighbourFace(nullptr, 1, 1, neighbour, daughter, side));
  MeshPtr grid = qortest::MakeGrid(1, 1);
  EXPECT_EQ(-666, data.GetNeighbourFace(qortest::Faces(grid.get())[0], 0, 1, neighbour, daughter, side));
}

}  // namespace
