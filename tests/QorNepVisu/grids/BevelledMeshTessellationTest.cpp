// A bevelled control mesh is a valid subdivision cage for display: the
// multi-resolution creator tessellates it, and the welded triangles close
// into a manifold of the mesh's Euler characteristic, turning one way.
#include "TessellationChecks.h"

#include "QorTavBevelEdgesOperator.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorTestVoxels.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qortest::MeshPtr;

// Bevels the chosen edges as a host does (distance 0.2); false when the run
// fails.
bool Bevel(QorNepMesh* iMesh, const std::vector<QorNepEdge*>& iEdges, int iNbIntermediate, int iShape) {
  qortest::EditorPtr editor = qortest::MakeEditor(iMesh);
  std::unique_ptr<QorTavBevelEdgesOperator> bevel(QorTavCreateBevelEdgesOperator(iMesh, editor.get()));
  QorListPtrQorNepEdge edges;
  for (QorNepEdge* edge : iEdges) edges.Append(edge);
  bevel->SetEdgesToBevel(edges, 0.2, iNbIntermediate);
  bevel->SetBevelShape(iShape);
  qortest::TraceCapture quiet;
  return bevel->Run() == QorNepDiag::Success;
}

QorNepEdge* EdgeAt(const QorNepMesh* iMesh, const visucheck::Vec3& iA, const visucheck::Vec3& iB) {
  QorNepVertex* a = qortest::VertexAt(iMesh, iA[0], iA[1], iA[2]);
  QorNepVertex* b = qortest::VertexAt(iMesh, iB[0], iB[1], iB[2]);
  return a && b ? iMesh->GetEdge(a, b) : nullptr;
}

}  // namespace

// Configurations whose faces all have three or four sides (the creators
// draw no others): a loop round the cube's top, every edge of the cube, a
// ring round a torus; with 0 to 2 intermediate vertices and a curved
// profile. Each is tessellated with a sag tolerance, so that neighbouring
// faces take different levels.
TEST(BevelledMeshTessellation, ClosesUpIntoAManifold) {
  struct Case {
    const char* _What;
    std::function<MeshPtr()> _Mesh;
    std::function<std::vector<QorNepEdge*>(QorNepMesh*)> _Edges;
  };
  const Case cases[] = {
      {"cube top loop", [] { return qortest::MakeCube(); },
       [](QorNepMesh* iMesh) {
         const visucheck::Vec3 c[4] = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
         std::vector<QorNepEdge*> loop;
         for (int k = 0; k < 4; ++k) loop.push_back(EdgeAt(iMesh, c[k], c[(k + 1) % 4]));
         return loop;
       }},
      {"every cube edge", [] { return qortest::MakeCube(); }, [](QorNepMesh* iMesh) { return qortest::Edges(iMesh); }},
      {"torus ring", [] { return qortest::MakeTorus(8, 6); },
       [](QorNepMesh* iMesh) {
         // The outer equator: vertices at radius 4 in z = 0.
         std::vector<QorNepEdge*> ring;
         for (QorNepEdge* edge : qortest::Edges(iMesh)) {
           const double* a = edge->GetStartVertex()->GetCoordinates();
           const double* b = edge->GetEndVertex()->GetCoordinates();
           if (std::fabs(a[2]) < 1e-9 && std::fabs(b[2]) < 1e-9 && a[0] * a[0] + a[1] * a[1] > 9 &&
               b[0] * b[0] + b[1] * b[1] > 9)
             ring.push_back(edge);
         }
         return ring;
       }},
  };
  for (const Case& c : cases)
    for (int n = 0; n <= 2; ++n) {
      SCOPED_TRACE(std::string(c._What) + ", n = " + std::to_string(n));
      MeshPtr mesh = c._Mesh();
      const int euler = qortest::EulerCharacteristic(mesh.get());
      ASSERT_TRUE(Bevel(mesh.get(), c._Edges(mesh.get()), n, 1));
      visucheck::RecordingStore store;
      ASSERT_EQ(0, visucheck::RunMultiRes(mesh.get(), visucheck::Mode::Sag, 0.01, 0, store));
      const visucheck::Tessellation tess = visucheck::Weld(store, 0.0);
      EXPECT_EQ("", visucheck::CheckManifold(store, tess, euler));
      EXPECT_EQ("", visucheck::CheckOrientation(store, tess));
      EXPECT_EQ("", visucheck::CheckFaceBoundaries(store, tess));
    }
}
