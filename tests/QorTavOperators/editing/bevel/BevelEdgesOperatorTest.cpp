// The bevel-edges operator as a host drives it: the factory and setters,
// the refusals (each before the mesh is touched), the vertex types, the
// traces and dumps of a run, and the sharpness and weight options.
#include "BevelTestSupport.h"

#include "QorNepStream.h"
#include "QorTestFans.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qortest;
using namespace beveltest;

namespace {

// The interior edge (1, 2) - (2, 2) of a 4 x 4 grid of unit quads.
QorNepEdge* GridEdge(const QorNepMesh* iMesh, const Vec& iA, const Vec& iB) { return EdgeBetween(iMesh, iA, iB); }

}  // namespace

// The factory refuses a null mesh and makes its own mesh-editing object
// when given none; the limit value is 10 whatever the settings.
TEST(BevelEdgesOperator, FactoryAndLimitValue) {
  EditorPtr editor = MakeEditor(nullptr);
  EXPECT_EQ(nullptr, QorTavCreateBevelEdgesOperator(nullptr, editor.get()));
  MeshPtr grid = MakeGrid(4, 4);
  BevelPtr bevel(QorTavCreateBevelEdgesOperator(grid.get(), nullptr));
  ASSERT_NE(nullptr, bevel);
  double value = 0.0;
  EXPECT_EQ(QorNepDiag::Success, bevel->GetLimitValue(value));
  EXPECT_EQ(10.0, value);
  bevel->SetSharpnessOnNewSideEdges(999, 0, 0);
  bevel->SetBevelShape(2);
  value = 0.0;
  bevel->GetLimitValue(value);
  EXPECT_EQ(10.0, value);
  // Without its own editing object, the operator still bevels.
  bevel->SetEdgesToBevel(ListOf({GridEdge(grid.get(), {1, 2, 0}, {2, 2, 0})}), 0.2, 0);
  TraceCapture quiet;
  EXPECT_EQ(QorNepDiag::Success, bevel->Run());
  EXPECT_EQ(QorNepDiag::AlreadyRun, bevel->Run());
}

// Every refusal comes before any edit: the mesh keeps its cells, tags,
// positions, weights and sharpness, and no bevel record is left on a cell.
TEST(BevelEdgesOperator, RefusalsLeaveTheMeshUnchanged) {
  struct Case {
    const char* _What;
    std::function<MeshPtr()> _Mesh;
    std::function<QorListPtrQorNepEdge(QorNepMesh*)> _Edges;
    Options _Options;
    QorNepDiag _Expected;
  };
  const Vec a = {1, 2, 0}, b = {2, 2, 0};
  auto grid = [] { return MakeGrid(4, 4); };
  auto inner = [a, b](QorNepMesh* iMesh) { return ListOf({GridEdge(iMesh, a, b)}); };
  auto with = [](double iDistance, int iN, int iShape) {
    Options options;
    options._Distance = iDistance;
    options._NbIntermediate = iN;
    options._Shape = iShape;
    return options;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  static MeshPtr other = MakeGrid(4, 4);
  const Case cases[] = {
      {"empty list", grid, [](QorNepMesh*) { return QorListPtrQorNepEdge(); }, Options(), QorNepDiag::InvalidCount},
      {"border edges only", grid,
       [](QorNepMesh* iMesh) {
         return ListOf({GridEdge(iMesh, {0, 0, 0}, {1, 0, 0}), GridEdge(iMesh, {0, 0, 0}, {0, 1, 0})});
       },
       Options(), QorNepDiag::InvalidCount},
      {"null edge", grid,
       [a, b](QorNepMesh* iMesh) {
         QorListPtrQorNepEdge list = ListOf({GridEdge(iMesh, a, b)});
         list.Append(nullptr);
         return list;
       },
       Options(), QorNepDiag::NullEdge},
      {"edge of another mesh", grid, [a, b](QorNepMesh*) { return ListOf({GridEdge(other.get(), a, b)}); }, Options(),
       QorNepDiag::CellOfOtherMesh},
      {"removed edge", grid,
       [](QorNepMesh* iMesh) {
         QorNepEdge* edge = GridEdge(iMesh, {3, 3, 0}, {3, 4, 0});
         QorNepEdge* removed = edge;
         iMesh->RemoveEdge(removed);
         iMesh->Update();
         return ListOf({edge});
       },
       Options(), QorNepDiag::CellOfOtherMesh},
      {"zero distance", grid, inner, with(0.0, 0, 0), QorNepDiag::InvalidValue},
      {"negative distance", grid, inner, with(-0.2, 0, 0), QorNepDiag::InvalidValue},
      {"NaN distance", grid, inner, with(nan, 0, 0), QorNepDiag::InvalidValue},
      {"infinite distance", grid, inner, with(inf, 0, 0), QorNepDiag::InvalidValue},
      {"negative row count", grid, inner, with(0.2, -1, 0), QorNepDiag::InvalidValue},
      {"row count beyond 16 bits", grid, inner, with(0.2, 32766, 0), QorNepDiag::InvalidValue},
      {"shape 3", grid, inner, with(0.2, 1, 3), QorNepDiag::InvalidValue},
      {"shape -1", grid, inner, with(0.2, 0, -1), QorNepDiag::InvalidValue},
      {"two bevelled edges at a border vertex", [] { return MakeHalfWheel(3); },
       [](QorNepMesh* iMesh) {
         const double h = std::sqrt(3.0) / 2.0;
         return ListOf({GridEdge(iMesh, {0, 0, 0}, {0.5, h, 0}), GridEdge(iMesh, {0, 0, 0}, {-0.5, h, 0})});
       },
       Options(), QorNepDiag::BevelVertexOnBorder},
      {"chain end on the border with two faces on one side", [] { return MakeHalfWheel(3); },
       [](QorNepMesh* iMesh) {
         const double h = std::sqrt(3.0) / 2.0;
         return ListOf({GridEdge(iMesh, {0, 0, 0}, {0.5, h, 0})});
       },
       Options(), QorNepDiag::InvalidCount},
      {"coincident points at a touched vertex", grid,
       [a, b](QorNepMesh* iMesh) {
         QorListPtrQorNepEdge list = ListOf({GridEdge(iMesh, a, b)});
         // The neighbour above (1, 2) moved onto it: a zero-length edge.
         const double onto[3] = {1.0, 2.0, 0.0};
         VertexNear(iMesh, {1, 3, 0})->SetCoordinates(onto);
         return list;
       },
       Options(), QorNepDiag::DegenerateGeometry},
      {"NaN coordinates at a touched vertex",
       [] {
         MeshPtr mesh = MakeGrid(4, 4);
         const double broken[3] = {std::numeric_limits<double>::quiet_NaN(), 3.0, 0.0};
         VertexNear(mesh.get(), {1, 3, 0})->SetCoordinates(broken);
         return mesh;
       },
       inner, Options(), QorNepDiag::DegenerateGeometry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = c._Mesh();
    const QorListPtrQorNepEdge edges = c._Edges(mesh.get());
    const Snapshot before = Take(mesh.get());
    const Outcome outcome = RunBevel(mesh.get(), edges, c._Options);
    EXPECT_EQ(c._Expected, outcome._Diag);
    EXPECT_TRUE(before == Take(mesh.get()));
    EXPECT_FALSE(AnyAttributeLeft(mesh.get()));
    // The refusal is traced by the input check, then by the run protocol.
    const std::string line = std::string("@@@@ Erreur dans QorTavBevelEdgesOperatorImpl::CheckInputEdges, Diag = ") +
                             ToString(c._Expected) + ", Line = 184\n";
    EXPECT_EQ(0u, outcome._Kernel.find(line)) << outcome._Kernel;
  }
}

// A run without edges ends in the input check with 62 and its two trace
// lines; the stored diagnostic is what GetDiag gives.
TEST(BevelEdgesOperator, RunWithoutEdges) {
  MeshPtr grid = MakeGrid(2, 2);
  EditorPtr editor = MakeEditor(grid.get());
  BevelPtr bevel(QorTavCreateBevelEdgesOperator(grid.get(), editor.get()));
  TraceCapture capture;
  EXPECT_EQ(QorNepDiag::InvalidCount, bevel->Run());
  EXPECT_EQ(QorNepDiag::InvalidCount, bevel->GetDiag());
  const std::string text = ToString(QorNepDiag::InvalidCount);
  EXPECT_EQ("@@@@ Erreur dans QorTavBevelEdgesOperatorImpl::CheckInputEdges, Diag = " + text + ", Line = 184\n" +
                "@@@@ Erreur dans QorTavSubdivisionMeshOperator::Run, Diag = " + text + ", Line = 171\n",
            capture.Kernel());
}

// The type of each touched vertex, as the run's dump writes it: one
// bevelled edge makes an Extremity; two that continue each other a
// Standard vertex (valence 3, or opposite at valence 4); two that do not an
// Advanced one (adjacent at valence 4, or any two at valence 5 and more);
// more than two a Multiple one whatever the setting. Forcing Standard
// vertices turns every vertex of two bevelled edges into a Standard one.
TEST(BevelEdgesOperator, VertexTypes) {
  struct Case {
    const char* _What;
    int _Valence;           // of the wheel's centre
    std::vector<int> _Spokes;  // bevelled spokes of the wheel
    bool _Force;
    const char* _Centre;
  };
  const Case cases[] = {
      {"one edge", 4, {0}, false, "Extremity"},
      {"valence 3, two edges", 3, {0, 1}, false, "Standard"},
      {"valence 4, opposite", 4, {0, 2}, false, "Standard"},
      {"valence 4, adjacent", 4, {0, 1}, false, "Advanced"},
      {"valence 4, adjacent, forced", 4, {0, 1}, true, "Standard"},
      {"valence 5", 5, {0, 2}, false, "Advanced"},
      {"valence 6, opposite", 6, {0, 3}, false, "Advanced"},
      {"valence 6, opposite, forced", 6, {0, 3}, true, "Standard"},
      {"valence 4, three edges", 4, {0, 1, 2}, false, "Multiple"},
      {"valence 4, three edges, forced", 4, {0, 1, 2}, true, "Multiple"},
      {"valence 5, all edges", 5, {0, 1, 2, 3, 4}, false, "Multiple"},
  };
  const double pi = std::acos(-1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr wheel = MakeWheel(c._Valence);
    QorNepVertex* centre = VertexNear(wheel.get(), {0, 0, 0});
    const unsigned int centreTag = centre->GetTag();
    std::vector<QorNepEdge*> spokes;
    std::vector<unsigned int> endTags;
    for (int i : c._Spokes) {
      const Vec end = {std::cos(2 * pi * i / c._Valence), std::sin(2 * pi * i / c._Valence), 0};
      spokes.push_back(EdgeBetween(wheel.get(), {0, 0, 0}, end));
      endTags.push_back(VertexNear(wheel.get(), end)->GetTag());
    }
    Options options;
    options._ForceStandard = c._Force;
    const Outcome outcome = RunBevel(wheel.get(), ListOf(spokes), options);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
    EXPECT_EQ(c._Centre, DumpedType(outcome._Modeler, c._Spokes.size() == 1 ? endTags[0] : centreTag));
    for (unsigned int tag : endTags) EXPECT_EQ("Extremity", DumpedType(outcome._Modeler, tag));
    const int euler = 1;
    EXPECT_EQ("", CheckMesh(wheel.get(), &euler));
  }
}

// The dump of subsets, written at every run: one edge between vertices
// tagged 1 and 2 whose faces are tagged 7 and 9 gives two subsets of one
// face and two vertices each, then an empty line. Then each subset is
// processed, the chain ends split, the vertex types dumped and the patterns
// placed, with these lines on the modeler's stream.
TEST(BevelEdgesOperator, DumpsOfTheRun) {
  MeshPtr grid = MakeGrid(2, 1);
  QorNepEdge* edge = GridEdge(grid.get(), {1, 0, 0}, {1, 1, 0});
  ASSERT_NE(nullptr, edge);
  std::vector<QorNepVertex*> all = Vertices(grid.get());
  // Tags 1 and 2 go to the edge's ends, the other vertices above them.
  unsigned int next = 100;
  for (QorNepVertex* vertex : all) grid->SetVertexTag(vertex, next++);
  grid->SetVertexTag(edge->GetStartVertex(), 1);
  grid->SetVertexTag(edge->GetEndVertex(), 2);
  grid->SetFaceTag(edge->GetFirstFace(), 7);
  grid->SetFaceTag(edge->GetSecondFace(), 9);
  const Outcome outcome = RunBevel(grid.get(), ListOf({edge}));
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
  EXPECT_EQ("", outcome._Kernel);
  const std::string expected =
      "Nbre de subsets : 2\n"
      "Subset #1 = Face{7}  /  Vertex{1  2}\n"
      "Subset #2 = Face{9}  /  Vertex{1  2}\n"
      "\n"
      "Traitement du subset #1 : OK\n"
      "Traitement du subset #2 : OK\n"
      "\nTraitement des vertex de fin de subset\n"
      "\n----- Dump du type des vertex :\n"
      "V #2  Extremity\n"
      "V #1  Extremity\n"
      "\n"
      "Mise \xE0 jour de la g\xE9om\xE9trie des patterns de priorit\xE9 0 (0 patterns)\n";
  EXPECT_EQ(expected, outcome._Modeler);
}

// Chain ends inside the mesh are split once every subset is done, each with
// its line; with intermediate vertices the patterns are counted.
TEST(BevelEdgesOperator, InnerChainEndsAndPatternsAreReported) {
  MeshPtr grid = MakeGrid(4, 4);
  QorNepEdge* edge = GridEdge(grid.get(), {1, 2, 0}, {2, 2, 0});
  const unsigned int a = VertexNear(grid.get(), {1, 2, 0})->GetTag();
  const unsigned int b = VertexNear(grid.get(), {2, 2, 0})->GetTag();
  Options options;
  options._NbIntermediate = 2;
  const Outcome outcome = RunBevel(grid.get(), ListOf({edge}), options);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  for (unsigned int tag : {a, b})
    EXPECT_NE(std::string::npos,
              outcome._Modeler.find("\tTraitement du vertex extr\xE9mit\xE9 #" + std::to_string(tag) + "\n\n"));
  EXPECT_NE(std::string::npos,
            outcome._Modeler.find("Mise \xE0 jour de la g\xE9om\xE9trie des patterns de priorit\xE9 0 (2 patterns)\n"));
}

// With the trace mode the run writes its cells as it makes them: new
// vertices, replaced edges and rebuilt faces.
TEST(BevelEdgesOperator, TraceModeWritesTheNewCells) {
  MeshPtr grid = MakeGrid(4, 4);
  QorNepEdge* edge = GridEdge(grid.get(), {1, 2, 0}, {2, 2, 0});
  EditorPtr editor = MakeEditor(grid.get());
  BevelPtr bevel(QorTavCreateBevelEdgesOperator(grid.get(), editor.get()));
  bevel->SetEdgesToBevel(ListOf({edge}), 0.2, 0);
  bevel->SetTraceMode(1);
  TraceCapture capture;
  ASSERT_EQ(QorNepDiag::Success, bevel->Run());
  const std::string text = capture.Modeler();
  auto count = [&text](const std::string& iPiece) {
    int found = 0;
    for (std::size_t at = text.find(iPiece); at != std::string::npos; at = text.find(iPiece, at + 1)) ++found;
    return found;
  };
  const int vertices = count(" --> V"), faces = count(" --> F"), edges = count("] --> E[");
  // Three new vertices at each end; the faces round both ends rebuilt (two
  // in the subsets, then four at each end); old edges replaced: the edge
  // twice in the subsets, then at each end its six edges.
  EXPECT_EQ(6, vertices);
  EXPECT_EQ(2 + 4 + 4, faces);
  EXPECT_EQ(2 + 5 + 5, edges);
}

// Sharpness of the new side edges: by default they keep the old edge's
// sharpness and smoothing when it is above 0; SetSharpnessOnNewSideEdges
// gives them all one value. The automatic weights (on by default) set every
// semi-sharp edge again with the vertex update, so that a vertex with three
// semi-sharp edges of the largest sharpness m weighs m / 100.
TEST(BevelEdgesOperator, SideEdgeSharpnessAndAutomaticWeights) {
  struct Case {
    const char* _What;
    bool _Set;
    short _Sharpness;
    unsigned char _Smoothing;
    unsigned char _AutoWeight;
    short _ExpectedSide;
    unsigned char _ExpectedSmoothing;
  };
  const Case cases[] = {
      {"kept from the old edge", false, 0, 0, 1, 5, 0},
      {"fully sharp, no weights", true, 999, 0, 0, 999, 0},
      {"given, with weights", true, 7, 1, 1, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr cube = MakeCube();
    // Every edge semi-sharp (5) without the smoothing flag, weights 0.
    for (QorNepEdge* edge : Edges(cube.get())) {
      edge->SetSharpness(5);
      edge->SetSmoothing(0);
    }
    QorNepEdge* edge = EdgeBetween(cube.get(), {-1, -1, -1}, {1, -1, -1});
    Options options;
    options._SetSharpness = c._Set;
    options._Sharpness = c._Sharpness;
    options._Smoothing = c._Smoothing;
    options._AutoWeight = c._AutoWeight;
    const Outcome outcome = RunBevel(cube.get(), ListOf({edge}), options);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
    // The side edges run along the old edge at y = -0.8 and at z = -0.8.
    for (const Vec& offset : {Vec{0, 0.2, 0}, Vec{0, 0, 0.2}}) {
      QorNepEdge* side = EdgeBetween(cube.get(), Add({-1, -1, -1}, offset), Add({1, -1, -1}, offset));
      ASSERT_NE(nullptr, side);
      EXPECT_EQ(c._ExpectedSide, side->GetSharpness());
      EXPECT_EQ(c._ExpectedSmoothing, side->GetSmoothing());
    }
    // The far corners have three semi-sharp edges of sharpness 5 each.
    EXPECT_DOUBLE_EQ(c._AutoWeight ? 0.05 : 0.0, VertexNear(cube.get(), {1, 1, 1})->GetWeight());
  }
}

// An edge of sharpness 0 gives side edges of sharpness 0; a crease of
// sharpness 3 with smoothing 1 gives side edges of sharpness 3 with
// smoothing 1, and the shortened edges round the split vertices keep theirs.
TEST(BevelEdgesOperator, SplitEdgesKeepTheirCreases) {
  MeshPtr grid = MakeGrid(4, 4);
  QorNepEdge* edge = GridEdge(grid.get(), {1, 2, 0}, {2, 2, 0});
  QorNepEdge* crossing = GridEdge(grid.get(), {1, 2, 0}, {1, 3, 0});
  edge->SetSharpness(3);
  edge->SetSmoothing(1);
  crossing->SetSharpness(40);
  crossing->SetSmoothing(0);
  ASSERT_EQ(QorNepDiag::Success, RunBevel(grid.get(), ListOf({edge}))._Diag);
  for (double y : {1.8, 2.2}) {
    QorNepEdge* side = EdgeBetween(grid.get(), {1, y, 0}, {2, y, 0});
    ASSERT_NE(nullptr, side);
    EXPECT_EQ(3, side->GetSharpness());
    EXPECT_EQ(1, side->GetSmoothing());
  }
  QorNepEdge* shortened = EdgeBetween(grid.get(), {1, 2.2, 0}, {1, 3, 0});
  ASSERT_NE(nullptr, shortened);
  EXPECT_EQ(40, shortened->GetSharpness());
  EXPECT_EQ(0, shortened->GetSmoothing());
  // Across the band and at the chain ends the new edges are smooth.
  QorNepEdge* across = EdgeBetween(grid.get(), {1, 1.8, 0}, {1, 2.2, 0});
  ASSERT_NE(nullptr, across);
  EXPECT_EQ(0, across->GetSharpness());

  MeshPtr plain = MakeGrid(4, 4);
  ASSERT_EQ(QorNepDiag::Success, RunBevel(plain.get(), ListOf({GridEdge(plain.get(), {1, 2, 0}, {2, 2, 0})}))._Diag);
  EXPECT_EQ(0, EdgeBetween(plain.get(), {1, 1.8, 0}, {2, 1.8, 0})->GetSharpness());
}

// A mesh-editing object that fails at any creation of a run: the run
// answers with a failure (never a crash or a success), leaves no bevel
// record on the cells and frees what it made for itself (the sanitizer
// build sees leaks). Each configuration is run with the failure at every
// creation of its kind in turn.
TEST(BevelEdgesOperator, FailingCreationsMidRun) {
  struct Config {
    const char* _What;
    std::function<MeshPtr()> _Mesh;
    std::function<std::vector<QorNepEdge*>(QorNepMesh*)> _Edges;
    int _N;
  };
  const double pi = std::acos(-1.0);
  auto spokes = [pi](int iValence, std::vector<int> iWhich) {
    return [pi, iValence, iWhich](QorNepMesh* iMesh) {
      std::vector<QorNepEdge*> edges;
      for (int i : iWhich)
        edges.push_back(EdgeBetween(iMesh, {0, 0, 0},
                                    {std::cos(2 * pi * i / iValence), std::sin(2 * pi * i / iValence), 0}));
      return edges;
    };
  };
  const Config configs[] = {
      {"grid edge", [] { return MakeGrid(4, 4); },
       [](QorNepMesh* iMesh) { return std::vector<QorNepEdge*>{EdgeBetween(iMesh, {1, 2, 0}, {2, 2, 0})}; }, 2},
      {"cube corner", [] { return MakeCube(); },
       [](QorNepMesh* iMesh) {
         return std::vector<QorNepEdge*>{EdgeBetween(iMesh, {1, 1, 1}, {-1, 1, 1}), EdgeBetween(iMesh, {1, 1, 1}, {1, -1, 1}),
                                         EdgeBetween(iMesh, {1, 1, 1}, {1, 1, -1})};
       },
       2},
      {"advanced", [] { return MakeWheel(5); }, spokes(5, {0, 1}), 1},
      {"n-gon hole", [] { return MakeWheel(5); }, spokes(5, {0, 1, 2, 3, 4}), 2},
      {"four-sided hole", [] { return MakeWheel(4); }, spokes(4, {0, 1, 2, 3}), 2},
      {"one face hole", [] { return MakeWheel(5); }, spokes(5, {0, 1, 2}), 1},
  };
  for (const Config& config : configs)
    for (FailingEditor::Kind kind : {FailingEditor::Vertex, FailingEditor::EdgeWithoutEdge, FailingEditor::Face}) {
      // Up to the number of creations of a whole run: a failure at every
      // one of them in turn.
      bool whole = false;
      for (int after = 0; after < 400 && !whole; ++after) {
        MeshPtr mesh = config._Mesh();
        auto* failing = new FailingEditor(kind, after);
        failing->SetMesh(mesh.get());
        EditorPtr editor(failing);
        BevelPtr bevel(QorTavCreateBevelEdgesOperator(mesh.get(), editor.get()));
        bevel->SetEdgesToBevel(ListOf(config._Edges(mesh.get())), 0.2, config._N);
        TraceCapture quiet;
        const QorNepDiag diag = bevel->Run();
        EXPECT_FALSE(AnyAttributeLeft(mesh.get())) << config._What << ", after " << after;
        if (diag == QorNepDiag::Success) {
          // No creation of this kind was left to fail: the run is whole.
          const int euler = EulerCharacteristic(config._Mesh().get());
          EXPECT_EQ("", CheckMesh(mesh.get(), &euler)) << config._What;
          whole = true;
        }
      }
      EXPECT_TRUE(whole) << config._What;
    }
}

// Chains whose walk along one side would come back along the other side of
// one of its edges (a branch ending inside the region a loop of bevelled
// edges bounds, here outside a square), or into a face lying on the other
// side of an edge it has walked (a hook whose end turns into the block it
// winds round), are refused before any edit: 49, traced by the subset walk.
TEST(BevelEdgesOperator, WalksMeetingBothSidesAreRefused) {
  struct Case {
    const char* _What;
    std::vector<std::pair<Vec, Vec>> _Edges;
  };
  const Case cases[] = {
      {"square with a branch outside",
       {{{2, 2, 0}, {3, 2, 0}}, {{3, 2, 0}, {3, 3, 0}}, {{3, 3, 0}, {2, 3, 0}}, {{2, 3, 0}, {2, 2, 0}},
        {{2, 1, 0}, {2, 2, 0}}}},
      {"hook into its block",
       {{{1, 3, 0}, {2, 3, 0}}, {{2, 3, 0}, {3, 3, 0}}, {{3, 3, 0}, {3, 2, 0}}, {{3, 2, 0}, {3, 1, 0}},
        {{3, 1, 0}, {2, 1, 0}}, {{2, 1, 0}, {1, 1, 0}}, {{1, 1, 0}, {1, 2, 0}}, {{1, 2, 0}, {2, 2, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr grid = MakeGrid(5, 5);
    std::vector<QorNepEdge*> edges;
    for (const auto& ends : c._Edges) edges.push_back(EdgeBetween(grid.get(), ends.first, ends.second));
    const Snapshot before = Take(grid.get());
    const Outcome outcome = RunBevel(grid.get(), ListOf(edges));
    EXPECT_EQ(QorNepDiag::Failed, outcome._Diag);
    EXPECT_TRUE(before == Take(grid.get()));
    EXPECT_FALSE(AnyAttributeLeft(grid.get()));
    EXPECT_EQ(0u, outcome._Kernel.find("@@@@ Erreur dans QorTavBevelEdgesOperatorImpl::GenerateSubset, Diag = " +
                                       std::string(ToString(QorNepDiag::Failed)) + ", Line = 419\n"))
        << outcome._Kernel;
  }
}
