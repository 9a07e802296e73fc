// The global cut: edge loops inserted across rings of quads. New vertices
// are checked against the running sums of the asked ratios, laid from the
// band's side where the first ring edge starts.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavGlobalCutOperator.h"
#include "QorTavGlobalCutParameter.h"
#include "QorTestBands.h"
#include "QorTestEditors.h"
#include "QorTestJournal.h"
#include "QorTestMeshes.h"
#include "QorTestPolygons.h"
#include "QorTestTraces.h"
#include "QorWekVersionLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using CutPtr = std::unique_ptr<QorTavGlobalCutOperator>;
using ResultPtr = std::unique_ptr<QorTavGlobalCutResult>;

// Owns a mesh with the editor and cut operator built on it. Members are destroyed in reverse order
// of declaration, so the operator goes first, then the editor, and last the mesh that both were
// given as raw pointers. Keep _Mesh declared first.
struct Cut {
  // iMesh is empty once moved from, so the body has to read _Mesh.
  explicit Cut(MeshPtr iMesh, bool iFollow = false) : _Mesh(std::move(iMesh)) {
    // iFollow picks the editor for the journal tests; the other tests work with the plain one.
    _Editor.reset(iFollow ? new FollowingEditor(_Mesh.get()) : QorTavCreateMeshTopoModifOperator(_Mesh.get()));
    _Operator.reset(QorTavCreateGlobalCutOperator(_Mesh.get(), _Editor.get()));
  }
  // The vertex list is fetched again at each call, so an index used after Run counts on the old
  // vertices still coming first. The closed band test relies on this when it collects its vertical
  // edges.
  QorNepVertex* V(int iIndex) const { return Vertices(_Mesh.get())[static_cast<std::size_t>(iIndex)]; }
  QorNepEdge* E(int iA, int iB) const { return _Mesh->GetEdge(V(iA), V(iB)); }
  // Flattens the operator's result into vertex tags, two for each ring edge, so n ring edges give
  // 2n entries. It expects a successful run.
  std::vector<unsigned int> Result() {
    QorTavGlobalCutResult* raw = nullptr;
    EXPECT_EQ(QorNepDiag::Success, _Operator->GetResult(raw));
    // The caller owns the object handed out by GetResult, and the smart pointer frees it on
    // return.
    ResultPtr result(raw);
    std::vector<unsigned int> tags;
    // The result is indexed from 1 to Size() inclusive, unlike the vector it is copied to. A null
    // result leaves the vector empty.
    for (int i = 1; result && i <= result->Size(); ++i) tags.push_back(static_cast<unsigned int>((*result)[i]));
    return tags;
  }
  MeshPtr _Mesh;
  EditorPtr _Editor;
  CutPtr _Operator;
};

// Copies the coordinates out, so the point stays usable whatever later happens to the vertex.
Point PointOf(const QorNepVertex* iVertex) {
  const double* c = iVertex->GetCoordinates();
  return {c[0], c[1], c[2]};
}

// The new vertices must be exactly those at the running sums of the lengths
// along every ring edge, from its end on the side of the first ring edge's
// start. The ring edges are read from the result: pairs of vertex tags.
void ExpectCutsAtRunningSums(const QorNepMesh* iMesh, const std::set<unsigned int>& iOldTags,
                             const std::vector<unsigned int>& iResult, const std::vector<double>& iLengths,
                             const std::function<bool(const Point&, const Point&)>& iSameSide) {
  // The next line reads the first tag, so an empty result has to stop the check here.
  ASSERT_FALSE(iResult.empty());
  // One end of the first ring edge stands for the side that the ratios are measured from; the
  // other pairs are turned to agree with it.
  const Point rail = PointOf(iMesh->GetVertexFromTag(iResult[0]));
  std::vector<Point> expected;
  // Steps over the tags two by two; e + 1 in the condition keeps an unpaired last tag from being
  // read past the end.
  for (std::size_t e = 0; e + 1 < iResult.size(); e += 2) {
    Point a = PointOf(iMesh->GetVertexFromTag(iResult[e]));
    Point b = PointOf(iMesh->GetVertexFromTag(iResult[e + 1]));
    // A pair may list its ends either way round. Without the swap a cut at 0.3 would be expected
    // at 0.7 on the edges that run the other way.
    if (!iSameSide(a, rail)) std::swap(a, b);
    double sum = 0.0;
    // The last length is left out, as its running sum is the far end of the edge and no cut.
    // Lengths {0.1, 0.5, 0.4} give cuts at 0.1 and 0.6.
    for (std::size_t k = 0; k + 1 < iLengths.size(); ++k) {
      sum += iLengths[k];
      expected.push_back({a[0] + sum * (b[0] - a[0]), a[1] + sum * (b[1] - a[1]), a[2] + sum * (b[2] - a[2])});
    }
  }
  int fresh = 0;
  for (const QorNepVertex* v : Vertices(iMesh)) {
    // Vertices known before the cut are told apart by tag, which works because the cut leaves
    // their tags alone.
    if (iOldTags.count(v->GetTag())) continue;
    ++fresh;
    bool found = false;
    for (const Point& p : expected) found = found || SamePoint(PointOf(v), p, 1e-12);
    EXPECT_TRUE(found) << PointOf(v)[0] << " " << PointOf(v)[1] << " " << PointOf(v)[2];
  }
  // The loop above shows that no new vertex is out of place; the equal counts show that none is
  // lacking or extra.
  EXPECT_EQ(static_cast<int>(expected.size()), fresh);
}

// To be taken before Run, so that a vertex whose tag is not in the set can be counted as new
// afterwards.
std::set<unsigned int> VertexTags(const QorNepMesh* iMesh) {
  std::set<unsigned int> tags;
  for (const QorNepVertex* v : Vertices(iMesh)) tags.insert(v->GetTag());
  return tags;
}

// ---------------------------------------------------------------------------
// Rings

TEST(GlobalCut, OneCutAroundAClosedBandSplitsEveryRingEdgeAtItsMiddle) {
  Cut cut(MakeBand(8));
  const std::set<unsigned int> old = VertexTags(cut._Mesh.get());
  cut._Operator->AddEdge(cut.E(0, 8));
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
  // Eight new vertices, eight new edges round the band, sixteen quads.
  EXPECT_EQ(24, cut._Mesh->GetNbVertices());
  // 24 edges before the cut: the 8 vertical ones become 16, the 16 along the two sides stay, and 8
  // new ones go round, which makes 40.
  EXPECT_EQ(40, cut._Mesh->GetNbEdges());
  EXPECT_EQ(16, cut._Mesh->GetNbFaces());
  const int euler = 0;
  EXPECT_EQ("", CheckMesh(cut._Mesh.get(), &euler));
  EXPECT_EQ(QorNepDiag::Success, cut._Editor->CheckCurrentMesh(0));
  const std::vector<unsigned int> result = cut.Result();
  ASSERT_EQ(16u, result.size());
  for (const QorNepVertex* v : Vertices(cut._Mesh.get()))
    if (!old.count(v->GetTag())) {
      EXPECT_NEAR(0.5, v->GetCoordinates()[2], 1e-15);
    }
  // The pairs are exactly the eight vertical edges.
  std::set<std::set<unsigned int>> pairs, vertical;
  // Sets of sets drop both the order of the ring and the direction of each edge. With 16 tags and
  // eight distinct pairs, no ring edge is reported twice.
  for (std::size_t e = 0; e < result.size(); e += 2) pairs.insert({result[e], result[e + 1]});
  for (int i = 0; i < 8; ++i) vertical.insert({cut.V(i)->GetTag(), cut.V(8 + i)->GetTag()});
  EXPECT_EQ(vertical, pairs);
}

// One row of the table below. When _Ratios is not empty it holds _NbCuts values, the lengths of
// all pieces but the last, as fractions of the ring edge.
struct RingCase {
  std::string _Name;
  bool _Closed;
  std::vector<double> _Ratios;  // empty: equal pieces
  unsigned int _NbCuts;
};

TEST(GlobalCut, NewVerticesSitAtTheRunningSumsOfTheRatios) {
  // Each cut count from one to four is tried on an open row; the closed band gets the same counts
  // with ratios of its own. The ratios are uneven in most rows, so that measuring from the wrong
  // side would show.
  const RingCase kCases[] = {
      {"one cut", false, {0.3}, 1},         {"two cuts", false, {0.1, 0.5}, 2},
      {"three cuts", false, {0.2, 0.1, 0.4}, 3}, {"four cuts", false, {0.05, 0.15, 0.3, 0.2}, 4},
      {"four equal cuts", false, {}, 4},    {"one cut, closed", true, {0.3}, 1},
      {"two cuts, closed", true, {0.25, 0.25}, 2}, {"three cuts, closed", true, {0.2, 0.1, 0.4}, 3},
      {"four cuts, closed", true, {0.05, 0.15, 0.3, 0.2}, 4},
  };
  for (const RingCase& c : kCases) {
    // Each case starts once from the first ring edge and once from one further along, on a fresh
    // mesh: 0-5 then 2-7 in the row, 0-6 then 3-9 in the band. The counts must not depend on the
    // start.
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(c._Name + (start ? ", from another edge" : ""));
      // An open row of 4 quads of a grid (vertices (i, j) at j * 5 + i) or
      // a closed band of 6.
      const int m = c._Closed ? 6 : 4;
      Cut cut(c._Closed ? MakeBand(m) : MakeGrid(m, 1));
      const std::set<unsigned int> old = VertexTags(cut._Mesh.get());
      const int v0 = cut._Mesh->GetNbVertices(), e0 = cut._Mesh->GetNbEdges();
      QorNepEdge* edge = c._Closed ? cut.E(start * 3, m + start * 3) : cut.E(start * 2, 5 + start * 2);
      std::vector<double> ratios = c._Ratios;
      QorTavGlobalCutParameter* parameter =
          new QorTavGlobalCutParameter(edge, c._NbCuts, ratios.empty() ? nullptr : ratios.data(), 0);
      // The test gives up its own reference right after this call and does not touch the parameter
      // again.
      cut._Operator->AddParameter(parameter);
      parameter->Release();
      ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());

      const int n = c._Closed ? m : m + 1;  // ring edges
      const int nbFaces = m;
      const int N = static_cast<int>(c._NbCuts);
      // Every ring edge gains N vertices and every quad becomes N + 1. For the closed band with N
      // = 2: 12 + 12 = 24 vertices and 18 faces.
      EXPECT_EQ(v0 + N * n, cut._Mesh->GetNbVertices());
      EXPECT_EQ(nbFaces * (N + 1), cut._Mesh->GetNbFaces());
      // The n ring edges give way to N + 1 pieces each, and N new edges cross each quad. For the
      // closed band with N = 2: 18 - 6 + 18 + 12 = 42, and 24 - 42 + 18 gives the Euler number 0.
      EXPECT_EQ(e0 - n + (N + 1) * n + N * nbFaces, cut._Mesh->GetNbEdges());
      const int euler = c._Closed ? 0 : 1;
      EXPECT_EQ("", CheckMesh(cut._Mesh.get(), &euler));
      EXPECT_EQ(QorNepDiag::Success, cut._Editor->CheckCurrentMesh(0));

      std::vector<double> lengths = c._Ratios;
      double sum = 0.0;
      for (double r : lengths) sum += r;
      // Has to come before the remainder is appended, since an empty list is what marks equal
      // pieces. Four cuts give four lengths of 0.2.
      if (lengths.empty()) lengths.assign(static_cast<std::size_t>(N), 1.0 / (N + 1));
      // The remainder brings the total to 1: ratios {0.2, 0.1, 0.4} leave 0.3.
      lengths.push_back(1.0 - (c._Ratios.empty() ? N * (1.0 / (N + 1)) : sum));
      const std::vector<unsigned int> result = cut.Result();
      EXPECT_EQ(static_cast<std::size_t>(2 * n), result.size());
      // The band's two sides are z = 0 and z = 1 (y = 0 and y = 1 for the
      // grid row).
      const int axis = c._Closed ? 2 : 1;
      // Exact comparison is enough here, because the ring edges end on original vertices lying at
      // 0 or 1 on this axis.
      ExpectCutsAtRunningSums(cut._Mesh.get(), old, result, lengths,
                              [axis](const Point& a, const Point& b) { return a[axis] == b[axis]; });
    }
  }
}

TEST(GlobalCut, OpenRingsStopAtTheBorder) {
  // A strip of 5 quads: 6 ring edges, 5 quads replaced by (3 + 1) x 5.
  Cut cut(MakeGrid(5, 1));
  // An edge in the middle of the strip, so the ring has to be followed both ways to reach all six
  // edges.
  cut._Operator->AddEdge(cut.E(3, 9));
  // Set after AddEdge, as the settings apply to edges already added. Null ratios ask for equal
  // pieces.
  cut._Operator->SetNbCutsAndRatios(3, nullptr);
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
  EXPECT_EQ(20, cut._Mesh->GetNbFaces());
  EXPECT_EQ(12 + 18, cut._Mesh->GetNbVertices());
  // A single quad cut from a border edge: the ring is that edge and its
  // opposite one.
  Cut single(MakeGrid(1, 1));
  single._Operator->AddEdge(single.E(0, 2));
  ASSERT_EQ(QorNepDiag::Success, single._Operator->Run());
  EXPECT_EQ(6, single._Mesh->GetNbVertices());
  // The four edges lose two, gain their four halves and the new edge between the quads: 4 - 2 + 4
  // + 1 = 7.
  EXPECT_EQ(7, single._Mesh->GetNbEdges());
  EXPECT_EQ(2, single._Mesh->GetNbFaces());
  EXPECT_EQ(4u, single.Result().size());
  EXPECT_EQ("", CheckMesh(single._Mesh.get()));
}

TEST(GlobalCut, TwoEdgesOfOneRingGiveOneCut) {
  Cut cut(MakeBand(8));
  cut._Operator->AddEdge(cut.E(0, 8));
  // This edge belongs to the ring of the first one. The eight quads are still halved only once,
  // and the eight ring edges are listed once, as 16 tags.
  cut._Operator->AddEdge(cut.E(3, 11));
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
  EXPECT_EQ(16, cut._Mesh->GetNbFaces());
  EXPECT_EQ(16u, cut.Result().size());
}

TEST(GlobalCut, RingsAcrossEachOtherAreCutOneAfterTheOther) {
  // A 3 x 3 grid (vertex (i, j) is 4 j + i): first the ring of the bottom
  // edge of the middle column, which runs up that column (four edges, three
  // quads); then the ring of the left edge of the middle row, which now
  // crosses the first cut: five edges, four quads.
  Cut cut(MakeGrid(3, 3));
  cut._Operator->AddEdge(cut.E(1, 2));
  // The first ring does not cut this edge, so the pointer taken before Run is still good when its
  // turn comes.
  cut._Operator->AddEdge(cut.E(4, 8));
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
  EXPECT_EQ(9 + 3 + 4, cut._Mesh->GetNbFaces());
  EXPECT_EQ(16 + 4 + 5, cut._Mesh->GetNbVertices());
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(cut._Mesh.get(), &euler));
  // Both rings are in the one result, the second with the extra edge that the first cut put in its
  // way.
  EXPECT_EQ(2u * (4 + 5), cut.Result().size());
}

TEST(GlobalCut, PiecesKeepTheRingEdgesCrease) {
  struct Case {
    short _Sharpness;
    unsigned char _Smoothing;
  };
  const Case kCases[] = {{500, 0}, {500, 1}, {999, 1}, {0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Sharpness);
    Cut cut(MakeGrid(2, 1));
    QorNepEdge* inner = cut.E(1, 4);
    inner->SetSharpness(c._Sharpness);
    inner->SetSmoothing(c._Smoothing);
    // The tags are kept because the inner edge itself is gone after Run; they serve at the end to
    // show that nothing joins its two ends directly any more.
    const unsigned int low = cut.V(1)->GetTag(), high = cut.V(4)->GetTag();
    cut._Operator->AddEdge(inner);
    cut._Operator->SetNbCutsAndRatios(2, nullptr);
    ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
    int pieces = 0;
    // Both ends have to lie on x = 1: the new edges across the quads touch that line with one end
    // only and must not be counted.
    for (const QorNepEdge* e : Edges(cut._Mesh.get())) {
      // The pieces of the old inner edge lie on x = 1.
      if (std::fabs(e->GetStartVertex()->GetCoordinates()[0] - 1) > 1e-12 ||
          std::fabs(e->GetEndVertex()->GetCoordinates()[0] - 1) > 1e-12)
        continue;
      ++pieces;
      EXPECT_EQ(c._Sharpness, e->GetSharpness());
      // At sharpness 999 the smoothing is left out of the comparison.
      if (c._Sharpness != 999) {
        EXPECT_EQ(c._Smoothing, e->GetSmoothing());
      }
    }
    EXPECT_EQ(3, pieces);
    EXPECT_EQ(nullptr, cut._Mesh->GetEdgeFromTags(low, high));
  }
}

TEST(GlobalCut, SettingsGivenBeforeAnEdgeDoNotReachIt) {
  Cut cut(MakeBand(4));
  cut._Operator->SetNbCutsAndRatios(3, nullptr);
  cut._Operator->AddEdge(cut.E(0, 4));
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
  // One cut turns the 4 quads into 8; had the earlier setting of 3 cuts reached the edge, there
  // would be 16.
  EXPECT_EQ(8, cut._Mesh->GetNbFaces());
}

// ---------------------------------------------------------------------------
// Refusals: the mesh stays as it was.

TEST(GlobalCut, RefusalsLeaveTheMeshAsItWas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // Each case builds its own mesh through _Mesh, then _Set prepares the operator. _Set may also
    // change the mesh, and gets a second mesh for the case that needs a foreign edge.
    std::string _Name;
    std::function<MeshPtr()> _Mesh;
    std::function<void(Cut&, QorNepMesh* iOther)> _Set;
    QorNepDiag _Expected;
  };
  auto row = [] { return MakeGrid(3, 1); };
  // Adds a parameter with its own cut count and ratios; an empty vector is passed on as null, the
  // form that means equal pieces.
  auto withRatios = [](Cut& c, QorNepEdge* iEdge, unsigned int iNb, std::vector<double> iRatios) {
    QorTavGlobalCutParameter* p = new QorTavGlobalCutParameter(iEdge, iNb, iRatios.empty() ? nullptr : iRatios.data(), 0);
    c._Operator->AddParameter(p);
    p->Release();
  };
  // The ratio cases mark the accepted range: each ratio above 0 and their sum below 1, so that the
  // last piece keeps some length. {0.5, 0.5} leaves it nothing.
  const std::vector<Case> kCases = {
      {"ratios summing to 1", row, [&](Cut& c, QorNepMesh*) { withRatios(c, c.E(1, 5), 2, {0.5, 0.5}); },
       QorNepDiag::InvalidValue},
      {"ratios summing to more", row, [&](Cut& c, QorNepMesh*) { withRatios(c, c.E(1, 5), 2, {0.7, 0.5}); },
       QorNepDiag::InvalidValue},
      {"a zero ratio", row, [&](Cut& c, QorNepMesh*) { withRatios(c, c.E(1, 5), 2, {0.0, 0.5}); },
       QorNepDiag::InvalidValue},
      {"a negative ratio", row, [&](Cut& c, QorNepMesh*) { withRatios(c, c.E(1, 5), 2, {-0.2, 0.5}); },
       QorNepDiag::InvalidValue},
      {"a NaN ratio", row, [&](Cut& c, QorNepMesh*) { withRatios(c, c.E(1, 5), 1, {nan}); },
       QorNepDiag::InvalidValue},
      {"no cut", row, [&](Cut& c, QorNepMesh*) { withRatios(c, c.E(1, 5), 0, {}); }, QorNepDiag::InvalidValue},
      {"a bad second parameter", row,
       [&](Cut& c, QorNepMesh*) {
         // The first edge is fine and only the second parameter is bad. As the mesh must stay
         // unchanged, all parameters have to be checked before the first ring is cut.
         c._Operator->AddEdge(c.E(1, 5));
         withRatios(c, c.E(2, 6), 1, {1.5});
       },
       QorNepDiag::InvalidValue},
      {"an edge of another mesh", row, [](Cut& c, QorNepMesh* other) { c._Operator->AddEdge(Edges(other)[1]); },
       QorNepDiag::CellOfOtherMesh},
      {"a removed edge", row,
       [](Cut& c, QorNepMesh*) {
         QorNepEdge* wire = c._Mesh->CreateEdge(c.V(0), c.V(7));
         // RemoveEdge is given a copy of the pointer, so wire keeps the old address whatever the
         // call does to its argument. The operator must then find that this edge is not in the
         // mesh.
         QorNepEdge* doomed = wire;
         c._Mesh->RemoveEdge(doomed);
         c._Operator->AddEdge(wire);
       },
       QorNepDiag::CellOfOtherMesh},
      {"a null parameter taken over", row,
       [](Cut& c, QorNepMesh*) {
         // A null parameter is an error, whereas a null edge given to AddEdge is skipped, as the
         // test after this one shows.
         std::vector<QorTavGlobalCutParameter*> list = {nullptr};
         c._Operator->TakeParameters(list);
       },
       QorNepDiag::NullObject},
      {"a ring through a triangle",
       [] {
         // A row of a quad, two triangles and a quad.
         return BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}},
                          {{0, 1, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7, 6}});
       },
       [](Cut& c, QorNepMesh*) { c._Operator->AddEdge(c.E(0, 4)); }, QorNepDiag::FaceNotQuad},
      {"a ring edge of no length",
       [] { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}); },
       [](Cut& c, QorNepMesh*) { c._Operator->AddEdge(c.E(1, 2)); }, QorNepDiag::DegenerateGeometry},
      {"an edge of no face", row,
       [](Cut& c, QorNepMesh*) { c._Operator->AddEdge(c._Mesh->CreateEdge(c.V(0), c.V(7))); }, QorNepDiag::NullFace},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Name);
    Cut cut(c._Mesh());
    // Lives until the end of the iteration, so the foreign edge still exists when Run looks at it.
    MeshPtr other = MakeGrid(1, 1);
    c._Set(cut, other.get());
    // Taken after _Set, since some cases add an edge to the mesh themselves; only changes made by
    // Run should count.
    const MeshSnapshot before = TakeSnapshot(cut._Mesh.get());
    TraceCapture traces;
    EXPECT_EQ(c._Expected, cut._Operator->Run());
    EXPECT_TRUE(before == TakeSnapshot(cut._Mesh.get()));
    // A failed operator hands out no result.
    QorTavGlobalCutResult* result = nullptr;
    // The diagnostic of the failed run is kept and returned again here.
    EXPECT_EQ(c._Expected, cut._Operator->GetResult(result));
    EXPECT_EQ(nullptr, result);
  }
}

TEST(GlobalCut, NoEdgeToCutIsASuccessThatChangesNothing) {
  Cut cut(MakeGrid(2, 2));
  const MeshSnapshot before = TakeSnapshot(cut._Mesh.get());
  // A null edge, a null list and a list holding only null all leave the operator with nothing to
  // cut.
  cut._Operator->AddEdge(nullptr);
  cut._Operator->SetEdges(nullptr);
  QorListPtrQorNepEdge nulls;
  nulls.Append(nullptr);
  cut._Operator->SetEdges(&nulls);
  EXPECT_EQ(QorNepDiag::Success, cut._Operator->Run());
  EXPECT_TRUE(before == TakeSnapshot(cut._Mesh.get()));
  EXPECT_TRUE(cut.Result().empty());
}

TEST(GlobalCut, ResultsGrowOverRunsAndReplaceTheCallersObject) {
  Cut cut(MakeGrid(2, 2));
  QorListPtrQorNepEdge edges;
  edges.Append(cut.E(0, 3));
  cut._Operator->SetEdges(&edges);
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
  QorTavGlobalCutResult* result = new QorTavGlobalCutResult();
  // A marker that must not survive: the six tags expected below would be seven if the result were
  // added to this object.
  result->Append(42);
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->GetResult(result));
  ASSERT_NE(nullptr, result);
  // The ring of the bottom row's left edge: its three vertical edges.
  EXPECT_EQ(6, result->Size());
  // Whatever object GetResult leaves in the pointer belongs to the caller.
  delete result;
  EXPECT_EQ(nullptr, QorTavCreateGlobalCutOperator(nullptr, nullptr));
}

// ---------------------------------------------------------------------------
// Journal items

TEST(GlobalCut, FollowedCellsRecordWhereTheyCameFrom) {
  Cut cut(MakeGrid(2, 1), true);
  // Tags are noted before the cut, as the journal names the source faces by tag.
  const unsigned int left = Faces(cut._Mesh.get())[0]->GetTag();
  const unsigned int right = Faces(cut._Mesh.get())[1]->GetTag();
  unsigned int a = 0, b = 0;
  cut.E(0, 3)->GetVerticesTags(a, b, nullptr);
  // A set, because the journal may give the two ends of the edge in either order.
  const std::set<unsigned int> end = {a, b};
  const std::set<unsigned int> old = VertexTags(cut._Mesh.get());
  cut._Operator->AddEdge(cut.E(0, 3));
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
  // Every quad names the quad it comes from.
  std::multiset<unsigned int> named;
  for (const QorNepFace* f : Faces(cut._Mesh.get())) {
    int kind = 0;
    const auto ancestors = FaceAncestors(f, kind);
    ASSERT_EQ(4, kind);
    ASSERT_EQ(1u, ancestors.size());
    named.insert(ancestors[0].first);
  }
  // A multiset also checks how often each name occurs: one cut makes two quads from each old one.
  EXPECT_EQ((std::multiset<unsigned int>{left, left, right, right}), named);
  // The two pieces of the end edge at x = 0 name it; so do the border
  // sides, which name themselves.
  int namedPieces = 0;
  for (const QorNepEdge* e : Edges(cut._Mesh.get())) {
    const std::vector<unsigned int> ancestors = EdgeAncestors(e);
    // A piece has at least one new end and both ends on x = 0. The second condition drops the new
    // edge that leaves this side across the quad.
    const bool piece = (!old.count(e->GetStartVertex()->GetTag()) || !old.count(e->GetEndVertex()->GetTag())) &&
                       std::fabs(e->GetStartVertex()->GetCoordinates()[0]) < 1e-12 &&
                       std::fabs(e->GetEndVertex()->GetCoordinates()[0]) < 1e-12;
    if (piece) {
      ++namedPieces;
      // An edge is named by the tags of its two end vertices, hence two entries for one source
      // edge.
      ASSERT_EQ(2u, ancestors.size());
      EXPECT_EQ(end, (std::set<unsigned int>{ancestors[0], ancestors[1]}));
    }
  }
  EXPECT_EQ(2, namedPieces);
}

TEST(GlobalCut, BelowItsVersionLevelTheCutRecordsNothing) {
  // The following editor is used here too, so the empty journal comes from the version level and
  // not from the choice of editor.
  Cut cut(MakeGrid(2, 1), true);
  // One below the level at which recording starts, the highest that must still record nothing. It
  // has to be set before Run.
  cut._Operator->SetVersionningLevel(static_cast<short>(QorWekVersionLevel_QorTavGlobalCutOperatorRv5_FollowCells - 1));
  cut._Operator->AddEdge(cut.E(0, 3));
  ASSERT_EQ(QorNepDiag::Success, cut._Operator->Run());
  for (const QorNepFace* f : Faces(cut._Mesh.get())) EXPECT_EQ(nullptr, FaceJournalItemOf(f));
  for (const QorNepEdge* e : Edges(cut._Mesh.get())) EXPECT_EQ(nullptr, EdgeJournalItemOf(e));
}

}  // namespace
