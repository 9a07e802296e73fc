// The road of one request, as a host walks it: a mesh-editing object made on
// a kernel mesh, the face extrusion made on both, faces handed over, options
// set, Run, the results read back (result type, length used, closed flag),
// the operator deleted and the mesh-editing object released. After every
// successful extrusion the mesh passes the library's check and the kernel's
// verification (which also refuses two faces running an edge the same way),
// has the counts worked out by hand below, and its new faces lie where the
// extrusion directions and the length put them.
//
// Counts of an extrusion of one group (by hand): every border vertex of the
// group gains a copy and a lateral edge; every edge of the group gains a top
// edge; every border edge gains a side face; the inner edges and inner
// vertices of the group lose all their faces and go, and so do the lateral
// edges of inner vertices, which bound no face. So a group with b border
// edges (as many border vertices on a disc) adds b vertices, 2b edges and b
// faces, and keeps the Euler characteristic.
#include "ExtrudeTestSupport.h"

#include "QorNepAttributes.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace extrudetest;

namespace {

// The faces of MakeCube, by position in its face list.
enum CubeFace { Bottom = 0, Top = 1, Front = 2, Right = 3, Back = 4, Left = 5 };

struct Outcome {
  QorNepDiag _Diag;
  QorNepXtrudeFacesResultType _Result;
  double _LengthUsed;
  unsigned char _Closed;
};

struct Options {
  int _Pure = 0;
  double _Length = -1.0;
  unsigned char _Invert = 1;
  unsigned char _Close = 0;
  int _WeightOnFreeEdges = 999;
};

// The host's calls, in the order a host makes them.
Outcome Extrude(const Host& iHost, QorListPtrQorNepFace iFaces, const Options& iOptions) {
  OperatorPtr op = iHost.MakeOperator();
  EXPECT_NE(nullptr, op);
  if (!op) return {QorNepDiag::NullObject, QorNepXtrudeFacesResultType::None, 0.0, 0};
  op->AddFaces(&iFaces);
  op->SetPureExtrusion(iOptions._Pure);
  op->SetLength(iOptions._Length);
  op->SetInvertXtrudeDir(iOptions._Invert);
  op->SetCloseXtrude(iOptions._Close);
  op->SetWeightOnFreeEdges(iOptions._WeightOnFreeEdges);
  Outcome outcome;
  outcome._Diag = op->Run();
  outcome._Result = op->GetResultType();
  op->GetLength(outcome._LengthUsed);
  op->GetCloseXtrude(outcome._Closed);
  return outcome;
}

const Counts kCube = {8, 12, 6};

}  // namespace

// ---------------------------------------------------------------------------
// One face of a cube

// The top face z = 1 of the cube [-1, 1]^3 (loops counter-clockwise from
// outside) goes out along +z: against NormalFace with the default direction,
// along it when the direction is inverted. The automatic length of a lone
// face is its shortest side, 2; the host's length counts only with pure
// extrusion, and a length <= 0 asks for the automatic one.
TEST(ExtrudeRoad, OneFaceOfACube) {
  struct Case {
    const char* _What;
    Options _Options;
    double _Height;  // z of the new top face
    double _LengthUsed;
    QorNepXtrudeFacesResultType _Result;
  } const kCases[] = {
      {"defaults: automatic length", {}, 3.0, 2.0, QorNepXtrudeFacesResultType::ExtrudedByGroup},
      {"a length without pure extrusion is not used", {0, 0.5}, 3.0, 2.0,
       QorNepXtrudeFacesResultType::ExtrudedByGroup},
      {"by group with a length", {1, 0.5}, 1.5, 0.5, QorNepXtrudeFacesResultType::ExtrudedByGroup},
      {"face by face with a length", {2, 0.5}, 1.5, 0.5, QorNepXtrudeFacesResultType::ExtrudedEachFace},
      {"a zero length is automatic", {1, 0.0}, 3.0, 2.0, QorNepXtrudeFacesResultType::ExtrudedByGroup},
      {"a negative length is automatic", {1, -5.0}, 3.0, 2.0, QorNepXtrudeFacesResultType::ExtrudedByGroup},
      {"inverted direction: into the cube", {1, 0.5, 0}, 0.5, 0.5, QorNepXtrudeFacesResultType::ExtrudedByGroup},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._What);
    Host host(qortest::MakeCube());
    const Outcome outcome = Extrude(host, host.FacesAt({Top}), c._Options);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
    EXPECT_EQ(c._Result, outcome._Result);
    EXPECT_DOUBLE_EQ(c._LengthUsed, outcome._LengthUsed);
    EXPECT_EQ(0, outcome._Closed);

    const int euler = 2;
    EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
    EXPECT_EQ(kCube + Counts(4, 8, 4), CountsOf(host.Mesh()));

    // The new top: the old square lifted to the height, oriented as the face
    // it replaces, and joined to the old rim by four side faces.
    const std::vector<QorNepFace*> tops = FacesOnPlane(host.Mesh(), 2, c._Height);
    ASSERT_EQ(1u, tops.size());
    for (const Point& corner : std::vector<Point>{{-1, -1, c._Height}, {1, -1, c._Height}, {1, 1, c._Height},
                                                   {-1, 1, c._Height}})
      EXPECT_NE(nullptr, VertexAt(host.Mesh(), corner));
    EXPECT_TRUE(Near({0, 0, 1}, RightHandNormal(tops[0])));
    EXPECT_TRUE(FacesOnPlane(host.Mesh(), 2, 1.0).empty());
    // Eight plus a 2 x 2 prism of the length's height, outwards or inwards.
    const double prism = 4.0 * (c._Height - 1.0);
    EXPECT_NEAR(8.0 + prism, SignedVolume(host.Mesh()), 1e-9);
  }
}

// ---------------------------------------------------------------------------
// Groups of faces

// A 2 x 2 block in the middle of a 4 x 4 grid: 9 vertices of which 1 inner,
// 12 edges of which 4 inner, 8 border edges: 8 vertices, 16 edges and 8 faces
// more. The block's faces are coplanar, so every moved vertex goes straight
// up. With pure extrusion 0 the block first goes to the fill-join-merge
// extrusion, which refuses a flat block; the N-faces extrusion then takes
// the length itself (the unit sides).
TEST(ExtrudeRoad, ConnectedBlockOfAGrid) {
  struct Case {
    const char* _What;
    Options _Options;
    double _Height;
  } const kCases[] = {
      {"pure extrusion with a length", {1, 1.5}, 1.5},
      {"fill-join-merge refuses, automatic length", {}, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._What);
    Host host(qortest::MakeGrid(4, 4));
    const Counts before = CountsOf(host.Mesh());
    const Outcome outcome = Extrude(host, host.FacesAt({5, 6, 9, 10}), c._Options);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
    EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, outcome._Result);
    EXPECT_DOUBLE_EQ(c._Height, outcome._LengthUsed);
    EXPECT_EQ(0, outcome._Closed);

    const int euler = 1;
    EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
    EXPECT_EQ(before + Counts(8, 16, 8), CountsOf(host.Mesh()));
    const std::vector<QorNepFace*> tops = FacesOnPlane(host.Mesh(), 2, c._Height);
    ASSERT_EQ(4u, tops.size());
    for (const QorNepFace* top : tops) EXPECT_TRUE(Near({0, 0, 1}, RightHandNormal(top)));
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i)
        EXPECT_NE(nullptr, VertexAt(host.Mesh(), {double(i), double(j), c._Height})) << i << ", " << j;
    // The inner vertex of the block went with its four edges.
    EXPECT_EQ(nullptr, VertexAt(host.Mesh(), {2, 2, 0}));
  }
}

// The top and right faces of the cube share the edge x = 1, z = 1. The
// fill-join-merge extrusion declines them (their test normals meet), so they
// are extruded together: the two vertices of the fold move along the sum of
// the two normals, the others along their face's normal, by the shortest
// side 2 (across a convex fold the faces move apart, so neither shortens
// the other's room). The solid becomes the box [-1, 3] x [-1, 1] x [-1, 3].
TEST(ExtrudeRoad, TwoFacesAcrossAConvexFoldMoveTheFoldAlongBothNormals) {
  for (const int pure : {0, 1}) {
    SCOPED_TRACE(pure);
    Host host(qortest::MakeCube());
    Options options;
    options._Pure = pure;
    const Outcome outcome = Extrude(host, host.FacesAt({Top, Right}), options);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
    EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, outcome._Result);
    EXPECT_DOUBLE_EQ(2.0, outcome._LengthUsed);

    // Six border vertices and edges; the fold edge goes.
    const int euler = 2;
    EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
    EXPECT_EQ(kCube + Counts(6, 12, 6), CountsOf(host.Mesh()));
    const std::vector<Point> moved = {{3, -1, 3}, {3, 1, 3}, {-1, -1, 3}, {-1, 1, 3}, {3, -1, -1}, {3, 1, -1}};
    for (const Point& point : moved) EXPECT_NE(nullptr, VertexAt(host.Mesh(), point));
    EXPECT_NEAR(4.0 * 4.0 * 2.0, SignedVolume(host.Mesh()), 1e-9);
  }
}

// Every face of the cube forms one group of six, which goes straight to the
// N-faces extrusion. No face has a border, so no side face is built and the
// closed flag reads 1; every corner moves along the sum of its three
// normals, (+-1, +-1, +-1) times the length 2, and the old cells all go: an
// outward-facing cube of half-side 3 is left.
TEST(ExtrudeRoad, AClosedMeshExtrudedWholeGrowsOutwards) {
  Host host(qortest::MakeCube());
  const Outcome outcome = Extrude(host, host.FacesAt({0, 1, 2, 3, 4, 5}), {});
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, outcome._Result);
  EXPECT_DOUBLE_EQ(2.0, outcome._LengthUsed);
  EXPECT_EQ(1, outcome._Closed);

  const int euler = 2;
  EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
  EXPECT_EQ(kCube, CountsOf(host.Mesh()));
  for (const QorNepVertex* vertex : qortest::Vertices(host.Mesh())) {
    const Point p = Coordinates(vertex);
    EXPECT_TRUE(std::fabs(p[0]) == 3.0 && std::fabs(p[1]) == 3.0 && std::fabs(p[2]) == 3.0);
  }
  EXPECT_NEAR(216.0, SignedVolume(host.Mesh()), 1e-9);
}

// Every face of a 2 x 2 sheet with the closing asked: the sheet stays as the
// bottom of a solid, side faces rise along its border and new faces cover it
// one unit up (the automatic length). 9 copies of the vertices, 8 lateral
// edges (the one of the inner vertex bounds nothing), 12 top edges, 8 side
// faces and 4 top faces: a closed box whose faces all face out. The border's
// free edges take the requested sharpness 50, at the bottom and on top.
TEST(ExtrudeRoad, ClosingASheetIntoASolid) {
  Host host(qortest::MakeGrid(2, 2));
  const Counts before = CountsOf(host.Mesh());
  Options options;
  options._Close = 1;
  options._WeightOnFreeEdges = 50;
  const Outcome outcome = Extrude(host, host.FacesAt({0, 1, 2, 3}), options);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, outcome._Result);
  EXPECT_DOUBLE_EQ(1.0, outcome._LengthUsed);
  EXPECT_EQ(1, outcome._Closed);

  const int euler = 2;
  EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
  EXPECT_EQ(before + Counts(9, 20, 12), CountsOf(host.Mesh()));
  EXPECT_NEAR(4.0, SignedVolume(host.Mesh()), 1e-9);
  for (const QorNepFace* bottom : FacesOnPlane(host.Mesh(), 2, 0.0))
    EXPECT_TRUE(Near({0, 0, -1}, RightHandNormal(bottom)));
  for (const QorNepFace* top : FacesOnPlane(host.Mesh(), 2, 1.0))
    EXPECT_TRUE(Near({0, 0, 1}, RightHandNormal(top)));

  // The rims of the box: edges lying in z = 0 or z = 1 on the square's
  // border.
  int rimEdges = 0;
  for (const QorNepEdge* edge : qortest::Edges(host.Mesh())) {
    const Point a = Coordinates(edge->GetStartVertex());
    const Point b = Coordinates(edge->GetEndVertex());
    if (a[2] != b[2]) continue;
    const bool onBorder = (a[0] == b[0] && (a[0] == 0 || a[0] == 2)) || (a[1] == b[1] && (a[1] == 0 || a[1] == 2));
    if (!onBorder) continue;
    ++rimEdges;
    EXPECT_EQ(50, edge->GetSharpness());
    EXPECT_EQ(1, edge->GetSmoothing());
  }
  EXPECT_EQ(16, rimEdges);
}

// Only some faces of a sheet with the closing asked: the request is ignored.
TEST(ExtrudeRoad, ClosingIgnoredForPartOfAnOpenMesh) {
  Host host(qortest::MakeGrid(2, 2));
  const Counts before = CountsOf(host.Mesh());
  Options options;
  options._Close = 1;
  options._Pure = 1;
  options._Length = 0.5;
  const Outcome outcome = Extrude(host, host.FacesAt({0, 1}), options);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(0, outcome._Closed);
  const int euler = 1;
  EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
  // Two faces side by side: 6 border vertices and edges.
  EXPECT_EQ(before + Counts(6, 12, 6), CountsOf(host.Mesh()));
  EXPECT_TRUE(FacesOnPlane(host.Mesh(), 2, 0.0).size() == 2u);
}

// ---------------------------------------------------------------------------
// Several groups

// Three faces of a 5 x 1 strip with none touching another: three groups of
// one face, each extruded on its own by its shortest side.
TEST(ExtrudeRoad, SeparateFacesAreSeparateGroups) {
  Host host(qortest::MakeGrid(5, 1));
  const Counts before = CountsOf(host.Mesh());
  const Outcome outcome = Extrude(host, host.FacesAt({0, 4, 2}), {});
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, outcome._Result);
  EXPECT_DOUBLE_EQ(1.0, outcome._LengthUsed);
  const int euler = 1;
  EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
  EXPECT_EQ(before + Counts(12, 24, 12), CountsOf(host.Mesh()));
  EXPECT_EQ(3u, FacesOnPlane(host.Mesh(), 2, 1.0).size());
}

// A step drawn in the xz plane: a floor z = 0 for x in [0, 1], a wall x = 1
// up to z = 1 and a ledge z = 1 on to x = 4, all across y in [0, 1]. The
// floor and the wall face each other across the inner corner, so
// extruding them would make them collide: the fill-join-merge extrusion
// fills the corner with a box instead (two new corners (0, 0, 1) and
// (0, 1, 1), five new edges, the two faces replaced by four, the corner
// edge gone). The last ledge face, far away, is extruded by its unit
// sides. One parameter whose groups ended differently reads Mixed.
TEST(ExtrudeRoad, FilledAndExtrudedGroupsReadMixed) {
  Host host(MakeProfileStrip({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  const Counts before = CountsOf(host.Mesh());
  ASSERT_EQ((Counts(12, 16, 5)), before);
  const Outcome outcome = Extrude(host, host.FacesAt({0, 1, 4}), {});
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(QorNepXtrudeFacesResultType::Mixed, outcome._Result);
  EXPECT_DOUBLE_EQ(1.0, outcome._LengthUsed);

  const int euler = 1;
  EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
  EXPECT_EQ(before + Counts(2, 4, 2) + Counts(4, 8, 4), CountsOf(host.Mesh()));
  EXPECT_NE(nullptr, VertexAt(host.Mesh(), {0, 0, 1}));
  EXPECT_NE(nullptr, VertexAt(host.Mesh(), {0, 1, 1}));
  // The box's lid continues the ledge at z = 1, facing up like it; the
  // extruded face sits one unit above the ledge.
  int lids = 0;
  for (const QorNepFace* face : FacesOnPlane(host.Mesh(), 2, 1.0)) {
    EXPECT_TRUE(Near({0, 0, 1}, RightHandNormal(face)));
    for (int k = 1; k <= face->GetNbEdges(); ++k)
      if (Coordinates(face->GetVertex(k))[0] == 0.0) ++lids;
  }
  EXPECT_EQ(2, lids);
  ASSERT_EQ(1u, FacesOnPlane(host.Mesh(), 2, 2.0).size());
  EXPECT_TRUE(Near({0, 0, 1}, RightHandNormal(FacesOnPlane(host.Mesh(), 2, 2.0)[0])));
}

// The middle faces of the slab's top and bottom, given alone: their test
// normals point away from each other across the slab and no edge links
// them, so they are joined by a tube of four faces, which bores a square
// hole through the slab. The slab becomes a ring: Euler characteristic 0,
// volume 9 - 1.
TEST(ExtrudeRoad, TwoFacingFacesJoinedByATube) {
  Host host(MakeSlab());
  const Counts before = CountsOf(host.Mesh());
  ASSERT_EQ((Counts(32, 60, 30)), before);
  const Outcome outcome = Extrude(host, host.FacesAt({4, 13}), {});
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(QorNepXtrudeFacesResultType::Joined, outcome._Result);
  // Only the N-faces extrusion reports a length.
  EXPECT_DOUBLE_EQ(-1.0, outcome._LengthUsed);

  const int euler = 0;
  EXPECT_EQ("", CheckAfterExtrusion(host, &euler));
  EXPECT_EQ(before + Counts(0, 4, 2), CountsOf(host.Mesh()));
  EXPECT_NEAR(8.0, SignedVolume(host.Mesh()), 1e-9);
}

// ---------------------------------------------------------------------------
// Journal through the road

// A host whose mesh-editing object follows cells finds on the new top face a
// quadrangle journal item naming the face it replaces (code 0); the side
// faces carry none.
TEST(ExtrudeRoad, FollowedCellsRecordTheirAncestor) {
  MeshPtr cube = qortest::MakeCube();
  ScriptedEditor* editor = new ScriptedEditor(cube.get());
  editor->_FollowCells = true;
  Host host(std::move(cube), editor);
  const unsigned int tag = qortest::Faces(host.Mesh())[Top]->GetTag();

  Options options;
  options._Pure = 1;
  options._Length = 1.0;
  ASSERT_EQ(QorNepDiag::Success, Extrude(host, host.FacesAt({Top}), options)._Diag);

  QorNepAttributesId* id = new QorNepAttributesId("QorTavFaceJournalItem");
  const std::vector<QorNepFace*> tops = FacesOnPlane(host.Mesh(), 2, 2.0);
  ASSERT_EQ(1u, tops.size());
  int journalled = 0;
  for (QorNepFace* face : qortest::Faces(host.Mesh())) {
    QorTavFaceJournalItem* item = static_cast<QorTavFaceJournalItem*>(face->GetAttribute(id, nullptr));
    if (!item) continue;
    ++journalled;
    ASSERT_EQ(tops[0], face);
    QorTavQuadFaceJournalItem* quad = item->CastToQuadFaceJournalItem();
    ASSERT_NE(nullptr, quad);
    QorListValQorTavAncestorFace ancestors;
    ASSERT_EQ(1, quad->GetAncestorFacesTags(ancestors));
    EXPECT_EQ(QorTavAncestorFace(tag, 0), ancestors[1]);
    EXPECT_EQ(1, item->GetInheritNepProperties());
  }
  EXPECT_EQ(1, journalled);
  id->Release();
}
