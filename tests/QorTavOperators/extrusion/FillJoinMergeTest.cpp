// The fill-join-merge extrusion of small face sets: two faces far apart are
// joined by a tube, two faces lying on each other or touching are merged,
// and faces enclosing a corner, a groove, a cavity, a tunnel or a pit are
// replaced by the faces that close them.
//
// The meshes are unions of unit cubes whose quads turn counter-clockwise seen
// from outside, so NormalFace points into the solid. With the default
// direction setting (_InvertXtrudeDir set) the test normal of a face is
// NormalFace: faces are filled when the solid lies on the far side of each
// from the others, as at a notch, a trench, a cavity, a tunnel or a pit,
// which the default extrusion (against NormalFace, out of the solid) would
// run into itself. With the setting cleared the test normals point out of
// the solid, and the three faces at a box corner, or the five of a block
// standing on a slab, are filled by carving the solid.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepXtrudeFacesResultType.h"
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorTestVoxels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using Centre = std::array<double, 3>;

struct Outcome {
  QorNepDiag _Diag;
  QorNepXtrudeFacesResultType _Type;
};

// One run of the operator on one parameter holding the faces, in order.
Outcome RunFillJoinMerge(QorNepMesh* iMesh, const std::vector<QorNepFace*>& iFaces, unsigned char iInvert = 1,
            unsigned char iAutoWeight = 0) {
  std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFillJoinMergeFacesOperator(iMesh, nullptr));
  if (!op) return {QorNepDiag::NullObject, QorNepXtrudeFacesResultType::None};
  QorListPtrQorNepFace faces;
  for (QorNepFace* face : iFaces) faces.Append(face);
  op->SetInvertXtrudeDir(iInvert);
  op->SetAutoWeightOnSelectedVertices(iAutoWeight);
  op->AddFaces(&faces);
  const QorNepDiag diag = op->Run();
  return {diag, op->GetResultType()};
}

// The faces centred at the given points (null where there is none).
std::vector<QorNepFace*> FacesAt(const QorNepMesh* iMesh, const std::vector<Centre>& iCentres) {
  std::vector<QorNepFace*> faces;
  for (const Centre& c : iCentres) faces.push_back(FaceCentredAt(iMesh, c[0], c[1], c[2]));
  return faces;
}

bool AllFound(const std::vector<QorNepFace*>& iFaces) {
  for (const QorNepFace* face : iFaces)
    if (!face) return false;
  return true;
}

std::vector<std::array<double, 3>> AllCoordinates(const QorNepMesh* iMesh) {
  std::vector<std::array<double, 3>> out;
  for (const QorNepVertex* vertex : Vertices(iMesh)) {
    const double* c = vertex->GetCoordinates();
    out.push_back({c[0], c[1], c[2]});
  }
  return out;
}

void ExpectCounts(const QorNepMesh* iMesh, int iVertices, int iEdges, int iFaces) {
  EXPECT_EQ(iVertices, iMesh->GetNbVertices());
  EXPECT_EQ(iEdges, iMesh->GetNbEdges());
  EXPECT_EQ(iFaces, iMesh->GetNbFaces());
}

std::string FailureTrace(QorNepDiag iDiag) {
  return std::string("@@@@ Erreur dans QorTavExtrudeFillJoinMergeFacesOperatorRv5::RunSingleParameter, Diag = ") +
         ToString(iDiag) + ", Line = 113\n";
}

// A key for the quad spanned by the segment (a, b) of the plane z = z0 and
// its copy at z = z1.
FaceKey WallKey(double iAx, double iAy, double iBx, double iBy, double iZ0, double iZ1) {
  FaceKey key;
  for (double z : {iZ0, iZ1}) {
    const double a[3] = {iAx, iAy, z};
    const double b[3] = {iBx, iBy, z};
    key.push_back(RoundedPoint(a));
    key.push_back(RoundedPoint(b));
  }
  std::sort(key.begin(), key.end());
  return key;
}

}  // namespace

// ---------------------------------------------------------------------------
// Joins

// A 1 x 1 x 2 box: its top and bottom are not adjacent, and no edge links
// them (the side edges stop at the middle ring). They are joined by a tube
// through the box whatever the direction setting: with the default one
// their test normals face each other and lie on one axis (35), the pair test
// answers 0 and the other convention faces them away from each other. The
// four links are the vertical edges from bottom to top; the box becomes a
// torus: 12 vertices, 20 + 4 edges, 10 - 2 + 4 faces, characteristic 0.
TEST(FillJoinMergeJoin, TopAndBottomOfABoxAreJoinedByATube) {
  for (unsigned char invert : {1, 0}) {
    SCOPED_TRACE(invert ? "test normals along NormalFace" : "test normals reversed");
    const std::vector<Voxel> voxels = {{0, 0, 0}, {0, 0, 1}};
    MeshPtr mesh = MakeVoxels(voxels);
    ExpectCounts(mesh.get(), 12, 20, 10);
    const std::vector<QorNepFace*> faces = FacesAt(mesh.get(), {{0.5, 0.5, 2}, {0.5, 0.5, 0}});
    ASSERT_TRUE(AllFound(faces));

    const Outcome outcome = RunFillJoinMerge(mesh.get(), faces, invert);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
    EXPECT_EQ(QorNepXtrudeFacesResultType::Joined, outcome._Type);
    const int euler = 0;
    EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
    ExpectCounts(mesh.get(), 12, 24, 12);
    for (int corner = 0; corner < 4; ++corner) {
      const double x = corner == 1 || corner == 2 ? 1 : 0, y = corner >= 2 ? 1 : 0;
      QorNepVertex* bottom = VertexAt(mesh.get(), x, y, 0);
      QorNepVertex* top = VertexAt(mesh.get(), x, y, 2);
      ASSERT_TRUE(bottom && top);
      EXPECT_NE(nullptr, mesh->GetEdge(bottom, top)) << "no link at (" << x << ", " << y << ")";
    }
    // The box's eight side faces and the four walls of the tube.
    std::vector<FaceKey> expected;
    for (const FaceKey& key : VoxelSurfaceKeys(voxels)) {
      bool capped = true;
      for (const auto& point : key) capped = capped && std::get<2>(point) == std::get<2>(key[0]);
      if (!capped) expected.push_back(key);
    }
    expected.push_back(WallKey(0, 0, 1, 0, 0, 2));
    expected.push_back(WallKey(1, 0, 1, 1, 0, 2));
    expected.push_back(WallKey(1, 1, 0, 1, 0, 2));
    expected.push_back(WallKey(0, 1, 0, 0, 0, 2));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, SurfaceKeys(mesh.get()));
  }
}

// Two squares alone, one unit apart, running opposite ways like the bottom
// and the top of a cube: each side of the first is matched with the side of
// the second that runs against it, and the four links and side faces make
// the side ring of the cube (8 vertices, 12 edges, 4 faces: a cylinder).
TEST(FillJoinMergeJoin, TwoFacingSquaresBecomeARing) {
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                           {{0, 1, 2, 3}, {4, 5, 6, 7}});
  const std::vector<QorNepFace*> faces = Faces(mesh.get());
  const Outcome outcome = RunFillJoinMerge(mesh.get(), faces);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(QorNepXtrudeFacesResultType::Joined, outcome._Type);
  const int euler = 0;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectCounts(mesh.get(), 8, 12, 4);
  const std::vector<FaceKey> expected = [] {
    std::vector<FaceKey> keys = {WallKey(0, 0, 1, 0, 0, 1), WallKey(1, 0, 1, 1, 0, 1), WallKey(1, 1, 0, 1, 0, 1),
                                 WallKey(0, 1, 0, 0, 0, 1)};
    std::sort(keys.begin(), keys.end());
    return keys;
  }();
  EXPECT_EQ(expected, SurfaceKeys(mesh.get()));
}

// The links of a tube inherit the largest sharpness in 1..100 met at their
// two ends, and the smoothing flag of such an edge; the sides of the two
// faces become smooth seams. With automatic weights the link's ends take the
// weight the semi-sharp edges give them. Here, in a 2 x 2 x 2 block, the
// tube joins the top quad [0,1]^2 to the bottom quad below it; two top edges
// at the inner corner (1, 1, 2) carry 50, and an edge of sharpness 200 at
// the bottom inner corner is out of range. The link from (1, 1, 2) gets 50:
// three semi-sharp edges of 50 meet there, so its weight becomes 0.5.
TEST(FillJoinMergeJoin, LinksInheritCreasesAndWeights) {
  for (unsigned char autoWeight : {0, 1}) {
    SCOPED_TRACE(autoWeight ? "auto weight" : "no auto weight");
    MeshPtr mesh = MakeVoxels(BlockVoxels(2, 2, 2));
    ExpectCounts(mesh.get(), 26, 48, 24);
    QorNepVertex* inner = VertexAt(mesh.get(), 1, 1, 2);
    QorNepVertex* below = VertexAt(mesh.get(), 1, 1, 0);
    ASSERT_TRUE(inner && below);
    mesh->GetEdge(inner, VertexAt(mesh.get(), 2, 1, 2))->SetSharpness(50);
    mesh->GetEdge(inner, VertexAt(mesh.get(), 1, 2, 2))->SetSharpness(50);
    QorNepEdge* outOfRange = mesh->GetEdge(below, VertexAt(mesh.get(), 2, 1, 0));
    outOfRange->SetSharpness(200);
    outOfRange->SetSmoothing(0);
    QorNepEdge* side = mesh->GetEdge(VertexAt(mesh.get(), 0, 0, 2), VertexAt(mesh.get(), 1, 0, 2));

    const Outcome outcome = RunFillJoinMerge(mesh.get(), FacesAt(mesh.get(), {{0.5, 0.5, 2}, {0.5, 0.5, 0}}), 1, autoWeight);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
    EXPECT_EQ(QorNepXtrudeFacesResultType::Joined, outcome._Type);
    const int euler = 0;
    EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
    ExpectCounts(mesh.get(), 26, 52, 26);

    QorNepEdge* link = mesh->GetEdge(inner, below);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(50, link->GetSharpness());
    EXPECT_EQ(1, link->GetSmoothing());
    QorNepEdge* plain = mesh->GetEdge(VertexAt(mesh.get(), 0, 0, 2), VertexAt(mesh.get(), 0, 0, 0));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0, plain->GetSharpness());
    EXPECT_EQ(0, side->GetSharpness());
    EXPECT_EQ(0, side->GetSmoothing());
    EXPECT_DOUBLE_EQ(autoWeight ? 0.5 : 0.0, inner->GetWeight());
    EXPECT_DOUBLE_EQ(0.0, below->GetWeight());
  }
}

// ---------------------------------------------------------------------------
// Merges

// A flap folded flat onto a face (a sheet folded along the side a-b, each
// layer with a neighbour beyond the side opposite a-b): the two faces share
// a side, their centres coincide and their normals are opposite, so they are
// welded at ratio 0.5. The flap's far corners go onto the face's, the flap's
// neighbour is rebuilt on the face's far side, and what no face uses any
// more goes; the two neighbours remain, sharing that side (a disc stays a
// disc). With pentagons the pair is recognised as adjacent as well.
TEST(FillJoinMergeMerge, FacesLyingOnEachOtherAreWelded) {
  struct Case {
    const char* _What;
    std::vector<Point> _Points;
    std::vector<std::vector<int>> _Loops;
    int _Vertices, _Edges;
  };
  // The face turns counter-clockwise in z = 0 from a = 0, b = 1; the flap
  // runs through the same points the other way round on vertices of its own
  // (but for a and b); the neighbours run the far sides against them.
  const Case cases[] = {
      {"quadrangles: a quad beside each",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {1, 2, 0}, {0, 2, 0}},
       {{0, 1, 2, 3}, {3, 2, 6, 7}, {1, 0, 4, 5}, {5, 4, 9, 8}},
       6, 7},
      {"pentagons: a triangle beside each",
       {{0, 0, 0}, {1, 0, 0}, {1.5, 1, 0}, {0.5, 1.8, 0}, {-0.5, 1, 0}, {1.5, 1, 0}, {0.5, 1.8, 0}, {-0.5, 1, 0},
        {1, 3, 0}, {1, 3, 0}},
       {{0, 1, 2, 3, 4}, {2, 8, 3}, {1, 0, 7, 6, 5}, {5, 6, 9}},
       4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = BuildMesh(c._Points, c._Loops);
    const int disc = 1;
    ASSERT_EQ("", CheckMesh(mesh.get(), &disc));
    const std::vector<QorNepFace*> all = Faces(mesh.get());
    QorNepFace* neighbour = all[1];
    const Outcome outcome = RunFillJoinMerge(mesh.get(), {all[0], all[2]});
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
    EXPECT_EQ(QorNepXtrudeFacesResultType::Merged, outcome._Type);
    EXPECT_EQ("", CheckMesh(mesh.get(), &disc));
    ExpectCounts(mesh.get(), c._Vertices, c._Edges, 2);
    // The face's neighbour stays as it was; the flap's neighbour, rebuilt,
    // now shares its side with it.
    EXPECT_EQ(mesh.get(), neighbour->GetMesh());
    for (QorNepFace* face : Faces(mesh.get())) {
      if (face == neighbour) continue;
      EXPECT_NE(all[3], face);
      int shared = 0;
      for (int side = 1; side <= face->GetNbEdges(); ++side)
        if (face->GetEdge(side)->GetIndexInFace(neighbour) > 0) ++shared;
      EXPECT_EQ(1, shared);
    }
  }
}

// Two facing squares of two cubes, apart but for one corner of the second
// moved to within 0.0005 of the first's: the join finds faces that touch and
// they are welded instead, at ratio 0.5. The two cubes become one solid.
TEST(FillJoinMergeMerge, TouchingFacesAreWeldedInsteadOfJoined) {
  MeshPtr mesh = MakeVoxels({{0, 0, 0}, {2, 0, 0}});
  const std::vector<QorNepFace*> faces = FacesAt(mesh.get(), {{1, 0.5, 0.5}, {2, 0.5, 0.5}});
  ASSERT_TRUE(AllFound(faces));
  QorNepVertex* kept = VertexAt(mesh.get(), 1, 1, 1);
  const double moved[3] = {1.0005, 1, 1};
  VertexAt(mesh.get(), 2, 1, 1)->SetCoordinates(moved);

  const Outcome outcome = RunFillJoinMerge(mesh.get(), faces);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(QorNepXtrudeFacesResultType::Merged, outcome._Type);
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectCounts(mesh.get(), 12, 20, 10);
  EXPECT_DOUBLE_EQ(1.00025, kept->GetCoordinates()[0]);
  EXPECT_NE(nullptr, VertexAt(mesh.get(), 1.5, 0, 0));
  EXPECT_NE(nullptr, VertexAt(mesh.get(), 1.5, 1, 0));
  EXPECT_NE(nullptr, VertexAt(mesh.get(), 1.5, 0, 1));
}

// ---------------------------------------------------------------------------
// Fills: each case is a solid with faces to fill and the solid the fill
// makes; the result must be exactly the surface of that solid.

namespace {

struct FillCase {
  const char* _What;
  std::vector<Voxel> _Before;
  std::vector<Centre> _Faces;
  unsigned char _Invert;
  std::vector<Voxel> _After;
  int _EulerBefore;
  int _EulerAfter;
};

void ExpectFill(const FillCase& iCase) {
  SCOPED_TRACE(iCase._What);
  MeshPtr mesh = MakeVoxels(iCase._Before);
  EXPECT_EQ("", CheckMesh(mesh.get(), &iCase._EulerBefore));
  const std::vector<QorNepFace*> faces = FacesAt(mesh.get(), iCase._Faces);
  ASSERT_TRUE(AllFound(faces));
  const Outcome outcome = RunFillJoinMerge(mesh.get(), faces, iCase._Invert);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag);
  EXPECT_EQ(QorNepXtrudeFacesResultType::Filled, outcome._Type);
  EXPECT_EQ("", CheckMesh(mesh.get(), &iCase._EulerAfter));
  EXPECT_EQ(VoxelSurfaceKeys(iCase._After), SurfaceKeys(mesh.get()));
  // Every lattice point of the solid's surface is one vertex, every side
  // between two faces one edge.
  MeshPtr expected = MakeVoxels(iCase._After);
  ExpectCounts(mesh.get(), expected->GetNbVertices(), expected->GetNbEdges(), expected->GetNbFaces());
}

}  // namespace

// Two faces meeting along an inner edge (a fold) become the box they span:
// two new corners complete the parallelograms at the ends of the shared
// edge, and four faces replace the two.
TEST(FillJoinMergeFill, FoldBecomesABox) {
  ExpectFill({"the inner edge of an L", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{1.5, 0.5, 1}, {1, 0.5, 1.5}}, 1,
              BlockVoxels(2, 1, 2), 2, 2});
}

// Three faces: at a corner they become the three faces of the opposite
// corner of the box they span; a U (a floor between two walls) becomes the
// box that closes it. Each arrangement in two face orders, so that the
// corner and the middle face are found wherever they stand.
TEST(FillJoinMergeFill, ThreeFaces) {
  const std::vector<Voxel> notched = BlockVoxels(2, 2, 2, {{1, 1, 1}});
  const std::vector<Voxel> trenched = BlockVoxels(3, 1, 2, {{1, 0, 1}});
  const FillCase cases[] = {
      {"a notch's three faces", notched, {{1, 1.5, 1.5}, {1.5, 1, 1.5}, {1.5, 1.5, 1}}, 1, BlockVoxels(2, 2, 2), 2, 2},
      {"a notch, floor first", notched, {{1.5, 1.5, 1}, {1, 1.5, 1.5}, {1.5, 1, 1.5}}, 1, BlockVoxels(2, 2, 2), 2, 2},
      // The three faces of the cube's corner, extruded into the cube, carve
      // the notch that the cases above fill.
      {"a box corner, test normals out of the solid", BlockVoxels(2, 2, 2), {{2, 1.5, 1.5}, {1.5, 2, 1.5}, {1.5, 1.5, 2}},
       0, notched, 2, 2},
      {"a trench, floor first", trenched, {{1.5, 0.5, 1}, {1, 0.5, 1.5}, {2, 0.5, 1.5}}, 1, BlockVoxels(3, 1, 2), 2,
       2},
      {"a trench, a wall first", trenched, {{1, 0.5, 1.5}, {2, 0.5, 1.5}, {1.5, 0.5, 1}}, 1, BlockVoxels(3, 1, 2), 2,
       2},
  };
  for (const FillCase& c : cases) ExpectFill(c);
}

// Four faces: a floor and three walls (a cavity open at the top and the
// front) get their two missing sides, meeting along a new edge; the four
// walls of a square tunnel are replaced by the two faces that close its
// ends, which takes the handle away (characteristic 0 to 2).
TEST(FillJoinMergeFill, FourFaces) {
  const FillCase cases[] = {
      {"a cavity open at the top and the front", BlockVoxels(3, 2, 2, {{1, 0, 1}}),
       {{1.5, 0.5, 1}, {1.5, 1, 1.5}, {1, 0.5, 1.5}, {2, 0.5, 1.5}}, 1, BlockVoxels(3, 2, 2), 2, 2},
      {"the same cavity, a side wall first", BlockVoxels(3, 2, 2, {{1, 0, 1}}),
       {{2, 0.5, 1.5}, {1, 0.5, 1.5}, {1.5, 1, 1.5}, {1.5, 0.5, 1}}, 1, BlockVoxels(3, 2, 2), 2, 2},
      {"a tunnel", BlockVoxels(3, 3, 1, {{1, 1, 0}}), {{1, 1.5, 0.5}, {2, 1.5, 0.5}, {1.5, 1, 0.5}, {1.5, 2, 0.5}}, 1,
       BlockVoxels(3, 3, 1), 0, 2},
  };
  for (const FillCase& c : cases) ExpectFill(c);
}

// Five faces around an opening become the face over the opening: a pit is
// covered; the five faces of a block standing on a slab, extruded into the
// block, flatten it.
TEST(FillJoinMergeFill, FiveFaces) {
  std::vector<Voxel> bump = BlockVoxels(3, 3, 1);
  bump.push_back({1, 1, 1});
  const FillCase cases[] = {
      {"a pit", BlockVoxels(3, 3, 2, {{1, 1, 1}}),
       {{1.5, 1.5, 1}, {1, 1.5, 1.5}, {2, 1.5, 1.5}, {1.5, 1, 1.5}, {1.5, 2, 1.5}}, 1, BlockVoxels(3, 3, 2), 2, 2},
      {"a block on a slab, test normals out of the solid", bump,
       {{1.5, 1.5, 2}, {1, 1.5, 1.5}, {2, 1.5, 1.5}, {1.5, 1, 1.5}, {1.5, 2, 1.5}}, 0, BlockVoxels(3, 3, 1), 2, 2},
  };
  for (const FillCase& c : cases) ExpectFill(c);
}

// Faces that are not connected form groups of their own, each filled on
// its own: the two inner edges of a step on both sides of a block.
TEST(FillJoinMergeFill, EachGroupIsFilled) {
  ExpectFill({"two folds", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 1}},
              {{0.5, 0.5, 1}, {2, 0.5, 1.5}, {1, 0.5, 1.5}, {2.5, 0.5, 1}}, 1, BlockVoxels(3, 1, 2), 2, 2});
}

// ---------------------------------------------------------------------------
// Refusals

// Arrangements that no case fills: the run fails with 49 (traced), and the
// mesh is left exactly as it was.
TEST(FillJoinMergeRefusal, UnfillableArrangementsChangeNothing) {
  struct Case {
    const char* _What;
    std::function<MeshPtr()> _Mesh;
    std::function<std::vector<QorNepFace*>(const QorNepMesh*)> _Faces;
    unsigned char _Invert;
  };
  auto centred = [](std::vector<Centre> iCentres) {
    return [iCentres](const QorNepMesh* iMesh) { return FacesAt(iMesh, iCentres); };
  };
  // A triangular prism two units tall: its end triangles are not linked.
  auto prism = [] {
    return BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}},
                     {{0, 2, 1},
                      {6, 7, 8},
                      {0, 1, 4, 3},
                      {1, 2, 5, 4},
                      {2, 0, 3, 5},
                      {3, 4, 7, 6},
                      {4, 5, 8, 7},
                      {5, 3, 6, 8}});
  };
  // A pentagonal prism two units tall, end pentagons not linked.
  auto pentagonalPrism = [] {
    const double pi = std::acos(-1.0);
    std::vector<Point> points;
    for (int level = 0; level < 3; ++level)
      for (int k = 0; k < 5; ++k)
        points.push_back({std::cos(2 * pi * k / 5), std::sin(2 * pi * k / 5), double(level)});
    std::vector<std::vector<int>> loops = {{4, 3, 2, 1, 0}, {10, 11, 12, 13, 14}};
    for (int level = 0; level < 2; ++level)
      for (int k = 0; k < 5; ++k)
        loops.push_back({5 * level + k, 5 * level + (k + 1) % 5, 5 * (level + 1) + (k + 1) % 5, 5 * (level + 1) + k});
    return BuildMesh(points, loops);
  };
  auto ends = [](int iSides) {
    return [iSides](const QorNepMesh* iMesh) {
      std::vector<QorNepFace*> out;
      for (QorNepFace* face : Faces(iMesh))
        if (face->GetNbEdges() == iSides) out.push_back(face);
      return out;
    };
  };
  const Case cases[] = {
      {"two triangles far apart", prism, ends(3), 1},
      {"two pentagons far apart", pentagonalPrism, ends(5), 1},
      {"two squares sharing a corner only", [] { return MakeGrid(2, 2); }, centred({{0.5, 0.5, 0}, {1.5, 1.5, 0}}), 1},
      {"a flat strip of three", [] { return MakeGrid(3, 1); }, centred({{0.5, 0.5, 0}, {1.5, 0.5, 0}, {2.5, 0.5, 0}}),
       1},
      {"an L of three on a flat grid", [] { return MakeGrid(2, 2); },
       centred({{0.5, 0.5, 0}, {1.5, 0.5, 0}, {0.5, 1.5, 0}}), 1},
      {"a box corner, test normals into the solid", [] { return MakeVoxels(BlockVoxels(2, 2, 2)); },
       centred({{2, 1.5, 1.5}, {1.5, 2, 1.5}, {1.5, 1.5, 2}}), 1},
      // Each of the other three faces of a bare cube touches the corner's
      // faces along two edges: they are enclosed, and a group of six faces
      // is no fill (on a finer box the corner is carved, see ThreeFaces).
      {"the corner of a bare cube, test normals out of the solid", [] { return MakeCube(); },
       centred({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 0},
      // The caps touch the side ring of a box along four edges each.
      {"the side ring of a closed box, test normals out of the solid", [] { return MakeCube(); },
       centred({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}), 0},
      {"a notch, test normals out of the solid", [] { return MakeVoxels(BlockVoxels(2, 2, 2, {{1, 1, 1}})); },
       centred({{1, 1.5, 1.5}, {1.5, 1, 1.5}, {1.5, 1.5, 1}}), 0},
      {"a pit of eight faces", [] { return MakeVoxels(BlockVoxels(4, 3, 2, {{1, 1, 1}, {2, 1, 1}})); },
       centred({{1.5, 1.5, 1}, {2.5, 1.5, 1}, {1, 1.5, 1.5}, {3, 1.5, 1.5}, {1.5, 1, 1.5}, {2.5, 1, 1.5},
                {1.5, 2, 1.5}, {2.5, 2, 1.5}}),
       1},
      {"a triangle and a quad", [] { return MakeMixedPrism(); },
       [](const QorNepMesh* iMesh) {
         // The prism lists its pentagon, five quads, then five triangles.
         const std::vector<QorNepFace*> all = Faces(iMesh);
         return std::vector<QorNepFace*>{all[6], all[3]};
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = c._Mesh();
    const std::vector<QorNepFace*> faces = c._Faces(mesh.get());
    ASSERT_TRUE(AllFound(faces));
    ASSERT_FALSE(faces.empty());
    const auto before = AllCoordinates(mesh.get());
    const int nbVertices = mesh->GetNbVertices(), nbEdges = mesh->GetNbEdges(), nbFaces = mesh->GetNbFaces();
    TraceCapture traces;
    const Outcome outcome = RunFillJoinMerge(mesh.get(), faces, c._Invert);
    EXPECT_EQ(QorNepDiag::Failed, outcome._Diag);
    EXPECT_EQ(QorNepXtrudeFacesResultType::None, outcome._Type);
    EXPECT_NE(std::string::npos, traces.Kernel().find(FailureTrace(QorNepDiag::Failed)));
    EXPECT_EQ(before, AllCoordinates(mesh.get()));
    ExpectCounts(mesh.get(), nbVertices, nbEdges, nbFaces);
    EXPECT_EQ("", CheckMesh(mesh.get()));
  }
}

// Bad input is refused before anything is changed, with its diagnostic.
TEST(FillJoinMergeRefusal, BadInputIsRefusedBeforeAnyChange) {
  MeshPtr other = MakeCube();
  struct Case {
    const char* _What;
    QorNepDiag _Expected;
    std::function<std::vector<QorNepFace*>(const QorNepMesh*)> _Faces;
  };
  const Case cases[] = {
      {"an empty list", QorNepDiag::InvalidListSize, [](const QorNepMesh*) { return std::vector<QorNepFace*>(); }},
      {"a null face", QorNepDiag::NullCellInList,
       [](const QorNepMesh* iMesh) { return std::vector<QorNepFace*>{Faces(iMesh)[0], nullptr, Faces(iMesh)[1]}; }},
      {"a face of another mesh", QorNepDiag::CellOfOtherMesh,
       [&](const QorNepMesh* iMesh) {
         return std::vector<QorNepFace*>{Faces(iMesh)[0], Faces(iMesh)[1], Faces(other.get())[2]};
       }},
      {"a pair with a face of another mesh", QorNepDiag::CellOfOtherMesh,
       [&](const QorNepMesh* iMesh) { return std::vector<QorNepFace*>{Faces(iMesh)[0], Faces(other.get())[1]}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeVoxels(BlockVoxels(2, 2, 2, {{1, 1, 1}}));
    const auto before = AllCoordinates(mesh.get());
    const int nbVertices = mesh->GetNbVertices(), nbEdges = mesh->GetNbEdges(), nbFaces = mesh->GetNbFaces();
    TraceCapture traces;
    const Outcome outcome = RunFillJoinMerge(mesh.get(), c._Faces(mesh.get()));
    EXPECT_EQ(c._Expected, outcome._Diag);
    EXPECT_NE(std::string::npos, traces.Kernel().find(FailureTrace(c._Expected)));
    EXPECT_EQ(before, AllCoordinates(mesh.get()));
    ExpectCounts(mesh.get(), nbVertices, nbEdges, nbFaces);
  }
}

// An operator without parameters does nothing and succeeds.
TEST(FillJoinMergeRefusal, NoParameterIsNothingToDo) {
  MeshPtr mesh = MakeCube();
  std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFillJoinMergeFacesOperator(mesh.get(), nullptr));
  ASSERT_TRUE(op);
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  ExpectCounts(mesh.get(), 8, 12, 6);
  EXPECT_EQ(nullptr, QorTavCreateExtrudeFillJoinMergeFacesOperator(nullptr, nullptr));
}
