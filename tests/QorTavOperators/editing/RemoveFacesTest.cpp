// The remove-faces operator: listed faces go, then the edges and vertices
// no face uses; in minimisation mode the faces around each removed one are
// recorded first.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavRemoveFacesOperator.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorTestVoxels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace qortest;

namespace {

// The operator with its raw tampon list in view (the base hands it out
// without duplicates only).
class RemoveFacesProbe : public QorTavRemoveFacesOperator {
public:
  RemoveFacesProbe(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor)
      : QorTavRemoveFacesOperator(iMesh, iEditor) {}
  const QorRawCollint& RawTampon() const { return _FaceTamponForMinimise; }
};

int Occurrences(const QorRawCollint& iList, int iValue) {
  int count = 0;
  for (int i = 1; i <= iList.Size(); ++i) count += iList[i] == iValue ? 1 : 0;
  return count;
}


int Tag(const QorNepFace* iFace) { return static_cast<int>(iFace->GetTag()); }

}  // namespace

// The counts follow from what the removed faces leave unused: an inner
// quad of a 3 x 3 grid leaves every edge used (an annulus: V 16, E 24,
// F 8); a corner quad drops its two border edges and its corner vertex
// (V 15, E 22, F 8); a triangle of the mixed prism drops nothing but
// itself. Nothing unused stays.
TEST(RemoveFaces, CountsFollowFromWhatIsLeftUnused) {
  struct Case {
    const char* _What;
    int _Shape;
    Point _Centre;
    int _V, _E, _F, _Euler;
  };
  const Case cases[] = {{"an inner quad", 0, {1.5, 1.5, 0}, 16, 24, 8, 0},
                        {"a corner quad", 0, {0.5, 0.5, 0}, 15, 22, 8, 1},
                        {"a bottom triangle of the prism", 1, {0, 0, 0}, 11, 20, 10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = c._Shape == 0 ? MakeGrid(3, 3) : MakeMixedPrism();
    EditorPtr editor = MakeEditor(mesh.get());
    QorNepFace* face = c._Shape == 0 ? FaceCentredAt(mesh.get(), c._Centre[0], c._Centre[1], 0) : Faces(mesh.get())[7];
    ASSERT_TRUE(face);
    std::unique_ptr<QorTavRemoveFacesOperator> op(QorTavCreateRemoveFacesOperator(mesh.get(), editor.get()));
    op->SetFaceToRemove(face);
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    EXPECT_EQ("Suppression de la face de tag " + std::to_string(face->GetTag()) + " dans le mesh\n", traces.Modeler());
    EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &c._Euler));
    ExpectCounts(mesh.get(), c._V, c._E, c._F);
    QorListPtrQorNepEdge unusedEdges;
    QorListPtrQorNepVertex unusedVertices;
    mesh->GetUnusedCells(unusedEdges, unusedVertices);
    EXPECT_EQ(0, unusedEdges.Size());
    EXPECT_EQ(0, unusedVertices.Size());
  }
}

// A face given three times is removed and traced once; every face of a
// mesh given leaves no edge and no vertex.
TEST(RemoveFaces, DuplicatesAndTheWholeMesh) {
  MeshPtr mesh = MakeCube();
  std::unique_ptr<QorTavRemoveFacesOperator> op(QorTavCreateRemoveFacesOperator(mesh.get(), nullptr));
  const std::vector<QorNepFace*> faces = Faces(mesh.get());
  for (int k = 0; k < 3; ++k) op->SetFaceToRemove(faces[0]);
  for (QorNepFace* face : faces) op->SetFaceToRemove(face);
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  ExpectCounts(mesh.get(), 0, 0, 0);
  const std::string line = "Suppression de la face de tag " + std::to_string(faces[0]->GetTag()) + " dans le mesh\n";
  const std::string text = traces.Modeler();
  EXPECT_EQ(text.find(line), text.rfind(line));
  EXPECT_EQ(6u, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

// Faces that leave the mesh in two pieces: they are removed, and the run
// protocol's check reports the pieces (28).
TEST(RemoveFaces, MeshLeftInPiecesIsReportedByTheCheck) {
  MeshPtr mesh = MakeGrid(3, 1);
  std::unique_ptr<QorTavRemoveFacesOperator> op(QorTavCreateRemoveFacesOperator(mesh.get(), nullptr));
  op->SetFaceToRemove(FaceCentredAt(mesh.get(), 1.5, 0.5, 0));
  TraceCapture quiet;
  EXPECT_EQ(QorNepDiag::NotConnected, op->Run());
  ExpectCounts(mesh.get(), 8, 8, 2);
}

// Minimisation on an inner quad of a 5 x 5 grid: its four neighbours, and
// for each neighbour the faces across its sides next to the shared one: the
// four diagonal faces, each twice. A face of that second ring that is
// removed too is not recorded; a -1 closes each removed face's records.
TEST(RemoveFaces, MinimisationRecordsTheFacesAround) {
  MeshPtr mesh = MakeGrid(5, 5);
  QorNepFace* centre = FaceCentredAt(mesh.get(), 2.5, 2.5, 0);
  std::vector<int> sides, diagonals;
  for (const Point& c : std::vector<Point>{{1.5, 2.5, 0}, {3.5, 2.5, 0}, {2.5, 1.5, 0}, {2.5, 3.5, 0}})
    sides.push_back(Tag(FaceCentredAt(mesh.get(), c[0], c[1], 0)));
  for (const Point& c : std::vector<Point>{{1.5, 1.5, 0}, {3.5, 1.5, 0}, {3.5, 3.5, 0}, {1.5, 3.5, 0}})
    diagonals.push_back(Tag(FaceCentredAt(mesh.get(), c[0], c[1], 0)));
  {
    SCOPED_TRACE("the centre alone");
    MeshPtr grid = MakeGrid(5, 5);
    QorNepFace* middle = FaceCentredAt(grid.get(), 2.5, 2.5, 0);
    RemoveFacesProbe op(grid.get(), MakeEditor(grid.get()).get());
    op.SetIsMinimisation(1);
    op.SetFaceToRemove(middle);
    TraceCapture quiet;
    ASSERT_EQ(QorNepDiag::Success, op.Run());
    const QorRawCollint& tampon = op.RawTampon();
    EXPECT_EQ(12, tampon.Size());
    for (int tag : sides) EXPECT_EQ(1, Occurrences(tampon, tag));
    for (int tag : diagonals) EXPECT_EQ(2, Occurrences(tampon, tag));
    ASSERT_EQ(1, op.GetListOldFaceForMinimise().Size());
    EXPECT_EQ(-1, op.GetListOldFaceForMinimise()[1]);
    ASSERT_EQ(1, op.GetListNewFaceForMinimise().Size());
    EXPECT_EQ(-1, op.GetListNewFaceForMinimise()[1]);
  }
  {
    SCOPED_TRACE("with a diagonal face removed too");
    QorNepFace* diagonal = mesh->GetFaceFromTag(static_cast<unsigned int>(diagonals[0]));
    RemoveFacesProbe op(mesh.get(), MakeEditor(mesh.get()).get());
    op.SetIsMinimisation(1);
    op.SetFaceToRemove(centre);
    op.SetFaceToRemove(diagonal);
    TraceCapture quiet;
    ASSERT_EQ(QorNepDiag::Success, op.Run());
    EXPECT_EQ(0, Occurrences(op.RawTampon(), diagonals[0]));
    EXPECT_EQ(2, Occurrences(op.RawTampon(), diagonals[1]));
    EXPECT_EQ(2, op.GetListOldFaceForMinimise().Size());
  }
  {
    SCOPED_TRACE("minimisation off");
    MeshPtr grid = MakeGrid(5, 5);
    RemoveFacesProbe op(grid.get(), MakeEditor(grid.get()).get());
    op.SetFaceToRemove(FaceCentredAt(grid.get(), 2.5, 2.5, 0));
    TraceCapture quiet;
    ASSERT_EQ(QorNepDiag::Success, op.Run());
    EXPECT_EQ(0, op.RawTampon().Size());
    EXPECT_EQ(0, op.GetListOldFaceForMinimise().Size());
    EXPECT_EQ(0, op.GetListNewFaceForMinimise().Size());
  }
}

// Refusals before any face goes, the mesh unchanged.
TEST(RemoveFaces, BadInputIsRefusedWithTheMeshUnchanged) {
  enum class Input { Nothing, NullsOnly, OtherMesh, Removed };
  struct Case {
    const char* _What;
    Input _Input;
    QorNepDiag _Expected;
  };
  const Case cases[] = {{"no face", Input::Nothing, QorNepDiag::InvalidCount},
                        {"only null faces", Input::NullsOnly, QorNepDiag::InvalidCount},
                        {"a face of another mesh after a good one", Input::OtherMesh, QorNepDiag::CellOfOtherMesh},
                        {"a removed face after a good one", Input::Removed, QorNepDiag::CellOfOtherMesh}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeGrid(2, 2);
    MeshPtr other = MakeGrid(1, 1);
    std::unique_ptr<QorTavRemoveFacesOperator> op(QorTavCreateRemoveFacesOperator(mesh.get(), nullptr));
    switch (c._Input) {
      case Input::Nothing:
        break;
      case Input::NullsOnly:
        op->SetFaceToRemove(nullptr);
        op->SetFaceToRemove(nullptr);
        break;
      case Input::OtherMesh:
        op->SetFaceToRemove(Faces(mesh.get())[0]);
        op->SetFaceToRemove(Faces(other.get())[0]);
        break;
      case Input::Removed: {
        QorNepFace* gone = Faces(mesh.get())[3];
        QorNepFace* doomed = gone;
        mesh->RemoveFace(doomed);
        op->SetFaceToRemove(Faces(mesh.get())[0]);
        op->SetFaceToRemove(gone);
        break;
      }
    }
    const MeshSnapshot before(mesh.get());
    TraceCapture quiet;
    EXPECT_EQ(c._Expected, op->Run());
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
    EXPECT_EQ(c._Expected, op->GetDiag());
  }
  EXPECT_EQ(nullptr, QorTavCreateRemoveFacesOperator(nullptr, nullptr));
}
