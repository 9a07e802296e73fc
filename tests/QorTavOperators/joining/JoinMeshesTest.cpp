// The join-meshes operator: a strip of quads (two rows with the middle
// vertices) between two closed loops or two open chains of border edges, on
// one mesh or with the second mesh copied in, or the two merged edge by
// edge.
#include "JoiningTestSupport.h"
#include "QorTavJoinMeshesOperator.h"
#include "QorTavJoinMeshesParameter.h"
#include "QorTavMeshFunctions.h"
#include "QorTestTraces.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace qortest;
using namespace joiningtest;

namespace {

using JoinPtr = std::unique_ptr<QorTavJoinMeshesOperator>;

// A boundary a refusal case lays down before the mesh is pictured.
QorListPtrQorNepEdge gPrepared;

const double kPi = std::acos(-1.0);

// A tube of iN quads round the z axis between the given heights.
Soup Tube(int iN, double iZ0, double iZ1, double iPhase = 0.0, bool iFlip = false) {
  Soup soup;
  AddTube(soup, iN, 1.0, {iZ0, iZ1}, iPhase, iFlip);
  return soup;
}

// Two tubes of iN quads on one mesh, z in [0, 1] and [iZ, iZ + 1].
MeshPtr TwoTubes(int iN, double iZ, double iPhase = 0.0) {
  int offset = 0;
  return Build(Together(Tube(iN, 0.0, 1.0), Tube(iN, iZ, iZ + 1.0, iPhase), offset));
}

// The rim of a tube of iN quads at height iZ (radius 1, angle iPhase +
// 2 pi k / iN), in the order of the points round it.
QorListPtrQorNepEdge Rim(const QorNepMesh* iMesh, int iN, double iZ, double iPhase = 0.0) {
  std::vector<Point> points;
  for (int k = 0; k <= iN; ++k) {
    const double a = iPhase + 2 * kPi * k / iN;
    points.push_back({std::cos(a), std::sin(a), iZ});
  }
  return EdgesAlong(iMesh, points);
}

// A grid of iN x 1 unit quads over x in [0, iN], y in [iY, iY + 1].
Soup Strip(int iN, double iY) {
  Soup soup;
  AddGrid(soup, {0, iY, 0}, {1, 0, 0}, {0, 1, 0}, iN, 1);
  return soup;
}

// The edges along y = iY from x = 0 to x = iN.
QorListPtrQorNepEdge Row(const QorNepMesh* iMesh, int iN, double iY) {
  std::vector<Point> points;
  for (int k = 0; k <= iN; ++k) points.push_back({double(k), iY, 0});
  return EdgesAlong(iMesh, points);
}

QorNepDiag RunClosed(QorNepMesh* iMesh, QorListPtrQorNepEdge& iLoop1, QorListPtrQorNepEdge& iLoop2,
                     const std::function<void(QorTavJoinMeshesOperator&)>& iOptions = nullptr,
                     QorNepMesh* iMesh2 = nullptr) {
  JoinPtr op(QorTavCreateJoinMeshesOperator(iMesh, nullptr));
  if (!op) return QorNepDiag::NullObject;
  if (iOptions) iOptions(*op);
  const QorNepDiag set = iMesh2 ? op->SetBoundaries(iLoop1, iMesh2, iLoop2) : op->SetBoundaries(iLoop1, iLoop2);
  if (set != QorNepDiag::Success) return set;
  return op->Run();
}

QorNepDiag RunOpen(QorNepMesh* iMesh, QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                   QorNepVertex* iStart2, QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2,
                   QorNepMesh* iMesh2 = nullptr) {
  JoinPtr op(QorTavCreateJoinMeshesOperator(iMesh, nullptr));
  if (!op) return QorNepDiag::NullObject;
  const QorNepDiag set = iMesh2 ? op->SetBoundaries(iStart1, iChain1, iEnd1, iMesh2, iStart2, iChain2, iEnd2)
                                : op->SetBoundaries(iStart1, iChain1, iEnd1, iStart2, iChain2, iEnd2);
  if (set != QorNepDiag::Success) return set;
  return op->Run();
}

// Every quad between the two rims at heights iZ0 and iZ1 stands straight:
// face k has the corners at angles k and k + 1 on both rims.
void ExpectStraightStrip(const QorNepMesh* iMesh, int iN, double iZ0, double iZ1) {
  for (int k = 0; k < iN; ++k) {
    const double a = 2 * kPi * k / iN, b = 2 * kPi * (k + 1) / iN;
    EXPECT_NE(nullptr, FaceOnPoints(iMesh, {{std::cos(a), std::sin(a), iZ0},
                                            {std::cos(b), std::sin(b), iZ0},
                                            {std::cos(b), std::sin(b), iZ1},
                                            {std::cos(a), std::sin(a), iZ1}}))
        << "quad " << k;
  }
}

}  // namespace

// Loops of 4 and 4 edges facing each other across a gap: the second loop
// carried onto the first is the first, so the strip pairs the edges above
// each other: 4 rungs and 4 upright quads; the tube of three rows that
// results has Euler characteristic 0. With the middle vertices: 4 vertices
// at mid-height, 4 middle edges and 8 quads.
TEST(JoinMeshes, ClosedLoopsFacingAcrossAGap) {
  struct Case {
    const char* _What;
    bool _Insert;
    int _V, _E, _F;
  };
  // Two tubes: 16 vertices, 24 edges, 8 faces.
  const Case cases[] = {{"one row", false, 16, 28, 12}, {"with the middle vertices", true, 20, 36, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = TwoTubes(4, 2.0);
    QorListPtrQorNepEdge loop1 = Rim(mesh.get(), 4, 1.0), loop2 = Rim(mesh.get(), 4, 2.0);
    EXPECT_EQ(QorNepDiag::Success, RunClosed(mesh.get(), loop1, loop2, [&](QorTavJoinMeshesOperator& op) {
                if (c._Insert) op.SetInsertVerticesMode();
              }));
    ExpectCounts(mesh.get(), c._V, c._E, c._F);
    if (c._Insert) {
      ExpectStraightStrip(mesh.get(), 4, 1.0, 1.5);
      ExpectStraightStrip(mesh.get(), 4, 1.5, 2.0);
    } else {
      ExpectStraightStrip(mesh.get(), 4, 1.0, 2.0);
    }
    const int euler = 0;
    EXPECT_EQ("", Soundness(mesh.get(), &euler));
  }
}

// Join mode: the second tube lies on another mesh, which is copied in and
// left as it was; a second mesh facing inwards is turned over first.
TEST(JoinMeshes, SecondMeshIsCopiedIn) {
  for (const bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "second mesh facing inwards" : "both facing outwards");
    MeshPtr mesh = Build(Tube(6, 0.0, 1.0));
    MeshPtr second = Build(Tube(6, 2.5, 3.5, 0.0, flipped));
    const MeshSnapshot secondBefore(second.get());
    QorListPtrQorNepEdge loop1 = Rim(mesh.get(), 6, 1.0), loop2 = Rim(second.get(), 6, 2.5);
    EXPECT_EQ(QorNepDiag::Success, RunClosed(mesh.get(), loop1, loop2, nullptr, second.get()));
    ExpectCounts(mesh.get(), 24, 36 + 6, 12 + 6);
    ExpectStraightStrip(mesh.get(), 6, 1.0, 2.5);
    const int euler = 0;
    EXPECT_EQ("", Soundness(mesh.get(), &euler));
    EXPECT_EQ(secondBefore, MeshSnapshot(second.get()));
  }
}

// Loops whose edges lie 45 degrees apart once carried over: no pair within
// 20 degrees of parallel, so the message is written and the closest pair
// starts the strip, which still closes round the tube.
TEST(JoinMeshes, FallbackToTheClosestPair) {
  MeshPtr mesh = TwoTubes(4, 2.0, kPi / 4);
  QorListPtrQorNepEdge loop1 = Rim(mesh.get(), 4, 1.0), loop2 = Rim(mesh.get(), 4, 2.0, kPi / 4);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Success, RunClosed(mesh.get(), loop1, loop2));
  EXPECT_NE(std::string::npos, traces.Modeler().find("/!\\ Crit\xE8re de parral\xE9lisme non v\xE9rifi\xE9, "
                                                     "utilisation du crit\xE8re de distance uniquement\n"));
  ExpectCounts(mesh.get(), 16, 28, 12);
  const int euler = 0;
  EXPECT_EQ("", Soundness(mesh.get(), &euler));
}

// The just-merge mode zips two loops that lie on top of each other: no
// face, four edge merges, one tube of two rows.
TEST(JoinMeshes, JustMergeZipsTheLoops) {
  MeshPtr mesh = TwoTubes(4, 1.0);
  QorListPtrQorNepEdge loop1 = Rim(mesh.get(), 4, 1.0);
  // The second tube's bottom rim: the edges at z = 1 whose face lies above,
  // in order of angle.
  std::vector<std::pair<double, QorNepEdge*>> rim;
  for (QorNepEdge* edge : Edges(mesh.get())) {
    const double* p = edge->GetStartVertex()->GetCoordinates();
    const double* q = edge->GetEndVertex()->GetCoordinates();
    if (p[2] != 1.0 || q[2] != 1.0 || CenterFace(edge->GetFirstFace()).Z() < 1.0) continue;
    rim.push_back({std::atan2(p[1] + q[1], p[0] + q[0]), edge});
  }
  std::sort(rim.begin(), rim.end());
  QorListPtrQorNepEdge loop2;
  for (const auto& entry : rim) loop2.Append(entry.second);
  ASSERT_EQ(4, loop2.Size());
  EXPECT_EQ(QorNepDiag::Success,
            RunClosed(mesh.get(), loop1, loop2, [](QorTavJoinMeshesOperator& op) { op.SetJustMergeWhenSymmetric(0.5); }));
  ExpectCounts(mesh.get(), 12, 20, 8);
  const int euler = 0;
  EXPECT_EQ("", Soundness(mesh.get(), &euler));
}

// Open chains of 3 edges facing each other: 4 rungs and 3 quads; the first
// rung joins chain 1's start to its partner, the start of the chain that
// runs the same way.
TEST(JoinMeshes, OpenChainsOfEqualCounts) {
  for (const bool reversedSecond : {false, true}) {
    SCOPED_TRACE(reversedSecond ? "second chain given from its far end" : "both chains from x = 0");
    int offset = 0;
    MeshPtr mesh = Build(Together(Strip(3, 0.0), Strip(3, 2.0), offset));
    QorListPtrQorNepEdge chain1 = Row(mesh.get(), 3, 1.0), chain2 = Row(mesh.get(), 3, 2.0);
    QorNepVertex* s2 = VertexNear(mesh.get(), {0, 2, 0});
    QorNepVertex* e2 = VertexNear(mesh.get(), {3, 2, 0});
    if (reversedSecond) {
      QorListPtrQorNepEdge back;
      for (int i = chain2.Size(); i >= 1; --i) back.Append(chain2[i]);
      chain2 = back;
      std::swap(s2, e2);
    }
    EXPECT_EQ(QorNepDiag::Success, RunOpen(mesh.get(), VertexNear(mesh.get(), {0, 1, 0}), chain1,
                                           VertexNear(mesh.get(), {3, 1, 0}), s2, chain2, e2));
    ExpectCounts(mesh.get(), 16, 24, 9);
    for (int k = 0; k < 3; ++k)
      EXPECT_NE(nullptr, FaceOnPoints(mesh.get(), {{double(k), 1, 0}, {k + 1.0, 1, 0}, {k + 1.0, 2, 0}, {double(k), 2, 0}}));
    const int euler = 1;
    EXPECT_EQ("", Soundness(mesh.get(), &euler));
  }
}

// Open chains of 3 and 5 edges: the shorter chain is bridged whole, its
// edges facing the first three edges of the longer one's list, which runs
// from the partner of chain 1's end (5, 2) back: a skewed strip of 3 quads
// whose first rung joins (0, 1) to (2, 2).
TEST(JoinMeshes, OpenChainsOfUnequalCountsAreBridgedAsFarAsTheShorterGoes) {
  int offset = 0;
  MeshPtr mesh = Build(Together(Strip(3, 0.0), Strip(5, 2.0), offset));
  QorListPtrQorNepEdge chain1 = Row(mesh.get(), 3, 1.0), chain2 = Row(mesh.get(), 5, 2.0);
  const int v = mesh->GetNbVertices(), e = mesh->GetNbEdges(), f = mesh->GetNbFaces();
  EXPECT_EQ(QorNepDiag::Success,
            RunOpen(mesh.get(), VertexNear(mesh.get(), {0, 1, 0}), chain1, VertexNear(mesh.get(), {3, 1, 0}),
                    VertexNear(mesh.get(), {0, 2, 0}), chain2, VertexNear(mesh.get(), {5, 2, 0})));
  ExpectCounts(mesh.get(), v, e + 4, f + 3);
  EXPECT_NE(nullptr, EdgeNear(mesh.get(), {0, 1, 0}, {2, 2, 0}));
  EXPECT_NE(nullptr, EdgeNear(mesh.get(), {3, 1, 0}, {5, 2, 0}));
  EXPECT_NE(nullptr, FaceOnPoints(mesh.get(), {{0, 1, 0}, {1, 1, 0}, {3, 2, 0}, {2, 2, 0}}));
  const int euler = 1;
  EXPECT_EQ("", Soundness(mesh.get(), &euler));
}

// Junction weights: SetWeightOnBoundaries(-30) gives the boundary edges of
// the strip sharpness 30 without the smoothing flag; 0 turns the weights
// off; SetSharpnessOnJunctions gives 100 with it.
TEST(JoinMeshes, JunctionWeights) {
  struct Case {
    const char* _What;
    std::function<void(QorTavJoinMeshesOperator&)> _Options;
    short _Sharpness;
    unsigned char _Smoothing;
  };
  const Case cases[] = {
      {"-30", [](QorTavJoinMeshesOperator& op) { op.SetWeightOnBoundaries(-30); }, 30, 0},
      {"30 then 0", [](QorTavJoinMeshesOperator& op) {
         op.SetWeightOnBoundaries(30);
         op.SetWeightOnBoundaries(0);
       },
       0, 1},
      {"junction sharpness", [](QorTavJoinMeshesOperator& op) { op.SetSharpnessOnJunctions(); }, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = TwoTubes(4, 2.0);
    QorListPtrQorNepEdge loop1 = Rim(mesh.get(), 4, 1.0), loop2 = Rim(mesh.get(), 4, 2.0);
    EXPECT_EQ(QorNepDiag::Success, RunClosed(mesh.get(), loop1, loop2, c._Options));
    for (QorListPtrQorNepEdge* loop : {&loop1, &loop2})
      for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(c._Sharpness, (*loop)[i]->GetSharpness());
        EXPECT_EQ(c._Smoothing, (*loop)[i]->GetSmoothing());
      }
  }
}

// An option set before any boundary makes the first parameter; a parameter
// added later keeps its own settings. Joins run in order, each leaving one
// piece: the first joins two tubes of the mesh, the second copies in a
// third tube and joins it on top.
TEST(JoinMeshes, OptionsGoToTheFirstParameter) {
  MeshPtr mesh = TwoTubes(4, 2.0);
  MeshPtr third = Build(Tube(4, 4.0, 5.0));
  QorListPtrQorNepEdge a = Rim(mesh.get(), 4, 1.0), b = Rim(mesh.get(), 4, 2.0);
  QorListPtrQorNepEdge c = Rim(mesh.get(), 4, 3.0), d = Rim(third.get(), 4, 4.0);
  JoinPtr op(QorTavCreateJoinMeshesOperator(mesh.get(), nullptr));
  op->SetInsertVerticesMode();
  EXPECT_EQ(QorNepDiag::Success, op->SetBoundaries(a, b));
  QorTavJoinMeshesParameter* second = new QorTavJoinMeshesParameter(c, third.get(), d);
  op->AddParameter(second);
  second->Release();
  op->AddParameter(nullptr);
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  // Two tubes (16, 24, 8); the first join adds 4 vertices, 12 edges and 8
  // faces; the third tube (8, 12, 4) and its 4 rungs and 4 faces.
  ExpectCounts(mesh.get(), 16 + 4 + 8, 24 + 12 + 12 + 4, 8 + 8 + 4 + 4);
  ExpectStraightStrip(mesh.get(), 4, 1.0, 1.5);
  ExpectStraightStrip(mesh.get(), 4, 3.0, 4.0);
  const int euler = 0;
  EXPECT_EQ("", Soundness(mesh.get(), &euler));
}

// Bad input: the diagnostic, with both meshes unchanged.
TEST(JoinMeshes, RefusalsLeaveTheMeshesUnchanged) {
  EXPECT_EQ(nullptr, QorTavCreateJoinMeshesOperator(nullptr, nullptr));
  struct Case {
    const char* _What;
    std::function<QorNepDiag(QorNepMesh*, QorNepMesh*)> _Run;
    QorNepDiag _Expected;
    // What the case does to the mesh before the run, if anything.
    std::function<void(QorNepMesh*)> _Prepare = nullptr;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"an empty first loop", [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge none, loop2 = Rim(m, 4, 2.0);
         return RunClosed(m, none, loop2);
       },
       QorNepDiag::InvalidListSize},
      {"a loop of one edge", [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge one, loop2 = Rim(m, 4, 2.0);
         one.Append(Rim(m, 4, 1.0)[1]);
         return RunClosed(m, one, loop2);
       },
       QorNepDiag::InvalidListSize},
      {"a null edge", [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge loop1 = Rim(m, 4, 1.0), loop2 = Rim(m, 4, 2.0);
         loop2[3] = nullptr;
         return RunClosed(m, loop1, loop2);
       },
       QorNepDiag::NullInputEdge},
      {"an inner edge", [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge loop1 = Rim(m, 4, 1.0), loop2 = Rim(m, 4, 2.0);
         loop2[1] = EdgeNear(m, {1, 0, 2}, {1, 0, 3});
         return RunClosed(m, loop1, loop2);
       },
       QorNepDiag::EdgeNotFree},
      {"a loop that is not chained", [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge loop1 = Rim(m, 4, 1.0), loop2 = Rim(m, 4, 2.0);
         QorNepEdge* swap = loop1[2];
         loop1[2] = loop1[3];
         loop1[3] = swap;
         return RunClosed(m, loop1, loop2);
       },
       QorNepDiag::Failed},
      {"loops of 4 and 3 edges", [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge loop1 = Rim(m, 4, 1.0), loop2 = Rim(m, 4, 2.0);
         loop2.RemovePosition(4);
         return RunClosed(m, loop1, loop2);
       },
       QorNepDiag::IncompatibleTopology},
      {"a loop 2 on the other mesh in merge mode", [](QorNepMesh* m, QorNepMesh* other) {
         QorListPtrQorNepEdge loop1 = Rim(m, 4, 1.0), loop2 = Rim(other, 4, 2.0);
         return RunClosed(m, loop1, loop2);
       },
       QorNepDiag::CellOfOtherMesh},
      {"join mode without second mesh", [](QorNepMesh* m, QorNepMesh* other) {
         QorListPtrQorNepEdge loop1 = Rim(m, 4, 1.0), loop2 = Rim(other, 4, 2.0);
         JoinPtr op(QorTavCreateJoinMeshesOperator(m, nullptr));
         op->SetBoundaries(loop1, static_cast<QorNepMesh*>(nullptr), loop2);
         return op->Run();
       },
       QorNepDiag::NoMesh},
      {"a coordinate that is not a number",
       [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge loop1 = Rim(m, 4, 1.0);
         return RunClosed(m, loop1, gPrepared);
       },
       QorNepDiag::DegenerateGeometry,
       [nan](QorNepMesh* m) {
         gPrepared = Rim(m, 4, 2.0);
         const double point[3] = {nan, 1, 2};
         VertexNear(m, {0, 1, 2})->SetCoordinates(point);
       }},
      {"a removed edge",
       [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge loop1 = Rim(m, 4, 1.0);
         return RunClosed(m, loop1, gPrepared);
       },
       QorNepDiag::CellOfOtherMesh,
       [](QorNepMesh* m) {
         gPrepared = Rim(m, 4, 2.0);
         QorNepEdge* removed = gPrepared[2];
         m->RemoveEdge(removed);
       }},
      {"a chain end missing", [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge chain1 = Rim(m, 4, 1.0), chain2 = Rim(m, 4, 2.0);
         return RunOpen(m, nullptr, chain1, nullptr, nullptr, chain2, nullptr);
       },
       QorNepDiag::NullVertex},
      {"a chain that does not end at its end vertex", [](QorNepMesh* m, QorNepMesh*) {
         QorListPtrQorNepEdge chain1 = Rim(m, 4, 1.0), chain2 = Rim(m, 4, 2.0);
         chain1.RemovePosition(4);
         chain2.RemovePosition(4);
         QorNepVertex* a = VertexNear(m, {1, 0, 1});
         QorNepVertex* b = VertexNear(m, {1, 0, 2});
         QorNepVertex* wrong = VertexNear(m, {-1, 0, 1});
         return RunOpen(m, a, chain1, wrong, b, chain2, VertexNear(m, {0, -1, 2}));
       },
       QorNepDiag::IncompatibleTopology},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = TwoTubes(4, 2.0);
    MeshPtr other = TwoTubes(4, 2.0);
    if (c._Prepare) c._Prepare(mesh.get());
    const MeshSnapshot before(mesh.get()), otherBefore(other.get());
    EXPECT_EQ(c._Expected, c._Run(mesh.get(), other.get()));
    EXPECT_EQ(before, MeshSnapshot(mesh.get()));
    EXPECT_EQ(otherBefore, MeshSnapshot(other.get()));
  }
}
