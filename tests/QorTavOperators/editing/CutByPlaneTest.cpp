// The cut by a plane: the faces the plane crosses are split along it, then
// one side may be removed. Positions are checked against intersection
// points worked out here from the mesh before the cut.
#include "QorMathPlane.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavCutByPlaneOperator.h"
#include "QorTavMeshFunctions.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"
#include "QorTestPolygons.h"
#include "QorTestSnapshot.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using CutPtr = std::unique_ptr<QorTavCutByPlaneOperator>;
using Option = QorTavCutByPlaneOperator::QorTavCutByPlaneOptions;

const double kBand = 0.001;

struct Plane {
  Point _Origin;
  Point _Normal;  // unit
  double D(const double* iP) const {
    return _Normal[0] * (iP[0] - _Origin[0]) + _Normal[1] * (iP[1] - _Origin[1]) + _Normal[2] * (iP[2] - _Origin[2]);
  }
  QorMathPlane Make() const {
    return QorMathPlane(QorMathPoint(_Origin.data()), QorMathVector(_Normal.data()));
  }
};

int Side(const Plane& iPlane, const double* iP) {
  const double d = iPlane.D(iP);
  return d > kBand ? 1 : (d < -kBand ? -1 : 0);
}

QorNepDiag RunCut(QorNepMesh* iMesh, const Plane& iPlane, Option iOption, QorTavMeshTopoModifOperator* iEditor) {
  CutPtr cut(QorTavCreateCutByPlaneOperator(iMesh, iPlane.Make(), iOption, iEditor));
  if (!cut) return QorNepDiag::NullObject;
  return cut->Run();
}

// What the mesh was before the cut, and where the plane must cut its edges.
struct BeforeCut {
  std::set<unsigned int> _Tags;
  std::vector<Point> _Crossings;  // one point per edge with ends strictly on both sides
  int _CutFaces = 0;

  BeforeCut(const QorNepMesh* iMesh, const Plane& iPlane) {
    for (const QorNepVertex* v : Vertices(iMesh)) _Tags.insert(v->GetTag());
    for (const QorNepEdge* e : Edges(iMesh)) {
      const double* a = e->GetStartVertex()->GetCoordinates();
      const double* b = e->GetEndVertex()->GetCoordinates();
      if (Side(iPlane, a) * Side(iPlane, b) >= 0) continue;
      // d is affine along the edge: it vanishes at t = d(a) / (d(a) - d(b)).
      const double da = iPlane.D(a), db = iPlane.D(b);
      const double t = da / (da - db);
      _Crossings.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
    }
    for (const QorNepFace* f : Faces(iMesh)) {
      bool below = false, above = false;
      for (int k = 1; k <= f->GetNbEdges(); ++k) {
        const int side = Side(iPlane, f->GetVertex(k)->GetCoordinates());
        below = below || side < 0;
        above = above || side > 0;
      }
      if (below && above) ++_CutFaces;
    }
  }
  bool IsOld(const QorNepVertex* iVertex) const { return _Tags.count(iVertex->GetTag()) != 0; }
};

// Every new vertex lies on the plane, at one of the crossings, and each
// crossing got one; every new edge is half of a crossed edge (one end new
// on the plane, the other old and off it) or a chord joining two vertices
// on the plane; no face keeps corners on both sides; a removed side leaves
// no face whose centre is on it.
void ExpectSoundCut(const QorNepMesh* iMesh, const Plane& iPlane, const BeforeCut& iBefore, Option iOption,
                    bool iClosed) {
  int newVertices = 0;
  for (const QorNepVertex* v : Vertices(iMesh)) {
    if (iBefore.IsOld(v)) continue;
    ++newVertices;
    const double* p = v->GetCoordinates();
    EXPECT_LE(std::fabs(iPlane.D(p)), 1e-12);
    bool atCrossing = false;
    for (const Point& c : iBefore._Crossings) atCrossing = atCrossing || SamePoint({p[0], p[1], p[2]}, c, 1e-12);
    EXPECT_TRUE(atCrossing);
  }
  EXPECT_EQ(static_cast<int>(iBefore._Crossings.size()), newVertices);

  for (const QorNepEdge* e : Edges(iMesh)) {
    const QorNepVertex* a = e->GetStartVertex();
    const QorNepVertex* b = e->GetEndVertex();
    if (iBefore.IsOld(a) && iBefore.IsOld(b)) {
      // An old edge, or a chord between two old corners on the plane.
      if (Side(iPlane, a->GetCoordinates()) * Side(iPlane, b->GetCoordinates()) < 0) ADD_FAILURE() << "crossed edge left";
      continue;
    }
    const QorNepVertex* old = iBefore.IsOld(a) ? a : (iBefore.IsOld(b) ? b : nullptr);
    if (old) {
      const QorNepVertex* fresh = old == a ? b : a;
      const bool half = std::fabs(iPlane.D(old->GetCoordinates())) > kBand;
      const bool chord = std::fabs(iPlane.D(old->GetCoordinates())) <= kBand;
      EXPECT_TRUE(half || chord);
      EXPECT_LE(std::fabs(iPlane.D(fresh->GetCoordinates())), 1e-12);
    } else {
      EXPECT_LE(std::fabs(iPlane.D(a->GetCoordinates())), 1e-12);
      EXPECT_LE(std::fabs(iPlane.D(b->GetCoordinates())), 1e-12);
    }
  }

  for (QorNepFace* f : Faces(iMesh)) {
    bool below = false, above = false;
    for (int k = 1; k <= f->GetNbEdges(); ++k) {
      const int side = Side(iPlane, f->GetVertex(k)->GetCoordinates());
      below = below || side < 0;
      above = above || side > 0;
    }
    EXPECT_FALSE(below && above);
    const double centre = iPlane.D(CenterFace(f).GetCoord());
    if (iOption == QorTavCutByPlaneOperator::RemoveNegativeSide) {
      EXPECT_GE(centre, -kBand);
    }
    if (iOption == QorTavCutByPlaneOperator::RemovePositiveSide) {
      EXPECT_LE(centre, kBand);
    }
  }
  // A closed mesh opened by the removal of one side has its borders on the
  // plane only.
  if (iClosed && iOption != QorTavCutByPlaneOperator::KeepAllFaces) {
    for (const QorNepEdge* e : Edges(iMesh)) {
      if (e->GetSecondFace()) continue;
      EXPECT_LE(std::fabs(iPlane.D(e->GetStartVertex()->GetCoordinates())), kBand);
      EXPECT_LE(std::fabs(iPlane.D(e->GetEndVertex()->GetCoordinates())), kBand);
    }
  }
}

struct CutCase {
  std::string _Name;
  std::function<MeshPtr()> _Mesh;
  bool _Closed;
  Plane _Plane;
  Option _Option;
  QorNepDiag _Expected;
  int _Vertices, _Edges, _Faces, _Euler;  // worked out by hand
};

const double kRoot2 = std::sqrt(0.5);

std::vector<CutCase> CutCases() {
  const Option keep = QorTavCutByPlaneOperator::KeepAllFaces;
  const Option negative = QorTavCutByPlaneOperator::RemoveNegativeSide;
  const Option positive = QorTavCutByPlaneOperator::RemovePositiveSide;
  auto grid4 = [] { return MakeGrid(4, 4); };
  auto grid2 = [] { return MakeGrid(2, 2); };
  auto cube = [] { return MakeCube(); };
  auto torus = [] { return MakeTorus(8, 6); };
  const Plane middle{{1.5, 0, 0}, {1, 0, 0}};
  const Plane level{{0, 0, 0.3}, {0, 0, 1}};
  const Plane slice{{0.1, 0, 0}, {1, 0, 0}};
  const Plane diagonal{{1, 1, 0}, {kRoot2, kRoot2, 0}};
  const Plane alongEdges{{1, 0, 0}, {1, 0, 0}};
  const Plane onTop{{0, 0, 1}, {0, 0, 1}};
  const Plane away{{0, 0, 5}, {0, 0, 1}};
  return {
      // A 4 x 4 grid cut through the middle of its second column: five
      // horizontal edges split, four chords.
      {"grid through the middle", grid4, false, middle, keep, QorNepDiag::Success, 30, 49, 20, 1},
      {"grid, negative side removed", grid4, false, middle, negative, QorNepDiag::Success, 20, 31, 12, 1},
      {"grid, positive side removed", grid4, false, middle, positive, QorNepDiag::Success, 15, 22, 8, 1},
      // The cube at z = 0.3: four vertical edges split, four chords round it.
      {"cube through the middle", cube, true, level, keep, QorNepDiag::Success, 12, 20, 10, 2},
      {"cube, upper side removed", cube, true, level, positive, QorNepDiag::Success, 8, 12, 5, 1},
      {"cube, lower side removed", cube, true, level, negative, QorNepDiag::Success, 8, 12, 5, 1},
      // A torus of 8 x 6 quads sliced near its axis: two rings of 6 faces.
      {"torus through the middle", torus, true, slice, keep, QorNepDiag::Success, 60, 120, 60, 0},
      {"torus, negative side removed", torus, true, slice, negative, QorNepDiag::Success, 30, 54, 24, 0},
      {"torus, positive side removed", torus, true, slice, positive, QorNepDiag::Success, 42, 78, 36, 0},
      // Through three vertices of a 2 x 2 grid: two quads cut along their
      // diagonals.
      {"grid through vertices", grid2, false, diagonal, keep, QorNepDiag::Success, 9, 14, 6, 1},
      {"grid through vertices, positive side removed", grid2, false, diagonal, positive, QorNepDiag::Success, 6, 8,
       3, 1},
      // Along the middle line of edges of a 2 x 2 grid: nothing to cut.
      {"grid along edges", grid2, false, alongEdges, keep, QorNepDiag::InvalidCount, 9, 12, 4, 1},
      {"grid along edges, negative side removed", grid2, false, alongEdges, negative, QorNepDiag::Success, 6, 7, 2,
       1},
      {"grid along edges, positive side removed", grid2, false, alongEdges, positive, QorNepDiag::Success, 6, 7, 2,
       1},
      // In the plane of the cube's top: the top is on neither side.
      {"cube through its top face", cube, true, onTop, keep, QorNepDiag::InvalidCount, 8, 12, 6, 2},
      {"cube through its top face, lower side removed", cube, true, onTop, negative, QorNepDiag::Success, 4, 4, 1, 1},
      {"cube through its top face, upper side removed", cube, true, onTop, positive, QorNepDiag::Success, 8, 12, 6,
       2},
      // A plane that misses the cube.
      {"plane missing the cube", cube, true, away, keep, QorNepDiag::InvalidCount, 8, 12, 6, 2},
      {"plane missing the cube, lower side removed", cube, false, away, negative, QorNepDiag::Success, 0, 0, 0, 0},
      {"plane missing the cube, upper side removed", cube, true, away, positive, QorNepDiag::Success, 8, 12, 6, 2},
      // Single faces.
      {"quad through two opposite sides", [] { return MakeGrid(1, 1); }, false, {{0.5, 0, 0}, {1, 0, 0}}, keep,
       QorNepDiag::Success, 6, 7, 2, 1},
      {"quad through two corners", [] { return MakeGrid(1, 1); }, false, {{0, 0, 0}, {kRoot2, -kRoot2, 0}}, keep,
       QorNepDiag::Success, 4, 5, 2, 1},
      {"triangle through a corner and a side", [] { return MakePolygon(3); }, false, {{0, 0, 0}, {0, 1, 0}}, keep,
       QorNepDiag::Success, 4, 5, 2, 1},
      {"hexagon through two sides", [] { return MakePolygon(6); }, false, {{0.2, 0, 0}, {1, 0, 0}}, keep,
       QorNepDiag::Success, 8, 9, 2, 1},
      {"prism over a pentagon through every side", [] { return MakePrism(5); }, true, {{0, 0, 0.5}, {0, 0, 1}}, keep,
       QorNepDiag::Success, 15, 25, 12, 2},
  };
}

TEST(CutByPlane, CutsAlongThePlaneAndRemovesTheAskedSide) {
  for (const CutCase& c : CutCases()) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Mesh();
    EditorPtr editor = MakeEditor(mesh.get());
    const BeforeCut before(mesh.get(), c._Plane);
    const MeshSnapshot snapshot = TakeSnapshot(mesh.get());
    TraceCapture traces;
    EXPECT_EQ(c._Expected, RunCut(mesh.get(), c._Plane, c._Option, editor.get()));
    EXPECT_EQ(c._Vertices, mesh->GetNbVertices());
    EXPECT_EQ(c._Edges, mesh->GetNbEdges());
    EXPECT_EQ(c._Faces, mesh->GetNbFaces());
    EXPECT_EQ("", CheckMesh(mesh.get(), &c._Euler));
    if (c._Expected != QorNepDiag::Success) {
      EXPECT_TRUE(snapshot == TakeSnapshot(mesh.get()));
      EXPECT_EQ("@@@@ Erreur: le plan n'intersecte aucune face du mesh\n"
                "@@@@ Erreur dans QorTavCutByPlaneOperatorImpl::FindAllFacesToCut(...), Diag = " +
                    std::string(ToString(c._Expected)) + "\n",
                traces.Modeler());
      continue;
    }
    if (mesh->GetNbFaces() > 0) {
      EXPECT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
    }
    ExpectSoundCut(mesh.get(), c._Plane, before, c._Option, c._Closed);
    EXPECT_TRUE(traces.Modeler().empty());
  }
}

TEST(CutByPlane, NeighboursShareTheVertexOnTheirCommonEdge) {
  // Each crossed edge is split once whatever the order in which its faces
  // are cut: the grid's faces are listed from bottom to top, a cut from the
  // top would meet the same vertices.
  for (const Plane plane : {Plane{{1.5, 0, 0}, {1, 0, 0}}, Plane{{0, 2.5, 0}, {0, 1, 0}}}) {
    MeshPtr mesh = MakeGrid(4, 4);
    EditorPtr editor = MakeEditor(mesh.get());
    const BeforeCut before(mesh.get(), plane);
    ASSERT_EQ(QorNepDiag::Success, RunCut(mesh.get(), plane, QorTavCutByPlaneOperator::KeepAllFaces, editor.get()));
    EXPECT_EQ(25 + 5, mesh->GetNbVertices());
    // Every vertex on the plane has the two halves of its edge and the
    // chords on each side (one at the grid's border).
    for (const QorNepVertex* v : Vertices(mesh.get()))
      if (!before.IsOld(v)) {
        EXPECT_GE(v->GetNbEdges(), 3);
      }
  }
}

TEST(CutByPlane, ACornerThatOnlyTouchesThePlaneIsNoPlaceToCut) {
  // A dart: corner A lies within the band but between two corners on the
  // positive side; C is on the negative side. The triangle N beside side
  // B-C comes first in the mesh, so B-C is split before the dart is cut,
  // and the dart then holds two corners in the band: A, which only touches
  // the plane, and the new vertex on B-C, through which the plane passes.
  MeshPtr mesh = BuildMesh({{0.0005, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {1, -1, 0}, {0.5, 2, 0}},
                           {{2, 1, 4}, {0, 1, 2, 3}});
  EditorPtr editor = MakeEditor(mesh.get());
  const Plane plane{{0, 0, 0}, {1, 0, 0}};
  const BeforeCut before(mesh.get(), plane);
  ASSERT_EQ(QorNepDiag::Success, RunCut(mesh.get(), plane, QorTavCutByPlaneOperator::KeepAllFaces, editor.get()));
  // Three crossed edges (C-B, X-C and C-E), one vertex each, two faces
  // more.
  EXPECT_EQ(8, mesh->GetNbVertices());
  EXPECT_EQ(4, mesh->GetNbFaces());
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectSoundCut(mesh.get(), plane, before, QorTavCutByPlaneOperator::KeepAllFaces, false);
  // A keeps its place in a face of the positive side.
  const QorNepVertex* a = Vertices(mesh.get())[0];
  EXPECT_EQ(2, a->GetNbEdges());
}

// ---------------------------------------------------------------------------
// Refusals

TEST(CutByPlane, RefusalsLeaveTheMeshAsItWas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string _Name;
    std::function<MeshPtr()> _Mesh;
    Point _Origin, _Normal;
    int _Option;
    QorNepDiag _Expected;
  };
  const Case kCases[] = {
      {"option beyond the three", [] { return MakeGrid(2, 2); }, {1.5, 0, 0}, {1, 0, 0}, 3, QorNepDiag::InvalidValue},
      {"negative option", [] { return MakeGrid(2, 2); }, {1.5, 0, 0}, {1, 0, 0}, -1, QorNepDiag::InvalidValue},
      {"origin at NaN", [] { return MakeGrid(2, 2); }, {nan, 0, 0}, {1, 0, 0}, 0, QorNepDiag::InvalidValue},
      {"origin at infinity", [] { return MakeGrid(2, 2); }, {0, inf, 0}, {1, 0, 0}, 2, QorNepDiag::InvalidValue},
      {"a corner at NaN",
       [nan] { return BuildMesh({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {nan, 1, 0}}, {{0, 1, 2, 3}}); }, {1, 0, 0},
       {1, 0, 0}, 0, QorNepDiag::DegenerateGeometry},
      {"a plane crossing nothing", [] { return MakeCube(); }, {0, 0, 3}, {0, 0, 1}, 0, QorNepDiag::InvalidCount},
      // A U-shaped face that the plane y = 1.5 crosses four times, beside a
      // quad it crosses twice: nothing is cut.
      {"a face crossed four times",
       [] {
         return BuildMesh({{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0},
                           {4, 0, 0}, {4, 2, 0}},
                          {{1, 8, 9, 2}, {0, 1, 2, 3, 4, 5, 6, 7}});
       },
       {0, 1.5, 0}, {0, 1, 0}, 0, QorNepDiag::Failed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Mesh();
    EditorPtr editor = MakeEditor(mesh.get());
    const MeshSnapshot snapshot = TakeSnapshot(mesh.get());
    // (A plane never holds a NaN normal: the plane type refuses one.)
    QorMathPlane plane;
    plane.Set(QorMathPoint(c._Origin.data()), QorMathVector(c._Normal.data()));
    TraceCapture traces;
    CutPtr cut(QorTavCreateCutByPlaneOperator(mesh.get(), plane, static_cast<Option>(c._Option), editor.get()));
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(c._Expected, cut->Run());
    EXPECT_EQ(c._Expected, cut->GetDiag());
    // A failed cut keeps its diagnostic: a second run does no work.
    EXPECT_EQ(c._Expected, cut->Run());
    EXPECT_TRUE(snapshot == TakeSnapshot(mesh.get()));
  }
}

TEST(CutByPlane, FactoryAndLifetime) {
  const QorMathPlane plane(QorMathPoint(0.5, 0, 0), QorMathVector(1, 0, 0));
  EXPECT_EQ(nullptr, QorTavCreateCutByPlaneOperator(nullptr, plane, QorTavCutByPlaneOperator::KeepAllFaces, nullptr));
  MeshPtr mesh = MakeGrid(1, 1);
  EditorPtr editor = MakeEditor(mesh.get());
  const int references = editor->GetNbRef();
  int extra = 0;
  {
    // The plane is a temporary: the cut keeps a copy.
    CutPtr cut(QorTavCreateCutByPlaneOperator(
        mesh.get(), QorMathPlane(QorMathPoint(0.5, 0, 0), QorMathVector(1, 0, 0)),
        QorTavCutByPlaneOperator::KeepAllFaces, editor.get()));
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(references + 1, editor->GetNbRef());
    cut->SetExtraData(&extra);
    EXPECT_EQ(QorNepDiag::Success, cut->Run());
    EXPECT_EQ(2, mesh->GetNbFaces());
    // A successful cut may run again: nothing is left to cut.
    EXPECT_EQ(QorNepDiag::InvalidCount, cut->Run());
    EXPECT_EQ(2, mesh->GetNbFaces());
  }
  EXPECT_EQ(references, editor->GetNbRef());
  // Without a mesh-editing object the cut makes its own.
  CutPtr cut(QorTavCreateCutByPlaneOperator(mesh.get(), QorMathPlane(QorMathPoint(0.25, 0, 0), QorMathVector(1, 0, 0)),
                                            QorTavCutByPlaneOperator::RemovePositiveSide, nullptr));
  ASSERT_NE(nullptr, cut);
  EXPECT_EQ(QorNepDiag::Success, cut->Run());
  EXPECT_EQ(1, mesh->GetNbFaces());
  EXPECT_EQ("", CheckMesh(mesh.get()));
}

}  // namespace

// A fan of n triangles round O on the plane z = 0, its rim going up and
// down in turn: every triangle is cut by a chord through O, which gains one
// edge per triangle. Keeping every face, O ends with 2n edges; with the
// lower side removed, with the n/2 spokes up and the n chords. At 18 (the
// mesh check's limit) the cut answers 42: before anything changes when every
// face is kept, after the cut and the removal otherwise.
TEST(CutByPlane, ChordsThroughACornerStopAtTheValenceLimit) {
  struct Case {
    int _N;
    Option _Option;
    QorNepDiag _Expected;
    int _Valence;  // of O after a success
  };
  const Case cases[] = {{8, QorTavCutByPlaneOperator::KeepAllFaces, QorNepDiag::Success, 16},
                        {10, QorTavCutByPlaneOperator::KeepAllFaces, QorNepDiag::ValenceTooHigh, 0},
                        {10, QorTavCutByPlaneOperator::RemoveNegativeSide, QorNepDiag::Success, 15},
                        {12, QorTavCutByPlaneOperator::RemoveNegativeSide, QorNepDiag::ValenceTooHigh, 0}};
  const Plane plane = {{0, 0, 0}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c._N) + " triangles, option " + std::to_string(c._Option));
    std::vector<Point> points = {{0, 0, 0}};
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < c._N; ++k) {
      const double angle = 2.0 * M_PI * k / c._N;
      points.push_back({std::cos(angle), std::sin(angle), k % 2 == 0 ? 1.0 : -1.0});
      faces.push_back({0, 1 + k, 1 + (k + 1) % c._N});
    }
    MeshPtr mesh = BuildMesh(points, faces);
    ASSERT_TRUE(mesh);
    EditorPtr editor = MakeEditor(mesh.get());
    const MeshSnapshot before = TakeSnapshot(mesh.get());
    EXPECT_EQ(c._Expected, RunCut(mesh.get(), plane, c._Option, editor.get()));
    QorNepVertex* centre = VertexNear(mesh.get(), {0, 0, 0});
    ASSERT_NE(nullptr, centre);
    // With the lower side gone, the spikes above meet at O alone: pieces
    // that touch at a vertex.
    const QorNepDiag sound =
        c._Option == QorTavCutByPlaneOperator::KeepAllFaces ? QorNepDiag::Success : QorNepDiag::NotConnected;
    if (c._Expected == QorNepDiag::Success) {
      EXPECT_EQ(c._Valence, centre->GetNbEdges());
      EXPECT_EQ(sound, mesh->Verification());
    } else if (c._Option == QorTavCutByPlaneOperator::KeepAllFaces) {
      EXPECT_TRUE(before == TakeSnapshot(mesh.get()));
    } else {
      EXPECT_EQ(sound, mesh->Verification());
      EXPECT_EQ(c._N / 2 + c._N, centre->GetNbEdges());
    }
  }
}
