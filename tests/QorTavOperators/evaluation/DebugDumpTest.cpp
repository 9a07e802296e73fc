// The text dump of a subdivided mesh: one line per level point in grid
// order, the numbers read back to the kernel's points, normals on the side
// the library's display uses, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../evaluation/QorEvalTestMeshes.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavDebugUtilities.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using qortest::MeshPtr;

namespace {

std::string TempPath(const char* iName) { return ::testing::TempDir() + "qortav_dump_" + iName + ".txt"; }

// The file's lines, each split at its two-blank separators into numbers;
// a line of another shape gives an empty row.
std::vector<std::vector<double>> ReadDump(const std::string& iPath, std::string& oText) {
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  oText = all.str();
  std::vector<std::vector<double>> rows;
  std::istringstream lines(oText);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<double> numbers;
    std::size_t start = 0;
    bool wellFormed = !line.empty();
    while (wellFormed) {
      const std::size_t end = line.find("  ", start);
      const std::string token = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (token.empty() || token.find(' ') != std::string::npos) wellFormed = false;
      if (!wellFormed) break;
      numbers.push_back(std::stod(token));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    rows.push_back(wellFormed ? numbers : std::vector<double>());
  }
  return rows;
}

// Every face's level-L grid in table order (u outer, v inner), a triangle's
// son quads 1 to 3, each point as the kernel holds it.
std::vector<const double*> ExpectedPoints(const QorNepMesh* iMesh, int iLevel) {
  std::vector<const double*> points;
  const int n = 1 << iLevel;
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    const bool triangle = face->GetNbEdges() == 3;
    if (!triangle && !face->IsQuad()) continue;
    const int side = triangle ? n / 2 : n;
    for (int d = triangle ? 1 : 0; d <= (triangle ? 3 : 0); ++d)
      for (int u = 0; u <= side; ++u)
        for (int v = 0; v <= side; ++v) points.push_back(face->GetPoint(u, v, iLevel, d));
  }
  return points;
}

// At level 2 a quad gives 25 lines and a triangle 27; the numbers read back
// to the kernel's level points bit for bit; with normals, six numbers a
// line and unit normals.
TEST(DebugDump, OneLinePerLevelPoint) {
  MeshPtr prism = qorevaltest::MakeTriangularPrism();
  const int level = 2;
  for (int withNormals = 0; withNormals <= 1; ++withNormals) {
    const std::string path = TempPath(withNormals ? "prism_normals" : "prism");
    ASSERT_EQ(QorNepDiag::Success, QorTavDebugUtilities::SaveSubdividedMesh(path.c_str(), prism.get(), level,
                                                                            static_cast<unsigned char>(withNormals)));
    std::string text;
    const std::vector<std::vector<double>> rows = ReadDump(path, text);
    ASSERT_EQ(3u * 25 + 2u * 27, rows.size());
    EXPECT_EQ('\n', text.back());
    const std::vector<const double*> expected = ExpectedPoints(prism.get(), level);
    ASSERT_EQ(expected.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(withNormals ? 6u : 3u, rows[r].size()) << "line " << r + 1;
      for (int k = 0; k < 3; ++k) EXPECT_EQ(expected[r][k], rows[r][static_cast<std::size_t>(k)]) << "line " << r + 1;
      if (withNormals) {
        EXPECT_NEAR(1.0, std::sqrt(rows[r][3] * rows[r][3] + rows[r][4] * rows[r][4] + rows[r][5] * rows[r][5]), 1e-9);
      }
    }
    std::remove(path.c_str());
  }
}

// On a flat grid whose faces turn counter-clockwise seen from +z, every
// normal is (0, 0, -1): the side of the faces' NormalFace, the one the
// display uses.
TEST(DebugDump, FlatGridNormals) {
  MeshPtr grid = qortest::MakeGrid(3, 2);
  const std::string path = TempPath("flat");
  ASSERT_EQ(QorNepDiag::Success, QorTavDebugUtilities::SaveSubdividedMesh(path.c_str(), grid.get(), 1, 1));
  std::string text;
  const std::vector<std::vector<double>> rows = ReadDump(path, text);
  ASSERT_EQ(6u * 9, rows.size());
  for (const std::vector<double>& row : rows) {
    ASSERT_EQ(6u, row.size());
    EXPECT_NEAR(0.0, row[2], 1e-12);
    EXPECT_NEAR(0.0, row[3], 1e-9);
    EXPECT_NEAR(0.0, row[4], 1e-9);
    EXPECT_NEAR(-1.0, row[5], 1e-9);
  }
  std::remove(path.c_str());
}

// Level 0: the control points in vertex order and, with normals, the limit
// normal at each vertex: at a corner of the cube it runs along the
// diagonal, on the inner side (the faces turn counter-clockwise seen from
// outside).
TEST(DebugDump, LevelZeroWritesTheVertices) {
  MeshPtr cube = qortest::MakeCube();
  const std::string path = TempPath("cube");
  ASSERT_EQ(QorNepDiag::Success, QorTavDebugUtilities::SaveSubdividedMesh(path.c_str(), cube.get(), 0, 1));
  std::string text;
  const std::vector<std::vector<double>> rows = ReadDump(path, text);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(cube.get());
  ASSERT_EQ(vertices.size(), rows.size());
  const double third = 1.0 / std::sqrt(3.0);
  for (std::size_t v = 0; v < rows.size(); ++v) {
    ASSERT_EQ(6u, rows[v].size());
    for (int k = 0; k < 3; ++k) {
      const double c = vertices[v]->GetCoordinates()[k];
      EXPECT_EQ(c, rows[v][static_cast<std::size_t>(k)]);
      EXPECT_NEAR(-c * third, rows[v][static_cast<std::size_t>(3 + k)], 1e-9);
    }
  }
  ASSERT_EQ(QorNepDiag::Success, QorTavDebugUtilities::SaveSubdividedMesh(path.c_str(), cube.get(), 0, 0));
  EXPECT_EQ(8u, ReadDump(path, text).size());
  EXPECT_EQ("-1  -1  -1\n", text.substr(0, 11));
  std::remove(path.c_str());
}

// A face without a grid (a pentagon) is traced and skipped, and so is every
// quad beside it, whose normals along that side need the pentagon's rows;
// the dump goes on with the triangles and succeeds.
TEST(DebugDump, FacesWithoutGridAreSkipped) {
  MeshPtr mixed = qortest::MakeMixedPrism();
  const std::string path = TempPath("mixed");
  qortest::TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, QorTavDebugUtilities::SaveSubdividedMesh(path.c_str(), mixed.get(), 1, 0));
  const std::vector<QorNepFace*> faces = qortest::Faces(mixed.get());
  std::string expectedTrace;
  for (int f = 0; f < 6; ++f)  // the pentagon, then the five quads of the prism's side
    expectedTrace += "@@@@ Erreur dans PointsAndNormalsOfFace2 pour la face #" +
                     std::to_string(faces[static_cast<std::size_t>(f)]->GetTag()) + "\n";
  EXPECT_EQ(expectedTrace, traces.Modeler());
  std::string text;
  const std::vector<std::vector<double>> rows = ReadDump(path, text);
  ASSERT_EQ(5u * 12, rows.size());
  std::vector<const double*> expected;
  for (std::size_t f = 6; f < faces.size(); ++f)
    for (int d = 1; d <= 3; ++d)
      for (int u = 0; u <= 1; ++u)
        for (int v = 0; v <= 1; ++v) expected.push_back(faces[f]->GetPoint(u, v, 1, d));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(expected[r][k], rows[r][static_cast<std::size_t>(k)]);
  std::remove(path.c_str());
}

TEST(DebugDump, Refusals) {
  MeshPtr cube = qortest::MakeCube();
  const std::string path = TempPath("refused");
  struct Case {
    const char* _Name;
    const char* _File;
    QorNepMesh* _Mesh;
    int _Level;
    QorNepDiag _Expected;
  };
  const Case kCases[] = {
      {"null name", nullptr, cube.get(), 1, QorNepDiag::NullArgument},
      {"level 15, before the mesh", path.c_str(), nullptr, 15, QorNepDiag::InvalidValue},
      {"level -1", path.c_str(), cube.get(), -1, QorNepDiag::InvalidValue},
      {"null mesh", path.c_str(), nullptr, 1, QorNepDiag::NullInputMesh},
      {"file that cannot be opened", "/nonexistent/qortav/dump.txt", cube.get(), 1, QorNepDiag::Failed},
      // No tables at a level the kernel does not compute.
      {"level 13", path.c_str(), cube.get(), 13, QorNepDiag::NullObject},
      {"level 14", path.c_str(), cube.get(), 14, QorNepDiag::NullObject},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c._Expected, QorTavDebugUtilities::SaveSubdividedMesh(c._File, c._Mesh, c._Level, 1)) << c._Name;
  // A mesh list with a hole left by a removal: the dump stops there, and
  // the file keeps the first face's lines.
  MeshPtr grid = qortest::MakeGrid(3, 1);
  QorNepFace* face = qortest::Faces(grid.get())[1];
  grid->RemoveFace(face);
  EXPECT_EQ(QorNepDiag::NullFace, QorTavDebugUtilities::SaveSubdividedMesh(path.c_str(), grid.get(), 1, 0));
  std::string text;
  EXPECT_EQ(9u, ReadDump(path, text).size());
  std::remove(path.c_str());
}

}  // namespace
