// The check after a run looks only around what changed since the mesh last
// passed it; its verdicts must be those of the check over the whole mesh,
// which a fresh copy of the mesh (no change record) gets.
#include "QorTavMeshTopoModifOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

using qortest::BuildMesh;
using qortest::Faces;
using qortest::MakeGrid;
using qortest::MeshPtr;
using qortest::Point;
using qortest::Vertices;

namespace {

using qortest::EditorPtr;
using qortest::MakeEditor;

// The verdict of the whole check, on a copy that carries no change record.
QorNepDiag WholeCheck(const QorNepMesh* iMesh, unsigned char iTolerateNulls) {
  // The copy lives until the return, so the mesh under test and its change record stay as they
  // were. When no copy can be made, the test is marked failed and the caller still gets a verdict
  // to compare.
  MeshPtr copy(QorNepCreateMesh(iMesh, 0));
  EXPECT_NE(nullptr, copy);
  if (!copy) return QorNepDiag::Failed;
  return MakeEditor(copy.get())->CheckCurrentMesh(iTolerateNulls);
}

// Reusing the edge is what joins a new face to its neighbour. CreateEdge between two vertices that
// already have an edge makes a second one, and the faces would then not share it.
QorNepEdge* FindOrCreateEdge(QorNepMesh* iMesh, QorNepVertex* iA, QorNepVertex* iB) {
  QorNepEdge* edge = iMesh->GetEdge(iA, iB);
  return edge ? edge : iMesh->CreateEdge(iA, iB);
}

// Returns null as soon as an edge cannot be had; edges made before that stay in the mesh.
QorNepFace* MakeFace(QorNepMesh* iMesh, const std::vector<QorNepVertex*>& iCorners) {
  QorListPtrQorNepEdge loop;
  for (std::size_t k = 0; k < iCorners.size(); ++k) {
    // The modulo closes the loop: three corners give the edges 0-1, 1-2 and 2-0.
    QorNepEdge* edge = FindOrCreateEdge(iMesh, iCorners[k], iCorners[(k + 1) % iCorners.size()]);
    if (!edge) return nullptr;
    loop.Append(edge);
  }
  return iMesh->CreateFace(loop);
}

QorNepVertex* MakeVertex(QorNepMesh* iMesh, double iX, double iY, double iZ) {
  const double xyz[3] = {iX, iY, iZ};
  return iMesh->CreateVertex(xyz);
}

}  // namespace

TEST(MeshCheckAfterEdit, EachVerdictFoundAroundTheChangeMatchesTheWholeCheck) {
  struct Case {
    const char* name;
    std::function<MeshPtr()> build;
    std::function<void(QorNepMesh*)> edit;
    QorNepDiag expected;
  };
  const Case cases[] = {
      {"a moved corner keeps its edges long", [] { return MakeGrid(4, 4); },
       [](QorNepMesh* m) {
         // The corner leaves (0, 0, 0) for a place about 1.16 and 1.07 away from its neighbours
         // (1, 0, 0) and (0, 1, 0), so neither edge becomes short.
         const double xyz[3] = {0.1, 0.2, 0.7};
         Vertices(m)[0]->SetCoordinates(xyz);
       },
       QorNepDiag::Success},
      {"a corner moved onto its neighbour", [] { return MakeGrid(4, 4); },
       [](QorNepMesh* m) {
         // This leaves 1e-4 between the corner and its neighbour (1, 0, 0), short enough for the
         // edge to count as degenerate.
         const double xyz[3] = {1.0, 1e-4, 0.0};
         Vertices(m)[0]->SetCoordinates(xyz);
       },
       QorNepDiag::DegenerateGeometry},
      {"a column of faces removed cuts the grid in two", [] { return MakeGrid(3, 3); },
       [](QorNepMesh* m) {
         // The faces are gathered before the first removal, so the indexes stay good. With three
         // faces to a row, 3 * row + 1 gives 1, 4 and 7, the middle column.
         std::vector<QorNepFace*> faces = Faces(m);
         for (int row = 0; row < 3; ++row) m->RemoveFace(faces[static_cast<std::size_t>(3 * row + 1)]);
       },
       QorNepDiag::NotConnected},
      {"a face removed from the middle leaves a hole", [] { return MakeGrid(3, 3); },
       [](QorNepMesh* m) {
         // Face 4 of 0 to 8 is the centre; the eight faces round it still join side by side, so
         // the mesh stays in one piece.
         QorNepFace* middle = Faces(m)[4];
         m->RemoveFace(middle);
       },
       QorNepDiag::Success},
      {"a separate face added far away", [] { return MakeGrid(3, 3); },
       [](QorNepMesh* m) {
         MakeFace(m, {MakeVertex(m, 10, 10, 0), MakeVertex(m, 11, 10, 0), MakeVertex(m, 10, 11, 0)});
       },
       QorNepDiag::NotConnected},
      {"a face added along the border", [] { return MakeGrid(3, 3); },
       [](QorNepMesh* m) {
         const std::vector<QorNepVertex*> v = Vertices(m);
         // The grid's edge runs from 0 to 1 along its own face. The new face takes it from 1 to 0,
         // as two faces with matching orientations must.
         MakeFace(m, {v[1], v[0], MakeVertex(m, 0.5, -1, 0)});
       },
       QorNepDiag::Success},
      {"a face folded over two consecutive sides of another",
       [] { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}); },
       [](QorNepMesh* m) {
         // Sides 3-2 and 2-1 are shared with the quadrangle 0, 1, 2, 3. Vertex 2 then has just
         // these two edges, both between two faces: an inner vertex of valence two.
         const std::vector<QorNepVertex*> v = Vertices(m);
         MakeFace(m, {v[3], v[2], v[1], MakeVertex(m, 0.5, 0.5, 1)});
       },
       QorNepDiag::InternalValenceTwo},
      {"a fan whose centre reaches eighteen edges",
       [] {
         // Sixteen triangles round the origin: the centre has seventeen edges.
         std::vector<Point> points = {{0, 0, 0}};
         std::vector<std::vector<int>> faces;
         // The rim points get numbers 1 to 17; from k = 1 on, a triangle joins the centre, point k
         // and the point just pushed. The last angle is 4.8 radians, short of a full turn, so the
         // fan stays open.
         for (int k = 0; k <= 16; ++k) {
           const double angle = 0.3 * k;
           points.push_back({std::cos(angle), std::sin(angle), 0});
           if (k > 0) faces.push_back({0, k, k + 1});
         }
         return BuildMesh(points, faces);
       },
       [](QorNepMesh* m) {
         const std::vector<QorNepVertex*> v = Vertices(m);
         // The edge 0-17 is reused and the one to the new point is the centre's eighteenth. At 5.4
         // radians the triangle still stops before the first one.
         MakeFace(m, {v[0], v[17], MakeVertex(m, std::cos(5.4), std::sin(5.4), 0)});
       },
       QorNepDiag::ValenceTooHigh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr mesh = c.build();
    EditorPtr editor = MakeEditor(mesh.get());
    // This pass is the reference state: what the edit changes afterwards is what the next check
    // has to look at.
    ASSERT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(1));
    c.edit(mesh.get());
    EXPECT_EQ(c.expected, WholeCheck(mesh.get(), 1));
    EXPECT_EQ(c.expected, editor->CheckCurrentMesh(1));
    // A failed check keeps the record: asked again, the same verdict.
    EXPECT_EQ(c.expected, editor->CheckCurrentMesh(1));
  }
}

// A branch that cannot act hands its share to a later one: with a single face left and no removed
// loop stored, an action below 55 moves a vertex instead.
TEST(MeshCheckAfterEdit, RandomEditsGetTheVerdictsOfTheWholeCheck) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    // The standard fixes the sequence of this generator, so a failure can be replayed from the
    // seed and the step that are printed.
    std::mt19937 random(seed);
    auto chance = [&random](int iPercent) { return static_cast<int>(random() % 100) < iPercent; };
    auto pick = [&random](std::size_t iCount) { return static_cast<std::size_t>(random() % iCount); };

    MeshPtr mesh = MakeGrid(8, 8);
    QorNepMesh* m = mesh.get();
    EditorPtr editor = MakeEditor(m);
    ASSERT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(1));
    std::vector<std::vector<QorNepVertex*>> removedLoops;
    std::map<QorNepVertex*, Point> home;
    for (QorNepVertex* vertex : Vertices(m)) {
      const double* at = vertex->GetCoordinates();
      // The numbers themselves are kept, not the pointer, because the vertex is moved later.
      home[vertex] = {at[0], at[1], at[2]};
    }
    int failures = 0;
    for (int step = 0; step < 150; ++step) {
      const int action = static_cast<int>(random() % 100);
      const std::vector<QorNepFace*> faces = Faces(m);
      // Removal stops at one face, so this branch cannot empty the mesh.
      if (action < 30 && faces.size() > 1) {
        QorNepFace* face = faces[pick(faces.size())];
        std::vector<QorNepVertex*> loop;
        // The corners are read before the removal, in loop order and from 1 as the kernel counts,
        // so that the face can be rebuilt later.
        for (int k = 1; k <= face->GetNbEdges(); ++k) loop.push_back(face->GetVertex(k));
        removedLoops.push_back(loop);
        m->RemoveFace(face);
      } else if (action < 55 && !removedLoops.empty()) {
        const std::size_t which = pick(removedLoops.size());
        std::vector<QorNepVertex*> loop = removedLoops[which];
        removedLoops.erase(removedLoops.begin() + static_cast<long>(which));
        bool alive = true;
        // An update may have taken unused corners out of the mesh. A loop that lost one is
        // dropped, since it has already left the list.
        for (QorNepVertex* vertex : loop) alive = alive && vertex->GetMesh() == m;
        if (alive) MakeFace(m, loop);
      } else if (action < 75) {
        const std::vector<QorNepVertex*> vertices = Vertices(m);
        QorNepVertex* vertex = vertices[pick(vertices.size())];
        const double* at = vertex->GetCoordinates();
        double xyz[3] = {at[0], at[1], at[2] + 0.1};
        const QorListPtrQorNepEdge* edges = vertex->GetEdges();
        // The chance is drawn first, so a random number is used up whether or not the vertex has
        // edges.
        if (chance(30) && edges->Size() > 0) {
          // Onto a neighbour, or back off it.
          const double* other = (*edges)[1]->GetOtherVertex(vertex)->GetCoordinates();
          for (int c = 0; c < 3; ++c) xyz[c] = other[c];
          xyz[0] += 1e-4;
        }
        vertex->SetCoordinates(xyz);
      } else if (action < 85) {
        // The grid ends at x = 8 and these faces start at x = 20 or beyond, which lets the healing
        // branch tell them by x >= 19.5.
        MakeFace(m, {MakeVertex(m, 20 + step, 0, 0), MakeVertex(m, 21 + step, 0, 0), MakeVertex(m, 20 + step, 1, 0)});
      } else if (action < 92) {
        // Heal: faces added far away go, vertices return home and removed
        // faces come back.
        for (QorNepFace* face : faces)
          if (face->GetVertex(1)->GetCoordinates()[0] >= 19.5) m->RemoveFace(face);
        for (auto& entry : home)
          if (entry.first->GetMesh() == m) entry.first->SetCoordinates(entry.second.data());
        for (const std::vector<QorNepVertex*>& loop : removedLoops) MakeFace(m, loop);
        removedLoops.clear();
      } else if (!faces.empty()) {
        QorListPtrQorNepFace one;
        one.Append(faces[pick(faces.size())]);
        m->ReverseOrientation(&one, nullptr);
      }

      // Zero is tried only after an update, once the use counts have been found to be at least 1.
      unsigned char tolerate = 1;
      if (chance(50)) {
        ASSERT_EQ(QorNepDiag::Success, editor->UpdateCurrentMesh());
        // Nothing unused is left and the lists hold live cells only.
        const QorListPtrQorNepEdge& edges = *m->GetEdges();
        ASSERT_EQ(m->GetNbEdges(), edges.Size());
        for (int i = 1; i <= edges.Size(); ++i) ASSERT_GE(edges[i]->GetUseCount(), 1);
        const QorListPtrQorNepVertex& vertices = *m->GetVertices();
        ASSERT_EQ(m->GetNbVertices(), vertices.Size());
        for (int i = 1; i <= vertices.Size(); ++i) ASSERT_GE(vertices[i]->GetUseCount(), 1);
        ASSERT_EQ(m->GetNbFaces(), m->GetFaces()->Size());
        tolerate = chance(50) ? 1 : 0;
      }
      const QorNepDiag whole = WholeCheck(m, tolerate);
      // A failing verdict leaves the record in place, so changes pile up over the steps until a
      // check passes. The first mismatch ends the test.
      ASSERT_EQ(whole, editor->CheckCurrentMesh(tolerate)) << "step " << step;
      if (whole != QorNepDiag::Success) ++failures;
    }
    // The walk went through passing and failing states alike.
    EXPECT_GT(failures, 0);
    // With 150 steps per seed, both limits together ask for at least one failing and one passing
    // verdict.
    EXPECT_LT(failures, 150);
  }
}
