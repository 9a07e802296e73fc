// The two rows of level points along an edge: its own points and the row
// next to it inside a face, both in the edge's own orientation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QorEvalTestMeshes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEdgeData.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using qorevaltest::SamePoint;
using qortest::MeshPtr;

namespace {

struct NamedMesh {
  const char* _Name;
  MeshPtr (*_Make)();
};
MeshPtr Torus() { return qortest::MakeTorus(3, 4); }
MeshPtr Grid() { return qortest::MakeGrid(3, 2); }
const NamedMesh kMeshes[] = {
    {"torus", &Torus},
    {"grid", &Grid},
    {"octahedron", &qorevaltest::MakeOctahedron},
    {"prism", &qorevaltest::MakeTriangularPrism},
    {"pyramid", &qorevaltest::MakePyramid},
};

// The grid point one step inside side k of the face at position p
// (0..2^L) counted along the face from its corner k: on a four-sided face
// the grid's row next to the side; on a triangle the rows of son quad k
// (p up to 2^(L-1)) and son quad k+1.
const double* InsidePoint(const QorNepFace* iFace, int iK, int iP, int iLevel) {
  auto row = [](int iSide, int iT, int iN, int& oU, int& oV) {
    switch (iSide) {
      case 1:
        oU = iT;
        oV = 1;
        break;
      case 2:
        oU = iN - 1;
        oV = iT;
        break;
      case 3:
        oU = iN - iT;
        oV = iN - 1;
        break;
      default:
        oU = 1;
        oV = iN - iT;
        break;
    }
  };
  int u = 0, v = 0;
  if (iFace->IsQuad()) {
    row(iK, iP, 1 << iLevel, u, v);
    return iFace->GetPoint(u, v, iLevel, 0);
  }
  const int h = 1 << (iLevel - 1);
  if (iP <= h) {
    row(iK, iP, h, u, v);  // son quad k runs edge k as its side k
    return iFace->GetPoint(u, v, iLevel, iK);
  }
  const int son = iK % 3 + 1;
  row(iK == 3 ? 4 : iK, iP - h, h, u, v);
  return iFace->GetPoint(u, v, iLevel, son);
}

TEST(EdgeData, PointsOfTheEdgeAreItsLevelPoints) {
  for (const NamedMesh& named : kMeshes) {
    MeshPtr mesh = named._Make();
    for (QorNepEdge* edge : qortest::Edges(mesh.get()))
      for (int level = 0; level <= 4; ++level) {
        std::vector<QorMathPoint> points(3, QorMathPoint(15, 15, 15));
        QorTavEdgeData data(*edge);
        ASSERT_EQ(QorNepDiag::Success, data.GetAllPoints(static_cast<unsigned int>(level), points));
        ASSERT_EQ(static_cast<std::size_t>((1 << level) + 1), points.size());
        for (int i = 0; i <= (1 << level); ++i)
          ASSERT_TRUE(SamePoint(edge->GetPoint(i, level), points[static_cast<std::size_t>(i)]))
              << named._Name << " level " << level << " point " << i;
      }
  }
  // Level 0: the two end vertices, in the edge's own orientation.
  MeshPtr mesh = qorevaltest::MakePyramid();
  QorNepEdge* edge = qortest::Edges(mesh.get())[2];
  std::vector<QorMathPoint> points;
  QorTavEdgeData data(*edge);
  ASSERT_EQ(QorNepDiag::Success, data.GetAllPoints(0, points));
  ASSERT_EQ(2u, points.size());
  EXPECT_TRUE(SamePoint(edge->GetStartVertex()->GetCoordinates(), points[0]));
  EXPECT_TRUE(SamePoint(edge->GetEndVertex()->GetCoordinates(), points[1]));
}

// The row inside each of the edge's faces, element t next to the edge's
// point t: faces that run the edge against its own orientation list their
// row backwards.
TEST(EdgeData, NeighbourRowsAreTheFacesRowsNextToTheEdge) {
  for (const NamedMesh& named : kMeshes) {
    MeshPtr mesh = named._Make();
    int reversed = 0;
    for (QorNepEdge* edge : qortest::Edges(mesh.get()))
      for (QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
        if (!face) continue;
        const bool first = face == edge->GetFirstFace();
        reversed += first ? 0 : 1;
        const int k = edge->GetIndexInFace(face);
        for (int level = face->IsQuad() ? 0 : 1; level <= 4; ++level) {
          const int n = 1 << level;
          std::vector<QorMathPoint> row;
          QorTavEdgeData data(*edge);
          ASSERT_EQ(QorNepDiag::Success, data.GetAllNeighbourPoints(face, static_cast<unsigned int>(level), row));
          ASSERT_EQ(static_cast<std::size_t>(n + 1), row.size());
          for (int t = 0; t <= n; ++t)
            ASSERT_TRUE(SamePoint(InsidePoint(face, k, first ? t : n - t, level), row[static_cast<std::size_t>(t)]))
                << named._Name << " level " << level << " point " << t;
        }
      }
    EXPECT_GT(reversed, 0) << named._Name;
  }
}

// On a flat grid of unit squares the level points form the uniform
// lattice: the rows beside an inner edge are its copies shifted by one grid
// step to either side.
TEST(EdgeData, RowsBesideAnEdgeOfAFlatGrid) {
  MeshPtr mesh = qortest::MakeGrid(2, 2);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  // The edge from (1, 1) to (1, 2), between faces (0, 1) and (1, 1).
  QorNepEdge* edge = mesh->GetEdge(vertices[4], vertices[7]);
  ASSERT_TRUE(edge && edge->GetSecondFace());
  const double* a = edge->GetStartVertex()->GetCoordinates();
  const double* b = edge->GetEndVertex()->GetCoordinates();
  for (int level = 1; level <= 3; ++level) {
    const int n = 1 << level;
    QorTavEdgeData data(*edge);
    std::vector<QorMathPoint> own;
    ASSERT_EQ(QorNepDiag::Success, data.GetAllPoints(static_cast<unsigned int>(level), own));
    for (QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
      // The face's centre tells on which side it lies.
      double side = 0.0;
      for (int k = 1; k <= 4; ++k) side += face->GetVertex(k)->GetCoordinates()[0] / 4.0;
      const double shift = (side > 1.0 ? 1.0 : -1.0) / n;
      std::vector<QorMathPoint> row;
      ASSERT_EQ(QorNepDiag::Success, data.GetAllNeighbourPoints(face, static_cast<unsigned int>(level), row));
      for (int t = 0; t <= n; ++t) {
        const QorMathPoint onEdge(a[0] + (b[0] - a[0]) * t / n, a[1] + (b[1] - a[1]) * t / n, 0.0);
        EXPECT_TRUE(qorevaltest::NearPoint(onEdge, own[static_cast<std::size_t>(t)], 1e-14));
        EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(onEdge.X() + shift, onEdge.Y(), 0.0),
                                           row[static_cast<std::size_t>(t)], 1e-14))
            << "level " << level << " point " << t;
      }
    }
  }
}

TEST(EdgeData, TriangleRowAtLevelOneRunsThroughTheCentre) {
  MeshPtr mesh = qorevaltest::MakeOctahedron();
  for (QorNepEdge* edge : qortest::Edges(mesh.get()))
    for (QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
      std::vector<QorMathPoint> row;
      QorTavEdgeData data(*edge);
      ASSERT_EQ(QorNepDiag::Success, data.GetAllNeighbourPoints(face, 1, row));
      ASSERT_EQ(3u, row.size());
      EXPECT_TRUE(SamePoint(face->GetPointsAtLevel(1), row[1]));
      // The ends are the middles of the two other edges of the triangle.
      const int k = edge->GetIndexInFace(face);
      const QorNepEdge* before = face->GetEdge(k == 1 ? 3 : k - 1);
      const QorNepEdge* after = face->GetEdge(k % 3 + 1);
      const bool first = edge->GetFirstFace() == face;
      EXPECT_TRUE(SamePoint((first ? before : after)->GetPointsAtLevel(1), row[0]));
      EXPECT_TRUE(SamePoint((first ? after : before)->GetPointsAtLevel(1), row[2]));
    }
}

TEST(EdgeData, RefusalsAndWhatTheyLeave) {
  MeshPtr mesh = qorevaltest::MakePyramid();
  QorNepFace* base = qortest::Faces(mesh.get())[0];
  QorNepFace* triangle = qortest::Faces(mesh.get())[1];
  QorNepEdge* baseEdge = base->GetEdge(1);
  QorNepEdge* apexEdge = triangle->GetEdge(2);  // from base vertex 1 up to the apex
  ASSERT_EQ(0, base->GetVertexIndex(triangle->GetVertex(3)));
  const std::vector<QorMathPoint> kUntouched(2, QorMathPoint(15, 15, 15));
  struct Case {
    const char* _What;
    QorNepEdge* _Edge;
    QorNepFace* _Face;
    unsigned int _Level;
    QorNepDiag _Expected;
    std::size_t _Size;  // the vector's size afterwards
  };
  const Case kCases[] = {
      {"no face", baseEdge, nullptr, 2, QorNepDiag::NullFace, 2},
      {"level above the kernel's", baseEdge, base, 13, QorNepDiag::InvalidLevel, 2},
      {"level far above", baseEdge, base, 40, QorNepDiag::InvalidLevel, 2},
      {"level 0 on a triangle", apexEdge, triangle, 0, QorNepDiag::InvalidLevel, 2},
      {"not a side of the face", apexEdge, base, 2, QorNepDiag::CellNotFound, 5},
  };
  for (const Case& c : kCases) {
    std::vector<QorMathPoint> row(kUntouched);
    QorTavEdgeData data(*c._Edge);
    EXPECT_EQ(c._Expected, data.GetAllNeighbourPoints(c._Face, c._Level, row)) << c._What;
    ASSERT_EQ(c._Size, row.size()) << c._What;
    if (c._Size == 2) {
      for (const QorMathPoint& point : row) EXPECT_TRUE(SamePoint(kUntouched[0].GetCoord(), point)) << c._What;
    }
  }
  std::vector<QorMathPoint> points(kUntouched);
  QorTavEdgeData data(*baseEdge);
  EXPECT_EQ(QorNepDiag::InvalidLevel, data.GetAllPoints(13, points));
  EXPECT_EQ(2u, points.size());
  EXPECT_EQ(QorNepDiag::InvalidLevel, data.GetAllPoints(0xffffffffu, points));
  EXPECT_EQ(2u, points.size());
}

// A face whose level points cannot be had (five sides): the subdivision's
// refusal, traced.
TEST(EdgeData, FaceThatCannotBeSubdividedIsTraced) {
  MeshPtr mesh = qortest::MakeMixedPrism();
  QorNepFace* pentagon = qortest::Faces(mesh.get())[0];
  ASSERT_EQ(5, pentagon->GetNbEdges());
  QorTavEdgeData data(*pentagon->GetEdge(1));
  std::vector<QorMathPoint> row;
  qortest::TraceCapture traces;
  EXPECT_EQ(QorNepDiag::UnsupportedFaceType, data.GetAllNeighbourPoints(pentagon, 2, row));
  EXPECT_EQ(5u, row.size());
  EXPECT_EQ(std::string("@@@@ Erreur dans QorNepMRSubdivisionOperator::SubdivideFace, Diag = ") +
                ToString(QorNepDiag::UnsupportedFaceType) + ", Line = 126\n",
            traces.Kernel());
}

}  // namespace
