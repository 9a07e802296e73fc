// The n-gon edition service: its primitives on triangles, quadrangles,
// pentagons and hexagons of open and closed meshes, their refusals, the
// journal items of the faces they build and their traces.
#include "QorListValQorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTavNGonMeshEditionOperator.h"
#include "QorTestEditors.h"
#include "QorTestJournal.h"
#include "QorTestMeshes.h"
#include "QorTestPolygons.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using EditionPtr = std::unique_ptr<QorTavNGonMeshEditionOperator>;

// A mesh with its mesh-editing object and an n-gon edition service on both.
struct Bench {
  explicit Bench(MeshPtr iMesh, bool iFollow = false) : _Mesh(std::move(iMesh)) {
    _Editor.reset(iFollow ? new FollowingEditor(_Mesh.get()) : QorTavCreateMeshTopoModifOperator(_Mesh.get()));
    _Edition.reset(QorTavCreateNGonMeshEditionOperator(_Mesh.get(), _Editor.get()));
  }
  QorNepVertex* V(int iIndex) const { return Vertices(_Mesh.get())[static_cast<std::size_t>(iIndex)]; }
  QorNepFace* F(int iIndex) const { return Faces(_Mesh.get())[static_cast<std::size_t>(iIndex)]; }
  QorNepEdge* E(int iA, int iB) const { return _Mesh->GetEdge(V(iA), V(iB)); }
  Point P(int iIndex) const {
    const double* c = V(iIndex)->GetCoordinates();
    return {c[0], c[1], c[2]};
  }

  MeshPtr _Mesh;
  EditorPtr _Editor;
  EditionPtr _Edition;
};

Point Mix(const Point& iA, const Point& iB, double iT) {
  return {(1 - iT) * iA[0] + iT * iB[0], (1 - iT) * iA[1] + iT * iB[1], (1 - iT) * iA[2] + iT * iB[2]};
}

// ---------------------------------------------------------------------------
// Factory

TEST(NGonEdition, FactoryRefusesANullMeshAndMakesAMissingEditor) {
  EXPECT_EQ(nullptr, QorTavCreateNGonMeshEditionOperator(nullptr, nullptr));
  MeshPtr mesh = MakePolygon(5);
  EditionPtr edition(QorTavCreateNGonMeshEditionOperator(mesh.get(), nullptr));
  ASSERT_NE(nullptr, edition);
  EXPECT_EQ(QorNepDiag::Success, edition->GetDiag());
  // The editor it made is its own and edits the mesh.
  QorNepVertex* vertex = nullptr;
  EXPECT_EQ(QorNepDiag::Success, edition->SplitEdge(Edges(mesh.get())[0], 0.5, &vertex, nullptr));
  EXPECT_EQ(6, mesh->GetNbVertices());
}

TEST(NGonEdition, TheServiceHoldsOneReferenceOnItsEditor) {
  MeshPtr mesh = MakePolygon(4);
  EditorPtr editor = MakeEditor(mesh.get());
  const int before = editor->GetNbRef();
  {
    EditionPtr edition(QorTavCreateNGonMeshEditionOperator(mesh.get(), editor.get()));
    EXPECT_EQ(before + 1, editor->GetNbRef());
  }
  EXPECT_EQ(before, editor->GetNbRef());
}

// ---------------------------------------------------------------------------
// Primitives: one table over side counts and open and closed meshes.

struct PrimitiveCase {
  std::string _Name;
  std::function<MeshPtr()> _Mesh;
  // Runs the primitive on the bench; what it checks of the result besides
  // the table's counts goes through gtest expectations.
  std::function<QorNepDiag(Bench&)> _Run;
  int _Vertices, _Edges, _Faces;  // counts after the primitive, worked out by hand
  int _Euler;
  QorNepDiag _Check;  // what the mesh-editing object's check must answer
};

std::vector<PrimitiveCase> PrimitiveCases() {
  std::vector<PrimitiveCase> cases;
  for (int k = 3; k <= 6; ++k) {
    const std::string n = std::to_string(k);

    // A border edge of a lone k-gon: the face gains one corner, a quarter of
    // the way along the edge from its start.
    cases.push_back({"split border edge of a " + n + "-gon", [k] { return MakePolygon(k); },
                     [k](Bench& b) {
                       const Point q = Mix(b.P(0), b.P(1), 0.25);
                       QorNepVertex* v = nullptr;
                       QorNepEdge* second = nullptr;
                       const QorNepDiag d = b._Edition->SplitEdge(b.E(0, 1), 0.25, &v, &second);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_TRUE(SamePoint(q, {v->GetCoordinates()[0], v->GetCoordinates()[1], 0.0}));
                       EXPECT_EQ(v, second->GetStartVertex());
                       std::vector<Point> cycle = {b.P(0), q};
                       for (int i = 1; i < k; ++i) cycle.push_back(PolygonCorner(k, i));
                       EXPECT_TRUE(FaceWithCorners(b._Mesh.get(), cycle));
                       return d;
                     },
                     k + 1, k + 1, 1, 1, QorNepDiag::Success});

    // An edge between the bottom k-gon and a side quad of a closed prism:
    // both faces gain the new vertex, which has valence two between them.
    cases.push_back({"split inner edge of a " + n + "-prism", [k] { return MakePrism(k); },
                     [k](Bench& b) {
                       QorNepVertex* v = nullptr;
                       QorNepFace* replacement = nullptr;
                       QorNepFace* side = b.F(2);
                       const QorNepDiag d =
                           b._Edition->SplitEdge(b.E(0, 1), 0.5, side, replacement, &v, nullptr, nullptr);
                       if (d != QorNepDiag::Success) return d;
                       const Point q = Mix(PolygonCorner(k, 0), PolygonCorner(k, 1), 0.5);
                       Point top0 = PolygonCorner(k, 0), top1 = PolygonCorner(k, 1);
                       top0[2] = top1[2] = 1.0;
                       EXPECT_TRUE(replacement &&
                                   HasCornerCycle(replacement, {PolygonCorner(k, 0), q, PolygonCorner(k, 1), top1,
                                                                top0}));
                       std::vector<Point> bottom = {q, PolygonCorner(k, 0)};
                       for (int i = k - 1; i >= 1; --i) bottom.push_back(PolygonCorner(k, i));
                       EXPECT_TRUE(FaceWithCorners(b._Mesh.get(), bottom));
                       return d;
                     },
                     2 * k + 1, 3 * k + 1, k + 2, 2, QorNepDiag::InternalValenceTwo});

    // Merging the two faces of the vertical edge above corner 0 of a prism:
    // one hexagon, and the edge's ends keep only two edges each.
    cases.push_back({"merge across a side of a " + n + "-prism", [k] { return MakePrism(k); },
                     [k](Bench& b) {
                       QorNepFace* merged = nullptr;
                       const QorNepDiag d = b._Edition->MergeFaces(b.E(0, k), &merged);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_EQ(6, merged ? merged->GetNbEdges() : 0);
                       return d;
                     },
                     2 * k, 3 * k - 1, k + 1, 2, QorNepDiag::InternalValenceTwo});

    // Two k-gons sharing a side merge into one (2k - 2)-gon that runs the
    // second polygon's corners where the shared side was.
    cases.push_back({"merge a pair of " + n + "-gons", [k] { return MakePolygonPair(k); },
                     [k](Bench& b) {
                       QorListPtrQorNepFace faces;
                       faces.Append(b.F(0));
                       faces.Append(b.F(1));
                       faces.Append(b.F(0));  // listed twice, counted once
                       QorNepFace* merged = nullptr;
                       const QorNepDiag d = b._Edition->MergeFaces(faces, &merged);
                       if (d != QorNepDiag::Success) return d;
                       std::vector<Point> cycle = {b.P(0)};
                       for (int i = k - 1; i >= 2; --i) cycle.push_back(b.P(k + i - 2));
                       for (int i = 1; i < k; ++i) cycle.push_back(b.P(i));
                       EXPECT_TRUE(merged && HasCornerCycle(merged, cycle));
                       return d;
                     },
                     2 * k - 2, 2 * k - 2, 1, 1, QorNepDiag::Success});

    // The three faces round a bottom corner of a prism become one
    // (k + 2)-gon; the corner goes with its three edges.
    cases.push_back({"merge round a corner of a " + n + "-prism", [k] { return MakePrism(k); },
                     [k](Bench& b) {
                       QorNepFace* merged = nullptr;
                       const QorNepDiag d = b._Edition->MergeFaces(b.V(0), &merged);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_EQ(k + 2, merged ? merged->GetNbEdges() : 0);
                       return d;
                     },
                     2 * k - 1, 3 * k - 3, k, 2, QorNepDiag::InternalValenceTwo});

    // Removing the top of a prism opens it; its edges stay on the sides.
    cases.push_back({"remove the top of a " + n + "-prism", [k] { return MakePrism(k); },
                     [](Bench& b) { return b._Edition->RemoveFace(b.F(1)); }, 2 * k, 3 * k, k + 1, 1,
                     QorNepDiag::Success});

    // Removing one of two k-gons takes its k - 1 own sides and k - 2 own
    // corners with it.
    cases.push_back({"remove one of a pair of " + n + "-gons", [k] { return MakePolygonPair(k); },
                     [](Bench& b) { return b._Edition->RemoveFace(b.F(1)); }, k, k, 1, 1, QorNepDiag::Success});

    // The top of an opened prism comes back from its edges, from its
    // vertices or from their points, whichever way round they are given.
    for (int way = 0; way < 2; ++way) {
      const std::string order = way ? " reversed" : "";
      auto opened = [k] {
        MeshPtr mesh = MakePrism(k);
        QorNepFace* top = Faces(mesh.get())[1];
        mesh->RemoveFace(top);
        mesh->Update();
        return mesh;
      };
      auto topIndex = [k, way](int i) { return way ? k + (k - i % k) % k : k + i % k; };
      cases.push_back({"create the top of a " + n + "-prism from edges" + order, opened,
                       [k, topIndex](Bench& b) {
                         QorListPtrQorNepEdge loop;
                         for (int i = 0; i < k; ++i) loop.Append(b.E(topIndex(i), topIndex(i + 1)));
                         QorNepFace* face = nullptr;
                         return b._Edition->CreateFace(loop, face);
                       },
                       2 * k, 3 * k, k + 2, 2, QorNepDiag::Success});
      cases.push_back({"create the top of a " + n + "-prism from vertices" + order, opened,
                       [k, topIndex](Bench& b) {
                         QorListPtrQorNepVertex loop;
                         for (int i = 0; i < k; ++i) loop.Append(b.V(topIndex(i)));
                         QorNepFace* face = nullptr;
                         return b._Edition->CreateFace(loop, face);
                       },
                       2 * k, 3 * k, k + 2, 2, QorNepDiag::Success});
      cases.push_back({"create the top of a " + n + "-prism from points" + order, opened,
                       [k, topIndex](Bench& b) {
                         QorListValQorMathPoint points;
                         for (int i = 0; i < k; ++i) points.Append(QorMathPoint(b.P(topIndex(i)).data()));
                         QorNepFace* face = nullptr;
                         return b._Edition->CreateFace(points, face);
                       },
                       2 * k, 3 * k, k + 2, 2, QorNepDiag::Success});
    }

    // A triangle on a side of a k-gon from two of its corners and a new
    // point: one vertex, two edges and one face more.
    cases.push_back({"create a triangle on a " + n + "-gon from points", [k] { return MakePolygon(k); },
                     [](Bench& b) {
                       QorListValQorMathPoint points;
                       points.Append(QorMathPoint(b.P(0).data()));
                       points.Append(QorMathPoint(b.P(1).data()));
                       points.Append(QorMathPoint(2.0, 2.0, 0.0));
                       QorNepFace* face = nullptr;
                       const QorNepDiag d = b._Edition->CreateFace(points, face);
                       if (d != QorNepDiag::Success) return d;
                       // It runs the shared side opposite to the k-gon.
                       EXPECT_TRUE(HasCornerCycle(face, {b.P(1), b.P(0), {2.0, 2.0, 0.0}}));
                       return d;
                     },
                     k + 1, k + 2, 2, 1, QorNepDiag::Success});

    // The corners of the top of a prism fold onto their mean: a pyramid.
    cases.push_back({"merge the corners of the top of a " + n + "-prism", [k] { return MakePrism(k); },
                     [k](Bench& b) {
                       QorNepVertex* apex = nullptr;
                       const QorNepDiag d = b._Edition->MergeVertices(b.F(1), nullptr, &apex);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_TRUE(apex && SamePoint({apex->GetCoordinates()[0], apex->GetCoordinates()[1],
                                                      apex->GetCoordinates()[2]},
                                                     {0.0, 0.0, 1.0}, 1e-12));
                       EXPECT_EQ(k, apex ? apex->GetNbEdges() : 0);
                       return d;
                     },
                     k + 1, 2 * k, k + 1, 2, QorNepDiag::Success});
  }

  // Two top corners of a prism onto a point: for k >= 4 the top loses a
  // corner and the side quad under the merged side becomes a triangle; the
  // top triangle of the 3-prism disappears instead, leaving two quads and a
  // triangle on the sides.
  for (int k = 3; k <= 6; ++k) {
    const std::string n = std::to_string(k);
    const int faces = k == 3 ? 4 : k + 2;
    const int edges = k == 3 ? 7 : 3 * k - 1;
    // With k = 3 the vertex left of the top keeps only two edges, between
    // the two side quads.
    const QorNepDiag check = k == 3 ? QorNepDiag::InternalValenceTwo : QorNepDiag::Success;
    cases.push_back({"merge two top corners of a " + n + "-prism onto a point", [k] { return MakePrism(k); },
                     [k](Bench& b) {
                       QorListPtrQorNepVertex pair;
                       pair.Append(b.V(k));
                       pair.Append(b.V(k + 1));
                       const double point[3] = {0.5, 0.5, 1.25};
                       QorNepVertex* target = nullptr;
                       const QorNepDiag d = b._Edition->MergeVertices(pair, point, &target);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_TRUE(target && SamePoint({target->GetCoordinates()[0], target->GetCoordinates()[1],
                                                        target->GetCoordinates()[2]},
                                                       {0.5, 0.5, 1.25}));
                       EXPECT_TRUE(FaceWithCorners(b._Mesh.get(), {b.P(0), b.P(1), {0.5, 0.5, 1.25}}));
                       return d;
                     },
                     2 * k - 1, edges, faces, 2, check});
    // The same two corners onto the first one, which stays where it is.
    cases.push_back({"merge two top corners of a " + n + "-prism onto one of them", [k] { return MakePrism(k); },
                     [k](Bench& b) {
                       QorNepVertex* kept = b.V(k);
                       const Point where = b.P(k);
                       QorListPtrQorNepVertex pair;
                       pair.Append(b.V(k + 1));
                       pair.Append(kept);
                       const QorNepDiag d = b._Edition->MergeVertices(pair, kept);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_EQ(kept, b._Mesh->GetVertexFromTag(kept->GetTag()));
                       EXPECT_TRUE(SamePoint(where, {kept->GetCoordinates()[0], kept->GetCoordinates()[1],
                                                     kept->GetCoordinates()[2]}));
                       return d;
                     },
                     2 * k - 1, edges, faces, 2, check});
  }

  // The ends of a bottom side of a prism onto its middle: the bottom and
  // the side quad each lose a corner (for k = 3 the bottom triangle goes).
  for (int k = 3; k <= 6; ++k) {
    const std::string n = std::to_string(k);
    cases.push_back({"merge the ends of a bottom side of a " + n + "-prism", [k] { return MakePrism(k); },
                     [k](Bench& b) {
                       QorNepVertex* target = nullptr;
                       const Point middle = Mix(b.P(0), b.P(1), 0.5);
                       const QorNepDiag d = b._Edition->MergeVertices(b.E(0, 1), nullptr, &target);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_TRUE(target && SamePoint(middle, {target->GetCoordinates()[0],
                                                                target->GetCoordinates()[1],
                                                                target->GetCoordinates()[2]}));
                       return d;
                     },
                     2 * k - 1, k == 3 ? 7 : 3 * k - 1, k == 3 ? 4 : k + 2, 2,
                     k == 3 ? QorNepDiag::InternalValenceTwo : QorNepDiag::Success});
  }

  // The ends of an edge of the tetrahedron: the two triangles of the edge
  // disappear and the two others close up on the three vertices left.
  cases.push_back({"merge the ends of an edge of the tetrahedron", [] { return MakeTetrahedron(); },
                   [](Bench& b) { return b._Edition->MergeVertices(b.E(0, 1), nullptr, nullptr); }, 3, 3, 2, 2,
                   QorNepDiag::InternalValenceTwo});

  // Split between two corners that are not neighbours: a triangle and the
  // rest, on an open polygon and on the top of a closed prism.
  for (int k = 4; k <= 6; ++k) {
    const std::string n = std::to_string(k);
    cases.push_back({"split a " + n + "-gon between corners 0 and 2", [k] { return MakePolygon(k); },
                     [k](Bench& b) {
                       QorNepFace* a = nullptr;
                       QorNepFace* c = nullptr;
                       const QorNepDiag d = b._Edition->SplitFace(b.V(0), b.V(2), &a, &c);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_TRUE(a && HasCornerCycle(a, {b.P(0), b.P(1), b.P(2)}));
                       std::vector<Point> rest;
                       for (int i = 2; i < k; ++i) rest.push_back(b.P(i));
                       rest.push_back(b.P(0));
                       EXPECT_TRUE(c && HasCornerCycle(c, rest));
                       return d;
                     },
                     k, k + 1, 2, 1, QorNepDiag::Success});
    cases.push_back({"split the top of a " + n + "-prism", [k] { return MakePrism(k); },
                     [k](Bench& b) { return b._Edition->SplitFace(b.V(k + 2), b.V(k), nullptr, nullptr); }, 2 * k,
                     3 * k + 1, k + 3, 2, QorNepDiag::Success});
  }
  // Split of a quad of a closed torus (an other topology class).
  cases.push_back({"split a quad of a torus along its diagonal", [] { return MakeTorus(6, 4); },
                   [](Bench& b) {
                     QorNepFace* face = b.F(0);
                     return b._Edition->SplitFace(face->GetVertex(1), face->GetVertex(3), nullptr, nullptr);
                   },
                   24, 49, 25, 0, QorNepDiag::Success});

  // An inner vertex of valence two, made by a split, goes again: the mesh
  // is the prism it was (the faces lose the corner they had gained).
  for (int k = 3; k <= 6; ++k) {
    const std::string n = std::to_string(k);
    cases.push_back({"remove a valence-two vertex of a " + n + "-prism", [k] { return MakePrism(k); },
                     [k](Bench& b) {
                       QorNepVertex* v = nullptr;
                       QorNepDiag d = b._Edition->SplitEdge(b.E(0, 1), 0.5, &v, nullptr);
                       if (d != QorNepDiag::Success) return d;
                       QorNepEdge* joined = nullptr;
                       d = b._Edition->RemoveInternalValenceTwoVertex(v, &joined);
                       if (d != QorNepDiag::Success) return d;
                       EXPECT_TRUE(joined && ((joined->GetStartVertex() == b.V(0) && joined->GetEndVertex() == b.V(1)) ||
                                              (joined->GetStartVertex() == b.V(1) && joined->GetEndVertex() == b.V(0))));
                       std::vector<Point> bottom;
                       for (int i = k - 1; i >= 0; --i) bottom.push_back(PolygonCorner(k, i));
                       EXPECT_TRUE(FaceWithCorners(b._Mesh.get(), bottom));
                       return d;
                     },
                     2 * k, 3 * k, k + 2, 2, QorNepDiag::Success});
  }
  return cases;
}

TEST(NGonEdition, PrimitivesGiveTheCountsOrdersAndOrientationsTheyImply) {
  for (const PrimitiveCase& c : PrimitiveCases()) {
    SCOPED_TRACE(c._Name);
    Bench b(c._Mesh());
    ASSERT_NE(nullptr, b._Edition);
    const QorNepDiag diag = c._Run(b);
    ASSERT_EQ(QorNepDiag::Success, diag);
    EXPECT_EQ(c._Vertices, b._Mesh->GetNbVertices());
    EXPECT_EQ(c._Edges, b._Mesh->GetNbEdges());
    EXPECT_EQ(c._Faces, b._Mesh->GetNbFaces());
    // Verification checks every incidence and that each inner edge is run
    // one way by each of its faces.
    EXPECT_EQ("", CheckMesh(b._Mesh.get(), &c._Euler));
    EXPECT_EQ(c._Check, b._Editor->CheckCurrentMesh(0));
    EXPECT_EQ(QorNepDiag::Success, b._Edition->GetDiag());
    // The lists hold no null entry once a primitive has tidied the mesh.
    EXPECT_EQ(b._Mesh->GetNbFaces(), b._Mesh->GetFaces()->Size());
    EXPECT_EQ(b._Mesh->GetNbEdges(), b._Mesh->GetEdges()->Size());
    EXPECT_EQ(b._Mesh->GetNbVertices(), b._Mesh->GetVertices()->Size());
  }
}

// ---------------------------------------------------------------------------
// Split of an edge: ratios, creases, faces of interest

TEST(NGonEdition, SplitEdgeRatiosOutsideTheOpenIntervalSplitAtTheMiddle) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double _Ratio;
    double _Expected;
  };
  const Case kCases[] = {{0.0, 0.5}, {1.0, 0.5}, {-0.3, 0.5}, {1.7, 0.5}, {nan, 0.5}, {0.2, 0.2}, {0.9, 0.9}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Ratio);
    Bench b(MakeGrid(2, 1));
    QorNepEdge* edge = b.E(1, 4);  // inner edge from (1, 0) to (1, 1)
    QorNepVertex* start = edge->GetStartVertex();
    QorNepVertex* end = edge->GetEndVertex();
    const Point a = {start->GetCoordinates()[0], start->GetCoordinates()[1], 0.0};
    const Point e = {end->GetCoordinates()[0], end->GetCoordinates()[1], 0.0};
    QorNepVertex* v = nullptr;
    ASSERT_EQ(QorNepDiag::Success, b._Edition->SplitEdge(edge, c._Ratio, &v, nullptr));
    EXPECT_TRUE(SamePoint(Mix(a, e, c._Expected), {v->GetCoordinates()[0], v->GetCoordinates()[1], 0.0}));
  }
}

TEST(NGonEdition, SplitEdgeRatiosThatLeaveAHalfOfNoLengthAreRefused) {
  // The unit edge split a hair from an end: the half would be shorter than
  // the default resolution (1e-6), an edge of no length.
  for (double ratio : {1e-7, 1.0 - 1e-7, 5e-7}) {
    SCOPED_TRACE(ratio);
    Bench b(MakeGrid(2, 1));
    const MeshSnapshot before = TakeSnapshot(b._Mesh.get());
    TraceCapture traces;
    EXPECT_EQ(QorNepDiag::DegenerateGeometry, b._Edition->SplitEdge(b.E(1, 4), ratio));
    EXPECT_TRUE(before == TakeSnapshot(b._Mesh.get()));
  }
  // A half just above it is made.
  Bench b(MakeGrid(2, 1));
  EXPECT_EQ(QorNepDiag::Success, b._Edition->SplitEdge(b.E(1, 4), 2e-6));
}

TEST(NGonEdition, SplitEdgeKeepsTheCreaseOfEveryKindOnBothHalves) {
  struct Case {
    short _Sharpness;
    unsigned char _Smoothing;
  };
  const Case kCases[] = {{0, 1}, {500, 0}, {500, 1}, {999, 1}, {999, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Sharpness);
    Bench b(MakeGrid(2, 1));
    QorNepEdge* edge = b.E(1, 4);
    edge->SetSharpness(c._Sharpness);
    edge->SetSmoothing(c._Smoothing);
    QorNepFace* replacement = nullptr;
    QorNepEdge* first = nullptr;
    QorNepEdge* second = nullptr;
    ASSERT_EQ(QorNepDiag::Success,
              b._Edition->SplitEdge(edge, 0.5, nullptr, replacement, nullptr, &first, &second));
    for (QorNepEdge* half : {first, second}) {
      EXPECT_EQ(c._Sharpness, half->GetSharpness());
      EXPECT_EQ(c._Smoothing, half->GetSmoothing());
    }
  }
}

TEST(NGonEdition, SplitEdgeOfABorderRebuildsOneFaceAndReplacesOnlyTheFaceOfInterest) {
  Bench b(MakeGrid(2, 1));
  QorNepFace* left = b.F(0);
  QorNepFace* right = b.F(1);
  QorNepFace* replacement = right;
  QorNepVertex* v = nullptr;
  QorNepEdge* first = nullptr;
  QorNepEdge* second = nullptr;
  // A border edge of the left face; the right face is not one of its faces.
  ASSERT_EQ(QorNepDiag::Success, b._Edition->SplitEdge(b.E(0, 1), 0.5, right, replacement, &v, &first, &second));
  EXPECT_EQ(nullptr, replacement);
  EXPECT_EQ(2, b._Mesh->GetNbFaces());
  EXPECT_EQ(right, b._Mesh->GetFaceFromTag(right->GetTag()));  // untouched
  EXPECT_EQ(nullptr, b._Mesh->GetFaceFromTag(left->GetTag()));  // rebuilt
  EXPECT_EQ(b.V(0), first->GetStartVertex());
  EXPECT_EQ(v, first->GetEndVertex());
  EXPECT_EQ(v, second->GetStartVertex());
  EXPECT_EQ(b.V(1), second->GetEndVertex());
  // The inner edge: its two faces are rebuilt and the one of interest comes
  // back.
  ASSERT_EQ(QorNepDiag::Success, b._Edition->SplitEdge(b.E(1, 4), 0.5, right, replacement, nullptr, nullptr, nullptr));
  ASSERT_NE(nullptr, replacement);
  EXPECT_EQ(5, replacement->GetNbEdges());
  EXPECT_EQ(2, b._Mesh->GetNbFaces());
  EXPECT_EQ("", CheckMesh(b._Mesh.get()));
}

// ---------------------------------------------------------------------------
// Refusals: the mesh stays exactly as it was.

struct RefusalCase {
  std::string _Name;
  std::function<MeshPtr()> _Mesh;
  std::function<QorNepDiag(Bench&, QorNepMesh* iOther)> _Run;
  QorNepDiag _Expected;
  bool _Kept;  // also stored for GetDiag
};

// A pentagon whose corners 0 and 2 stand on one point.
MeshPtr MakePinchedPentagon() {
  return BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 1, 0}, {-1, -1, 0}}, {{0, 1, 2, 3, 4}});
}

// Two quads on the same four corners, back to back: a closed pillow whose
// opposite corners share both faces.
MeshPtr MakePillow() { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {3, 2, 1, 0}}); }

std::vector<RefusalCase> RefusalCases() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto grid = [] { return MakeGrid(3, 3); };  // vertex (i, j) is 4 j + i
  auto removedVertex = [](Bench& b) {
    const double xyz[3] = {9, 9, 9};
    QorNepVertex* vertex = b._Mesh->CreateVertex(xyz);
    QorNepVertex* doomed = vertex;
    b._Mesh->RemoveVertex(doomed);
    b._Mesh->Update();
    return vertex;
  };
  std::vector<RefusalCase> cases = {
      // Faces from edges.
      {"edge loop empty", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepEdge loop;
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::InvalidCount, true},
      {"edge loop of two edges", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepEdge loop;
         loop.Append(b.E(0, 1));
         loop.Append(b.E(1, 2));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::InvalidCount, true},
      {"edge loop with a null edge", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepEdge loop;
         loop.Append(b.E(0, 1));
         loop.Append(nullptr);
         loop.Append(b.E(1, 2));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::NullCellInList, true},
      {"edge loop with an edge of another mesh", grid,
       [](Bench& b, QorNepMesh* other) {
         QorListPtrQorNepEdge loop;
         for (QorNepEdge* e : Edges(other)) loop.Append(e);
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::CellOfOtherMesh, true},
      {"edge loop through an inner edge", grid,
       [](Bench& b, QorNepMesh*) {
         // Round the face (1, 1) - (2, 2): every side has two faces already.
         QorListPtrQorNepEdge loop;
         loop.Append(b.E(5, 6));
         loop.Append(b.E(6, 10));
         loop.Append(b.E(10, 9));
         loop.Append(b.E(9, 5));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::EdgeNotFree, true},
      {"edge loop that is no chain", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepEdge loop;
         loop.Append(b.E(0, 1));
         loop.Append(b.E(2, 3));
         loop.Append(b.E(3, 7));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::IncompatibleTopology, true},
      {"edge loop along one face and against another",
       [] {
         // Two squares side by side, both facing +z, and two free edges that
         // bridge side 1-2 of the first to side 5-6 of the second: a face
         // on them would run one square's side its own way.
         MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}},
                                  {{0, 1, 2, 3}, {4, 5, 6, 7}});
         std::vector<QorNepVertex*> v = Vertices(mesh.get());
         mesh->CreateEdge(v[2], v[6]);
         mesh->CreateEdge(v[5], v[1]);
         return mesh;
       },
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepEdge loop;
         loop.Append(b.E(1, 2));
         loop.Append(b.E(2, 6));
         loop.Append(b.E(6, 5));
         loop.Append(b.E(5, 1));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::IncompatibleTopology, true},
      // Faces from vertices.
      {"vertex loop of two vertices", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex loop;
         loop.Append(b.V(0));
         loop.Append(b.V(5));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::InvalidCount, true},
      {"vertex loop with a null vertex", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex loop;
         loop.Append(b.V(0));
         loop.Append(nullptr);
         loop.Append(b.V(5));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::NullVertex, true},
      {"vertex loop with a vertex of another mesh", grid,
       [](Bench& b, QorNepMesh* other) {
         QorListPtrQorNepVertex loop;
         loop.Append(b.V(0));
         loop.Append(Vertices(other)[1]);
         loop.Append(b.V(5));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::CellOfOtherMesh, true},
      {"vertex loop with a removed vertex", grid,
       [removedVertex](Bench& b, QorNepMesh*) {
         QorNepVertex* dead = removedVertex(b);
         QorListPtrQorNepVertex loop;
         loop.Append(b.V(0));
         loop.Append(dead);
         loop.Append(b.V(5));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::CellOfOtherMesh, true},
      {"vertex loop through a vertex twice", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex loop;
         loop.Append(b.V(0));
         loop.Append(b.V(5));
         loop.Append(b.V(0));
         loop.Append(b.V(3));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::SameCellTwice, true},
      {"vertex loop along an inner edge", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex loop;
         loop.Append(b.V(5));
         loop.Append(b.V(6));
         loop.Append(b.V(15));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(loop, f);
       },
       QorNepDiag::EdgeNotFree, true},
      // Faces from points.
      {"two points", grid,
       [](Bench& b, QorNepMesh*) {
         QorListValQorMathPoint points;
         points.Append(QorMathPoint(5, 5, 0));
         points.Append(QorMathPoint(6, 5, 0));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(points, f);
       },
       QorNepDiag::InvalidCount, true},
      {"a point at NaN", grid,
       [nan](Bench& b, QorNepMesh*) {
         QorListValQorMathPoint points;
         points.Append(QorMathPoint(5, 5, 0));
         points.Append(QorMathPoint(6, nan, 0));
         points.Append(QorMathPoint(6, 6, 0));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(points, f);
       },
       QorNepDiag::InvalidValue, true},
      {"two points on one spot", grid,
       [](Bench& b, QorNepMesh*) {
         QorListValQorMathPoint points;
         points.Append(QorMathPoint(5, 5, 0));
         points.Append(QorMathPoint(6, 5, 0));
         points.Append(QorMathPoint(5, 5, 1e-9));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(points, f);
       },
       QorNepDiag::DegenerateGeometry, true},
      {"points along an inner edge", grid,
       [](Bench& b, QorNepMesh*) {
         QorListValQorMathPoint points;
         points.Append(QorMathPoint(1, 1, 0));
         points.Append(QorMathPoint(2, 1, 0));
         points.Append(QorMathPoint(1.5, 1.5, 1));
         QorNepFace* f = nullptr;
         return b._Edition->CreateFace(points, f);
       },
       QorNepDiag::EdgeNotFree, true},
      // Split of an edge.
      {"split of a null edge", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitEdge(nullptr, 0.5, nullptr, nullptr); },
       QorNepDiag::NullInputEdge, true},
      {"split of an edge of another mesh", grid,
       [](Bench& b, QorNepMesh* other) { return b._Edition->SplitEdge(Edges(other)[0], 0.5, nullptr, nullptr); },
       QorNepDiag::CellOfOtherMesh, true},
      {"split of an edge of no length", [] { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}); },
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitEdge(b.E(1, 2), 0.5, nullptr, nullptr); },
       QorNepDiag::DegenerateGeometry, true},
      {"split of an edge with a NaN end",
       [nan] { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, nan, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}); },
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitEdge(b.E(1, 2), 0.5, nullptr, nullptr); },
       QorNepDiag::DegenerateGeometry, true},
      // Split of a face.
      {"split from a null vertex", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitFace(nullptr, b.V(5), nullptr, nullptr); },
       QorNepDiag::NullInputVertex, true},
      {"split between a vertex and itself", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitFace(b.V(5), b.V(5), nullptr, nullptr); },
       QorNepDiag::SameCellTwice, true},
      {"split between the ends of an edge", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitFace(b.V(5), b.V(6), nullptr, nullptr); },
       QorNepDiag::Failed, true},
      {"split between two corners of a triangle", [] { return MakeTetrahedron(); },
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitFace(b.V(0), b.V(2), nullptr, nullptr); },
       QorNepDiag::Failed, true},
      {"split between vertices of no common face", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitFace(b.V(0), b.V(15), nullptr, nullptr); },
       QorNepDiag::NullFace, true},
      {"split between vertices of two common faces", [] { return MakePillow(); },
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitFace(b.V(0), b.V(2), nullptr, nullptr); },
       QorNepDiag::Failed, true},
      {"split between vertices on one spot", [] { return MakePinchedPentagon(); },
       [](Bench& b, QorNepMesh*) { return b._Edition->SplitFace(b.V(0), b.V(2), nullptr, nullptr); },
       QorNepDiag::DegenerateGeometry, true},
      {"split with a vertex of another mesh", grid,
       [](Bench& b, QorNepMesh* other) { return b._Edition->SplitFace(b.V(0), Vertices(other)[2], nullptr, nullptr); },
       QorNepDiag::CellOfOtherMesh, true},
      // Merge of faces.
      {"merge across a null edge", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->MergeFaces(static_cast<QorNepEdge*>(nullptr), nullptr); },
       QorNepDiag::NullInputEdge, true},
      {"merge across a border edge", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->MergeFaces(b.E(0, 1), nullptr); }, QorNepDiag::NullFace,
       false},
      {"merge round a null vertex", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->MergeFaces(static_cast<QorNepVertex*>(nullptr), nullptr); },
       QorNepDiag::NullInputVertex, true},
      {"merge round a vertex of one face", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->MergeFaces(b.V(0), nullptr); }, QorNepDiag::InvalidCount,
       true},
      {"merge of an empty list", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepFace faces;
         return b._Edition->MergeFaces(faces, nullptr);
       },
       QorNepDiag::InvalidCount, true},
      {"merge of a face and a null", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepFace faces;
         faces.Append(b.F(0));
         faces.Append(nullptr);
         return b._Edition->MergeFaces(faces, nullptr);
       },
       QorNepDiag::NullFace, true},
      {"merge with a face of another mesh", grid,
       [](Bench& b, QorNepMesh* other) {
         QorListPtrQorNepFace faces;
         faces.Append(b.F(0));
         faces.Append(Faces(other)[0]);
         return b._Edition->MergeFaces(faces, nullptr);
       },
       QorNepDiag::CellOfOtherMesh, true},
      {"merge of faces apart", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepFace faces;
         faces.Append(b.F(0));
         faces.Append(b.F(8));
         return b._Edition->MergeFaces(faces, nullptr);
       },
       QorNepDiag::NotConnected, true},
      {"merge of every face of a closed mesh", [] { return MakePrism(5); },
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepFace faces;
         for (QorNepFace* f : Faces(b._Mesh.get())) faces.Append(f);
         QorNepFace* merged = b.F(0);
         const QorNepDiag d = b._Edition->MergeFaces(faces, &merged);
         EXPECT_EQ(nullptr, merged);
         return d;
       },
       QorNepDiag::Failed, true},
      {"merge of a ring of faces with two borders", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepFace faces;
         for (int i : {0, 1, 2, 5, 8, 7, 6, 3}) faces.Append(b.F(i));
         return b._Edition->MergeFaces(faces, nullptr);
       },
       QorNepDiag::Failed, true},
      // Merge of vertices.
      {"merge the ends of a null edge", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->MergeVertices(static_cast<QorNepEdge*>(nullptr), nullptr); },
       QorNepDiag::NullInputEdge, true},
      {"merge the ends of an edge onto NaN", grid,
       [nan](Bench& b, QorNepMesh*) {
         const double point[3] = {0, nan, 0};
         return b._Edition->MergeVertices(b.E(5, 6), point);
       },
       QorNepDiag::InvalidValue, true},
      {"merge the ends of an edge of another mesh", grid,
       [](Bench& b, QorNepMesh* other) { return b._Edition->MergeVertices(Edges(other)[0], nullptr); },
       QorNepDiag::CellOfOtherMesh, true},
      {"merge the corners of a null face", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->MergeVertices(static_cast<QorNepFace*>(nullptr), nullptr); },
       QorNepDiag::NullInputFace, true},
      {"merge the corners of a lone triangle", [] { return MakePolygon(3); },
       [](Bench& b, QorNepMesh*) { return b._Edition->MergeVertices(b.F(0), nullptr); }, QorNepDiag::Failed,
       false},
      {"merge a list of one vertex", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex vertices;
         vertices.Append(b.V(5));
         return b._Edition->MergeVertices(vertices, static_cast<const double*>(nullptr));
       },
       QorNepDiag::InvalidListSize, false},
      {"merge vertices of no common face", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex vertices;
         vertices.Append(b.V(0));
         vertices.Append(b.V(15));
         return b._Edition->MergeVertices(vertices, static_cast<const double*>(nullptr));
       },
       QorNepDiag::NullFace, false},
      {"merge opposite corners of a quadrangle", grid,
       [](Bench& b, QorNepMesh*) {
         // Corners 2 and 4 of the face (1, 1) - (2, 2): not consecutive.
         QorNepFace* face = b.F(4);
         QorListPtrQorNepVertex vertices;
         vertices.Append(face->GetVertex(2));
         vertices.Append(face->GetVertex(4));
         return b._Edition->MergeVertices(vertices, static_cast<const double*>(nullptr));
       },
       QorNepDiag::Failed, false},
      {"merge opposite corners of a hexagon onto one of them", [] { return MakePolygon(6); },
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex vertices;
         vertices.Append(b.V(0));
         vertices.Append(b.V(1));
         vertices.Append(b.V(3));
         return b._Edition->MergeVertices(vertices, b.V(0));
       },
       QorNepDiag::Failed, false},
      {"merge onto a null vertex", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex vertices;
         vertices.Append(b.V(5));
         vertices.Append(b.V(6));
         return b._Edition->MergeVertices(vertices, static_cast<QorNepVertex*>(nullptr));
       },
       QorNepDiag::NullInputVertex, false},
      {"merge onto a vertex not listed", grid,
       [](Bench& b, QorNepMesh*) {
         QorListPtrQorNepVertex vertices;
         vertices.Append(b.V(5));
         vertices.Append(b.V(6));
         return b._Edition->MergeVertices(vertices, b.V(9));
       },
       QorNepDiag::InvalidValue, true},
      {"merge the ends of an edge that would give an edge three faces",
       [] {
         // A square A B X W, a triangle A W Z on its side W-A and a triangle
         // W B Y on the free edge B-W: merging A and B puts the three on one
         // edge from the target to W.
         return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0.5, 0}, {2, 2, 0}},
                          {{0, 1, 2, 3}, {0, 3, 4}, {3, 1, 5}});
       },
       [](Bench& b, QorNepMesh*) { return b._Edition->MergeVertices(b.E(0, 1), nullptr); }, QorNepDiag::Failed,
       false},
      // Removal of a face.
      {"removal of a null face", grid, [](Bench& b, QorNepMesh*) { return b._Edition->RemoveFace(nullptr); },
       QorNepDiag::NullInputFace, true},
      {"removal of a face of another mesh", grid,
       [](Bench& b, QorNepMesh* other) { return b._Edition->RemoveFace(Faces(other)[0]); },
       QorNepDiag::CellOfOtherMesh, true},
      // Removal of a valence-two vertex.
      {"valence-two removal of a null vertex", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->RemoveInternalValenceTwoVertex(nullptr); },
       QorNepDiag::NullInputVertex, true},
      {"valence-two removal of a border corner", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->RemoveInternalValenceTwoVertex(b.V(0)); },
       QorNepDiag::UnsuitableVertex, true},
      {"valence-two removal of a vertex of valence 4", grid,
       [](Bench& b, QorNepMesh*) { return b._Edition->RemoveInternalValenceTwoVertex(b.V(5)); },
       QorNepDiag::UnsuitableVertex, true},
      {"valence-two removal between two triangles",
       [] { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}}, {{0, 1, 2}, {2, 1, 0}}); },
       [](Bench& b, QorNepMesh*) { return b._Edition->RemoveInternalValenceTwoVertex(b.V(1)); },
       QorNepDiag::UnsuitableVertex, true},
  };
  return cases;
}

TEST(NGonEdition, RefusalsLeaveTheMeshAsItWas) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c._Name);
    Bench b(c._Mesh());
    MeshPtr other = MakeGrid(1, 1);
    const MeshSnapshot before = TakeSnapshot(b._Mesh.get());
    TraceCapture traces;
    const QorNepDiag diag = c._Run(b, other.get());
    EXPECT_EQ(c._Expected, diag);
    EXPECT_TRUE(before == TakeSnapshot(b._Mesh.get()));
    EXPECT_EQ(c._Kept ? c._Expected : QorNepDiag::Success, b._Edition->GetDiag());
  }
}

TEST(NGonEdition, RemovedCellsAreRefusedAsCellsOfNoMesh) {
  Bench b(MakeGrid(2, 2));
  QorNepFace* face = b.F(0);
  QorNepEdge* edge = b.E(0, 1);
  ASSERT_EQ(QorNepDiag::Success, b._Edition->RemoveFace(face));
  // Edge 0-1 went with the face (nothing else used it).
  const MeshSnapshot before = TakeSnapshot(b._Mesh.get());
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, b._Edition->RemoveFace(face));
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, b._Edition->SplitEdge(edge, 0.5, nullptr, nullptr));
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, b._Edition->MergeVertices(edge, nullptr));
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, b._Edition->MergeFaces(edge, nullptr));
  EXPECT_TRUE(before == TakeSnapshot(b._Mesh.get()));
}

// ---------------------------------------------------------------------------
// Mends

TEST(NGonEdition, OnlyCornersThatFormOneCyclicRunAreMerged) {
  // Corners of the centre quad of a 3 x 3 grid, by corner number. A run may
  // wrap from corner 4 to corner 1; {2, 4} and {1, 3} are not runs.
  struct Case {
    std::vector<int> _Corners;
    bool _Merged;
  };
  const Case kCases[] = {{{1, 2}, true},     {{4, 1}, true},  {{3, 4, 1}, true}, {{2, 4}, false},
                         {{1, 3}, false},    {{1, 2, 4}, true}, {{2, 3}, true}};
  for (const Case& c : kCases) {
    std::string name;
    for (int corner : c._Corners) name += std::to_string(corner) + " ";
    SCOPED_TRACE(name);
    Bench b(MakeGrid(3, 3));
    QorNepFace* centre = b.F(4);
    QorListPtrQorNepVertex vertices;
    for (int corner : c._Corners) vertices.Append(centre->GetVertex(corner));
    const MeshSnapshot before = TakeSnapshot(b._Mesh.get());
    const QorNepDiag diag = b._Edition->MergeVertices(vertices, static_cast<const double*>(nullptr));
    if (!c._Merged) {
      EXPECT_EQ(QorNepDiag::Failed, diag);
      EXPECT_TRUE(before == TakeSnapshot(b._Mesh.get()));
      continue;
    }
    ASSERT_EQ(QorNepDiag::Success, diag);
    const int euler = 1;
    EXPECT_EQ("", CheckMesh(b._Mesh.get(), &euler));
    EXPECT_EQ(16 - static_cast<int>(c._Corners.size()) + 1, b._Mesh->GetNbVertices());
  }
}

TEST(NGonEdition, MergingOntoAKeptCornerEitherSucceedsSoundOrChangesNothing) {
  // Every run of two or three consecutive corners of every face of a 3 x 3
  // grid and of a cube, onto each of its corners in turn. Merged onto a kept
  // vertex, a face round the merge may be rebuilt on an edge of the kept
  // vertex whose other faces are rebuilt too: the merge must come out sound,
  // or be refused with the mesh as it was.
  for (int shape = 0; shape < 2; ++shape) {
    const int nbFaces = shape == 0 ? 9 : 6;
    for (int f = 0; f < nbFaces; ++f)
      for (int count = 2; count <= 3; ++count)
        for (int first = 1; first <= 4; ++first)
          for (int keep = 0; keep < count; ++keep) {
            SCOPED_TRACE(std::string(shape == 0 ? "grid" : "cube") + " face " + std::to_string(f) + ", " +
                         std::to_string(count) + " corners from " + std::to_string(first) + ", keep " +
                         std::to_string(keep));
            Bench b(shape == 0 ? MakeGrid(3, 3) : MakeCube());
            QorNepFace* face = b.F(f);
            QorListPtrQorNepVertex vertices;
            for (int k = 0; k < count; ++k) vertices.Append(face->GetVertex((first - 1 + k) % 4 + 1));
            const MeshSnapshot before = TakeSnapshot(b._Mesh.get());
            TraceCapture traces;
            const QorNepDiag diag = b._Edition->MergeVertices(vertices, vertices[keep + 1]);
            if (diag != QorNepDiag::Success) {
              EXPECT_TRUE(before == TakeSnapshot(b._Mesh.get())) << ToString(diag);
              continue;
            }
            // At least count - 1 vertices go (more where a face folds away
            // with its far corner); the faces keep one orientation.
            EXPECT_GE(static_cast<int>(before._Vertices.size()) - count + 1, b._Mesh->GetNbVertices());
            EXPECT_EQ("", CheckMesh(b._Mesh.get()));
          }
  }
}

TEST(NGonEdition, MergingEveryFaceOfAClosedMeshIsRefusedBeforeAnythingGoes) {
  for (int k = 3; k <= 6; ++k) {
    SCOPED_TRACE(k);
    Bench b(MakePrism(k));
    const MeshSnapshot before = TakeSnapshot(b._Mesh.get());
    QorListPtrQorNepFace faces;
    for (QorNepFace* face : Faces(b._Mesh.get())) faces.Append(face);
    TraceCapture traces;
    EXPECT_EQ(QorNepDiag::Failed, b._Edition->MergeFaces(faces, nullptr));
    EXPECT_TRUE(before == TakeSnapshot(b._Mesh.get()));
    EXPECT_NE(std::string::npos, traces.Modeler().find("aucune edge de bord"));
  }
  // Every face round a vertex of a closed mesh is fine: the others bound it.
  Bench b(MakeCube());
  QorNepFace* merged = nullptr;
  ASSERT_EQ(QorNepDiag::Success, b._Edition->MergeFaces(b.V(0), &merged));
  EXPECT_EQ(6, merged->GetNbEdges());
}

// ---------------------------------------------------------------------------
// Journal items

// The ancestor tags that the face's journal item records, or {-1} when it
// carries no item of the kind its side count calls for. Every code is 0.
std::vector<int> AncestorTags(QorNepFace* iFace) {
  int kind = 0;
  const std::vector<std::pair<unsigned int, int>> ancestors = FaceAncestors(iFace, kind);
  const int expectedKind = iFace->GetNbEdges() > 4 ? 5 : iFace->GetNbEdges();
  if (kind != expectedKind) return {-1};
  std::vector<int> tags;
  for (const auto& ancestor : ancestors) {
    EXPECT_EQ(0, ancestor.second);
    tags.push_back(static_cast<int>(ancestor.first));
  }
  return tags;
}

TEST(NGonEdition, FacesItBuildsRecordTheFacesTheyCameFrom) {
  // Split of an inner edge between a hexagon and a quad: a heptagon and a
  // pentagon, each naming its old face.
  {
    Bench b(MakePrism(6), true);
    const int bottom = static_cast<int>(b.F(0)->GetTag());
    const int side = static_cast<int>(b.F(2)->GetTag());
    QorNepFace* replacement = nullptr;
    ASSERT_EQ(QorNepDiag::Success,
              b._Edition->SplitEdge(b.E(0, 1), 0.5, b.F(2), replacement, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::vector<int>{side}, AncestorTags(replacement));
    for (QorNepFace* face : Faces(b._Mesh.get())) {
      if (face->GetNbEdges() == 7) {
        EXPECT_EQ(std::vector<int>{bottom}, AncestorTags(face));
      }
    }
  }
  // Split of a quad into two triangles.
  {
    Bench b(MakeGrid(1, 1), true);
    const int tag = static_cast<int>(b.F(0)->GetTag());
    QorNepFace* a = nullptr;
    QorNepFace* c = nullptr;
    ASSERT_EQ(QorNepDiag::Success, b._Edition->SplitFace(b.V(0), b.V(3), &a, &c));
    EXPECT_EQ(std::vector<int>{tag}, AncestorTags(a));
    EXPECT_EQ(std::vector<int>{tag}, AncestorTags(c));
  }
  // Merge of three faces: the merged face names all three in list order.
  {
    Bench b(MakeGrid(3, 1), true);
    QorListPtrQorNepFace faces;
    std::vector<int> tags;
    for (int i : {2, 0, 1}) {
      faces.Append(b.F(i));
      tags.push_back(static_cast<int>(b.F(i)->GetTag()));
    }
    QorNepFace* merged = nullptr;
    ASSERT_EQ(QorNepDiag::Success, b._Edition->MergeFaces(faces, &merged));
    EXPECT_EQ(8, merged->GetNbEdges());
    EXPECT_EQ(tags, AncestorTags(merged));
  }
  // Removal of a valence-two vertex: each face names its own old face.
  {
    Bench b(MakeGrid(2, 1), true);
    QorNepVertex* v = nullptr;
    ASSERT_EQ(QorNepDiag::Success, b._Edition->SplitEdge(b.E(1, 4), 0.5, &v, nullptr));
    std::vector<int> old;
    for (QorNepFace* face : Faces(b._Mesh.get())) old.push_back(static_cast<int>(face->GetTag()));
    ASSERT_EQ(QorNepDiag::Success, b._Edition->RemoveInternalValenceTwoVertex(v, nullptr));
    std::vector<int> named;
    for (QorNepFace* face : Faces(b._Mesh.get())) named.push_back(AncestorTags(face).at(0));
    std::sort(old.begin(), old.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(old, named);
  }
  // Created faces and merged vertices carry none.
  {
    Bench b(MakePolygon(4), true);
    QorListValQorMathPoint points;
    points.Append(QorMathPoint(b.P(1).data()));
    points.Append(QorMathPoint(b.P(0).data()));
    points.Append(QorMathPoint(3, 3, 0));
    QorNepFace* face = nullptr;
    ASSERT_EQ(QorNepDiag::Success, b._Edition->CreateFace(points, face));
    EXPECT_EQ(std::vector<int>{-1}, AncestorTags(face));
  }
}

TEST(NGonEdition, WithoutFollowedCellsNoJournalItemIsHung) {
  Bench b(MakeGrid(1, 1));
  QorNepFace* a = nullptr;
  ASSERT_EQ(QorNepDiag::Success, b._Edition->SplitFace(b.V(0), b.V(3), &a, nullptr));
  EXPECT_EQ(std::vector<int>{-1}, AncestorTags(a));
}

// ---------------------------------------------------------------------------
// Traces

TEST(NGonEdition, RefusalsAreTracedInTheModelersStream) {
  Bench b(MakeGrid(3, 3));
  TraceCapture traces;
  b._Edition->SplitFace(b.V(5), b.V(6), nullptr, nullptr);
  const std::string text = traces.Modeler();
  const std::string expected = "@@@@ Une edge existe d\xE9j\xE0 entre les vertex #" +
                               std::to_string(b.V(5)->GetTag()) + " et #" + std::to_string(b.V(6)->GetTag()) + "\n";
  EXPECT_EQ(expected, text);
  traces.Clear();
  QorListPtrQorNepVertex vertices;
  vertices.Append(b.V(5));
  vertices.Append(b.V(6));
  b._Edition->MergeVertices(vertices, b.V(9));
  EXPECT_EQ("@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::MergeVertices(...), iVertexToKeep doit \xEAtre dans "
            "la liste iVerticesToMerge\n",
            traces.Modeler());
}

}  // namespace
