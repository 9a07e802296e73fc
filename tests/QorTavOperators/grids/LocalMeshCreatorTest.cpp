// The local mesh of the surface round one face: the parameter lines, the
// welded pieces against the Catmull-Clark masks and the lattice that a flat
// uniform grid reproduces, closure on a torus, the refusals, and who holds
// which mesh afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QorNepAttributes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavLocalMeshCreator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestOutOfMemory.h"
#include "QorTestSnapshot.h"
#include "QorTestTraces.h"

using qortest::MeshPtr;
using qortest::Point;

namespace {

const double kQuarters[] = {0.25, 0.5, 0.75};

// What a run gave: its diagnostic, the parameter lines and the mesh, which
// the test then holds.
struct Outcome {
  QorNepDiag _Diag = QorNepDiag::Success;
  std::vector<double> _Cuts;
  MeshPtr _Mesh;
};

std::vector<double> CutsOf(const QorTavLocalMeshCreator& iCreator) {
  int nb = -1;
  double sentinel = 0.0;
  double* cuts = &sentinel;  // both outputs must be written
  iCreator.GetNbCuts(nb, cuts);
  EXPECT_NE(&sentinel, cuts);
  EXPECT_EQ(cuts ? nb : 0, nb);
  EXPECT_GE(nb, 0);
  if (cuts == &sentinel) return {};
  std::vector<double> values;
  if (cuts) values.assign(cuts, cuts + nb);
  delete[] cuts;
  return values;
}

Outcome RunCreator(QorNepFace* iFace, int iLevel) {
  Outcome outcome;
  QorTavLocalMeshCreator creator(iFace, iLevel);
  outcome._Diag = creator.Run();
  EXPECT_EQ(outcome._Diag, creator.GetDiag());
  outcome._Cuts = CutsOf(creator);
  outcome._Mesh.reset(creator.GetMesh());
  return outcome;
}

// The lines of a face's pieces, ends included.
std::vector<double> Lines(const std::vector<double>& iCuts) {
  std::vector<double> lines = {0.0};
  lines.insert(lines.end(), iCuts.begin(), iCuts.end());
  lines.push_back(1.0);
  return lines;
}

Point PointOf(const QorNepVertex* iVertex) {
  const double* c = iVertex->GetCoordinates();
  return {c[0], c[1], c[2]};
}

double Distance(const Point& iA, const Point& iB) {
  return std::sqrt((iA[0] - iB[0]) * (iA[0] - iB[0]) + (iA[1] - iB[1]) * (iA[1] - iB[1]) +
                   (iA[2] - iB[2]) * (iA[2] - iB[2]));
}

// "" when the mesh's vertices and the expected points match one to one
// within the tolerance.
std::string SamePoints(const QorNepMesh* iMesh, std::vector<Point> iExpected, double iTolerance) {
  std::vector<QorNepVertex*> vertices = qortest::Vertices(iMesh);
  if (vertices.size() != iExpected.size())
    return std::to_string(vertices.size()) + " vertices for " + std::to_string(iExpected.size()) + " points";
  std::vector<char> used(iExpected.size(), 0);
  for (const QorNepVertex* vertex : vertices) {
    const Point p = PointOf(vertex);
    bool found = false;
    for (std::size_t k = 0; k < iExpected.size() && !found; ++k)
      if (!used[k] && Distance(p, iExpected[k]) <= iTolerance) {
        used[k] = 1;
        found = true;
      }
    if (!found)
      return "vertex at (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
             ") not expected";
  }
  return "";
}

// Points given once, those closer than the tolerance to an earlier one
// dropped.
std::vector<Point> Distinct(const std::vector<Point>& iPoints, double iTolerance) {
  std::vector<Point> kept;
  for (const Point& p : iPoints)
    if (std::none_of(kept.begin(), kept.end(), [&](const Point& q) { return Distance(p, q) <= iTolerance; }))
      kept.push_back(p);
  return kept;
}

int NbBorderEdges(const QorNepMesh* iMesh) {
  int count = 0;
  for (const QorNepEdge* edge : qortest::Edges(iMesh))
    if (!edge->GetSecondFace()) ++count;
  return count;
}

// "" when every inner edge of the local mesh is smooth: the pieces are one
// surface, not creased along their seams.
std::string SmoothSeams(const QorNepMesh* iMesh) {
  for (const QorNepEdge* edge : qortest::Edges(iMesh))
    if (edge->GetSecondFace() && edge->GetSharpness() != 0)
      return "an inner edge of sharpness " + std::to_string(edge->GetSharpness());
  return "";
}

// Twice the signed area of a face seen from +z.
double SignedArea(const QorNepFace* iFace) {
  double area = 0.0;
  const int n = iFace->GetNbEdges();
  for (int k = 1; k <= n; ++k) {
    const Point a = PointOf(iFace->GetVertex(k));
    const Point b = PointOf(iFace->GetVertex(k % n + 1));
    area += a[0] * b[1] - b[0] * a[1];
  }
  return area;
}

// The same mesh rebuilt with face k's loop starting at its corner
// (k + k / 4) mod 4 + 1, so that neighbours number their shared side every
// way: pieces then meet end to start as well as end to end.
MeshPtr Turned(MeshPtr iMesh) {
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(iMesh.get());
  std::map<const QorNepVertex*, int> index;
  std::vector<Point> points;
  for (const QorNepVertex* vertex : vertices) {
    index[vertex] = static_cast<int>(points.size());
    points.push_back(PointOf(vertex));
  }
  std::vector<std::vector<int>> faces;
  int k = 0;
  for (const QorNepFace* face : qortest::Faces(iMesh.get())) {
    std::vector<int> loop;
    for (int corner = 1; corner <= face->GetNbEdges(); ++corner) loop.push_back(index[face->GetVertex(corner)]);
    std::rotate(loop.begin(), loop.begin() + (k + k / 4) % loop.size(), loop.end());
    faces.push_back(loop);
    ++k;
  }
  return qortest::BuildMesh(points, faces);
}

MeshPtr MakeTurnedGrid(int iCols, int iRows) { return Turned(qortest::MakeGrid(iCols, iRows)); }

// The face of a flat unit grid whose lower left corner is (i, j).
QorNepFace* GridFace(const QorNepMesh* iMesh, int iI, int iJ) {
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    double x = 1e9, y = 1e9;
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      x = std::min(x, PointOf(face->GetVertex(k))[0]);
      y = std::min(y, PointOf(face->GetVertex(k))[1]);
    }
    if (x == iI && y == iJ) return face;
  }
  return nullptr;
}

// On a flat grid of uniformly spaced unit quads with a straight border,
// Catmull-Clark refinement reproduces the uniform parametrisation at every
// level (its rules have linear precision and keep straight creases
// straight), so the piece of face (i, j) has its vertices at (i + s, j + t)
// for s and t on the parameter lines.
std::vector<Point> LatticeOf(int iMinI, int iMaxI, int iMinJ, int iMaxJ, const std::vector<double>& iCuts) {
  std::vector<Point> points;
  const std::vector<double> lines = Lines(iCuts);
  for (int j = iMinJ; j <= iMaxJ; ++j)
    for (int i = iMinI; i <= iMaxI; ++i)
      for (const double t : lines)
        for (const double s : lines) points.push_back({i + s, j + t, 0.0});
  return Distinct(points, 1e-12);
}

// Counts of a p x q block of pieces of (k + 1) x (k + 1) quads each.
struct BlockCounts {
  int _Faces, _Edges, _Vertices, _Border;
};
BlockCounts CountsOfBlock(int iP, int iQ, int iNbCuts) {
  const int a = iP * (iNbCuts + 1), b = iQ * (iNbCuts + 1);
  return {a * b, a * (b + 1) + b * (a + 1), (a + 1) * (b + 1), 2 * (a + b)};
}

// "" when the local mesh of face (i, j) of a flat iN x iN grid is the block
// of pieces of the faces round it, welded, smooth across the seams and
// turning like the grid.
std::string CheckGridBlock(const QorNepMesh* iLocal, int iN, int iI, int iJ, const std::vector<double>& iCuts) {
  const int minI = std::max(iI - 1, 0), maxI = std::min(iI + 1, iN - 1);
  const int minJ = std::max(iJ - 1, 0), maxJ = std::min(iJ + 1, iN - 1);
  const BlockCounts counts = CountsOfBlock(maxI - minI + 1, maxJ - minJ + 1, static_cast<int>(iCuts.size()));
  const int disc = 1;
  std::string problem = qortest::CheckMesh(iLocal, &disc);
  if (!problem.empty()) return problem;
  if (iLocal->GetNbFaces() != counts._Faces) return std::to_string(iLocal->GetNbFaces()) + " faces";
  if (iLocal->GetNbEdges() != counts._Edges) return std::to_string(iLocal->GetNbEdges()) + " edges";
  if (NbBorderEdges(iLocal) != counts._Border) return std::to_string(NbBorderEdges(iLocal)) + " border edges";
  problem = SamePoints(iLocal, LatticeOf(minI, maxI, minJ, maxJ, iCuts), 1e-9);
  if (!problem.empty()) return problem;
  for (const QorNepFace* face : qortest::Faces(iLocal))
    if (!(SignedArea(face) > 0.0)) return "a face turning the other way";
  return SmoothSeams(iLocal);
}

// Catmull-Clark level 1 of a closed smooth mesh from the masks: face points
// (the centroid), edge points ((a + b + f1 + f2) / 4) and vertex points
// ((Q + 2R + (n - 3)S) / n).
struct LevelOne {
  std::map<const QorNepFace*, Point> _FacePoints;
  std::map<const QorNepEdge*, Point> _EdgePoints;
  std::map<const QorNepVertex*, Point> _VertexPoints;
};

Point Scaled(const Point& iP, double iS) { return {iP[0] * iS, iP[1] * iS, iP[2] * iS}; }
Point Sum(const Point& iA, const Point& iB) { return {iA[0] + iB[0], iA[1] + iB[1], iA[2] + iB[2]}; }

LevelOne MasksOfLevelOne(const QorNepMesh* iMesh) {
  LevelOne one;
  for (const QorNepFace* face : qortest::Faces(iMesh)) {
    Point centre = {0, 0, 0};
    for (int k = 1; k <= face->GetNbEdges(); ++k) centre = Sum(centre, PointOf(face->GetVertex(k)));
    one._FacePoints[face] = Scaled(centre, 1.0 / face->GetNbEdges());
  }
  for (const QorNepEdge* edge : qortest::Edges(iMesh)) {
    Point p = Sum(PointOf(edge->GetStartVertex()), PointOf(edge->GetEndVertex()));
    p = Sum(p, Sum(one._FacePoints[edge->GetFirstFace()], one._FacePoints[edge->GetSecondFace()]));
    one._EdgePoints[edge] = Scaled(p, 0.25);
  }
  for (const QorNepVertex* vertex : qortest::Vertices(iMesh)) {
    const QorListPtrQorNepEdge& edges = *vertex->GetEdges();
    const QorListPtrQorNepFace& faces = *vertex->GetFaces();
    const int n = edges.Size();
    Point q = {0, 0, 0}, r = {0, 0, 0};
    for (int k = 1; k <= faces.Size(); ++k) q = Sum(q, one._FacePoints[faces[k]]);
    for (int k = 1; k <= n; ++k)
      r = Sum(r, Scaled(Sum(PointOf(edges[k]->GetStartVertex()), PointOf(edges[k]->GetEndVertex())), 0.5));
    q = Scaled(q, 1.0 / faces.Size());
    r = Scaled(r, 1.0 / n);
    one._VertexPoints[vertex] = Scaled(Sum(Sum(q, Scaled(r, 2.0)), Scaled(PointOf(vertex), n - 3.0)), 1.0 / n);
  }
  return one;
}

// The samples of a quad's piece at level 1: its 3 x 3 grid (corners the
// vertex points, side middles the edge points, the centre the face point,
// corner k at (0,0), (2,0), (2,2), (0,2)) interpolated bilinearly at the
// parameter lines.
std::vector<Point> PieceAtLevelOne(const LevelOne& iOne, const QorNepFace* iFace, const std::vector<double>& iCuts) {
  Point grid[3][3];
  const int corner[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  for (int k = 0; k < 4; ++k) {
    grid[corner[k][0]][corner[k][1]] = iOne._VertexPoints.at(iFace->GetVertex(k + 1));
    const int next = (k + 1) % 4;
    grid[(corner[k][0] + corner[next][0]) / 2][(corner[k][1] + corner[next][1]) / 2] =
        iOne._EdgePoints.at(iFace->GetEdge(k + 1));
  }
  grid[1][1] = iOne._FacePoints.at(iFace);
  std::vector<Point> points;
  const std::vector<double> lines = Lines(iCuts);
  for (const double v : lines)
    for (const double u : lines) {
      const int i = std::min(static_cast<int>(u * 2), 1), j = std::min(static_cast<int>(v * 2), 1);
      const double f = u * 2 - i, g = v * 2 - j;
      Point p = Scaled(grid[i][j], (1 - f) * (1 - g));
      p = Sum(p, Scaled(grid[i + 1][j], f * (1 - g)));
      p = Sum(p, Scaled(grid[i + 1][j + 1], f * g));
      p = Sum(p, Scaled(grid[i][j + 1], (1 - f) * g));
      points.push_back(p);
    }
  return points;
}

// Tells when the cell it hangs on, and so its mesh, is destroyed.
class AliveMark : public QorNepAttributes {
public:
  AliveMark(const QorNepAttributesId* iId, bool* ioAlive) : QorNepAttributes(iId, nullptr), _Alive(ioAlive) {
    *_Alive = true;
  }

protected:
  ~AliveMark() override { *_Alive = false; }

private:
  bool* _Alive;
};

struct IdRelease {
  void operator()(QorNepAttributesId* iId) const { iId->Release(); }
};

void Mark(QorNepMesh* iMesh, QorNepAttributesId* iId, bool* ioAlive) {
  qortest::Vertices(iMesh).front()->AddAttribute(new AliveMark(iId, ioAlive));
}

}  // namespace

// The lines are the quarters and the local cuts of the face and of the faces
// round its corners, each with its mirror, crowded values thinned so that the
// set stays symmetric; a face away from the ring adds nothing. Every run
// also welds its pieces into the block of faces round the centre.
TEST(LocalMeshCreator, CutsComeFromTheRingAndStaySymmetric) {
  struct Cut {
    int _I, _J;  // the face of the 5 x 5 grid that carries it
    std::vector<double> _U, _V;
  };
  struct Case {
    const char* _Name;
    std::vector<Cut> _Cuts;
    std::vector<double> _Expected;
  };
  const Case cases[] = {
      {"no local cut: the quarters", {}, {0.25, 0.5, 0.75}},
      {"a ring face cut at 0.3 along u", {{1, 1, {0.3}, {}}}, {0.25, 0.3, 0.5, 0.7, 0.75}},
      {"a ring face cut at 0.3 along v", {{3, 2, {}, {0.3}}}, {0.25, 0.3, 0.5, 0.7, 0.75}},
      {"the face's own cut", {{2, 2, {0.6}, {}}}, {0.25, 0.4, 0.5, 0.6, 0.75}},
      {"0.25005 merges into 0.25 and its mirror into 0.75", {{1, 3, {0.25005}, {}}}, {0.25, 0.5, 0.75}},
      {"0.24995 comes first and takes the quarter's place", {{1, 3, {0.24995}, {}}}, {0.24995, 0.5, 0.75005}},
      {"a value just off the middle gives way to it", {{3, 3, {0.50003}, {}}}, {0.25, 0.5, 0.75}},
      {"a cut already there adds nothing", {{2, 1, {0.5, 0.75}, {0.25}}}, {0.25, 0.5, 0.75}},
      {"cuts of several faces and directions",
       {{1, 1, {0.1, 0.9}, {}}, {3, 3, {}, {0.1}}},
       {0.1, 0.25, 0.5, 0.75, 0.9}},
      {"a face outside the ring adds nothing", {{0, 0, {0.3}, {0.4}}, {4, 4, {0.2}, {}}}, {0.25, 0.5, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr grid = qortest::MakeGrid(5, 5);
    for (const Cut& cut : c._Cuts) {
      QorNepFace* face = GridFace(grid.get(), cut._I, cut._J);
      ASSERT_EQ(QorNepDiag::Success,
                face->SetLocalCuts(static_cast<int>(cut._U.size()), cut._U.data(), static_cast<int>(cut._V.size()),
                                   cut._V.data()));
    }
    const qortest::MeshSnapshot before(grid.get());
    const Outcome outcome = RunCreator(GridFace(grid.get(), 2, 2), 2);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
    ASSERT_EQ(c._Expected.size(), outcome._Cuts.size());
    for (std::size_t k = 0; k < c._Expected.size(); ++k) EXPECT_NEAR(c._Expected[k], outcome._Cuts[k], 1e-15);
    EXPECT_EQ("", CheckGridBlock(outcome._Mesh.get(), 5, 2, 2, outcome._Cuts));
    EXPECT_TRUE(before == qortest::MeshSnapshot(grid.get()));
  }
}

// Every face of a 4 x 4 grid, inner, side and corner, with the faces
// numbered from their lower left corner or turned every way: the block of
// pieces round it welds whichever way the neighbours run their shared sides
// (end to end or end to start) and wherever the centre comes in each
// corner's turning order.
TEST(LocalMeshCreator, EveryFaceOfAGridGivesItsWeldedBlock) {
  struct Case {
    const char* _Name;
    MeshPtr (*_Make)(int, int);
  };
  const Case cases[] = {{"faces from their lower left corner", qortest::MakeGrid},
                        {"faces turned every way", MakeTurnedGrid}};
  const std::vector<double> quarters(std::begin(kQuarters), std::end(kQuarters));
  for (const Case& c : cases)
    for (const int level : {0, 1, 3})
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          SCOPED_TRACE(std::string(c._Name) + ", level " + std::to_string(level) + ", face " + std::to_string(i) +
                       " " + std::to_string(j));
          MeshPtr grid = c._Make(4, 4);
          const Outcome outcome = RunCreator(GridFace(grid.get(), i, j), level);
          ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
          EXPECT_EQ(quarters, outcome._Cuts);
          EXPECT_EQ("", CheckGridBlock(outcome._Mesh.get(), 4, i, j, outcome._Cuts));
        }
}

// Two unit squares whose second starts its loop at each of its corners: the
// shared side is then its side 1, 2, 3 or 4, and the two pieces' border
// edges along it run the same way or opposite ways.
TEST(LocalMeshCreator, PiecesMeetEndToEndAndEndToStart) {
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  const std::vector<double> quarters(std::begin(kQuarters), std::end(kQuarters));
  for (int turn = 0; turn < 4; ++turn)
    for (int centre = 0; centre < 2; ++centre) {
      SCOPED_TRACE("turn " + std::to_string(turn) + ", centre " + std::to_string(centre));
      std::vector<int> second = {1, 2, 5, 4};
      std::rotate(second.begin(), second.begin() + turn, second.end());
      MeshPtr mesh = qortest::BuildMesh(points, {{0, 1, 4, 3}, second});
      const Outcome outcome = RunCreator(qortest::Faces(mesh.get())[centre], 2);
      ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
      const QorNepMesh* local = outcome._Mesh.get();
      const int disc = 1;
      EXPECT_EQ("", qortest::CheckMesh(local, &disc));
      const BlockCounts counts = CountsOfBlock(2, 1, 3);
      EXPECT_EQ(counts._Faces, local->GetNbFaces());
      EXPECT_EQ(counts._Edges, local->GetNbEdges());
      EXPECT_EQ(counts._Border, NbBorderEdges(local));
      EXPECT_EQ("", SamePoints(local, LatticeOf(0, 1, 0, 0, quarters), 1e-9));
      EXPECT_EQ("", SmoothSeams(local));
    }
}

// The top face of the cube at level 1: the faces round its corners are the
// top and the four sides, welded into an open box whose vertices are the
// level-1 grids of those faces, from the masks, sampled at the quarters.
TEST(LocalMeshCreator, CubeTopMatchesTheMasksOfLevelOne) {
  MeshPtr cube = qortest::MakeCube();
  QorNepFace* top = nullptr;
  for (QorNepFace* face : qortest::Faces(cube.get()))
    if (PointOf(face->GetVertex(1))[2] > 0 && PointOf(face->GetVertex(2))[2] > 0 &&
        PointOf(face->GetVertex(3))[2] > 0)
      top = face;
  ASSERT_TRUE(top);
  const qortest::MeshSnapshot before(cube.get());
  const Outcome outcome = RunCreator(top, 1);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  const QorNepMesh* local = outcome._Mesh.get();

  // Five faces of 4 x 4 quads: the cube of 4 x 4 quads per face (6n^2 + 2
  // vertices, 12n^2 edges, 6n^2 faces) without the bottom's 9 inner
  // vertices, 24 inner edges and 16 quads.
  const int disc = 1;
  EXPECT_EQ("", qortest::CheckMesh(local, &disc));
  EXPECT_EQ(80, local->GetNbFaces());
  EXPECT_EQ(168, local->GetNbEdges());
  EXPECT_EQ(89, local->GetNbVertices());
  EXPECT_EQ(16, NbBorderEdges(local));
  EXPECT_EQ("", SmoothSeams(local));

  const LevelOne one = MasksOfLevelOne(cube.get());
  std::vector<Point> expected;
  for (const QorNepFace* face : qortest::Faces(cube.get())) {
    bool round = false;
    for (int k = 1; k <= 4; ++k) round = round || top->GetVertexIndex(face->GetVertex(k)) > 0;
    if (!round) continue;
    const std::vector<Point> piece = PieceAtLevelOne(one, face, outcome._Cuts);
    expected.insert(expected.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ("", SamePoints(local, Distinct(expected, 1e-12), 1e-12));
  EXPECT_TRUE(before == qortest::MeshSnapshot(cube.get()));
}

// On a torus of 3 x 3 quads the faces round any face are all nine, and the
// pieces close up into a torus again. Scaled up forty times, the mirrored
// thinning matters: a cut at 0.25005 must not leave 0.74995 on one side of
// a seam and 0.75 on the other.
TEST(LocalMeshCreator, SmallTorusClosesUp) {
  struct Case {
    const char* _Name;
    double _Scale;
    std::vector<double> _Cuts;
    bool _Turned;
  };
  const Case cases[] = {{"unit torus", 1.0, {}, false},
                        {"unit torus with a cut, faces turned every way", 1.0, {0.3}, true},
                        {"large torus with a crowded cut, faces turned every way", 40.0, {0.25005}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr torus = c._Turned ? Turned(qortest::MakeTorus(3, 3)) : qortest::MakeTorus(3, 3);
    for (QorNepVertex* vertex : qortest::Vertices(torus.get())) {
      const double scaled[3] = {PointOf(vertex)[0] * c._Scale, PointOf(vertex)[1] * c._Scale,
                                PointOf(vertex)[2] * c._Scale};
      vertex->SetCoordinates(scaled);
    }
    QorNepFace* centre = qortest::Faces(torus.get())[4];
    if (!c._Cuts.empty()) {
      ASSERT_EQ(QorNepDiag::Success, qortest::Faces(torus.get())[7]->SetLocalCuts(
                                         static_cast<int>(c._Cuts.size()), c._Cuts.data(), 0, nullptr));
    }
    const Outcome outcome = RunCreator(centre, 2);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
    const int k = static_cast<int>(outcome._Cuts.size());
    const int closed = 0;
    const QorNepMesh* local = outcome._Mesh.get();
    EXPECT_EQ("", qortest::CheckMesh(local, &closed));
    EXPECT_EQ(0, NbBorderEdges(local));
    EXPECT_EQ(9 * (k + 1) * (k + 1), local->GetNbFaces());
    EXPECT_EQ(9 * (k + 1) * (k + 1), local->GetNbVertices());
    EXPECT_EQ(18 * (k + 1) * (k + 1), local->GetNbEdges());
    EXPECT_EQ("", SmoothSeams(local));
  }
}

// Refusals: the diagnostic, no mesh, and the input mesh as it was. Those
// that come after the first piece was cut also show, under the leak
// sanitizer, that the pieces made on the way are released.
TEST(LocalMeshCreator, RefusesWithItsDiagnostic) {
  struct Case {
    const char* _Name;
    QorNepDiag _Expected;
    // Builds the input and picks the face (null allowed).
    QorNepFace* (*_Prepare)(MeshPtr& oMesh);
    int _Level;
  };
  const Case cases[] = {
      {"no face", QorNepDiag::NullFace,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeGrid(2, 2);
         return nullptr;
       },
       2},
      {"a removed face", QorNepDiag::NoMesh,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeGrid(3, 3);
         QorNepFace* face = GridFace(oMesh.get(), 1, 1);
         QorNepFace* doomed = face;
         oMesh->RemoveFace(doomed);
         oMesh->Update();
         return face;
       },
       2},
      {"a triangle has no corner 4", QorNepDiag::NullVertex,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeMixedPrism();
         for (QorNepFace* face : qortest::Faces(oMesh.get()))
           if (face->GetNbEdges() == 3) return face;
         return nullptr;
       },
       2},
      {"a pentagon is not cut", QorNepDiag::Failed,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeMixedPrism();
         for (QorNepFace* face : qortest::Faces(oMesh.get()))
           if (face->GetNbEdges() == 5) return face;
         return nullptr;
       },
       2},
      {"a triangle round a corner is not cut", QorNepDiag::Failed,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeMixedPrism();
         // A side quad touches the bottom fan of triangles.
         for (QorNepFace* face : qortest::Faces(oMesh.get())) {
           if (face->GetNbEdges() != 4) continue;
           for (int side = 1; side <= 4; ++side)
             if (face->GetAdjacentFace(side) && face->GetAdjacentFace(side)->GetNbEdges() == 3) return face;
         }
         return nullptr;
       },
       1},
      {"a negative level", QorNepDiag::Failed,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeGrid(3, 3);
         return GridFace(oMesh.get(), 1, 1);
       },
       -1},
      {"a level beyond the kernel's", QorNepDiag::Failed,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeGrid(3, 3);
         return GridFace(oMesh.get(), 1, 1);
       },
       13},
      {"a corner at NaN", QorNepDiag::Failed,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeGrid(3, 3);
         const double nan[3] = {std::nan(""), 1.0, 0.0};
         qortest::Vertices(oMesh.get())[5]->SetCoordinates(nan);
         return GridFace(oMesh.get(), 1, 1);
       },
       1},
      {"a vertex far round at infinity", QorNepDiag::Failed,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeGrid(3, 3);
         const double far[3] = {HUGE_VAL, 0.0, 0.0};
         qortest::Vertices(oMesh.get())[0]->SetCoordinates(far);
         return GridFace(oMesh.get(), 1, 1);
       },
       0},
      {"a side of no length", QorNepDiag::DegenerateGeometry,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::MakeGrid(3, 3);
         // Vertex (2, 1) onto (1, 1): the centre's first side collapses.
         const double onto[3] = {1.0, 1.0, 0.0};
         qortest::Vertices(oMesh.get())[6]->SetCoordinates(onto);
         return GridFace(oMesh.get(), 1, 1);
       },
       0},
      {"four corners at one point", QorNepDiag::DegenerateGeometry,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::BuildMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 2, 3}});
         return qortest::Faces(oMesh.get())[0];
       },
       0},
      {"a neighbour turning the other way", QorNepDiag::IncompatibleTopology,
       [](MeshPtr& oMesh) -> QorNepFace* {
         oMesh = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                                    {{0, 1, 4, 3}, {1, 4, 5, 2}});
         return qortest::Faces(oMesh.get())[0];
       },
       2},
  };
  // The merges' and checks' failure lines are not this test's business.
  qortest::TraceCapture traces;
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh;
    QorNepFace* face = c._Prepare(mesh);
    ASSERT_TRUE(mesh);
    const qortest::MeshSnapshot before(mesh.get());
    QorTavLocalMeshCreator creator(face, c._Level);
    EXPECT_EQ(c._Expected, creator.Run());
    EXPECT_EQ(c._Expected, creator.GetDiag());
    EXPECT_EQ(nullptr, creator.GetMesh());
    EXPECT_TRUE(before == qortest::MeshSnapshot(mesh.get()));
  }
}

// Before a run there are no lines; the caller owns the copy it is handed.
TEST(LocalMeshCreator, NoCutsBeforeRun) {
  MeshPtr grid = qortest::MakeGrid(3, 3);
  QorTavLocalMeshCreator creator(GridFace(grid.get(), 1, 1), 2);
  EXPECT_TRUE(CutsOf(creator).empty());
  EXPECT_EQ(nullptr, creator.GetMesh());
  EXPECT_EQ(QorNepDiag::Success, creator.GetDiag());
}

// The creator holds no reference of its own on the input mesh, and hands
// the caller the only reference of the local mesh: the caller's release
// destroys it. A second run builds a new mesh and leaves the one handed out
// alone; results never handed out are released by the creator (the leak
// sanitizer would see them otherwise).
TEST(LocalMeshCreator, MeshesEndWithTheirLastHolder) {
  qortest::TraceCapture traces;
  std::unique_ptr<QorNepAttributesId, IdRelease> id(new QorNepAttributesId("LocalMeshCreatorTestMark"));
  bool inputAlive = false, firstAlive = false, secondAlive = false;
  QorNepMesh* input = qortest::MakeGrid(3, 3).release();
  Mark(input, id.get(), &inputAlive);
  QorNepFace* centre = GridFace(input, 1, 1);
  {
    QorTavLocalMeshCreator creator(centre, 1);
    ASSERT_EQ(QorNepDiag::Success, creator.Run());
    QorNepMesh* first = creator.GetMesh();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, creator.GetMesh());
    Mark(first, id.get(), &firstAlive);

    ASSERT_EQ(QorNepDiag::Success, creator.Run());
    QorNepMesh* second = creator.GetMesh();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    Mark(second, id.get(), &secondAlive);
    EXPECT_TRUE(firstAlive);
    first->Release();
    EXPECT_FALSE(firstAlive);

    // A failed run keeps nothing, and leaves the mesh handed out alone.
    const double nan[3] = {std::nan(""), 0.0, 0.0};
    const Point kept = PointOf(centre->GetVertex(1));
    centre->GetVertex(1)->SetCoordinates(nan);
    EXPECT_EQ(QorNepDiag::Failed, creator.Run());
    EXPECT_EQ(nullptr, creator.GetMesh());
    EXPECT_TRUE(secondAlive);
    centre->GetVertex(1)->SetCoordinates(kept.data());
    second->Release();
    EXPECT_FALSE(secondAlive);

    // Results the caller never takes.
    ASSERT_EQ(QorNepDiag::Success, creator.Run());
    ASSERT_EQ(QorNepDiag::Success, creator.Run());
  }
  EXPECT_TRUE(inputAlive);
  input->Release();
  EXPECT_FALSE(inputAlive);
}

// With little memory a run over many lines fails with a diagnostic, never an
// exception, and the input stays whole.
TEST(LocalMeshCreator, LittleMemoryFailsCleanly) {
  if (qortest::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  MeshPtr grid = qortest::MakeGrid(3, 3);
  std::vector<double> cuts;
  for (int k = 1; k < 240; ++k) cuts.push_back(0.002 * k);
  QorNepFace* centre = GridFace(grid.get(), 1, 1);
  ASSERT_EQ(QorNepDiag::Success, centre->SetLocalCuts(static_cast<int>(cuts.size()), cuts.data(), 0, nullptr));
  const qortest::MeshSnapshot before(grid.get());
  const qortest::LimitedRun run = qortest::RunWithMemoryLimit(48u << 20, [&]() {
    QorTavLocalMeshCreator creator(centre, 1);
    const QorNepDiag diag = creator.Run();
    if (diag != QorNepDiag::NullObject && diag != QorNepDiag::Failed) return 1;
    if (creator.GetMesh()) return 2;
    if (!(before == qortest::MeshSnapshot(grid.get()))) return 3;
    return 0;
  });
  EXPECT_EQ("", run.What());
}
