// The fill-hole operator's run: the triangle of an odd contour, failures
// half-way taken out again, the run protocol and the final update.
#include "FillHoleCheck.h"
#include "QorTestEditors.h"
#include "QorTestTraces.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

using namespace qortest;
using namespace fillhole;

namespace {

// The ring around a hole of sum(iCounts) edges, with its contour cut into
// those sides.
struct RingHole {
  explicit RingHole(const std::vector<int>& iCounts, const PointMap& iMap = nullptr) {
    int total = 0;
    for (int k : iCounts) total += k;
    _Mesh = MakeRing(total, 1.0, 2.0, iMap);
    _Contour = SplitLoop(BorderLoopThrough(_Mesh.get(), Vertices(_Mesh.get())[0]), iCounts);
    _Lists = VertexLists(_Contour);
    _Before.reset(new Snapshot(_Mesh.get()));
    _Record.reset(new ContourRecord(_Mesh.get(), _Contour));
  }
  // The checks of a fill against the ring as it was made.
  std::string Check(QorTavFillHoleTopologyOperator& iFill, const FillExpectations& iExpect) const {
    return CheckFill(_Mesh.get(), *_Before, *_Record, iFill, iExpect);
  }
  FillPtr Make(QorTavMeshTopoModifOperator* iEditor = nullptr) {
    return FillPtr(QorTavCreateFillHoleTopologyOperator(_Mesh.get(), _Lists.data(),
                                                        static_cast<unsigned int>(_Lists.size()), iEditor));
  }
  MeshPtr _Mesh;
  Contour _Contour;
  std::vector<QorListPtrQorNepVertex> _Lists;
  std::unique_ptr<Snapshot> _Before;
  std::unique_ptr<ContourRecord> _Record;
};

// The side counts after the triangle cut at the first vertex of side c:
// the side before loses its last edge, side c its first, a new side of one
// edge joins them, and a side left without an edge goes.
std::vector<int> CountsAfterTriangle(const std::vector<int>& iCounts, int c) {
  const int n = static_cast<int>(iCounts.size());
  const int p = c == 0 ? n - 1 : c - 1;
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    const int k = iCounts[static_cast<std::size_t>(i)];
    if (i == p) {
      if (k > 1) out.push_back(k - 1);
      out.push_back(1);
    } else if (i == c) {
      if (k > 1) out.push_back(k - 1);
    } else {
      out.push_back(k);
    }
  }
  return out;
}

std::string InfoLine(const std::vector<int>& iCounts) {
  std::ostringstream out;
  out << "Pattern info : degree = " << iCounts.size() << " / nb subdivision per side =";
  for (int k : iCounts) out << " " << k;
  out << "\n";
  return out.str();
}

}  // namespace

// Without the triangle an odd contour is refused before anything changes.
TEST(FillHoleTriangle, OddContourIsRefusedWithoutTheTriangle) {
  RingHole hole({3, 2, 2});
  FillPtr fill = hole.Make();
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Failed, fill->Run());
  EXPECT_EQ("QorTavFillHoleTopologyOperatorImpl::CheckInputAndUpdateOrientations : contour contains an odd number "
            "of edges -> no fill can be computed unless you call SetAddTriangleIfOddContour\n",
            traces.Modeler());
  EXPECT_EQ("@@@@ Erreur dans QorTavFillHoleTopologyOperatorImpl::CheckInputAndUpdateOrientations, Diag = "
            "QorNepDiag::Failed, Line = 132\n@@@@ Erreur dans QorTavSubdivisionMeshOperator::Run, Diag = "
            "QorNepDiag::Failed, Line = 171\n",
            traces.Kernel());
  EXPECT_EQ("", hole._Before->Compare(hole._Mesh.get()));
}

// With the triangle: it is the first created face, cut at the first vertex
// of some side from its two neighbours on the contour; the sides are then
// rebuilt around the new edge, which the pattern's counts show. A
// neighbouring side of one edge disappears, so the contour gains a side,
// keeps its number or loses one.
TEST(FillHoleTriangle, TriangleCutsOneCornerAndTheSidesFollow) {
  struct Case {
    std::vector<int> _Counts;
    PointMap _Map;
  };
  const Case cases[] = {{{3, 2, 2}, nullptr},          {{2, 1, 2}, nullptr},       {{1, 2, 2}, nullptr},
                        {{1, 1, 1, 1, 1}, nullptr},    {{3, 3, 3}, OntoSphere(3)}, {{2, 3, 1, 3}, OntoCylinder(3)},
                        {{1, 2, 1, 2, 1}, nullptr},    {{5, 2}, nullptr},          {{2, 1, 2, 1, 1}, OntoSphere(4)}};
  for (const Case& c : cases) {
    std::ostringstream what;
    for (int k : c._Counts) what << k << " ";
    SCOPED_TRACE(what.str());
    RingHole hole(c._Counts, c._Map);
    FillPtr fill = hole.Make();
    fill->SetAddTriangleIfOddContour();
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, fill->Run()) << traces.Modeler();
    EXPECT_EQ("", hole.Check(*fill, {1, !c._Map, true, 1e-6}));

    const QorNepFace* triangle = fill->GetCreatedFaces()[1];
    ASSERT_EQ(3, triangle->GetNbEdges());
    // Which corner: the triangle's vertex whose two contour neighbours are
    // its other two vertices, and which starts a side.
    int corner = -1;
    const std::vector<QorNepVertex*> loop = hole._Contour.Loop();
    for (std::size_t s = 0; s < hole._Contour._Sides.size(); ++s) {
      const QorNepVertex* v = hole._Contour._Sides[s][0];
      const std::size_t at = static_cast<std::size_t>(std::find(loop.begin(), loop.end(), v) - loop.begin());
      const QorNepVertex* a = loop[(at + loop.size() - 1) % loop.size()];
      const QorNepVertex* b = loop[(at + 1) % loop.size()];
      if (triangle->GetVertexIndex(v) && triangle->GetVertexIndex(a) && triangle->GetVertexIndex(b))
        corner = static_cast<int>(s);
    }
    ASSERT_GE(corner, 0);
    const std::vector<int> after = CountsAfterTriangle(c._Counts, corner);
    EXPECT_EQ(0u, traces.Modeler().find(InfoLine(after))) << traces.Modeler();
  }
  // Every corner of 1 1 1 1 1 has single-edge sides on both hands: four
  // sides of one edge are left, the one quad of pattern 40.
  RingHole five({1, 1, 1, 1, 1});
  FillPtr fill = five.Make();
  fill->SetAddTriangleIfOddContour();
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, fill->Run());
  EXPECT_EQ("Pattern info : degree = 4 / nb subdivision per side = 1 1 1 1\nPattern 40\n", traces.Modeler());
  EXPECT_EQ(2, fill->GetCreatedFaces().Size());
}

// A contour of three edges is the triangle: it closes the hole alone, with
// the contour's own edges.
TEST(FillHoleTriangle, ThreeEdgeContourIsClosedByTheTriangle) {
  for (const std::vector<int>& counts : {std::vector<int>{1, 1, 1}, std::vector<int>{2, 1}}) {
    RingHole hole(counts);
    FillPtr fill = hole.Make();
    fill->SetAddTriangleIfOddContour();
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, fill->Run()) << traces.Modeler();
    EXPECT_EQ("", traces.Modeler());
    EXPECT_EQ("", hole.Check(*fill, {1, true, false, 0.0}));
    EXPECT_EQ(1, fill->GetCreatedFaces().Size());
    EXPECT_EQ(static_cast<int>(hole._Before->_Edges.size()), hole._Mesh->GetNbEdges());
  }
}

// A mesh-editing object that fails at the n-th creation of some kind makes
// the generation fail part-way, wherever that is (strips, core, a
// refinement): the run answers 49 and every cell the fill made is gone
// again. The contour 7 3 1 1 takes pattern 44 with both refinements, the
// odd contour 6 3 2 its triangle first, which then stays.
TEST(FillHoleFailures, APartialFillIsTakenOutAgain) {
  struct Case {
    std::vector<int> _Counts;
    FailingEditor::Kind _Kind;
  };
  const Case cases[] = {{{7, 3, 1, 1}, FailingEditor::Face},
                        {{7, 3, 1, 1}, FailingEditor::Vertex},
                        {{7, 3, 1, 1}, FailingEditor::EdgeWithoutEdge},
                        {{4, 4, 4, 4, 4, 4}, FailingEditor::Face},
                        {{6, 3, 2}, FailingEditor::Face}};
  for (const Case& c : cases) {
    int total = 0;
    for (int k : c._Counts) total += k;
    const bool odd = total % 2 == 1;
    int succeededAt = -1;
    for (int after = 0; after < 200 && succeededAt < 0; ++after) {
      SCOPED_TRACE("kind " + std::to_string(c._Kind) + ", failing after " + std::to_string(after));
      RingHole hole(c._Counts);
      EditorPtr editor(new FailingEditor(c._Kind, after));
      editor->SetMesh(hole._Mesh.get());
      const Snapshot& before = *hole._Before;
      FillPtr fill = hole.Make(editor.get());
      if (odd) fill->SetAddTriangleIfOddContour();
      TraceCapture traces;
      const QorNepDiag diag = fill->Run();
      if (diag == QorNepDiag::Success) {
        succeededAt = after;
        EXPECT_EQ("", hole.Check(*fill, {1, true, false, 0.0}));
        continue;
      }
      if (odd && fill->GetCreatedFaces().Size() == 1) {
        // The triangle was made and stays; the rest went.
        EXPECT_EQ(QorNepDiag::Failed, diag);
        EXPECT_EQ(static_cast<int>(before._Faces.size()) + 1, hole._Mesh->GetNbFaces());
        EXPECT_EQ(static_cast<int>(before._Edges.size()) + 1, hole._Mesh->GetNbEdges());
        EXPECT_EQ(static_cast<int>(before._Vertices.size()), hole._Mesh->GetNbVertices());
        const int euler = 0;
        EXPECT_EQ("", CheckMesh(hole._Mesh.get(), &euler));
      } else {
        EXPECT_TRUE(diag == QorNepDiag::Failed || diag == QorNepDiag::NullFace || diag == QorNepDiag::NullEdge)
            << ToString(diag);
        EXPECT_EQ("", before.Compare(hole._Mesh.get()));
      }
    }
    EXPECT_GT(succeededAt, 0);
  }
}

// Run protocol: a second run is refused; without the final update the
// edges left without faces by a refinement stay, the created cells are the
// same.
TEST(FillHoleRun, SecondRunAndTheFinalUpdate) {
  TraceCapture traces;
  RingHole updated({5, 1, 1, 1});
  FillPtr withUpdate = updated.Make();
  ASSERT_EQ(QorNepDiag::Success, withUpdate->Run());
  EXPECT_EQ(QorNepDiag::AlreadyRun, withUpdate->Run());
  for (const QorNepEdge* edge : Edges(updated._Mesh.get())) EXPECT_TRUE(edge->GetFirstFace());

  RingHole kept({5, 1, 1, 1});
  FillPtr withoutUpdate = kept.Make();
  withoutUpdate->SetNoUpdateOfCurrentMesh();
  ASSERT_EQ(QorNepDiag::Success, withoutUpdate->Run());
  EXPECT_EQ(withUpdate->GetCreatedFaces().Size(), withoutUpdate->GetCreatedFaces().Size());
  EXPECT_EQ(withUpdate->GetCreatedVertices().Size(), withoutUpdate->GetCreatedVertices().Size());
  int faceless = 0;
  for (const QorNepEdge* edge : Edges(kept._Mesh.get())) faceless += edge->GetFirstFace() ? 0 : 1;
  // Pattern 43 refines one strip: its end edge stays without faces.
  EXPECT_EQ(1, faceless);
  EXPECT_EQ(updated._Mesh->GetNbEdges() + faceless, kept._Mesh->GetNbEdges());
}

// Edge lists without orientations: each side is turned to run towards the
// side after it. Two sides share both ends, so they are read as given in
// the same direction: the second is walked from its last edge to its first.
TEST(FillHoleRun, EdgeListsWithoutOrientations) {
  struct Case {
    std::vector<int> _Counts;
    bool _ReverseLists;  // each list from its last edge to its first
  };
  const Case cases[] = {{{3, 3}, false}, {{5, 3}, false}, {{3, 2, 3}, false}, {{3, 2, 3}, true},
                        {{2, 2, 2, 2}, true}, {{1, 2, 1, 3, 1}, false}, {{2, 1, 2, 1, 2, 2}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c._Counts.size()) + (c._ReverseLists ? " sides, lists reversed" : " sides"));
    RingHole hole(c._Counts);
    std::vector<QorListPtrQorNepEdge> lists = EdgeLists(hole._Mesh.get(), hole._Contour);
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const bool reverse = lists.size() == 2 ? i == 1 : c._ReverseLists;
      if (!reverse) continue;
      QorListPtrQorNepEdge reversed;
      for (int k = lists[i].Size(); k >= 1; --k) reversed.Append(lists[i][k]);
      lists[i] = reversed;
    }
    FillPtr fill(QorTavCreateFillHoleTopologyOperator(hole._Mesh.get(), lists.data(),
                                                      static_cast<unsigned int>(lists.size()), nullptr, nullptr));
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, fill->Run()) << traces.Modeler();
    EXPECT_EQ("", hole.Check(*fill, {1, true, true, 1e-6}));
  }
}
