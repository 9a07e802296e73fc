// The mesh comparator: copies that differ in one known way, each naming the
// first difference; the ZKO round trip compares equal.
#include "QorTavBaseMeshComparator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepZKOIO.h"
#include "QorTestMeshSets.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using Result = QorTavBaseMeshComparator::ComparatorResult;

// The returned MeshPtr owns the copy. In a call such as Run(..., CopyOf(...).get(), ...) the
// temporary lives until the full expression ends, so the raw pointer stays valid during Run.
MeshPtr CopyOf(const QorNepMesh* iMesh) { return MeshPtr(QorNepCreateMesh(iMesh, 0)); }

// A torus with creases, weights and details on every kind of cell, and a
// prism whose triangles carry details too.
MeshPtr MakeRichTorus() {
  // OneDifferenceIsNamed edits these cells again by index: edges 3 and 9, vertices 5 and 11, face
  // 2. Changing an index or a value here changes what those cases test.
  MeshPtr torus = MakeTorus(6, 4);
  const std::vector<QorNepEdge*> edges = Edges(torus.get());
  edges[3]->SetSharpness(100);
  edges[3]->SetSmoothing(0);
  edges[7]->SetSharpness(40);
  Vertices(torus.get())[5]->SetWeight(0.4);
  const double d[3] = {0.01, -0.02, 0.03};
  // The third argument is the level, the first two the place within it, so face 2 holds details at
  // levels 1 and 2. Edge 9 gets level 1 and vertex 11 level 2.
  Faces(torus.get())[2]->SetDetail(1, 1, 1, d, 0);
  Faces(torus.get())[2]->SetDetail(2, 3, 2, d, 0);
  edges[9]->SetDetail(1, 1, d);
  Vertices(torus.get())[11]->SetDetail(2, d);
  return torus;
}

MeshPtr MakeRichPrism() {
  MeshPtr prism = MakeMixedPrism();
  const double d[3] = {0.0, 0.0, 0.05};
  for (QorNepFace* face : Faces(prism.get()))
    if (face->GetNbEdges() == 3) {
      face->SetDetail(0, 0, 1, d, 3);
      face->SetDetail(1, 1, 2, d, 1);
    }
  return prism;
}

}  // namespace

TEST(MeshComparator, SameMeshAndItsCopies) {
  MeshPtr torus = MakeRichTorus();
  MeshPtr prism = MakeRichPrism();
  QorTavBaseMeshComparator comparator;
  TraceCapture traces;
  EXPECT_EQ(QorTavBaseMeshComparator::Same, comparator.Run(torus.get(), torus.get(), 0.001));
  EXPECT_EQ(QorTavBaseMeshComparator::Same, comparator.Run(torus.get(), CopyOf(torus.get()).get(), 0.001));
  EXPECT_EQ(QorTavBaseMeshComparator::Same, comparator.Run(prism.get(), CopyOf(prism.get()).get(), 0.001));
  // One capture covers all three runs, so a message from any of them would show up here.
  EXPECT_EQ("", traces.Modeler());
}

// Faces lying on top of one another: a cube and, in the same mesh, a second
// cube at the very same places on vertices of its own (the mesh is in two
// pieces, each face doubled). Each face pairs with one partner, the copies
// one to one, so the mesh and its copy compare the same.
TEST(MeshComparator, FacesOnTopOfOneAnotherPairOneToOne) {
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  MeshPtr cube = MakeCube();
  for (int copy = 0; copy < 2; ++copy) {
    // Taken before the pass adds its points: 0 for the first cube, 8 for the second. Corner 3 thus
    // becomes point 3, then point 11, and the two cubes share no vertex.
    const int offset = static_cast<int>(points.size());
    for (QorNepVertex* v : Vertices(cube.get()))
      points.push_back({v->GetCoordinates()[0], v->GetCoordinates()[1], v->GetCoordinates()[2]});
    const std::vector<QorNepVertex*> vertices = Vertices(cube.get());
    for (QorNepFace* f : Faces(cube.get())) {
      // BuildMesh takes positions in the point list, whereas a face gives vertex pointers, so each
      // pointer is looked up to get its position. The corners keep their order, which the
      // comparator takes into account.
      std::vector<int> loop;
      for (int k = 1; k <= f->GetNbEdges(); ++k)
        loop.push_back(offset + static_cast<int>(std::find(vertices.begin(), vertices.end(), f->GetVertex(k)) -
                                                 vertices.begin()));
      faces.push_back(loop);
    }
  }
  MeshPtr doubled = BuildMesh(points, faces);
  ASSERT_TRUE(doubled);
  // Twice the 6 faces of a cube: the coincident faces were kept apart and not merged, without
  // which the pairing below would have no doubles to sort out.
  ASSERT_EQ(12, doubled->GetNbFaces());
  QorTavBaseMeshComparator comparator;
  TraceCapture traces;
  EXPECT_EQ(QorTavBaseMeshComparator::Same, comparator.Run(doubled.get(), doubled.get(), 0.001));
  EXPECT_EQ(QorTavBaseMeshComparator::Same, comparator.Run(doubled.get(), CopyOf(doubled.get()).get(), 0.001));
}

// Written as ZKO text and read back: the same mesh.
TEST(MeshComparator, ZkoRoundTripIsTheSame) {
  std::vector<MeshPtr> meshes;
  meshes.push_back(MakeRichTorus());
  meshes.push_back(MakeRichPrism());
  meshes.push_back(MakeJitteredGrid(5, 4, 3));
  for (const MeshPtr& mesh : meshes) {
    std::string text;
    ASSERT_EQ(QorNepDiag::Success, QorNepZKOIO::StreamText(mesh.get(), text));
    QorNepMesh* read = nullptr;
    ASSERT_EQ(QorNepDiag::Success, QorNepZKOIO::UnStreamText(text.data(), text.size(), read));
    // Takes charge of the mesh handed out through the raw pointer, so that it is released at the
    // end of each pass.
    MeshPtr back(read);
    QorTavBaseMeshComparator comparator;
    // Much tighter than the 0.001 used elsewhere, so the text has to carry enough digits to bring
    // the coordinates and details back within 1e-9.
    EXPECT_EQ(QorTavBaseMeshComparator::Same, comparator.Run(mesh.get(), back.get(), 1e-9));
  }
}

// A copy changed in one way: the comparator names that difference.
TEST(MeshComparator, OneDifferenceIsNamed) {
  struct Case {
    const char* _What;
    std::function<void(QorNepMesh*)> _Change;
    Result _Expected;
    const char* _Message;  // expected on the modeler's stream, or null for none
  };
  // The two cases that move a vertex capture this by reference and Run receives it too, so the
  // moves stay at half and twice the tolerance: 0.0005 and 0.002.
  const double tolerance = 0.001;
  const Case cases[] = {
      {"a vertex moved by half the tolerance",
       [&](QorNepMesh* iMesh) {
         QorNepVertex* vertex = Vertices(iMesh)[4];
         const double* p = vertex->GetCoordinates();
         const double moved[3] = {p[0] + tolerance / 2, p[1], p[2]};
         vertex->SetCoordinates(moved);
       },
       QorTavBaseMeshComparator::Same, nullptr},
      {"a vertex moved by twice the tolerance",
       [&](QorNepMesh* iMesh) {
         QorNepVertex* vertex = Vertices(iMesh)[4];
         const double* p = vertex->GetCoordinates();
         const double moved[3] = {p[0], p[1] + 2 * tolerance, p[2]};
         vertex->SetCoordinates(moved);
       },
       QorTavBaseMeshComparator::NotMatched,
       "@@@@ Erreur: les correspondances entre les cellules n'ont pas toutes \xE9t\xE9 trouv\xE9"
       "es.\n"},
      {"an edge made semi-sharp", [](QorNepMesh* iMesh) { Edges(iMesh)[12]->SetSharpness(50); },
       QorTavBaseMeshComparator::EdgeValuesDiffer, nullptr},
      {"an edge's smoothing flag", [](QorNepMesh* iMesh) { Edges(iMesh)[3]->SetSmoothing(1); },
       QorTavBaseMeshComparator::EdgeValuesDiffer, nullptr},
      {"a weight changed by 1e-12",
       [](QorNepMesh* iMesh) {
         QorNepVertex* vertex = Vertices(iMesh)[5];
         // The position tolerance does not excuse a weight. Doubles near 0.4 lie about 5.6e-17
         // apart, so adding 1e-12 does give another value.
         vertex->SetWeight(vertex->GetWeight() + 1e-12);
       },
       QorTavBaseMeshComparator::VertexValueDiffers, nullptr},
      {"one more detail level on a face",
       [](QorNepMesh* iMesh) {
         // Face 2 of the reference stops at level 2, so a detail at level 3 makes the number of
         // levels differ, which is reported as a count and not as a value.
         const double d[3] = {0, 0, 0.1};
         Faces(iMesh)[2]->SetDetail(1, 1, 3, d, 0);
       },
       QorTavBaseMeshComparator::DetailCountDiffers, nullptr},
      {"a face detail moved beyond the tolerance",
       [](QorNepMesh* iMesh) {
         // The reference holds 0.03 in z at this same place, so the gap is 0.01, ten times the
         // tolerance.
         const double d[3] = {0.01, -0.02, 0.04};
         Faces(iMesh)[2]->SetDetail(2, 3, 2, d, 0);
       },
       QorTavBaseMeshComparator::DetailValueDiffers, nullptr},
      {"a face detail present on one side only",
       [](QorNepMesh* iMesh) {
         // Level 2 already exists on this face, so the level count stays equal. The place (1, 2)
         // is filled in the copy alone, and that is reported as a differing value.
         const double d[3] = {0, 0, 0.1};
         Faces(iMesh)[2]->SetDetail(1, 2, 2, d, 0);
       },
       QorTavBaseMeshComparator::DetailValueDiffers, nullptr},
      {"an edge detail moved",
       [](QorNepMesh* iMesh) {
         const double d[3] = {0.5, 0, 0};
         Edges(iMesh)[9]->SetDetail(1, 1, d);
       },
       QorTavBaseMeshComparator::DetailValueDiffers, nullptr},
      {"a vertex detail one level finer",
       [](QorNepMesh* iMesh) {
         // The reference vertex has its detail at level 2; setting level 3 changes the count.
         const double d[3] = {0, 0.1, 0};
         Vertices(iMesh)[11]->SetDetail(3, d);
       },
       QorTavBaseMeshComparator::DetailCountDiffers, nullptr},
      {"one face less", [](QorNepMesh* iMesh) {
         QorNepFace* face = Faces(iMesh)[0];
         iMesh->RemoveFace(face);
       },
       QorTavBaseMeshComparator::FaceCountDiffers, "@@@@ Nbre de faces diff\xE9rent\n"},
      {"one vertex more", [](QorNepMesh* iMesh) {
         // This vertex belongs to no face, so pairing faces could not reveal it; the vertex count
         // does.
         const double p[3] = {9, 9, 9};
         iMesh->CreateVertex(p);
       },
       QorTavBaseMeshComparator::VertexCountDiffers, "@@@@ Nbre de vertex diff\xE9rent\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr reference = MakeRichTorus();
    // Both meshes are rebuilt for each case so that changes do not add up. The cases pick cells by
    // index, which relies on the copy keeping the order of the reference.
    MeshPtr copy = CopyOf(reference.get());
    c._Change(copy.get());
    QorTavBaseMeshComparator comparator;
    TraceCapture traces;
    EXPECT_EQ(c._Expected, comparator.Run(reference.get(), copy.get(), tolerance));
    if (c._Message) {
      // Position 0 means the stream must begin with the message; more text may follow it.
      EXPECT_EQ(0u, traces.Modeler().find(c._Message)) << traces.Modeler();
    } else {
      EXPECT_EQ("", traces.Modeler());
    }
  }
}

// The faces around a moved vertex find no partner and are named by tag.
TEST(MeshComparator, UnpairedFacesAreNamed) {
  // Three faces in a row on 4 x 2 vertices. Vertex (i, j) is at j * 4 + i, so (3, 1) is number 7.
  MeshPtr grid = MakeGrid(3, 1);
  MeshPtr copy = CopyOf(grid.get());
  // The vertex (3, 1) belongs to the last face only.
  QorNepVertex* corner = Vertices(copy.get())[7];
  const double moved[3] = {3.0, 1.5, 0.0};
  corner->SetCoordinates(moved);
  QorTavBaseMeshComparator comparator;
  TraceCapture traces;
  EXPECT_EQ(QorTavBaseMeshComparator::NotMatched, comparator.Run(grid.get(), copy.get(), 0.001));
  // The tag is read from the copy, since the message speaks of a face of the second mesh that was
  // not found in the first, the reference.
  const QorNepFace* last = Faces(copy.get())[2];
  // The literal is cut after \xE9 because a hex escape swallows every hex digit that follows, and
  // the next letter, e or f, would be taken as one.
  EXPECT_NE(std::string::npos, traces.Modeler().find("La face #" + std::to_string(last->GetTag()) +
                                                      " n'a pas \xE9t\xE9 trouv\xE9"
                                                      "e dans la r\xE9"
                                                      "f\xE9rence\n"));
  // The first face does not touch the moved corner, so it finds its partner and must not be named.
  EXPECT_EQ(std::string::npos, traces.Modeler().find("La face #" + std::to_string(Faces(copy.get())[0]->GetTag())));
}

// Faces listing their corners from another corner are other faces.
TEST(MeshComparator, CornersArePairedIndexByIndex) {
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  MeshPtr a = BuildMesh(points, {{0, 1, 2, 3}});
  // The same square with the same centre and turning direction, but its first corner is (1, 0, 0)
  // where the other face has (0, 0, 0).
  MeshPtr b = BuildMesh(points, {{1, 2, 3, 0}});
  QorTavBaseMeshComparator comparator;
  EXPECT_EQ(QorTavBaseMeshComparator::NotMatched, comparator.Run(a.get(), b.get(), 0.001));
}

// Every vertex of a copy moved at random, each coordinate by at most 0.35 of
// the tolerance (so by at most 0.61 of it): every face still pairs, whatever
// cells of the search grid the centres fall in.
TEST(MeshComparator, CopyMovedWithinTheTolerancePairs) {
  // Each coordinate moves by at most 0.0175, so a vertex moves by at most 0.0175 * sqrt(3), about
  // 0.0303, well under 0.05.
  const double tolerance = 0.05;
  // The generator lives outside the loop, so each grid gets other offsets. The expectation rests
  // on the bound alone and not on the numbers drawn.
  std::mt19937 random(8);
  std::uniform_real_distribution<double> offset(-0.35 * tolerance, 0.35 * tolerance);
  for (unsigned seed = 1; seed <= 4; ++seed) {
    MeshPtr grid = MakeJitteredGrid(30, 30, seed);
    MeshPtr copy = CopyOf(grid.get());
    for (QorNepVertex* vertex : Vertices(copy.get())) {
      const double* p = vertex->GetCoordinates();
      const double moved[3] = {p[0] + offset(random), p[1] + offset(random), p[2] + offset(random)};
      vertex->SetCoordinates(moved);
    }
    QorTavBaseMeshComparator comparator;
    EXPECT_EQ(QorTavBaseMeshComparator::Same, comparator.Run(grid.get(), copy.get(), tolerance));
  }
}

TEST(MeshComparator, BadInputIsRefused) {
  MeshPtr cube = MakeCube();
  const double inf = std::numeric_limits<double>::infinity();
  // Every ordered comparison with NaN is false, so a plain range test on the tolerance can let it
  // through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* _What;
    const QorNepMesh* _First;
    const QorNepMesh* _Second;
    double _Tolerance;
    // True when the refusal must print nothing: null meshes are refused silently, a tolerance that
    // is not finite leaves a message.
    bool _Silent;
  };
  const Case cases[] = {
      {"no first mesh", nullptr, cube.get(), 0.001, true},
      {"no second mesh", cube.get(), nullptr, 0.001, true},
      {"infinite tolerance", cube.get(), cube.get(), inf, false},
      {"tolerance not a number", cube.get(), cube.get(), nan, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    QorTavBaseMeshComparator comparator;
    TraceCapture traces;
    // NotMatched is also the answer for meshes that really differ. In the tolerance cases the cube
    // is compared with itself, so the tolerance alone can cause it.
    EXPECT_EQ(QorTavBaseMeshComparator::NotMatched, comparator.Run(c._First, c._Second, c._Tolerance));
    EXPECT_EQ(c._Silent, traces.Modeler().empty());
  }
  // Vertices minus edges plus faces of a closed cube: 8 - 12 + 6 = 2. The check confirms that the
  // refused runs left the cube intact.
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(cube.get(), &euler));
}
