// The one-call functions: each gives the mesh that creating, running and
// deleting its operator gives; the ring of vertices, the small deformation
// and the direct merge of two edges.
#include "JoiningTestSupport.h"
#include "QorNepZKOIO.h"
#include "QorTavAutoCloseOperator.h"
#include "QorTavDirectMergeEdges.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavGlobalCutOperator.h"
#include "QorTavMergeEdgesOperator.h"
#include "QorTavMergeFacesOperator.h"
#include "QorTavOffsetMeshOperator.h"
#include "QorTavSubdivFacesOperator.h"
#include "QorTavUtilitiesOperator.h"
#include "QorTestTraces.h"
#include "shapes/QorTestShapes.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace qortest;
using namespace joiningtest;

namespace {

// A failed export is recorded as a non-fatal failure and the text is still returned. Without this
// check, two exports that both fail could give equal texts and pass the comparison in the caller.
std::string Dump(const QorNepMesh* iMesh) {
  std::string text;
  EXPECT_EQ(QorNepDiag::Success, QorNepZKOIO::StreamText(iMesh, text));
  return text;
}

// Two unit squares facing each other across a gap from x = 1 to x = 1.5.
MeshPtr MakeGap() {
  // Points 0 to 3 are the left square and 4 to 7 the right one, with no point in common. The mesh
  // therefore starts with 8 vertices, 8 edges and 2 faces, the figures from which the counts after
  // a merge follow.
  const std::vector<Point> points = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0},
                                     {1.5, 0, 0}, {2.5, 0, 0}, {2.5, 1, 0}, {1.5, 1, 0}};
  // Both faces turn the same way, so the facing edges run against each other: 1 to 2 on the left,
  // 7 to 4 on the right. Once 1 meets 4 and 2 meets 7, the two faces use the common edge in
  // opposite directions, as neighbours with one orientation must.
  return BuildMesh(points, {{0, 1, 2, 3}, {4, 5, 6, 7}});
}

// Two unit cubes facing each other across a gap along x.
MeshPtr TwoCubes() {
  int offset = 0;
  Soup a, b;
  const std::vector<Point> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Each face is listed so that its normal points out of the cube; {0, 3, 2, 1}, for example, is
  // the bottom and faces -z. Keep this order when editing, or neighbouring faces disagree on their
  // orientation.
  const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const Point& p : corners) {
    a._Points.push_back(p);
    // The shift of 2 puts the second cube between x = 2 and x = 3, so the facing sides are x = 1
    // and x = 2. The merge-faces case looks its faces up at exactly these positions.
    b._Points.push_back({p[0] + 2.0, p[1], p[2]});
  }
  a._Faces = faces;
  // Both face lists count from 0 within their own points; the soups are joined only in the call to
  // Together.
  b._Faces = faces;
  return Build(Together(a, b, offset));
}

}  // namespace

// Each function against its operator created with a mesh-editing object of
// its own, run and deleted: the same diagnostic and the same ZKO text.
TEST(OneCallFunctions, SameMeshAsTheOperator) {
  // Both callables receive a mesh of their own, so they must find edges and faces by position
  // inside the call: a pointer taken from one mesh means nothing in the other.
  struct Case {
    const char* _What;
    std::function<MeshPtr()> _Make;
    std::function<QorNepDiag(QorNepMesh*)> _Function;
    std::function<QorNepDiag(QorNepMesh*)> _Operator;
  };
  const Case cases[] = {
      {"auto close", [] { return Holed(MakeGridBox(4), {Block(1, 1, 2, 1), Block(1, 3, 1, 1)}); },
       [](QorNepMesh* m) { return QorTavCreateAutoClose(m); },
       [](QorNepMesh* m) {
         // Run is evaluated before the operator is deleted, and the deletion happens before the
         // lambda returns. Anything the destructor does to the mesh is thus already in the text
         // compared later.
         std::unique_ptr<QorTavAutoCloseOperator> op(QorTavCreateAutoCloseOperator(m, nullptr));
         return op->Run();
       }},
      {"cut faces", [] { return MakeGridAt(3, 3, 1.0, {0, 0, 0}); },
       [](QorNepMesh* m) {
         // The ratios are not symmetric: measured from the other end of the edge, 0.25 and 0.5
         // would fall at 0.75 and 0.5. A function that took the edge the other way round would
         // give a different mesh text.
         const double ratios[2] = {0.25, 0.5};
         return QorTavCreateCutFaces(EdgeNear(m, {0, 1, 0}, {0, 2, 0}), 2, ratios);
       },
       [](QorNepMesh* m) {
         std::unique_ptr<QorTavGlobalCutOperator> op(QorTavCreateGlobalCutOperator(m, nullptr));
         double ratios[2] = {0.25, 0.5};
         op->AddEdge(EdgeNear(m, {0, 1, 0}, {0, 2, 0}));
         op->SetNbCutsAndRatios(2, ratios);
         return op->Run();
       }},
      {"merge edges", MakeGap,
       [](QorNepMesh* m) {
         // The operator side asks for no lists, so this case also requires that filling them
         // leaves the resulting mesh the same.
         QorListPtrQorNepFace removed, created;
         return QorTavCreateMergeEdges(EdgeNear(m, {1, 0, 0}, {1, 1, 0}), EdgeNear(m, {1.5, 0, 0}, {1.5, 1, 0}), 0.5,
                                       &removed, &created);
       },
       [](QorNepMesh* m) {
         std::unique_ptr<QorTavMergeEdgesOperator> op(QorTavCreateMergeEdgesOperator(m, nullptr));
         op->SetEdges(EdgeNear(m, {1, 0, 0}, {1, 1, 0}), EdgeNear(m, {1.5, 0, 0}, {1.5, 1, 0}), 0.5);
         return op->Run();
       }},
      {"merge faces", TwoCubes,
       [](QorNepMesh* m) {
         return QorTavCreateMergeFaces(FaceOnPoints(m, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}),
                                       FaceOnPoints(m, {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}}), 0.5, nullptr,
                                       nullptr, nullptr, nullptr);
       },
       [](QorNepMesh* m) {
         std::unique_ptr<QorTavMergeFacesOperator> op(QorTavCreateMergeFacesOperator(m, nullptr));
         op->SetFaces(FaceOnPoints(m, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}),
                      FaceOnPoints(m, {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}}), 0.5, nullptr, nullptr);
         return op->Run();
       }},
      {"offset", [] { return MakeGridBox(2); },
       [](QorNepMesh* m) { return QorTavCreateOffsetMesh(m, 0.1, 1, nullptr); },
       [](QorNepMesh* m) {
         std::unique_ptr<QorTavOffsetMeshOperator> op(QorTavCreateOffsetMeshOperator(m, nullptr));
         // The three setters repeat the arguments of the one-call function: offset 0.1, mode 1 and
         // a null vertex list.
         op->SetOffset(0.1);
         op->SetRelativeMode(1);
         op->SetVertices(nullptr);
         return op->Run();
       }},
      {"subdivide faces", [] { return MakeGridAt(3, 3, 1.0, {0, 0, 0}); },
       [](QorNepMesh* m) {
         QorListPtrQorNepFace faces;
         // This is the middle face of the 3 x 3 grid: all four of its edges are shared, so the cut
         // has neighbours to deal with on every side.
         faces.Append(FaceOnPoints(m, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}));
         return QorTavCreateSubdivFaces(&faces, 0.5);
       },
       [](QorNepMesh* m) {
         // Declared before the operator, the list is destroyed after it and stays valid for the
         // operator's whole life.
         QorListPtrQorNepFace faces;
         faces.Append(FaceOnPoints(m, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}));
         std::unique_ptr<QorTavSubdivFacesOperator> op(QorTavCreateSubdivFacesOperator(m, nullptr));
         op->AddFaces(&faces, 0.5);
         return op->Run();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr byFunction = c._Make();
    MeshPtr byOperator = c._Make();
    const QorNepDiag expected = c._Operator(byOperator.get());
    // Needed next to the comparison below: two routes failing with the same diagnostic and leaving
    // the same mesh would otherwise pass.
    EXPECT_EQ(QorNepDiag::Success, expected);
    EXPECT_EQ(expected, c._Function(byFunction.get()));
    EXPECT_EQ(Dump(byOperator.get()), Dump(byFunction.get()));
    EXPECT_EQ("", Soundness(byFunction.get()));
  }
}

// Bad input is refused before any operator is made.
TEST(OneCallFunctions, Refusals) {
  MeshPtr mesh = MakeGridAt(3, 3, 1.0, {0, 0, 0});
  const MeshSnapshot before(mesh.get());
  QorNepEdge* edge = EdgeNear(mesh.get(), {0, 1, 0}, {0, 2, 0});
  QorListPtrQorNepFace empty, firstNull;
  // The null comes first and a real face second, so the list is refused although it does hold a
  // usable face.
  firstNull.Append(nullptr);
  firstNull.Append(Faces(mesh.get())[0]);
  QorListPtrQorNepVertex result;
  EXPECT_EQ(QorNepDiag::NullInputMesh, QorTavCreateAutoClose(nullptr));
  EXPECT_EQ(QorNepDiag::NullInputEdge, QorTavCreateCutFaces(nullptr, 1, nullptr));
  // The edge is valid here and the count is 0, while the call above has a valid count and no edge;
  // each call has its own reason to be refused.
  EXPECT_EQ(QorNepDiag::InvalidValue, QorTavCreateCutFaces(edge, 0, nullptr));
  EXPECT_EQ(QorNepDiag::NullInputMesh, QorTavCreateLenghtEdges(nullptr));
  EXPECT_EQ(QorNepDiag::NullInputEdge, QorTavCreateMergeEdges(edge, nullptr, 0.5, nullptr, nullptr));
  EXPECT_EQ(QorNepDiag::NullInputFace, QorTavCreateMergeFaces(nullptr, nullptr, 0.5, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(QorNepDiag::NullInputMesh, QorTavCreateOffsetMesh(nullptr, 0.1, 0, nullptr));
  EXPECT_EQ(QorNepDiag::NullInputList, QorTavCreateSubdivFaces(nullptr, 0.5));
  // An empty list gives the same diagnostic as a list that starts with null; NullInputList is kept
  // for a missing list.
  EXPECT_EQ(QorNepDiag::NullCellInList, QorTavCreateSubdivFaces(&empty, 0.5));
  EXPECT_EQ(QorNepDiag::NullCellInList, QorTavCreateSubdivFaces(&firstNull, 0.5));
  EXPECT_EQ(QorNepDiag::NullInputMesh, QorTavSplitMeshByBoundary(nullptr, nullptr, nullptr, &result));
  // One comparison after all the calls covers those that were given the edge or a face of this
  // mesh.
  EXPECT_EQ(before, MeshSnapshot(mesh.get()));
}

// The merge with no face lists is done and fills nothing; with lists, the
// faces removed and made come back.
TEST(OneCallFunctions, MergeEdgesWithAndWithoutLists) {
  MeshPtr mesh = MakeGap();
  EXPECT_EQ(QorNepDiag::Success, QorTavCreateMergeEdges(EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0}),
                                                        EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0}), 0.5, nullptr,
                                                        nullptr));
  // Two pairs of vertices become one each, 8 - 2 = 6, two edges become one, 8 - 1 = 7, and both
  // faces remain.
  ExpectCounts(mesh.get(), 6, 7, 2);
  MeshPtr other = MakeGap();
  QorListPtrQorNepFace removed, created;
  EXPECT_EQ(QorNepDiag::Success, QorTavCreateMergeEdges(EdgeNear(other.get(), {1, 0, 0}, {1, 1, 0}),
                                                        EdgeNear(other.get(), {1.5, 0, 0}, {1.5, 1, 0}), 0.5,
                                                        &removed, &created));
  // The merge keeps the number of faces at 2, so as many faces must be made as are removed.
  EXPECT_EQ(removed.Size(), created.Size());
}

// The scan runs with a mesh-editing object of its own: a sound mesh passes,
// a mesh with an edge shorter than 0.001 is reported.
TEST(OneCallFunctions, LengthEdgesRunsTheScan) {
  MeshPtr sound = MakeGridAt(2, 2, 1.0, {0, 0, 0});
  EXPECT_EQ(QorNepDiag::Success, QorTavCreateLenghtEdges(sound.get()));
  // The second and third points are 0.0005 apart, below the limit of 0.001; the other edges of
  // this five-sided face are about 1 long.
  MeshPtr shortEdge = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1.0005, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3, 4}});
  EXPECT_EQ(QorNepDiag::DegenerateGeometry, QorTavCreateLenghtEdges(shortEdge.get()));
}

// The split: the vertices on one side of a boundary, through the flood
// fill; 69 is the outcome of a completed split.
TEST(OneCallFunctions, SplitByBoundary) {
  MeshPtr mesh = MakeGridAt(4, 1, 1.0, {0, 0, 0});
  QorListPtrQorNepVertex boundary, result;
  // Both vertices at x = 2 are needed: together they separate the strip into the columns x = 0, 1
  // and x = 3, 4.
  boundary.Append(VertexNear(mesh.get(), {2, 0, 0}));
  boundary.Append(VertexNear(mesh.get(), {2, 1, 0}));
  EXPECT_EQ(QorNepDiag::FloodFillCompleted,
            QorTavSplitMeshByBoundary(mesh.get(), &boundary, VertexNear(mesh.get(), {0, 0, 0}), &result));
  // Two columns of two vertices, x = 0 and x = 1. The strict bound below shows that the boundary
  // vertices are not part of the result.
  EXPECT_EQ(4, result.Size());
  for (int i = 1; i <= result.Size(); ++i) EXPECT_LT(result[i]->GetCoordinates()[0], 2.0);
}

// Ring 1 round an inner vertex of a grid: its 8 neighbours; ring 2: every
// other vertex of the 4 x 4 block of faces round it; ring 3: 12, an empty
// output and an error line.
TEST(OneCallFunctions, VerticesRing) {
  // The grid has 7 x 7 vertices and (3, 3) is its centre, so ring 2, from 1 to 5 both ways, stays
  // clear of the border.
  MeshPtr mesh = MakeGridAt(6, 6, 1.0, {0, 0, 0});
  QorListPtrQorNepVertex in, out;
  in.Append(VertexNear(mesh.get(), {3, 3, 0}));
  EXPECT_EQ(QorNepDiag::Success, QorTavExtractVerticesRing(in, out, 1));
  // Fatal on purpose, because the loop below reads eight entries.
  ASSERT_EQ(8, out.Size());
  for (int i = 1; i <= 8; ++i) {
    const double* p = out[i]->GetCoordinates();
    // The larger of the two distances is 1 for side and diagonal neighbours alike: (4, 3) gives
    // max(1, 0) and (4, 4) gives max(1, 1).
    EXPECT_EQ(1.0, std::max(std::abs(p[0] - 3), std::abs(p[1] - 3)));
  }
  EXPECT_EQ(QorNepDiag::Success, QorTavExtractVerticesRing(in, out, 2));
  // 5 x 5 vertices less the centre: the 8 of ring 1 and 16 beyond them. The list still held 8
  // entries from the first call, and they are not counted twice.
  EXPECT_EQ(24, out.Size());
  for (int i = 1; i <= out.Size(); ++i) {
    const double* p = out[i]->GetCoordinates();
    EXPECT_LE(std::max(std::abs(p[0] - 3), std::abs(p[1] - 3)), 2.0);
  }
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::InvalidValue, QorTavExtractVerticesRing(in, out, 3));
  // The list held 24 vertices before this call, so a size of 0 shows that a refusal empties it.
  EXPECT_EQ(0, out.Size());
  EXPECT_NE(std::string::npos, traces.Modeler().find("*** ErrorDiag "));
  // The number is part of the expected trace text; if the function reports another one, this check
  // fails.
  EXPECT_NE(std::string::npos, traces.Modeler().find(" at line 280"));
}

// Moving every vertex of a mesh moves the surface with them: the trial
// carries the centre by the whole offset, the ratio is 1 and the centre
// reaches the target.
TEST(OneCallFunctions, SmallDeformation) {
  MeshPtr mesh = MakeGridAt(3, 3, 1.0, {0, 0, 0});
  QorNepFace* face = FaceOnPoints(mesh.get(), {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
  QorListPtrQorNepVertex all;
  for (QorNepVertex* v : Vertices(mesh.get())) all.Append(v);
  QorMathPoint target(1.5, 1.5, 0.75);
  EXPECT_NEAR(0.0, QorTavSmallDeformation(mesh.get(), face, all, target), 1e-12);
  QorMathPoint points[25];
  QorMathVector normals[25];
  int nb = 25;
  ASSERT_EQ(0, PointsAndNormalsOfFace(face, points, normals, nb, 2, 0));
  // Index 12 is the middle of the 25 samples, with 12 before it and 12 after, and serves as the
  // centre of the face.
  EXPECT_NEAR(0.0, (points[12] - target).Norm(), 1e-12);
  EXPECT_NE(nullptr, VertexNear(mesh.get(), {0, 0, 0.75}, 1e-12));

  // Refusals move nothing.
  struct Case {
    const char* _What;
    QorNepMesh* _Mesh;
    QorNepFace* _Face;
    std::vector<QorNepVertex*> _Vertices;
    double _Target[3];
    double _Expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Looked up at z = 0.75 because the deformation above has already raised the mesh; the cases
  // below start from that state.
  QorNepVertex* corner = VertexNear(mesh.get(), {0, 0, 0.75});
  const Case cases[] = {
      {"no mesh", nullptr, face, {corner}, {0, 0, 0}, -1.0},
      {"no face", mesh.get(), nullptr, {corner}, {0, 0, 0}, -1.0},
      {"a null vertex", mesh.get(), face, {corner, nullptr}, {0, 0, 0}, -666.0},
      {"a target that is not a number", mesh.get(), face, {corner}, {nan, 0, 0}, -1.0},
      // No vertex moves the centre: the ratio has no value.
      {"no vertex", mesh.get(), face, {}, {0, 0, 5}, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    const MeshSnapshot before(mesh.get());
    QorListPtrQorNepVertex vertices;
    for (QorNepVertex* v : c._Vertices) vertices.Append(v);
    QorMathPoint where(c._Target[0], c._Target[1], c._Target[2]);
    // The values are compared exactly: -666 for a null vertex, -1 for the other refusals. A NaN
    // coming back from the NaN target would fail too, since it equals nothing.
    EXPECT_EQ(c._Expected, QorTavSmallDeformation(c._Mesh, c._Face, vertices, where));
    EXPECT_EQ(before, MeshSnapshot(mesh.get()));
  }
}

// The direct merge: one kernel call, no mesh 2.
TEST(OneCallFunctions, DirectMergeEdges) {
  // Construction accepts a null mesh; the diagnostic comes only from Run.
  QorTavDirectMergeEdges none(nullptr);
  EXPECT_EQ(QorNepDiag::NullInputMesh, none.Run());
  MeshPtr mesh = MakeGap();
  QorTavDirectMergeEdges merge(mesh.get());
  merge.SetEdgesToMerge(EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0}), EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0}));
  // Only the copy is run, so the mesh and both edges must have been carried over by the copy.
  QorTavDirectMergeEdges copy(merge);
  EXPECT_EQ(QorNepDiag::Success, copy.Run());
  MakeEditor(mesh.get())->UpdateCurrentMesh();
  ExpectCounts(mesh.get(), 6, 7, 2);
  // No ratio is given to this operator, and the merged edge lies half-way: (1 + 1.5) / 2 = 1.25.
  EXPECT_NE(nullptr, VertexNear(mesh.get(), {1.25, 0, 0}));
  // Vertices less edges plus faces: 6 - 7 + 2 = 1.
  const int euler = 1;
  EXPECT_EQ("", Soundness(mesh.get(), &euler));
  // The edges are never set here; the test asks only that Run does not report success, not for a
  // particular diagnostic.
  QorTavDirectMergeEdges nullEdges(mesh.get());
  EXPECT_NE(QorNepDiag::Success, nullEdges.Run());
}
