// The merge-faces operator: two facing faces are welded, the first face's
// corners moving toward the second's by the ratio and the second face's
// neighbours rebuilt on the first face's corners and sides.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMergeFacesOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorTestVoxels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using qortest::EditorPtr;
using MergePtr = std::unique_ptr<QorTavMergeFacesOperator>;

MergePtr MakeMerge(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor) {
  return MergePtr(QorTavCreateMergeFacesOperator(iMesh, iEditor));
}

std::array<double, 3> Coordinates(const QorNepVertex* iVertex) {
  const double* c = iVertex->GetCoordinates();
  return {c[0], c[1], c[2]};
}

// Every vertex's coordinates, in list order.
std::vector<std::array<double, 3>> AllCoordinates(const QorNepMesh* iMesh) {
  std::vector<std::array<double, 3>> out;
  for (const QorNepVertex* vertex : Vertices(iMesh)) out.push_back(Coordinates(vertex));
  return out;
}

struct Counts {
  int _Vertices, _Edges, _Faces;
};
Counts CountsOf(const QorNepMesh* iMesh) {
  return {iMesh->GetNbVertices(), iMesh->GetNbEdges(), iMesh->GetNbFaces()};
}
void ExpectCounts(const QorNepMesh* iMesh, int iVertices, int iEdges, int iFaces) {
  EXPECT_EQ(iVertices, iMesh->GetNbVertices());
  EXPECT_EQ(iEdges, iMesh->GetNbEdges());
  EXPECT_EQ(iFaces, iMesh->GetNbFaces());
}

// Two unit cubes one unit apart along x: their facing sides x = 1 and x = 2.
// Each cube has 8 vertices, 12 edges and 6 faces.
struct TwoCubes {
  MeshPtr _Mesh = MakeVoxels({{0, 0, 0}, {2, 0, 0}});
  QorNepFace* _First = FaceCentredAt(_Mesh.get(), 1.0, 0.5, 0.5);
  QorNepFace* _Second = FaceCentredAt(_Mesh.get(), 2.0, 0.5, 0.5);
};

// The edge joining the vertices at two points, or null.
QorNepEdge* EdgeBetween(const QorNepMesh* iMesh, const std::array<double, 3>& iA, const std::array<double, 3>& iB) {
  QorNepVertex* a = VertexAt(iMesh, iA[0], iA[1], iA[2]);
  QorNepVertex* b = VertexAt(iMesh, iB[0], iB[1], iB[2]);
  return a && b ? iMesh->GetEdge(a, b) : nullptr;
}

// A mesh-editing object whose face creation fails at the n-th call, either
// with a diagnostic or by answering success without a face.
class FailingCreateEditor : public QorTavMeshTopoModifOperatorImpl {
public:
  FailingCreateEditor(QorNepMesh* iMesh, int iFailAt, bool iSilent)
      : QorTavMeshTopoModifOperatorImpl(iMesh), _FailAt(iFailAt), _Silent(iSilent) {}
  QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override {
    if (++_Calls == _FailAt) {
      oFace = nullptr;
      return _Silent ? QorNepDiag::Success : QorNepDiag::NoFaceCreated;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateFace(iLoop, oFace);
  }

private:
  int _FailAt;
  bool _Silent;
  int _Calls = 0;
};

}  // namespace

// The kept corners land at (1 - t) of the way from their place to the
// second face's corners: x = 1 + t, y and z unchanged, with t clamped into
// [0, 1]. The two cubes become one box: 16 - 4 vertices, 24 - 4 edges,
// 12 - 2 faces, Euler characteristic 4 - 2 (two spheres become one).
TEST(MergeFacesWeld, KeptCornersMoveByTheClampedRatio) {
  struct Case {
    const char* _What;
    double _Ratio;
    double _X;
  };
  const Case cases[] = {{"half way", 0.5, 1.5},
                        {"a quarter", 0.25, 1.25},
                        {"1.7 is used as 1", 1.7, 2.0},
                        {"-0.2 is used as 0", -0.2, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    TwoCubes cubes;
    ASSERT_TRUE(cubes._First && cubes._Second);
    std::vector<std::array<double, 3>> corners;
    for (int k = 1; k <= 4; ++k) corners.push_back(Coordinates(cubes._First->GetVertex(k)));
    std::vector<QorNepVertex*> kept;
    for (int k = 1; k <= 4; ++k) kept.push_back(cubes._First->GetVertex(k));

    MergePtr merge = MakeMerge(cubes._Mesh.get(), nullptr);
    ASSERT_TRUE(merge);
    merge->SetFaces(cubes._First, cubes._Second, c._Ratio, nullptr, nullptr);
    ASSERT_EQ(QorNepDiag::Success, merge->Run());

    const int euler = 2;
    EXPECT_EQ("", CheckMesh(cubes._Mesh.get(), &euler));
    ExpectCounts(cubes._Mesh.get(), 12, 20, 10);
    for (int k = 0; k < 4; ++k) {
      const std::array<double, 3> now = Coordinates(kept[k]);
      EXPECT_DOUBLE_EQ(c._X, now[0]);
      EXPECT_DOUBLE_EQ(corners[k][1], now[1]);
      EXPECT_DOUBLE_EQ(corners[k][2], now[2]);
    }
    // Nothing is left at x = 2 unless the kept corners moved there.
    for (const auto& p : AllCoordinates(cubes._Mesh.get())) {
      EXPECT_TRUE(p[0] == 0.0 || p[0] == 3.0 || p[0] == c._X) << p[0];
    }
    // The second cube's four sides were rebuilt; the welded faces are in
    // neither list.
    QorListPtrQorNepFace removed, created;
    QorListPtrQorNepFace* removedPtr = &removed;
    QorListPtrQorNepFace* createdPtr = &created;
    EXPECT_EQ(4, merge->GetFaces(removedPtr, createdPtr));
    ASSERT_EQ(4, created.Size());
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(nullptr, removed[i]->GetMesh());
      EXPECT_EQ(cubes._Mesh.get(), created[i]->GetMesh());
      EXPECT_NE(cubes._First, removed[i]);
      EXPECT_NE(cubes._Second, removed[i]);
    }
    QorListPtrQorNepFace* none = nullptr;
    EXPECT_EQ(4, merge->GetFaces(none, none));
  }
}

// Without start edges the sides with the closest midpoints are paired, so
// each corner meets the corner facing it; given start edges are followed
// even when they twist the weld (the second face walked backwards from the
// given side). With ratio 1 the first face's corner 1 lands on the end of
// the second start edge, going round the second face.
TEST(MergeFacesWeld, StartEdgesDecideWhichCornersMeet) {
  for (int side = 0; side <= 4; ++side) {
    SCOPED_TRACE(side == 0 ? std::string("searched") : "second start edge = side " + std::to_string(side));
    TwoCubes cubes;
    QorNepEdge* firstStart = cubes._First->GetEdge(1);
    QorNepVertex* corner = firstStart->GetStartVertex(cubes._First);
    std::array<double, 3> expected = Coordinates(corner);
    expected[0] = 2.0;
    QorNepEdge* secondStart = nullptr;
    if (side > 0) {
      secondStart = cubes._Second->GetEdge(side);
      expected = Coordinates(secondStart->GetEndVertex(cubes._Second));
    }
    MergePtr merge = MakeMerge(cubes._Mesh.get(), nullptr);
    merge->SetFaces(cubes._First, cubes._Second, 1.0, side > 0 ? firstStart : nullptr, secondStart);
    ASSERT_EQ(QorNepDiag::Success, merge->Run());
    const int euler = 2;
    EXPECT_EQ("", CheckMesh(cubes._Mesh.get(), &euler));
    EXPECT_EQ(expected, Coordinates(corner));
  }
}

// One start edge alone is ignored: the closest pair is searched.
TEST(MergeFacesWeld, OneStartEdgeAloneIsIgnored) {
  TwoCubes cubes;
  QorNepVertex* corner = cubes._First->GetVertex(1);
  std::array<double, 3> expected = Coordinates(corner);
  expected[0] = 2.0;
  MergePtr merge = MakeMerge(cubes._Mesh.get(), nullptr);
  // Side 3 of the second face does not face side 1 of the first.
  merge->SetFaces(cubes._First, cubes._Second, 1.0, nullptr, cubes._Second->GetEdge(3));
  ASSERT_EQ(QorNepDiag::Success, merge->Run());
  EXPECT_EQ(expected, Coordinates(corner));
}

// Two faces of an L-shaped solid meeting along its inner edge: the shared
// edge and its two corners stay where they are, the two far corners of the
// first face move half way toward those of the second. Two corners, four
// edges (three sides of the second face and the shared edge, which no face
// uses any more) and two faces go: the characteristic stays 2.
TEST(MergeFacesWeld, FacesSharingAnEdgeKeepIt) {
  MeshPtr mesh = MakeVoxels({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  ExpectCounts(mesh.get(), 16, 28, 14);
  QorNepFace* floor = FaceCentredAt(mesh.get(), 1.5, 0.5, 1.0);
  QorNepFace* wall = FaceCentredAt(mesh.get(), 1.0, 0.5, 1.5);
  ASSERT_TRUE(floor && wall);
  QorNepVertex* inner0 = VertexAt(mesh.get(), 1, 0, 1);
  QorNepVertex* inner1 = VertexAt(mesh.get(), 1, 1, 1);
  QorNepVertex* far0 = VertexAt(mesh.get(), 2, 0, 1);
  QorNepVertex* far1 = VertexAt(mesh.get(), 2, 1, 1);

  MergePtr merge = MakeMerge(mesh.get(), nullptr);
  merge->SetFaces(floor, wall, 0.5, nullptr, nullptr);
  ASSERT_EQ(QorNepDiag::Success, merge->Run());
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectCounts(mesh.get(), 14, 24, 12);
  EXPECT_EQ((std::array<double, 3>{1, 0, 1}), Coordinates(inner0));
  EXPECT_EQ((std::array<double, 3>{1, 1, 1}), Coordinates(inner1));
  EXPECT_EQ((std::array<double, 3>{1.5, 0, 1.5}), Coordinates(far0));
  EXPECT_EQ((std::array<double, 3>{1.5, 1, 1.5}), Coordinates(far1));
  EXPECT_EQ(nullptr, mesh->GetEdge(inner0, inner1));
  EXPECT_EQ(nullptr, VertexAt(mesh.get(), 1, 0, 2));
  EXPECT_EQ(nullptr, VertexAt(mesh.get(), 1, 1, 2));
}

// An edge between two corners of the second face that is not one of its
// sides (here a second edge beside its side b1-b2, bounding a triangle G)
// has both ends dropped: it is rebuilt between the two kept partners, so that
// G is rebuilt closed. Once the two squares are gone, G alone remains on the
// first square's corners a1, a2: 3 vertices, 3 edges, 1 face.
TEST(MergeFacesWeld, EdgeBetweenTwoDroppedCornersMovesBothEnds) {
  MeshPtr mesh(QorNepCreateMesh());
  const double points[9][3] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 0},
                               {1, 1, 0}, {1, 1, 1}, {1, 0, 1}, {1.5, 0.5, -0.5}};
  QorNepVertex* v[9];
  for (int i = 0; i < 9; ++i) v[i] = mesh->CreateVertex(points[i]);
  auto face = [&](std::vector<QorNepEdge*> iLoop) {
    QorListPtrQorNepEdge loop;
    for (QorNepEdge* edge : iLoop) loop.Append(edge);
    return mesh->CreateFace(loop);
  };
  // a1..a4 = v0..v3 at x = 0, b1..b4 = v4..v7 at x = 1, walked the other
  // way round so that the squares face each other.
  QorNepFace* first = face({mesh->CreateEdge(v[0], v[1]), mesh->CreateEdge(v[1], v[2]), mesh->CreateEdge(v[2], v[3]),
                            mesh->CreateEdge(v[3], v[0])});
  QorNepFace* second = face({mesh->CreateEdge(v[4], v[7]), mesh->CreateEdge(v[7], v[6]), mesh->CreateEdge(v[6], v[5]),
                             mesh->CreateEdge(v[5], v[4])});
  QorNepEdge* beside = mesh->CreateEdge(v[4], v[5]);
  ASSERT_NE(second->GetEdge(4), beside);
  ASSERT_TRUE(face({beside, mesh->CreateEdge(v[5], v[8]), mesh->CreateEdge(v[8], v[4])}));

  MergePtr merge = MakeMerge(mesh.get(), nullptr);
  merge->SetFaces(first, second, 0.5, nullptr, nullptr);
  ASSERT_EQ(QorNepDiag::Success, merge->Run());
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectCounts(mesh.get(), 3, 3, 1);
  QorNepFace* rebuilt = Faces(mesh.get())[0];
  EXPECT_NE(0, rebuilt->GetVertexIndex(v[0]));
  EXPECT_NE(0, rebuilt->GetVertexIndex(v[1]));
  EXPECT_NE(0, rebuilt->GetVertexIndex(v[8]));
  EXPECT_EQ((std::array<double, 3>{0.5, 0, 0}), Coordinates(v[0]));
  EXPECT_EQ((std::array<double, 3>{0.5, 1, 0}), Coordinates(v[1]));
}

// Sharpness on the weld: a semi-sharp side of the first face becomes smooth
// (sharpness 0, smoothing 0) and a fully sharp one keeps 999; an edge rebuilt
// around a dropped corner keeps the sharpness and smoothing of the edge it
// replaces.
TEST(MergeFacesWeld, SharpnessOfSidesAndRebuiltEdges) {
  TwoCubes cubes;
  QorNepEdge* semi = EdgeBetween(cubes._Mesh.get(), {1, 0, 0}, {1, 1, 0});
  QorNepEdge* full = EdgeBetween(cubes._Mesh.get(), {1, 1, 0}, {1, 1, 1});
  QorNepEdge* outward = EdgeBetween(cubes._Mesh.get(), {2, 0, 1}, {3, 0, 1});
  ASSERT_TRUE(semi && full && outward);
  semi->SetSharpness(50);
  full->SetSharpness(999);
  outward->SetSharpness(70);
  outward->SetSmoothing(0);
  MergePtr merge = MakeMerge(cubes._Mesh.get(), nullptr);
  merge->SetFaces(cubes._First, cubes._Second, 0.5, nullptr, nullptr);
  ASSERT_EQ(QorNepDiag::Success, merge->Run());
  EXPECT_EQ(0, semi->GetSharpness());
  EXPECT_EQ(0, semi->GetSmoothing());
  EXPECT_EQ(999, full->GetSharpness());
  QorNepEdge* rebuilt = EdgeBetween(cubes._Mesh.get(), {1.5, 0, 1}, {3, 0, 1});
  ASSERT_NE(nullptr, rebuilt);
  EXPECT_EQ(70, rebuilt->GetSharpness());
  EXPECT_EQ(0, rebuilt->GetSmoothing());
}

// Automatic weights: two 2 x 2 x 1 blocks, welded along one quad of the top
// of the lower block and the quad of the bottom of the upper block above it.
// The kept corner at the centre of the top meets three semi-sharp edges of
// sharpness 30 after the weld (two of its own, one rebuilt from the upper
// block), so its weight becomes 0.3; without the option it stays 0.
TEST(MergeFacesWeld, AutoWeightFollowsSemiSharpEdges) {
  for (bool autoWeight : {false, true}) {
    SCOPED_TRACE(autoWeight ? "auto weight" : "no auto weight");
    std::vector<Voxel> voxels = BlockVoxels(2, 2, 1);
    for (const Voxel& v : BlockVoxels(2, 2, 1)) voxels.push_back({v[0], v[1], 2});
    MeshPtr mesh = MakeVoxels(voxels);
    ExpectCounts(mesh.get(), 36, 64, 32);
    QorNepFace* lower = FaceCentredAt(mesh.get(), 0.5, 0.5, 1.0);
    QorNepFace* upper = FaceCentredAt(mesh.get(), 0.5, 0.5, 2.0);
    ASSERT_TRUE(lower && upper);
    for (const auto& ends : {std::array<std::array<double, 3>, 2>{{{1, 1, 1}, {2, 1, 1}}},
                             std::array<std::array<double, 3>, 2>{{{1, 1, 1}, {1, 2, 1}}},
                             std::array<std::array<double, 3>, 2>{{{1, 1, 2}, {2, 1, 2}}}}) {
      QorNepEdge* edge = EdgeBetween(mesh.get(), ends[0], ends[1]);
      ASSERT_NE(nullptr, edge);
      edge->SetSharpness(30);
    }
    QorNepVertex* centre = VertexAt(mesh.get(), 1, 1, 1);
    MergePtr merge = MakeMerge(mesh.get(), nullptr);
    merge->SetFaces(lower, upper, 0.5, nullptr, nullptr);
    merge->SetAutoWeight(autoWeight);
    ASSERT_EQ(QorNepDiag::Success, merge->Run());
    const int euler = 2;
    EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
    ExpectCounts(mesh.get(), 32, 60, 30);
    EXPECT_EQ((std::array<double, 3>{1, 1, 1.5}), Coordinates(centre));
    EXPECT_DOUBLE_EQ(autoWeight ? 0.3 : 0.0, centre->GetWeight());
    // A corner without semi-sharp edges keeps its weight.
    EXPECT_DOUBLE_EQ(0.0, VertexAt(mesh.get(), 0, 0, 1.5)->GetWeight());
  }
}

// Refusals: each answers its diagnostic and leaves the mesh exactly as it
// was (same counts, same coordinates).
TEST(MergeFacesRefusal, BadFacesLeaveTheMeshUnchanged) {
  MeshPtr other = MakeCube();
  struct Case {
    const char* _What;
    QorNepDiag _Expected;
    std::function<void(TwoCubes&, QorTavMergeFacesOperator&)> _Set;
  };
  const std::vector<Case> cases = {
      {"no first face", QorNepDiag::NullInputFace,
       [](TwoCubes& c, QorTavMergeFacesOperator& m) { m.SetFaces(nullptr, c._Second, 0.5, nullptr, nullptr); }},
      {"no second face", QorNepDiag::NullInputFace,
       [](TwoCubes& c, QorTavMergeFacesOperator& m) { m.SetFaces(c._First, nullptr, 0.5, nullptr, nullptr); }},
      {"a face of another mesh", QorNepDiag::CellOfOtherMesh,
       [&](TwoCubes& c, QorTavMergeFacesOperator& m) {
         m.SetFaces(c._First, Faces(other.get())[0], 0.5, nullptr, nullptr);
       }},
      {"the same face twice", QorNepDiag::SameCellTwice,
       [](TwoCubes& c, QorTavMergeFacesOperator& m) { m.SetFaces(c._First, c._First, 0.5, nullptr, nullptr); }},
      {"a start edge of another face", QorNepDiag::IncompatibleTopology,
       [](TwoCubes& c, QorTavMergeFacesOperator& m) {
         m.SetFaces(c._First, c._Second, 0.5, c._Second->GetEdge(1), c._Second->GetEdge(2));
       }},
      // Two sides of one cube: the cube's side between them holds a
      // corner of the second face and its partner, which would become one.
      {"a face holding a corner and its partner", QorNepDiag::IncompatibleTopology,
       [](TwoCubes& c, QorTavMergeFacesOperator& m) {
         QorNepFace* top = FaceCentredAt(c._Mesh.get(), 0.5, 0.5, 1.0);
         m.SetFaces(c._First, top, 0.5, nullptr, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    TwoCubes cubes;
    const auto before = AllCoordinates(cubes._Mesh.get());
    const Counts counts = CountsOf(cubes._Mesh.get());
    MergePtr merge = MakeMerge(cubes._Mesh.get(), nullptr);
    c._Set(cubes, *merge);
    TraceCapture traces;
    EXPECT_EQ(c._Expected, merge->Run());
    EXPECT_NE(std::string::npos,
              traces.Kernel().find(std::string("@@@@ Erreur dans QorTavSubdivisionMeshOperator::Run, Diag = ") +
                                   ToString(c._Expected) + ", Line = 171\n"));
    EXPECT_EQ(before, AllCoordinates(cubes._Mesh.get()));
    ExpectCounts(cubes._Mesh.get(), counts._Vertices, counts._Edges, counts._Faces);
  }
}

// Faces of different side counts, or too far apart for the start-edge
// search (1e6), cannot be welded.
TEST(MergeFacesRefusal, IncompatibleFacesLeaveTheMeshUnchanged) {
  MeshPtr prism = MakeMixedPrism();
  QorNepFace* pentagon = nullptr;
  QorNepFace* quad = nullptr;
  QorNepFace* triangle = nullptr;
  for (QorNepFace* face : Faces(prism.get())) {
    if (face->GetNbEdges() == 5) pentagon = face;
    if (face->GetNbEdges() == 4 && !quad) quad = face;
    if (face->GetNbEdges() == 3) triangle = face;
  }
  ASSERT_TRUE(pentagon && quad && triangle);
  MeshPtr far = MakeVoxels({{0, 0, 0}, {2000000, 0, 0}});
  struct Case {
    const char* _What;
    QorNepMesh* _Mesh;
    QorNepFace* _First;
    QorNepFace* _Second;
  };
  const Case cases[] = {
      {"a triangle and a quad", prism.get(), triangle, quad},
      {"a pentagon and a quad", prism.get(), pentagon, quad},
      {"two squares 2e6 apart", far.get(), FaceCentredAt(far.get(), 1, 0.5, 0.5),
       FaceCentredAt(far.get(), 2000000, 0.5, 0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    ASSERT_TRUE(c._First && c._Second);
    const auto before = AllCoordinates(c._Mesh);
    const Counts counts = CountsOf(c._Mesh);
    MergePtr merge = MakeMerge(c._Mesh, nullptr);
    merge->SetFaces(c._First, c._Second, 0.5, nullptr, nullptr);
    TraceCapture traces;
    EXPECT_EQ(QorNepDiag::IncompatibleTopology, merge->Run());
    EXPECT_EQ(before, AllCoordinates(c._Mesh));
    ExpectCounts(c._Mesh, counts._Vertices, counts._Edges, counts._Faces);
  }
}

// A neighbour that is removed but cannot be rebuilt is a failure, and no
// null face is recorded as created, whether the creation reports its failure
// or answers success without a face.
TEST(MergeFacesRefusal, FailedRebuildIsReported) {
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "success without a face" : "failure");
    TwoCubes cubes;
    QorTavMeshTopoModifOperator* editor = new FailingCreateEditor(cubes._Mesh.get(), 2, silent);
    MergePtr merge = MakeMerge(cubes._Mesh.get(), editor);
    editor->Release();
    merge->SetFaces(cubes._First, cubes._Second, 0.5, nullptr, nullptr);
    TraceCapture traces;
    EXPECT_EQ(silent ? QorNepDiag::NullFace : QorNepDiag::NoFaceCreated, merge->Run());
    QorListPtrQorNepFace removed, created;
    QorListPtrQorNepFace* removedPtr = &removed;
    QorListPtrQorNepFace* createdPtr = &created;
    EXPECT_EQ(2, merge->GetFaces(removedPtr, createdPtr));
    ASSERT_EQ(1, created.Size());
    EXPECT_NE(nullptr, created[1]);
    EXPECT_EQ(nullptr, removed[2]->GetMesh());
  }
}

TEST(MergeFacesFactory, NullMeshGivesNoOperator) {
  MeshPtr mesh = MakeCube();
  EditorPtr editor(QorTavCreateMeshTopoModifOperator(mesh.get()));
  EXPECT_EQ(nullptr, QorTavCreateMergeFacesOperator(nullptr, editor.get()));
  EXPECT_EQ(1, editor->GetNbRef());
  {
    MergePtr merge = MakeMerge(mesh.get(), editor.get());
    ASSERT_TRUE(merge);
    EXPECT_EQ(2, editor->GetNbRef());
  }
  EXPECT_EQ(1, editor->GetNbRef());
}
