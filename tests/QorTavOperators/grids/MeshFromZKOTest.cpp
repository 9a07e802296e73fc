// A mesh read from a ZKO file through the operator: the writer's output read
// back cell for cell, every file of the reader's fuzz corpus answered
// without a crash, and meshes with local cuts refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepZKOIO.h"
#include "QorTavMeshFromZKOOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using qortest::MeshPtr;

namespace {

using OperatorPtr = std::unique_ptr<QorTavMeshFromZKOOperator>;

// The reader's fuzz corpus, beside this source tree's tests.
std::string CorpusDirectory() {
  // The build has to give the compiler a source path that contains "/tests/". The last such part
  // is where the path is cut, so /src/tests/QorTavOperators/grids/X.cpp leads to
  // /src/fuzz/corpus/zko/.
  const std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/")) + "/fuzz/corpus/zko/";
}

// Binary mode keeps the bytes as stored. A file that cannot be opened raises no error here and
// yields an empty string, which the caller has to check for.
std::string ReadText(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TempPath(const std::string& iName) { return ::testing::TempDir() + "qortav_zko_" + iName + ".zko"; }

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. The path
// therefore comes back even after a failed write, and the caller removes the file.
std::string WriteMesh(const QorNepMesh* iMesh, const std::string& iName) {
  const std::string path = TempPath(iName);
  QorNepZKOIO writer(path.c_str());
  EXPECT_EQ(QorNepDiag::Success, writer.Stream(iMesh));
  return path;
}

// The accented letters are single bytes, 0xE9. The literal is split after the second one because a
// hex escape takes in every hex digit that follows, and the c of "coupes" is one.
const char kLocalCutsTrace[] = "@@@@ Pr\xE9sence de d\xE9" "coupes locales sur une face, on sort\n";

// The writer's output of library meshes comes back as it was written: the
// same cells in the same order, coordinates and weights bit for bit, tags,
// stored sharpness; the mesh is the operator's and its mesh-editing object's.
TEST(MeshFromZKO, WrittenMeshesComeBackCellForCell) {
  struct Case {
    const char* _Name;
    MeshPtr _Mesh;
  };
  Case cases[] = {{"cube", qortest::MakeCube()}, {"torus", qortest::MakeTorus(5, 4)},
                  {"mixed", qortest::MakeMixedPrism()}};
  // These edits come before the write, so the comparison below also covers a weight and a
  // sharpness set explicitly on one vertex and one edge.
  qortest::Vertices(cases[0]._Mesh.get())[2]->SetWeight(0.75);
  qortest::Edges(cases[0]._Mesh.get())[3]->SetSharpness(250);
  const double detail[3] = {0.5, -0.25, 0.125};
  // The loop does not compare details; this one is read back after it, from a second file.
  qortest::Faces(cases[1]._Mesh.get())[3]->SetDetail(1, 1, 1, detail, 0);
  for (Case& c : cases) {
    SCOPED_TRACE(c._Name);
    const std::string path = WriteMesh(c._Mesh.get(), c._Name);
    QorTavMeshTopoModifOperator* topoModif = QorTavCreateMeshTopoModifOperator(nullptr);
    {
      // The inner scope destroys the operator before topoModif, whose raw pointer it was given, is
      // released.
      OperatorPtr op(QorTavCreateMeshFromZKOOperator(path.c_str(), topoModif));
      ASSERT_TRUE(op);
      EXPECT_EQ(nullptr, op->GetMesh());
      ASSERT_EQ(QorNepDiag::Success, op->Run());
      // The unique pointer takes over the mesh here; GetMesh still returns the same address,
      // without ownership.
      MeshPtr read(op->GetResultMesh());
      ASSERT_TRUE(read);
      EXPECT_EQ(read.get(), op->GetMesh());
      EXPECT_EQ(read.get(), topoModif->GetMesh());
      // Taking the expected Euler characteristic from the source mesh lets one check serve shapes
      // of different genus: 8 - 12 + 6 = 2 for the cube, 0 for the torus.
      const int euler = qortest::EulerCharacteristic(c._Mesh.get());
      EXPECT_EQ("", qortest::CheckMesh(read.get(), &euler));
      const std::vector<QorNepVertex*> before = qortest::Vertices(c._Mesh.get());
      const std::vector<QorNepVertex*> after = qortest::Vertices(read.get());
      // Stops on a size mismatch, since the loop indexes both lists with the same v; the edge and
      // face lists below are guarded the same way.
      ASSERT_EQ(before.size(), after.size());
      for (std::size_t v = 0; v < before.size(); ++v) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(before[v]->GetCoordinates()[k], after[v]->GetCoordinates()[k]);
        EXPECT_EQ(before[v]->GetWeight(), after[v]->GetWeight());
        EXPECT_EQ(before[v]->GetTag(), after[v]->GetTag());
      }
      const std::vector<QorNepEdge*> edgesBefore = qortest::Edges(c._Mesh.get());
      const std::vector<QorNepEdge*> edgesAfter = qortest::Edges(read.get());
      ASSERT_EQ(edgesBefore.size(), edgesAfter.size());
      for (std::size_t e = 0; e < edgesBefore.size(); ++e)
        EXPECT_EQ(edgesBefore[e]->GetStoredSharpness(), edgesAfter[e]->GetStoredSharpness());
      const std::vector<QorNepFace*> facesBefore = qortest::Faces(c._Mesh.get());
      const std::vector<QorNepFace*> facesAfter = qortest::Faces(read.get());
      ASSERT_EQ(facesBefore.size(), facesAfter.size());
      for (std::size_t f = 0; f < facesBefore.size(); ++f) {
        EXPECT_EQ(facesBefore[f]->GetTag(), facesAfter[f]->GetTag());
        EXPECT_EQ(facesBefore[f]->GetNbEdges(), facesAfter[f]->GetNbEdges());
      }
      // An operator runs once: a second Run answers AlreadyRun even after a success.
      EXPECT_EQ(QorNepDiag::AlreadyRun, op->Run());
      // The mesh belongs to read, which is destroyed at the end of this scope while topoModif
      // lives on, so topoModif must let go of it first.
      topoModif->SetMesh(nullptr);
    }
    topoModif->Release();
    std::remove(path.c_str());
  }
  // The detail came along with its face.
  const std::string path = WriteMesh(cases[1]._Mesh.get(), "detail");
  OperatorPtr op(QorTavCreateMeshFromZKOOperator(path.c_str(), nullptr));
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  // Index 3 finds the same face only because the order of faces survives the round trip. The other
  // arguments repeat those given to SetDetail.
  const double* read = qortest::Faces(op->GetMesh())[3]->GetDetail(1, 1, 1, 0);
  ASSERT_TRUE(read);
  EXPECT_EQ(detail[1], read[1]);
  std::remove(path.c_str());
}

// Every file of the corpus: the reader's refusal when it refuses, 49 and the
// trace when the mesh carries local cuts, the mesh otherwise.
TEST(MeshFromZKO, EveryCorpusFileIsAnswered) {
  // With both flags false the file must give a mesh. _Cuts marks files that the reader accepts and
  // only the operator refuses.
  struct Case {
    const char* _File;
    bool _Refused;  // by the reader
    bool _Cuts;
  };
  const Case kCases[] = {
      {"broken-count.zko", true, false},   {"broken-nan.zko", true, false},  {"broken-nonmanifold.zko", true, false},
      {"broken-truncated.zko", true, false}, {"broken-version.zko", true, false}, {"cube.zko", false, false},
      {"grid-cuts.zko", false, true},      {"prism.zko", false, false},      {"torus-details.zko", false, false},
      {"triangle.zko", false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._File);
    const std::string path = CorpusDirectory() + c._File;
    const std::string text = ReadText(path);
    // Without this stop, a missing corpus file would reach the reader as empty text and could pass
    // for a refusal.
    ASSERT_FALSE(text.empty());
    QorNepMesh* byReader = nullptr;
    const QorNepDiag readerDiag = QorNepZKOIO::UnStreamText(text.data(), text.size(), byReader);
    // Owns whatever the reader produced, so the reference mesh is freed in every branch; it stays
    // null if the reader set nothing.
    MeshPtr reference(byReader);
    // Checks the table itself against the reader, before the operator is involved.
    EXPECT_EQ(c._Refused, readerDiag != QorNepDiag::Success);

    OperatorPtr op(QorTavCreateMeshFromZKOOperator(path.c_str(), nullptr));
    ASSERT_TRUE(op);
    // Has to exist before Run, since the trace compared below is emitted during it.
    qortest::TraceCapture traces;
    const QorNepDiag diag = op->Run();
    if (c._Refused) {
      // The operator must pass on the reader's own diagnostic, not replace it with a general
      // failure.
      EXPECT_EQ(readerDiag, diag);
    } else if (c._Cuts) {
      EXPECT_EQ(QorNepDiag::Failed, diag);
      EXPECT_EQ(kLocalCutsTrace, traces.Modeler());
    } else {
      ASSERT_EQ(QorNepDiag::Success, diag);
      EXPECT_EQ(reference->GetNbVertices(), op->GetMesh()->GetNbVertices());
      EXPECT_EQ(reference->GetNbFaces(), op->GetMesh()->GetNbFaces());
      EXPECT_EQ("", qortest::CheckMesh(op->GetMesh()));
    }
    // Holds for both kinds of refusal: after the local cuts case, where reading itself succeeded,
    // no mesh may be left reachable either.
    if (diag != QorNepDiag::Success) {
      EXPECT_EQ(nullptr, op->GetMesh());
      EXPECT_EQ(nullptr, op->GetResultMesh());
    }
  }
}

// A mesh with local cuts is refused and released (the sanitizer build would
// report the leak); a mesh without face passes; names and objects missing.
TEST(MeshFromZKO, RefusalsAndTheRunProtocol) {
  MeshPtr grid = qortest::MakeGrid(2, 2);
  const double cuts[2] = {0.3, 0.6};
  // No cuts in one direction and two in the other, at 0.3 and 0.6: cuts in a single direction on
  // one face are enough for the refusal.
  ASSERT_EQ(QorNepDiag::Success, qortest::Faces(grid.get())[2]->SetLocalCuts(0, nullptr, 2, cuts));
  // The writer accepts local cuts, as WriteMesh expects Success; the refusal comes only when the
  // operator runs.
  const std::string cutPath = WriteMesh(grid.get(), "cuts");
  {
    OperatorPtr op(QorTavCreateMeshFromZKOOperator(cutPath.c_str(), nullptr));
    qortest::TraceCapture traces;
    EXPECT_EQ(QorNepDiag::Failed, op->Run());
    EXPECT_EQ(kLocalCutsTrace, traces.Modeler());
    EXPECT_EQ(nullptr, op->GetMesh());
  }
  std::remove(cutPath.c_str());

  MeshPtr loose(QorNepCreateMesh());
  const double xyz[3] = {1.0, 2.0, 3.0};
  loose->CreateVertex(xyz);
  const std::string loosePath = WriteMesh(loose.get(), "noface");
  {
    OperatorPtr op(QorTavCreateMeshFromZKOOperator(loosePath.c_str(), nullptr));
    EXPECT_EQ(QorNepDiag::Success, op->Run());
    // Stops on a null mesh, because the counts below dereference it.
    ASSERT_TRUE(op->GetMesh());
    EXPECT_EQ(0, op->GetMesh()->GetNbFaces());
    EXPECT_EQ(1, op->GetMesh()->GetNbVertices());
  }
  std::remove(loosePath.c_str());

  // The factory gives no object for a null name, whereas the constructor used directly further
  // down gives one that carries NullArgument.
  EXPECT_EQ(nullptr, QorTavCreateMeshFromZKOOperator(nullptr, nullptr));
  struct Case {
    const char* _Name;
    const char* _File;
    QorNepDiag _Expected;
  };
  // Both names still produce an operator; the error appears only at Run, with a different
  // diagnostic for an empty name and for a file that is not there.
  const Case kCases[] = {
      {"empty name", "", QorNepDiag::InvalidCount},
      {"no such file", "/nonexistent/qortav/none.zko", QorNepDiag::NoMesh},
  };
  for (const Case& c : kCases) {
    OperatorPtr op(QorTavCreateMeshFromZKOOperator(c._File, nullptr));
    ASSERT_TRUE(op) << c._Name;
    EXPECT_EQ(c._Expected, op->Run()) << c._Name;
    EXPECT_EQ(nullptr, op->GetMesh()) << c._Name;
  }
  QorTavMeshFromZKOOperator noName(nullptr, nullptr);
  // The diagnostic is already set by construction, and Run repeats it.
  EXPECT_EQ(QorNepDiag::NullArgument, noName.GetDiag());
  EXPECT_EQ(QorNepDiag::NullArgument, noName.Run());

  // A copy reads the same file on its own.
  MeshPtr cube = qortest::MakeCube();
  const std::string cubePath = WriteMesh(cube.get(), "copy");
  OperatorPtr op(QorTavCreateMeshFromZKOOperator(cubePath.c_str(), nullptr));
  QorTavMeshFromZKOOperator copy(*op);
  // Destroying the original before the copy runs shows that the copy does not depend on it. The
  // file must stay until copy.Run has read it.
  op.reset();
  EXPECT_EQ(QorNepDiag::Success, copy.Run());
  ASSERT_TRUE(copy.GetMesh());
  EXPECT_EQ(6, copy.GetMesh()->GetNbFaces());
  std::remove(cubePath.c_str());
}

}  // namespace
