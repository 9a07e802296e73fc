// The subdivide-faces operator: regions of faces inset by a ratio, inner
// faces joined where listed faces meet, a ring of quads along the region's
// border. New corners are checked against the points worked out here.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavSubdivFacesOperator.h"
#include "QorTavSubdivFacesParameter.h"
#include "QorTestEditors.h"
#include "QorTestJournal.h"
#include "QorTestMeshes.h"
#include "QorTestPolygons.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using SubdivPtr = std::unique_ptr<QorTavSubdivFacesOperator>;

// A mesh, its editor and a subdivide-faces operator on both.
struct Inset {
  explicit Inset(MeshPtr iMesh, bool iFollow = false) : _Mesh(std::move(iMesh)) {
    _Editor.reset(iFollow ? new FollowingEditor(_Mesh.get()) : QorTavCreateMeshTopoModifOperator(_Mesh.get()));
    _Operator.reset(QorTavCreateSubdivFacesOperator(_Mesh.get(), _Editor.get()));
  }
  QorNepFace* F(int iIndex) const { return Faces(_Mesh.get())[static_cast<std::size_t>(iIndex)]; }
  QorNepDiag Run(const std::vector<int>& iFaces, double iRatio) {
    QorListPtrQorNepFace faces;
    for (int i : iFaces) faces.Append(F(i));
    _Operator->AddFaces(&faces, iRatio);
    return _Operator->Run();
  }
  MeshPtr _Mesh;
  EditorPtr _Editor;
  SubdivPtr _Operator;
};

QorNepVertex* VertexNear(const QorNepMesh* iMesh, const Point& iPoint) {
  for (QorNepVertex* v : Vertices(iMesh)) {
    const double* c = v->GetCoordinates();
    if (SamePoint({c[0], c[1], c[2]}, iPoint, 1e-12)) return v;
  }
  return nullptr;
}

// The fan of five quads round a centre vertex of valence five: vertex 0 is
// the centre, vertices 1 .. 10 a ring (odd ones at radius 1, even ones at
// radius 2 between them), quad i = (0, 2i+1, 2i+2, 2i+3).
MeshPtr MakeValenceFiveFan() {
  std::vector<Point> points = {{0, 0, 0}};
  const double pi = std::acos(-1.0);
  for (int k = 0; k < 10; ++k) {
    const double a = 2 * pi * k / 10;
    const double r = k % 2 == 0 ? 1.0 : 2.0;
    points.push_back({r * std::cos(a), r * std::sin(a), 0.0});
  }
  std::vector<std::vector<int>> faces;
  for (int i = 0; i < 5; ++i) faces.push_back({0, 2 * i + 1, 2 * i + 2, (2 * i + 2) % 10 + 1});
  return BuildMesh(points, faces);
}

// ---------------------------------------------------------------------------
// Regions

struct RegionCase {
  std::string _Name;
  std::function<MeshPtr()> _Mesh;
  std::vector<int> _Faces;  // by list position
  double _Ratio;
  int _Vertices, _Edges, _Faces2, _Euler;  // worked out by hand
  // Points where new vertices must stand, worked out by hand.
  std::vector<Point> _NewPoints;
};

std::vector<RegionCase> RegionCases() {
  // A 5 x 5 grid's faces are numbered row by row: the 3 x 3 block in its
  // middle is faces 6, 7, 8, 11, 12, 13, 16, 17, 18.
  return {
      // One quad: four corners halfway to its centre, five faces.
      {"a single quad", [] { return MakeGrid(1, 1); }, {0}, 0.5, 8, 12, 5, 1,
       {{0.25, 0.25, 0}, {0.75, 0.25, 0}, {0.75, 0.75, 0}, {0.25, 0.75, 0}}},
      {"a single quad at ratio 0.8", [] { return MakeGrid(1, 1); }, {0}, 0.8, 8, 12, 5, 1,
       {{0.1, 0.1, 0}, {0.9, 0.1, 0}, {0.9, 0.9, 0}, {0.1, 0.9, 0}}},
      // Two quads sharing a side: each shared vertex gets one new vertex on
      // that side, halfway between it and the side's middle.
      {"two quads", [] { return MakeGrid(2, 1); }, {0, 1}, 0.5, 12, 19, 8, 1,
       {{1, 0.25, 0}, {1, 0.75, 0}, {0.25, 0.25, 0}, {1.75, 0.75, 0}}},
      // The middle 3 x 3 block of a 5 x 5 grid: the block's four inner
      // vertices stay, eight border vertices get edge points, four corners
      // get corner points; the centre face stays as it was.
      {"a 3 x 3 block", [] { return MakeGrid(5, 5); }, {6, 7, 8, 11, 12, 13, 16, 17, 18}, 0.5, 48, 84, 37, 1,
       {{1.25, 1.25, 0}, {2, 1.25, 0}, {1.25, 2, 0}, {3.75, 3.75, 0}}},
      // Three quads in an L: the inner corner gets one new vertex, in the
      // corner quad's corner, shared by the three inner faces.
      {"an L of three quads", [] { return MakeGrid(3, 3); }, {0, 1, 3}, 0.5, 24, 40, 17, 1,
       {{0.75, 0.75, 0}, {1, 0.25, 0}, {0.25, 1, 0}, {0.25, 0.25, 0}}},
      // The bottom row of a 2 x 2 grid: its border sides on the mesh border
      // get ring quads too.
      {"a region on the mesh border", [] { return MakeGrid(2, 2); }, {0, 1}, 0.5, 15, 24, 10, 1,
       {{1, 0.25, 0}, {1, 0.75, 0}}},
      // Every face of an open grid: the inner vertex stays.
      {"a whole open grid", [] { return MakeGrid(2, 2); }, {0, 1, 2, 3}, 0.5, 17, 28, 12, 1,
       {{1, 0.25, 0}, {0.25, 1, 0}, {0.25, 0.25, 0}}},
      // Every face of a closed mesh: every vertex stays, nothing changes.
      {"a whole cube", [] { return MakeCube(); }, {0, 1, 2, 3, 4, 5}, 0.5, 8, 12, 6, 2, {}},
      // A 3 x 3 block of a closed torus.
      {"a 3 x 3 block of a torus", [] { return MakeTorus(8, 8); }, {9, 10, 11, 17, 18, 19, 25, 26, 27}, 0.5, 76,
       152, 76, 0, {}},
      // A triangle and a pentagon sharing a side, beside a quad that is not
      // listed: a corner point for each corner of one face, edge points on
      // the shared side.
      {"a triangle and a pentagon",
       [] {
         return BuildMesh({{0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {3, 2, 0}, {3, -1, 0}, {0, -1.5, 0}, {1.5, -2, 0}},
                          {{0, 1, 2}, {1, 4, 3, 2}, {0, 5, 6, 4, 1}});
       },
       {0, 2}, 0.5, 13, 21, 9, 1, {{0.5, 0, 0}, {1.5, 0, 0}}},
      // Round a vertex of valence five: two of its listed faces share a side
      // there, a third only touches it. The pair shares an edge point, the
      // lone face has its own corner point.
      {"a pair and a lone face round a vertex", MakeValenceFiveFan, {0, 1, 3}, 0.5, 21, 35, 15, 1, {}},
      // Four of the five faces round that vertex, one after another: one new
      // vertex there for the four inner faces.
      {"four faces in a row round a vertex", MakeValenceFiveFan, {0, 1, 2, 3}, 0.5, 21, 35, 15, 1, {}},
  };
}

TEST(SubdivFaces, InsetsRegionsWithTheCountsAndCornersTheyImply) {
  for (const RegionCase& c : RegionCases()) {
    SCOPED_TRACE(c._Name);
    Inset inset(c._Mesh());
    ASSERT_NE(nullptr, inset._Operator);
    const MeshSnapshot before = TakeSnapshot(inset._Mesh.get());
    std::set<unsigned int> oldTags;
    for (const QorNepVertex* v : Vertices(inset._Mesh.get())) oldTags.insert(v->GetTag());
    ASSERT_EQ(QorNepDiag::Success, inset.Run(c._Faces, c._Ratio));
    EXPECT_EQ(c._Vertices, inset._Mesh->GetNbVertices());
    EXPECT_EQ(c._Edges, inset._Mesh->GetNbEdges());
    EXPECT_EQ(c._Faces2, inset._Mesh->GetNbFaces());
    EXPECT_EQ("", CheckMesh(inset._Mesh.get(), &c._Euler));
    EXPECT_EQ(QorNepDiag::Success, inset._Editor->CheckCurrentMesh(0));
    for (const Point& p : c._NewPoints) {
      QorNepVertex* v = VertexNear(inset._Mesh.get(), p);
      EXPECT_TRUE(v && !oldTags.count(v->GetTag())) << p[0] << " " << p[1] << " " << p[2];
    }
    // A region whose every vertex stays is left exactly as it was.
    if (c._Vertices == static_cast<int>(before._Vertices.size()) &&
        c._Faces2 == static_cast<int>(before._Faces.size())) {
      EXPECT_TRUE(before == TakeSnapshot(inset._Mesh.get()));
    }
  }
}

TEST(SubdivFaces, OldVerticesKeepTheirPlaces) {
  Inset inset(MakeGrid(5, 5));
  std::vector<std::pair<QorNepVertex*, Point>> where;
  for (QorNepVertex* v : Vertices(inset._Mesh.get()))
    where.emplace_back(v, Point{v->GetCoordinates()[0], v->GetCoordinates()[1], v->GetCoordinates()[2]});
  ASSERT_EQ(QorNepDiag::Success, inset.Run({6, 7, 8, 11, 12, 13, 16, 17, 18}, 0.3));
  for (const auto& entry : where) {
    const double* c = entry.first->GetCoordinates();
    EXPECT_TRUE(SamePoint({c[0], c[1], c[2]}, entry.second));
  }
}

TEST(SubdivFaces, TheCentreOfABlockStaysAsItWas) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "torus" : "grid");
    Inset inset(closed ? MakeTorus(8, 8) : MakeGrid(5, 5));
    const std::vector<int> block = closed ? std::vector<int>{9, 10, 11, 17, 18, 19, 25, 26, 27}
                                          : std::vector<int>{6, 7, 8, 11, 12, 13, 16, 17, 18};
    QorNepFace* centre = inset.F(block[4]);
    const unsigned int tag = centre->GetTag();
    const std::vector<Point> corners = CornerPoints(centre);
    ASSERT_EQ(QorNepDiag::Success, inset.Run(block, 0.5));
    ASSERT_EQ(centre, inset._Mesh->GetFaceFromTag(tag));
    EXPECT_TRUE(HasCornerCycle(centre, corners));
  }
}

TEST(SubdivFaces, InnerFacesOfNeighboursStayJoinedAndTakeTheSharedCrease) {
  struct Case {
    short _Sharpness;
    unsigned char _Smoothing;
    short _Expected;
  };
  // A fully sharp shared edge's replacement keeps the kernel's default.
  const Case kCases[] = {{0, 1, 0}, {500, 0, 500}, {500, 1, 500}, {999, 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Sharpness);
    Inset inset(MakeGrid(2, 1));
    QorNepEdge* shared = inset._Mesh->GetEdge(Vertices(inset._Mesh.get())[1], Vertices(inset._Mesh.get())[4]);
    shared->SetSharpness(c._Sharpness);
    shared->SetSmoothing(c._Smoothing);
    ASSERT_EQ(QorNepDiag::Success, inset.Run({0, 1}, 0.5));
    QorNepVertex* low = VertexNear(inset._Mesh.get(), {1, 0.25, 0});
    QorNepVertex* high = VertexNear(inset._Mesh.get(), {1, 0.75, 0});
    ASSERT_TRUE(low && high);
    QorNepEdge* joined = inset._Mesh->GetEdge(low, high);
    ASSERT_NE(nullptr, joined);
    // The two inner faces are on its two sides.
    ASSERT_TRUE(joined->GetFirstFace() && joined->GetSecondFace());
    EXPECT_EQ(4, joined->GetFirstFace()->GetNbEdges());
    EXPECT_EQ(4, joined->GetSecondFace()->GetNbEdges());
    EXPECT_EQ(c._Expected, joined->GetSharpness());
    if (c._Sharpness != 999) {
      EXPECT_EQ(c._Smoothing, joined->GetSmoothing());
    }
    // The spoke from the old vertex runs along the old edge and carries its
    // crease as well.
    QorNepEdge* spoke = inset._Mesh->GetEdge(Vertices(inset._Mesh.get())[1], low);
    ASSERT_NE(nullptr, spoke);
    EXPECT_EQ(c._Expected, spoke->GetSharpness());
  }
}

TEST(SubdivFaces, ListsCleanedOfDuplicatesAndNullsBehaveAsWithoutThem) {
  Inset inset(MakeGrid(2, 1));
  QorTavSubdivFacesParameter* parameter = new QorTavSubdivFacesParameter(0.5);
  parameter->GetFaces().Append(inset.F(0));
  parameter->GetFaces().Append(nullptr);
  parameter->GetFaces().Append(inset.F(1));
  parameter->GetFaces().Append(inset.F(0));
  inset._Operator->AddParameter(parameter);
  ASSERT_EQ(QorNepDiag::Success, inset._Operator->Run());
  EXPECT_EQ(12, inset._Mesh->GetNbVertices());
  EXPECT_EQ(19, inset._Mesh->GetNbEdges());
  EXPECT_EQ(8, inset._Mesh->GetNbFaces());
  ASSERT_EQ(2, parameter->GetFaces().Size());
  parameter->Release();
}

// ---------------------------------------------------------------------------
// Refusals: the mesh stays as it was.

TEST(SubdivFaces, RefusalsLeaveTheMeshAsItWas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string _Name;
    std::function<MeshPtr()> _Mesh;
    std::function<void(Inset&, QorNepMesh* iOther)> _Add;
    QorNepDiag _Expected;
  };
  auto add = [](Inset& b, std::vector<QorNepFace*> iFaces, double iRatio) {
    QorListPtrQorNepFace faces;
    for (QorNepFace* f : iFaces) faces.Append(f);
    b._Operator->AddFaces(&faces, iRatio);
  };
  auto grid = [] { return MakeGrid(3, 3); };
  const std::vector<Case> kCases = {
      {"ratio 0", grid, [&](Inset& b, QorNepMesh*) { add(b, {b.F(4)}, 0.0); }, QorNepDiag::InvalidValue},
      {"ratio 1", grid, [&](Inset& b, QorNepMesh*) { add(b, {b.F(4)}, 1.0); }, QorNepDiag::InvalidValue},
      {"negative ratio", grid, [&](Inset& b, QorNepMesh*) { add(b, {b.F(4)}, -0.5); }, QorNepDiag::InvalidValue},
      {"ratio NaN", grid, [&](Inset& b, QorNepMesh*) { add(b, {b.F(4)}, nan); }, QorNepDiag::InvalidValue},
      {"a face of another mesh", grid,
       [&](Inset& b, QorNepMesh* other) { add(b, {b.F(4), Faces(other)[0]}, 0.5); }, QorNepDiag::CellOfOtherMesh},
      {"a removed face", grid,
       [&](Inset& b, QorNepMesh*) {
         // A face made and removed again through the kernel, before the
         // snapshot is compared.
         QorNepFace* dead = b.F(0);
         QorListPtrQorNepEdge loop;
         for (int k = 1; k <= dead->GetNbEdges(); ++k) loop.Append(dead->GetEdge(k));
         QorNepFace* doomed = dead;
         b._Mesh->RemoveFace(doomed);
         b._Mesh->CreateFace(loop);
         add(b, {b.F(4), dead}, 0.5);
       },
       QorNepDiag::CellOfOtherMesh},
      {"a corner at NaN", [nan] { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, nan, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}); },
       [&](Inset& b, QorNepMesh*) { add(b, {b.F(0)}, 0.5); }, QorNepDiag::DegenerateGeometry},
      {"an empty list", grid, [&](Inset& b, QorNepMesh*) { add(b, {}, 0.5); }, QorNepDiag::Success},
      {"a list of nulls", grid, [&](Inset& b, QorNepMesh*) { add(b, {nullptr, nullptr}, 0.5); }, QorNepDiag::Success},
      {"no list", grid, [](Inset& b, QorNepMesh*) { b._Operator->AddFaces(nullptr, 0.5); }, QorNepDiag::Success},
      {"a null parameter", grid, [](Inset& b, QorNepMesh*) { b._Operator->AddParameter(nullptr); },
       QorNepDiag::Success},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Name);
    Inset inset(c._Mesh());
    MeshPtr other = MakeGrid(1, 1);
    c._Add(inset, other.get());
    const MeshSnapshot before = TakeSnapshot(inset._Mesh.get());
    TraceCapture traces;
    EXPECT_EQ(c._Expected, inset._Operator->Run());
    EXPECT_TRUE(before == TakeSnapshot(inset._Mesh.get()));
    if (c._Expected != QorNepDiag::Success) {
      EXPECT_NE(std::string::npos,
                traces.Kernel().find("@@@@ Erreur dans QorTavSubdivFacesOperatorRv5::ProcessSingleListOfFaces, Diag = " +
                                     std::string(ToString(c._Expected)) + ", Line = 186\n"));
    }
  }
}

TEST(SubdivFaces, AFailingListStopsTheRunAfterTheListsBeforeIt) {
  Inset inset(MakeGrid(3, 1));
  QorListPtrQorNepFace first, second, third;
  first.Append(inset.F(0));
  second.Append(inset.F(1));
  third.Append(inset.F(2));
  inset._Operator->AddFaces(&first, 0.5);
  inset._Operator->AddFaces(&second, 1.5);
  inset._Operator->AddFaces(&third, 0.5);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::InvalidValue, inset._Operator->Run());
  // The first quad was inset (four vertices, eight edges, four faces more);
  // the third was not.
  EXPECT_EQ(8 + 4, inset._Mesh->GetNbVertices());
  EXPECT_EQ(10 + 8, inset._Mesh->GetNbEdges());
  EXPECT_EQ(3 + 4, inset._Mesh->GetNbFaces());
  EXPECT_EQ("", CheckMesh(inset._Mesh.get()));
}

// ---------------------------------------------------------------------------
// Journal items and the minimisation lists

TEST(SubdivFaces, InnerFacesNameTheFaceTheyReplaceAndRingQuadsNothing) {
  Inset inset(MakeGrid(3, 3), true);
  std::vector<unsigned int> tags;
  for (int i : {0, 1, 3}) tags.push_back(inset.F(i)->GetTag());
  std::set<unsigned int> before;
  for (const QorNepFace* f : Faces(inset._Mesh.get())) before.insert(f->GetTag());
  ASSERT_EQ(QorNepDiag::Success, inset.Run({0, 1, 3}, 0.5));
  std::multiset<unsigned int> named;
  int rings = 0;
  for (const QorNepFace* f : Faces(inset._Mesh.get())) {
    if (before.count(f->GetTag())) continue;
    int kind = 0;
    const auto ancestors = FaceAncestors(f, kind);
    if (kind == 0) {
      ++rings;
      continue;
    }
    EXPECT_EQ(4, kind);
    ASSERT_EQ(1u, ancestors.size());
    EXPECT_EQ(0, ancestors[0].second);
    named.insert(ancestors[0].first);
  }
  EXPECT_EQ(8, rings);
  EXPECT_EQ(std::multiset<unsigned int>(tags.begin(), tags.end()), named);
}

TEST(SubdivFaces, MinimisationListsPairNewFacesWithTheFaceTheyReplace) {
  Inset inset(MakeGrid(3, 3));
  inset._Operator->SetIsMinimisation(1);
  const unsigned int centre = inset.F(4)->GetTag();
  std::set<int> neighbours;
  for (int i : {1, 3, 5, 7}) neighbours.insert(static_cast<int>(inset.F(i)->GetTag()));
  ASSERT_EQ(QorNepDiag::Success, inset.Run({4}, 0.5));
  // The four faces beside the quad are the tampon; the inner face and the
  // four ring quads beside it are new faces of the centre quad.
  QorRawCollint& tampon = inset._Operator->GetListFaceTamponForMinimise();
  std::set<int> tamponTags;
  for (int k = 1; k <= tampon.Size(); ++k) tamponTags.insert(tampon[k]);
  EXPECT_EQ(neighbours, tamponTags);
  QorRawCollint& newFaces = inset._Operator->GetListNewFaceForMinimise();
  QorRawCollint& oldFaces = inset._Operator->GetListOldFaceForMinimise();
  ASSERT_EQ(5, newFaces.Size());
  ASSERT_EQ(5, oldFaces.Size());
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(static_cast<int>(centre), oldFaces[k]);
    EXPECT_NE(nullptr, inset._Mesh->GetFaceFromTag(static_cast<unsigned int>(newFaces[k])));
  }
}

// ---------------------------------------------------------------------------
// Parameters

TEST(SubdivFaces, ParametersAreSharedByReferenceAndCopiedByValue) {
  MeshPtr mesh = MakeGrid(2, 1);
  QorListPtrQorNepFace faces;
  faces.Append(Faces(mesh.get())[0]);
  QorTavSubdivFacesParameter* parameter = new QorTavSubdivFacesParameter(faces, 0.25);
  faces.Append(Faces(mesh.get())[1]);  // the parameter holds its own copy
  EXPECT_EQ(1, parameter->GetFaces().Size());
  EXPECT_EQ(0.25, parameter->GetRatio());
  QorTavSubdivFacesParameter* copy = new QorTavSubdivFacesParameter(*parameter);
  EXPECT_EQ(1, copy->GetFaces().Size());
  QorTavSubdivFacesParameter* target = new QorTavSubdivFacesParameter();
  EXPECT_EQ(0.5, target->GetRatio());
  *target = *parameter;
  EXPECT_EQ(0.25, target->GetRatio());
  {
    EditorPtr editor = MakeEditor(mesh.get());
    SubdivPtr op(QorTavCreateSubdivFacesOperator(mesh.get(), editor.get()));
    std::vector<QorTavSubdivFacesParameter*> list = {parameter, copy};
    op->AddParameters(list);
    // Both lists name the same face: the second finds it gone and the run
    // refuses it as a face of no mesh.
    EXPECT_EQ(QorNepDiag::CellOfOtherMesh, op->Run());
  }
  parameter->Release();
  copy->Release();
  target->Release();
  EXPECT_EQ(nullptr, QorTavCreateSubdivFacesOperator(nullptr, nullptr));
}

}  // namespace
