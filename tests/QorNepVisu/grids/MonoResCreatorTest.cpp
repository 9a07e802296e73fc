// The mono-resolution creator: the display data of one face, its layouts
// worked out by hand, its points against the kernel's level points and its
// normals against the geometry, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QorMathVector.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepVisuCreator.h"
#include "QorTavMeshFunctions.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using qortest::MeshPtr;

namespace {

// What GetData handed out, freed with delete[] as the caller must. The
// outputs start at sentinels so that a call that forgets one shows.
struct FaceData {
  FaceData(QorNepVisuCreator& iCreator, QorNepFace* iFace) {
    Points = Normals = &_FloatSentinel;
    Triangles = Strips = StripLengths = Fans = FanLengths = &_IntSentinel;
    NbPoints = NbNormals = NbTriangles = NbStrips = NbFans = -7;
    Result = iCreator.GetData(iFace, Points, NbPoints, Normals, NbNormals, Triangles, NbTriangles, Strips, NbStrips,
                              StripLengths, Fans, NbFans, FanLengths);
  }
  ~FaceData() {
    for (float* array : {Points, Normals}) {
      if (array != &_FloatSentinel) delete[] array;
    }
    for (int* array : {Triangles, Strips, StripLengths, Fans, FanLengths}) {
      if (array != &_IntSentinel) delete[] array;
    }
  }
  FaceData(const FaceData&) = delete;
  FaceData& operator=(const FaceData&) = delete;

  QorMathVector PointAt(int iOffset) const {
    return QorMathVector(Points[iOffset], Points[iOffset + 1], Points[iOffset + 2]);
  }
  QorMathVector NormalAt(int iOffset) const {
    return QorMathVector(Normals[iOffset], Normals[iOffset + 1], Normals[iOffset + 2]);
  }
  std::vector<int> TriangleList() const {
    if (!Triangles) return {};
    return std::vector<int>(Triangles, Triangles + 3 * NbTriangles);
  }
  std::vector<std::vector<int>> StripList() const {
    std::vector<std::vector<int>> strips;
    const int* next = Strips;
    for (int s = 0; s < NbStrips; ++s) {
      strips.emplace_back(next, next + StripLengths[s]);
      next += StripLengths[s];
    }
    return strips;
  }
  // Every triangle, the list and the strips expanded; strip triangle k is
  // (s_k, s_k+1, s_k+2) with every second one reversed to keep the winding.
  std::vector<std::array<int, 3>> AllTriangles() const {
    std::vector<std::array<int, 3>> all;
    for (int t = 0; t < NbTriangles; ++t) all.push_back({Triangles[3 * t], Triangles[3 * t + 1], Triangles[3 * t + 2]});
    for (const std::vector<int>& strip : StripList())
      for (std::size_t k = 0; k + 2 < strip.size(); ++k)
        all.push_back(k % 2 == 0 ? std::array<int, 3>{strip[k], strip[k + 1], strip[k + 2]}
                                 : std::array<int, 3>{strip[k + 1], strip[k], strip[k + 2]});
    return all;
  }

  int Result;
  float* Points;
  int NbPoints;
  float* Normals;
  int NbNormals;
  int* Triangles;
  int NbTriangles;
  int* Strips;
  int NbStrips;
  int* StripLengths;
  int* Fans;
  int NbFans;
  int* FanLengths;

private:
  float _FloatSentinel = 0.0f;
  int _IntSentinel = 0;
};

std::unique_ptr<QorNepVisuCreator> MonoRes(QorNepMesh* iMesh, int iLevel) {
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMonoResRep(iMesh));
  EXPECT_TRUE(creator);
  if (creator) {
    EXPECT_EQ(0, creator->SetLevelMax(iLevel));
  }
  return creator;
}

void ExpectRefused(const FaceData& iData) {
  EXPECT_EQ(-1, iData.Result);
  EXPECT_EQ(nullptr, iData.Points);
  EXPECT_EQ(nullptr, iData.Normals);
  EXPECT_EQ(nullptr, iData.Triangles);
  EXPECT_EQ(nullptr, iData.Strips);
  EXPECT_EQ(nullptr, iData.StripLengths);
  EXPECT_EQ(nullptr, iData.Fans);
  EXPECT_EQ(nullptr, iData.FanLengths);
  EXPECT_EQ(0, iData.NbPoints);
  EXPECT_EQ(0, iData.NbNormals);
  EXPECT_EQ(0, iData.NbTriangles);
  EXPECT_EQ(0, iData.NbStrips);
  EXPECT_EQ(0, iData.NbFans);
}

void ExpectNoFans(const FaceData& iData) {
  EXPECT_EQ(nullptr, iData.Fans);
  EXPECT_EQ(nullptr, iData.FanLengths);
  EXPECT_EQ(0, iData.NbFans);
}

void ExpectNear(const QorMathVector& iExpected, const QorMathVector& iActual, double iTolerance) {
  EXPECT_LT((iExpected - iActual).Norm(), iTolerance)
      << "expected (" << iExpected.X() << ", " << iExpected.Y() << ", " << iExpected.Z() << "), got (" << iActual.X()
      << ", " << iActual.Y() << ", " << iActual.Z() << ")";
}

// Unit normals, and every triangle turning so that its right-hand normal
// lies on the side of its corners' normals: the display's winding and
// normals agree.
void ExpectUnitNormalsAndAgreeingWinding(const FaceData& iData) {
  for (int i = 0; i < iData.NbNormals; i += 3) EXPECT_NEAR(1.0, iData.NormalAt(i).Norm(), 1e-6) << i;
  for (const std::array<int, 3>& t : iData.AllTriangles()) {
    const QorMathVector a = iData.PointAt(t[0]), b = iData.PointAt(t[1]), c = iData.PointAt(t[2]);
    const QorMathVector side = (b - a).Cross(c - a);
    const QorMathVector normals = iData.NormalAt(t[0]) + iData.NormalAt(t[1]) + iData.NormalAt(t[2]);
    EXPECT_GT(side.Dot(normals), 0.0) << t[0] << " " << t[1] << " " << t[2];
  }
}

QorMathVector Position(const QorNepVertex* iVertex) { return QorMathVector(iVertex->GetCoordinates()); }

// The level-0 points are the corners' control positions, in corner order.
void ExpectCornerPoints(const FaceData& iData, QorNepFace* iFace, int iNbCorners) {
  ASSERT_EQ(3 * iNbCorners, iData.NbPoints);
  for (int k = 1; k <= iNbCorners; ++k) {
    const double* p = iFace->GetVertex(k)->GetCoordinates();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(static_cast<float>(p[c]), iData.Points[3 * (k - 1) + c]) << k;
  }
}

// The level-L points are the kernel's level points: son quad d's point
// (u, v) at position (d-1) n^2 + u n + v (d = 0 for a quad, one block).
void ExpectKernelLevelPoints(const FaceData& iData, QorNepFace* iFace, int iLevel) {
  const bool quad = iFace->IsQuad() != 0;
  const int n = (1 << (quad ? iLevel : iLevel - 1)) + 1;
  const int nbBlocks = quad ? 1 : 3;
  ASSERT_EQ(3 * nbBlocks * n * n, iData.NbPoints);
  ASSERT_EQ(iData.NbPoints, iData.NbNormals);
  for (int block = 0; block < nbBlocks; ++block)
    for (int u = 0; u < n; ++u)
      for (int v = 0; v < n; ++v) {
        const double* p = iFace->GetPoint(u, v, iLevel, quad ? 0 : block + 1);
        ASSERT_TRUE(p);
        const int offset = 3 * (block * n * n + u * n + v);
        for (int c = 0; c < 3; ++c)
          EXPECT_EQ(static_cast<float>(p[c]), iData.Points[offset + c]) << block << " " << u << " " << v;
      }
}

// A 3 x 3 grid of unit squares lifted to the height z(x, y); vertex (i, j)
// is number 4j + i and every face turns counter-clockwise seen from above.
MeshPtr MakeHeightGrid(const std::function<double(double, double)>& iHeight) {
  std::vector<qortest::Point> points;
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i) points.push_back({double(i), double(j), iHeight(i, j)});
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) faces.push_back({4 * j + i, 4 * j + i + 1, 4 * (j + 1) + i + 1, 4 * (j + 1) + i});
  return qortest::BuildMesh(points, faces);
}

// The inner face of such a grid, corners (1,1), (2,1), (2,2), (1,2).
QorNepFace* InnerFace(const QorNepMesh* iMesh) {
  const std::vector<QorNepVertex*> v = qortest::Vertices(iMesh);
  return qortest::FindFace(iMesh, {v[5], v[6], v[10], v[9]});
}

// A flat square (0..2)^2 in z = 0 made of four triangles around its centre,
// each turning counter-clockwise seen from above, its first corner on the
// square's rim.
MeshPtr MakeTriangleFan() {
  return qortest::BuildMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}},
                            {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
}

const QorMathVector kDown(0.0, 0.0, -1.0);

// Level 0 on a quad: two triangles along the diagonal whose corner normals
// are closer. On the ridge z = -2|x + y - 3| corners 2 and 4 lie on the
// crest and 1 and 3 on opposite slopes, so the normals of 1 and 3 differ
// more: the cut joins 1 and 3. On the ridge along x = y it is the other
// way round, and on a flat grid the four normals are equal (a tie).
TEST(MonoResCreator, LevelZeroQuadCutsAlongTheDiagonalOfCloserNormals) {
  struct Case {
    const char* _Name;
    std::function<double(double, double)> _Height;
    std::vector<int> _Triangles;
  };
  const Case cases[] = {
      {"ridge through corners 2 and 4", [](double x, double y) { return -2.0 * std::fabs(x + y - 3.0); },
       {0, 9, 6, 0, 6, 3}},
      {"ridge through corners 1 and 3", [](double x, double y) { return -2.0 * std::fabs(x - y); },
       {0, 9, 3, 3, 9, 6}},
      {"flat: equal angles", [](double, double) { return 0.0; }, {0, 9, 3, 3, 9, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = MakeHeightGrid(c._Height);
    QorNepFace* face = InnerFace(mesh.get());
    ASSERT_TRUE(face);
    auto creator = MonoRes(mesh.get(), 0);
    FaceData data(*creator, face);
    ASSERT_EQ(0, data.Result);
    ExpectCornerPoints(data, face, 4);
    EXPECT_EQ(12, data.NbNormals);
    EXPECT_EQ(2, data.NbTriangles);
    EXPECT_EQ(c._Triangles, data.TriangleList());
    EXPECT_EQ(nullptr, data.Strips);
    EXPECT_EQ(nullptr, data.StripLengths);
    EXPECT_EQ(0, data.NbStrips);
    ExpectNoFans(data);
    ExpectUnitNormalsAndAgreeingWinding(data);
  }
  // On the flat grid every normal is the plane's, on the side of NormalFace.
  MeshPtr flat = MakeHeightGrid([](double, double) { return 0.0; });
  auto creator = MonoRes(flat.get(), 0);
  for (QorNepFace* face : qortest::Faces(flat.get())) {
    FaceData data(*creator, face);
    ASSERT_EQ(0, data.Result);
    for (int i = 0; i < 12; i += 3) ExpectNear(kDown, data.NormalAt(i), 1e-6);
  }
}

// At a corner of the cube the three faces meet symmetrically about the
// diagonal, so the surface normal there lies along it; on the side of
// NormalFace, that is inwards.
TEST(MonoResCreator, LevelZeroCornerNormalsOfTheCubeLieAlongItsDiagonals) {
  MeshPtr cube = qortest::MakeCube();
  auto creator = MonoRes(cube.get(), 0);
  for (QorNepFace* face : qortest::Faces(cube.get())) {
    FaceData data(*creator, face);
    ASSERT_EQ(0, data.Result);
    ExpectCornerPoints(data, face, 4);
    for (int k = 1; k <= 4; ++k) {
      QorMathVector inwards = -Position(face->GetVertex(k));
      inwards.Normalize();
      ExpectNear(inwards, data.NormalAt(3 * (k - 1)), 1e-6);
    }
    EXPECT_GT(data.NormalAt(0).Dot(NormalFace(face)), 0.0);
    ExpectUnitNormalsAndAgreeingWinding(data);
  }
}

// Level 0 on a triangle: its three corners and the single triangle 1, 3, 2.
TEST(MonoResCreator, LevelZeroTriangleIsOneTriangleAgainstItsLoop) {
  MeshPtr fan = MakeTriangleFan();
  MeshPtr prism = qortest::MakeMixedPrism();
  for (QorNepMesh* mesh : {fan.get(), prism.get()}) {
    auto creator = MonoRes(mesh, 0);
    for (QorNepFace* face : qortest::Faces(mesh)) {
      if (face->GetNbEdges() != 3) continue;
      FaceData data(*creator, face);
      ASSERT_EQ(0, data.Result);
      ExpectCornerPoints(data, face, 3);
      EXPECT_EQ(9, data.NbNormals);
      EXPECT_EQ(1, data.NbTriangles);
      EXPECT_EQ((std::vector<int>{0, 6, 3}), data.TriangleList());
      EXPECT_EQ(nullptr, data.Strips);
      EXPECT_EQ(0, data.NbStrips);
      ExpectNoFans(data);
      ExpectUnitNormalsAndAgreeingWinding(data);
      if (mesh == fan.get())
        for (int i = 0; i < 9; i += 3) ExpectNear(kDown, data.NormalAt(i), 1e-6);
    }
  }
}

// Level 1 on a quad: a 3 x 3 grid, (u, v) at 3u + v, and two strips over
// the rows u = 1, 0 and u = 2, 1.
TEST(MonoResCreator, LevelOneQuadIsTwoStripsOfSix) {
  MeshPtr flat = MakeHeightGrid([](double, double) { return 0.0; });
  MeshPtr cube = qortest::MakeCube();
  for (QorNepMesh* mesh : {flat.get(), cube.get()}) {
    auto creator = MonoRes(mesh, 1);
    for (QorNepFace* face : qortest::Faces(mesh)) {
      FaceData data(*creator, face);
      ASSERT_EQ(0, data.Result);
      EXPECT_EQ(27, data.NbPoints);
      EXPECT_EQ(27, data.NbNormals);
      ExpectKernelLevelPoints(data, face, 1);
      EXPECT_EQ(nullptr, data.Triangles);
      EXPECT_EQ(0, data.NbTriangles);
      ASSERT_EQ(2, data.NbStrips);
      EXPECT_EQ((std::vector<std::vector<int>>{{9, 0, 12, 3, 15, 6}, {18, 9, 21, 12, 24, 15}}), data.StripList());
      ExpectNoFans(data);
      ExpectUnitNormalsAndAgreeingWinding(data);
      if (mesh == flat.get())
        for (int i = 0; i < 27; i += 3) ExpectNear(kDown, data.NormalAt(i), 1e-6);
    }
  }
}

// Level 1 on a triangle: three son quads of 2 x 2 points, one strip each.
TEST(MonoResCreator, LevelOneTriangleIsThreeStripsOfFour) {
  MeshPtr fan = MakeTriangleFan();
  auto creator = MonoRes(fan.get(), 1);
  for (QorNepFace* face : qortest::Faces(fan.get())) {
    FaceData data(*creator, face);
    ASSERT_EQ(0, data.Result);
    EXPECT_EQ(36, data.NbPoints);
    EXPECT_EQ(36, data.NbNormals);
    ExpectKernelLevelPoints(data, face, 1);
    EXPECT_EQ(nullptr, data.Triangles);
    EXPECT_EQ(0, data.NbTriangles);
    ASSERT_EQ(3, data.NbStrips);
    EXPECT_EQ((std::vector<std::vector<int>>{{6, 0, 9, 3}, {18, 12, 21, 15}, {30, 24, 33, 27}}), data.StripList());
    ExpectNoFans(data);
    ExpectUnitNormalsAndAgreeingWinding(data);
    for (int i = 0; i < 36; i += 3) ExpectNear(kDown, data.NormalAt(i), 1e-6);
  }
}

// Whether a face of five or more sides holds one of the face's corners: the
// level points around such a corner are not all addressable, so neither its
// vertex normals nor the grid normals next to it can be sampled.
bool TouchesAnNGon(const QorNepFace* iFace) {
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    const QorListPtrQorNepFace* around = iFace->GetVertex(k)->GetFaces();
    for (int i = 1; i <= around->Size(); ++i)
      if ((*around)[i] && (*around)[i]->GetNbEdges() > 4) return true;
  }
  return false;
}

// At every level the points are the kernel's, and the strips cover each
// cell of each grid with exactly two triangles that stay inside the cell.
TEST(MonoResCreator, StripsTileTheKernelGridsAtEveryLevel) {
  MeshPtr prism = qortest::MakeMixedPrism();
  MeshPtr torus = qortest::MakeTorus(4, 3);
  for (QorNepMesh* mesh : {prism.get(), torus.get()})
    for (int level = 1; level <= 3; ++level) {
      SCOPED_TRACE(level);
      auto creator = MonoRes(mesh, level);
      for (QorNepFace* face : qortest::Faces(mesh)) {
        if (TouchesAnNGon(face)) continue;
        FaceData data(*creator, face);
        ASSERT_EQ(0, data.Result);
        ExpectKernelLevelPoints(data, face, level);
        const bool quad = face->IsQuad() != 0;
        const int n = (1 << (quad ? level : level - 1)) + 1;
        const int nbBlocks = quad ? 1 : 3;
        EXPECT_EQ(nbBlocks * (n - 1), data.NbStrips);
        for (const std::vector<int>& strip : data.StripList()) EXPECT_EQ(2 * n, static_cast<int>(strip.size()));
        ExpectNoFans(data);
        // Each triangle lies in one cell (block, u, v); each cell gets two.
        std::multiset<std::array<int, 3>> cells;
        for (const std::array<int, 3>& t : data.AllTriangles()) {
          int block = -1, uLow = n, vLow = n, uHigh = -1, vHigh = -1;
          std::set<int> distinct;
          for (int offset : t) {
            ASSERT_EQ(0, offset % 3);
            const int point = offset / 3;
            const int b = point / (n * n), u = (point % (n * n)) / n, v = point % n;
            if (block < 0) block = b;
            EXPECT_EQ(block, b);
            uLow = std::min(uLow, u);
            vLow = std::min(vLow, v);
            uHigh = std::max(uHigh, u);
            vHigh = std::max(vHigh, v);
            distinct.insert(point);
          }
          EXPECT_EQ(3u, distinct.size());
          EXPECT_EQ(1, uHigh - uLow);
          EXPECT_EQ(1, vHigh - vLow);
          cells.insert({block, uLow, vLow});
        }
        EXPECT_EQ(static_cast<std::size_t>(2 * nbBlocks * (n - 1) * (n - 1)), cells.size());
        for (const std::array<int, 3>& cell : cells) EXPECT_EQ(2u, cells.count(cell));
        ExpectUnitNormalsAndAgreeingWinding(data);
      }
    }
}

// By the symmetry of the cube, the normal at the centre of a face's grid is
// the face's axis, turned inwards like NormalFace.
TEST(MonoResCreator, CubeFaceCentresHaveTheFaceAxisAsNormal) {
  MeshPtr cube = qortest::MakeCube();
  for (int level = 1; level <= 3; ++level) {
    auto creator = MonoRes(cube.get(), level);
    const int n = (1 << level) + 1, middle = n / 2;
    for (QorNepFace* face : qortest::Faces(cube.get())) {
      FaceData data(*creator, face);
      ASSERT_EQ(0, data.Result);
      QorMathVector inwards = -(Position(face->GetVertex(1)) + Position(face->GetVertex(3)));
      inwards.Normalize();
      ExpectNear(inwards, data.NormalAt(3 * (middle * n + middle)), 1e-6);
      for (int i = 0; i < data.NbNormals; i += 3) EXPECT_GT(data.NormalAt(i).Dot(NormalFace(face)), 0.0);
    }
  }
}

TEST(MonoResCreator, NoMeshOrNoFaceIsRefused) {
  MeshPtr cube = qortest::MakeCube();
  for (int level : {0, 2}) {
    auto none = MonoRes(nullptr, level);
    for (QorNepFace* face : qortest::Faces(cube.get())) {
      FaceData data(*none, face);
      ExpectRefused(data);
    }
    auto creator = MonoRes(cube.get(), level);
    FaceData data(*creator, nullptr);
    ExpectRefused(data);
  }
}

// What cannot be sampled or counted is refused with -1 and no output:
// levels whose float counts overflow (15 and 16, which the setter accepts),
// a level beyond the kernel's subdivision, a face of five sides, and
// corners where the surface has no normal (a smooth vertex of two edges,
// the corner of a pillow of two quads).
TEST(MonoResCreator, RefusesWhatCannotBeSampled) {
  MeshPtr cube = qortest::MakeCube();
  MeshPtr prism = qortest::MakeMixedPrism();
  MeshPtr pillow =
      qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.2}, {0, 1, 0}}, {{0, 1, 2, 3}, {3, 2, 1, 0}});
  QorNepFace* pentagon = nullptr;
  for (QorNepFace* face : qortest::Faces(prism.get()))
    if (face->GetNbEdges() == 5) pentagon = face;
  ASSERT_TRUE(pentagon);
  struct Case {
    const char* _Name;
    QorNepMesh* _Mesh;
    QorNepFace* _Face;
    int _Level;
  };
  const Case cases[] = {
      {"level 16", cube.get(), qortest::Faces(cube.get())[0], 16},
      {"level 15", cube.get(), qortest::Faces(cube.get())[0], 15},
      {"level 15, triangle", prism.get(), qortest::Faces(prism.get())[6], 15},
      {"level 13", cube.get(), qortest::Faces(cube.get())[0], 13},
      {"pentagon, level 0", prism.get(), pentagon, 0},
      {"pentagon, level 1", prism.get(), pentagon, 1},
      {"two-edge corners, level 0", pillow.get(), qortest::Faces(pillow.get())[0], 0},
      {"two-edge corners, level 1", pillow.get(), qortest::Faces(pillow.get())[0], 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    ASSERT_TRUE(c._Face);
    auto creator = MonoRes(c._Mesh, c._Level);
    qortest::TraceCapture traces;
    FaceData data(*creator, c._Face);
    ExpectRefused(data);
  }
}

}  // namespace
