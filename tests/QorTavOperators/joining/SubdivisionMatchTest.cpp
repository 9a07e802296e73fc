// The subdivision-match operator: chains moved onto their targets, after an
// optional extrusion, with the next row pulled along, cuts along the band
// and details copied.
#include "JoiningTestSupport.h"
#include "QorTavSubdivisionMatchOperator.h"
#include "QorTavSubdivisionMatchParameter.h"
#include "QorTestTraces.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace qortest;
using namespace joiningtest;

namespace {

using MatchPtr = std::unique_ptr<QorTavSubdivisionMatchOperator>;

// A grid of 3 x 2 unit quads; its top border y = 2 is the chain, given from
// x = 0 to x = 3. The border runs against the counter-clockwise quads, so
// each edge's end vertex leads.
struct Chain {
  MeshPtr _Mesh = MakeGridAt(3, 2, 1.0, {0, 0, 0});
  QorListPtrQorNepEdge _Edges = EdgesAlong(_Mesh.get(), {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}});
  // Target k at (k, 2.5, 0.2).
  double _Targets[12] = {0, 2.5, 0.2, 1, 2.5, 0.2, 2, 2.5, 0.2, 3, 2.5, 0.2};
};

Point TargetOf(const double* iTargets, int k) { return {iTargets[3 * k], iTargets[3 * k + 1], iTargets[3 * k + 2]}; }

}  // namespace

// No option: the four chain vertices move onto the targets and come back in
// chain order.
TEST(SubdivisionMatch, ChainMovesOntoItsTargets) {
  Chain chain;
  MatchPtr op(QorTavCreateSubdivisionMatchOperator(chain._Mesh.get(), nullptr));
  QorTavSubdivisionMatchParameter* parameter = op->AddEdgesToMatch(chain._Edges, false, chain._Targets, nullptr);
  ASSERT_NE(nullptr, parameter);
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  QorListPtrQorNepVertex result;
  EXPECT_EQ(QorNepDiag::Success, op->GetResultVertices(parameter, result));
  ASSERT_EQ(4, result.Size());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(TargetOf(chain._Targets, k), PointOf(result[k + 1])) << k;
  EXPECT_EQ(QorNepDiag::NullArgument, op->GetResultVertices(nullptr, result));
  ExpectCounts(chain._Mesh.get(), 12, 17, 6);
  const int euler = 1;
  EXPECT_EQ("", Soundness(chain._Mesh.get(), &euler));
}

// With the extrusion: one row of 3 quads on the chain (4 vertices, 7 edges),
// whose outer vertices move onto the targets in chain order; the chain stays.
TEST(SubdivisionMatch, ExtrusionMatchesTheNewRow) {
  for (const bool follow : {false, true}) {
    SCOPED_TRACE(follow ? "cells followed" : "cells not followed");
    Chain chain;
    EditorPtr editor(follow ? new FollowingEditor(chain._Mesh.get()) : QorTavCreateMeshTopoModifOperator(chain._Mesh.get()));
    MatchPtr op(QorTavCreateSubdivisionMatchOperator(chain._Mesh.get(), editor.get()));
    QorTavSubdivisionMatchParameter* parameter = op->AddEdgesToMatch(chain._Edges, false, chain._Targets, nullptr);
    parameter->SetExtrusion();
    EXPECT_EQ(QorNepDiag::Success, op->Run());
    QorListPtrQorNepVertex result;
    op->GetResultVertices(parameter, result);
    ASSERT_EQ(4, result.Size());
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(TargetOf(chain._Targets, k), PointOf(result[k + 1])) << k;
      EXPECT_NE(nullptr, VertexNear(chain._Mesh.get(), {double(k), 2, 0}));
    }
    // The new quad k stands on chain edge k and reaches targets k and k + 1.
    for (int k = 0; k < 3; ++k)
      EXPECT_NE(nullptr, FaceOnPoints(chain._Mesh.get(), {{double(k), 2, 0}, {k + 1.0, 2, 0},
                                                          TargetOf(chain._Targets, k + 1), TargetOf(chain._Targets, k)}))
          << k;
    ExpectCounts(chain._Mesh.get(), 16, 24, 9);
    const int euler = 1;
    EXPECT_EQ("", Soundness(chain._Mesh.get(), &euler));
  }
}

// SetDiffusion(0.5): the row y = 1 moves half-way to the chain's targets.
TEST(SubdivisionMatch, DiffusionPullsTheNextRow) {
  Chain chain;
  MatchPtr op(QorTavCreateSubdivisionMatchOperator(chain._Mesh.get(), nullptr));
  op->AddEdgesToMatch(chain._Edges, false, chain._Targets, nullptr)->SetDiffusion(0.5);
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  for (int k = 0; k < 4; ++k) {
    EXPECT_NE(nullptr, VertexNear(chain._Mesh.get(), {double(k), 1.75, 0.1}, 1e-12)) << k;
    EXPECT_NE(nullptr, VertexNear(chain._Mesh.get(), TargetOf(chain._Targets, k), 1e-12)) << k;
  }
  const int euler = 1;
  EXPECT_EQ("", Soundness(chain._Mesh.get(), &euler));
}

// SetCut(2) on the open chain: two loops along the row next to it, each of
// its 3 quads cut in three: 8 vertices, 14 edges and 6 faces more.
TEST(SubdivisionMatch, CutsAlongTheBand) {
  Chain chain;
  MatchPtr op(QorTavCreateSubdivisionMatchOperator(chain._Mesh.get(), nullptr));
  op->AddEdgesToMatch(chain._Edges, false, chain._Targets, nullptr)->SetCut(2);
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  ExpectCounts(chain._Mesh.get(), 20, 31, 12);
  const int euler = 1;
  EXPECT_EQ("", Soundness(chain._Mesh.get(), &euler));
}

// A closed chain round a box of grids goes through vertices of valence 4:
// the message is written and no cut is made, with success.
TEST(SubdivisionMatch, ClosedChainOfValenceFourGetsNoCut) {
  MeshPtr box = MakeGridBox(2);
  const std::vector<Point> ring = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {2, 1, 1}, {2, 2, 1},
                                   {1, 2, 1}, {0, 2, 1}, {0, 1, 1}, {0, 0, 1}};
  const QorListPtrQorNepEdge edges = EdgesAlong(box.get(), ring);
  ASSERT_EQ(8, edges.Size());
  std::vector<double> targets;
  for (const Point& p : ring) targets.insert(targets.end(), p.begin(), p.end());
  MatchPtr op(QorTavCreateSubdivisionMatchOperator(box.get(), nullptr));
  const bool startFirst = edges[1]->GetStartVertex() == VertexNear(box.get(), ring[0]);
  op->AddEdgesToMatch(edges, startFirst, targets.data(), nullptr)->SetCut(1);
  const int v = box->GetNbVertices(), e = box->GetNbEdges(), f = box->GetNbFaces();
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  EXPECT_NE(std::string::npos, traces.Modeler().find("!!!! QorTavSubdivisionMatchOperatorImpl::InsertCut : Vertex #"));
  EXPECT_NE(std::string::npos, traces.Modeler().find(" n'est pas de valence 3, impossible d'ins\xE9rer les cuts\n"));
  ExpectCounts(box.get(), v, e, f);
}

// Details of other edges and of their ends are copied onto the chain.
TEST(SubdivisionMatch, DetailsAreCopied) {
  Chain chain;
  const QorListPtrQorNepEdge sources = EdgesAlong(chain._Mesh.get(), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const double detail[3] = {0.0, 0.0, 0.25};
  const double vertexDetail[3] = {0.0, 0.0, 0.5};
  for (int i = 1; i <= 3; ++i) {
    sources[i]->AddDetail(1, 1, detail);
    sources[i]->GetStartVertex()->SetDetail(1, vertexDetail);
    sources[i]->GetEndVertex()->SetDetail(1, vertexDetail);
  }
  QorListPtrQorNepEdge forDetails = sources;
  MatchPtr op(QorTavCreateSubdivisionMatchOperator(chain._Mesh.get(), nullptr));
  op->AddEdgesToMatch(chain._Edges, false, chain._Targets, &forDetails);
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  for (int i = 1; i <= 3; ++i) {
    const double* copied = chain._Edges[i]->GetDetail(1, 1);
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(0.25, copied[2]);
  }
  for (int k = 0; k < 4; ++k) {
    const double* copied = VertexNear(chain._Mesh.get(), TargetOf(chain._Targets, k))->GetDetail(1);
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(0.5, copied[2]);
  }
}

// A cut that fails is reported, traced at the cut step.
TEST(SubdivisionMatch, FailedCutIsReported) {
  Chain chain;
  QorTavMeshTopoModifOperator* failing = new FailingEditor(FailingEditor::Face, 0);
  failing->SetMesh(chain._Mesh.get());
  EditorPtr editor(failing);
  MatchPtr op(QorTavCreateSubdivisionMatchOperator(chain._Mesh.get(), editor.get()));
  op->AddEdgesToMatch(chain._Edges, false, chain._Targets, nullptr)->SetCut(1);
  TraceCapture traces;
  EXPECT_NE(QorNepDiag::Success, op->Run());
  EXPECT_NE(std::string::npos, traces.Kernel().find("@@@@ Erreur dans QorTavSubdivisionMatchOperatorImpl::Cut, Diag = "));
  EXPECT_NE(std::string::npos, traces.Kernel().find(", Line = 263\n"));
}

// Bad input: the diagnostic with the mesh unchanged.
TEST(SubdivisionMatch, RefusalsLeaveTheMeshUnchanged) {
  EXPECT_EQ(nullptr, QorTavCreateSubdivisionMatchOperator(nullptr, nullptr));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* _What;
    std::function<void(Chain&, QorTavSubdivisionMatchOperator&)> _Set;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"an empty chain", [](Chain& c, QorTavSubdivisionMatchOperator& op) {
         op.AddEdgesToMatch(QorListPtrQorNepEdge(), false, c._Targets, nullptr);
       },
       QorNepDiag::InvalidListSize},
      {"no targets", [](Chain& c, QorTavSubdivisionMatchOperator& op) {
         op.AddEdgesToMatch(c._Edges, false, nullptr, nullptr);
       },
       QorNepDiag::NullArgument},
      {"a null edge", [](Chain& c, QorTavSubdivisionMatchOperator& op) {
         c._Edges[2] = nullptr;
         op.AddEdgesToMatch(c._Edges, false, c._Targets, nullptr);
       },
       QorNepDiag::NullEdge},
      {"an edge of another mesh", [](Chain& c, QorTavSubdivisionMatchOperator& op) {
         static Chain other;
         c._Edges[2] = other._Edges[2];
         op.AddEdgesToMatch(c._Edges, false, c._Targets, nullptr);
       },
       QorNepDiag::CellOfOtherMesh},
      {"a target that is not a number", [nan](Chain& c, QorTavSubdivisionMatchOperator& op) {
         c._Targets[7] = nan;
         op.AddEdgesToMatch(c._Edges, false, c._Targets, nullptr);
       },
       QorNepDiag::InvalidValue},
      {"diffusion 1.5", [](Chain& c, QorTavSubdivisionMatchOperator& op) {
         op.AddEdgesToMatch(c._Edges, false, c._Targets, nullptr)->SetDiffusion(1.5);
       },
       QorNepDiag::InvalidSubdivisionData},
      {"diffusion with an extrusion", [](Chain& c, QorTavSubdivisionMatchOperator& op) {
         QorTavSubdivisionMatchParameter* p = op.AddEdgesToMatch(c._Edges, false, c._Targets, nullptr);
         p->SetDiffusion(0.5);
         p->SetExtrusion();
       },
       QorNepDiag::IncompatibleParameters},
      {"no cut", [](Chain& c, QorTavSubdivisionMatchOperator& op) {
         op.AddEdgesToMatch(c._Edges, false, c._Targets, nullptr)->SetCut(0);
       },
       QorNepDiag::InvalidValue},
      {"detail edges of another length", [](Chain& c, QorTavSubdivisionMatchOperator& op) {
         QorListPtrQorNepEdge two;
         two.Append(c._Edges[1]);
         two.Append(c._Edges[2]);
         op.AddEdgesToMatch(c._Edges, false, c._Targets, &two);
       },
       QorNepDiag::InvalidCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    Chain chain;
    MatchPtr op(QorTavCreateSubdivisionMatchOperator(chain._Mesh.get(), nullptr));
    c._Set(chain, *op);
    const MeshSnapshot before(chain._Mesh.get());
    EXPECT_EQ(c._Expected, op->Run());
    EXPECT_EQ(before, MeshSnapshot(chain._Mesh.get()));
  }
}
