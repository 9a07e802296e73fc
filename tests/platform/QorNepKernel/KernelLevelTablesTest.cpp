// Giving level tables back: since a mark (the mesh returns to the tables it
// held before, those untouched), the oldest first down to a size, above a
// level for the whole mesh or one cell. What was given back is computed
// again to the same bits.
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace qortest;

namespace {

// Every face's grid at the level (through the subdivision operator).
void Subdivide(QorNepMesh* iMesh, int iLevel) {
  std::unique_ptr<QorNepMRSubdivisionOperator> subdivision(QorNepCreateMRSubdivision(iMesh, iLevel, 1));
  for (QorNepFace* face : Faces(iMesh)) ASSERT_EQ(QorNepDiag::Success, subdivision->SubdivideFace(face, iLevel));
}

// The inner points of every face and edge at the level, copied.
std::vector<double> Snapshot(QorNepMesh* iMesh, int iLevel) {
  std::vector<double> out;
  for (QorNepFace* face : Faces(iMesh)) {
    const int side = (1 << iLevel) - 1;
    const double* table = face->GetPointsAtLevel(iLevel);
    if (table) out.insert(out.end(), table, table + 3 * side * side);
  }
  for (QorNepEdge* edge : Edges(iMesh)) {
    const double* table = edge->GetPointsAtLevel(iLevel);
    if (table) out.insert(out.end(), table, table + 3 * ((1 << iLevel) - 1));
  }
  return out;
}

bool SameBits(const std::vector<double>& iA, const std::vector<double>& iB) {
  return iA.size() == iB.size() && std::memcmp(iA.data(), iB.data(), sizeof(double) * iA.size()) == 0;
}

}  // namespace

// What a mark's record made goes back; what the mesh held before stays, at
// the same address, valid.
TEST(KernelLevelTables, DropSinceMarkRestoresWhatWasHeld) {
  MeshPtr torus = MakeTorus(6, 5);
  QorNepFace* held = Faces(torus.get())[3];
  const double* heldTable = held->GetPointsAtLevel(3);
  ASSERT_NE(nullptr, heldTable);
  const unsigned long long before = torus->GetLevelTableBytes();
  const int heldLevel = held->GetMaxLevelComputed();
  EXPECT_GT(before, 0u);

  const unsigned int mark = torus->MarkLevelTables();
  ASSERT_NE(0u, mark);
  Subdivide(torus.get(), 5);
  EXPECT_GT(torus->GetLevelTableBytes(), before);
  EXPECT_EQ(QorNepDiag::Success, torus->DropLevelTablesSince(mark));
  EXPECT_EQ(before, torus->GetLevelTableBytes());
  EXPECT_EQ(heldTable, held->GetPointsAtLevel(3));
  EXPECT_GE(held->GetMaxLevelComputed(), std::min(heldLevel, 3));
  // The mark has ended.
  EXPECT_EQ(QorNepDiag::CellNotFound, torus->DropLevelTablesSince(mark));
  EXPECT_EQ("", CheckMesh(torus.get()));
}

// Marks nest: the inner one gives back only its own; the outer one, later,
// the rest; ending the outer one ends the inner one too.
TEST(KernelLevelTables, MarksNest) {
  MeshPtr torus = MakeTorus(6, 5);
  const unsigned int outer = torus->MarkLevelTables();
  Subdivide(torus.get(), 3);
  const unsigned long long middle = torus->GetLevelTableBytes();
  const unsigned int inner = torus->MarkLevelTables();
  Subdivide(torus.get(), 5);
  EXPECT_EQ(QorNepDiag::Success, torus->DropLevelTablesSince(inner));
  EXPECT_EQ(middle, torus->GetLevelTableBytes());
  EXPECT_EQ(QorNepDiag::Success, torus->DropLevelTablesSince(outer));
  EXPECT_EQ(0u, torus->GetLevelTableBytes());

  const unsigned int first = torus->MarkLevelTables();
  const unsigned int second = torus->MarkLevelTables();
  Subdivide(torus.get(), 2);
  EXPECT_EQ(QorNepDiag::Success, torus->DropLevelTablesSince(first));
  EXPECT_EQ(QorNepDiag::CellNotFound, torus->DropLevelTablesSince(second));
  EXPECT_EQ(0u, torus->GetLevelTableBytes());
}

// A trim gives back the cells that grew first until the tables fit, the
// mark running on; the points made again are the same to the bit.
TEST(KernelLevelTables, TrimGivesBackTheOldestAndTheyComeBackTheSame) {
  MeshPtr torus = MakeTorus(8, 6);
  const unsigned int mark = torus->MarkLevelTables();
  Subdivide(torus.get(), 5);
  const std::vector<double> reference = Snapshot(torus.get(), 5);
  const unsigned long long all = torus->GetLevelTableBytes();
  EXPECT_EQ(QorNepDiag::Success, torus->TrimLevelTablesSince(mark, all / 2));
  EXPECT_LE(torus->GetLevelTableBytes(), all / 2);
  EXPECT_GT(torus->GetLevelTableBytes(), 0u);
  // The first face grew first: it went; faces made later stay.
  const std::vector<QorNepFace*> faces = Faces(torus.get());
  EXPECT_LT(faces.front()->GetMaxLevelComputed(), 5);
  int kept = 0;
  for (QorNepFace* face : faces) kept += face->GetMaxLevelComputed() == 5;
  EXPECT_GT(kept, 0);
  EXPECT_TRUE(SameBits(reference, Snapshot(torus.get(), 5)));
  EXPECT_EQ(QorNepDiag::Success, torus->DropLevelTablesSince(mark));
  EXPECT_EQ(0u, torus->GetLevelTableBytes());
}

// Above a level, for the mesh or one cell; the levels kept stay valid.
TEST(KernelLevelTables, DropAboveALevel) {
  MeshPtr torus = MakeTorus(6, 5);
  Subdivide(torus.get(), 5);
  const std::vector<double> reference = Snapshot(torus.get(), 5);
  QorNepFace* face = Faces(torus.get())[7];
  EXPECT_EQ(QorNepDiag::Success, face->DropLevelTables(3));
  EXPECT_EQ(3, face->GetMaxLevelComputed());
  EXPECT_EQ(QorNepDiag::Success, torus->DropLevelTablesAbove(4));
  for (QorNepFace* f : Faces(torus.get())) EXPECT_LE(f->GetMaxLevelComputed(), 4);
  const unsigned long long kept = torus->GetLevelTableBytes();
  EXPECT_GT(kept, 0u);
  EXPECT_TRUE(SameBits(reference, Snapshot(torus.get(), 5)));
  EXPECT_EQ(QorNepDiag::Success, torus->DropLevelTablesAbove(0));
  EXPECT_EQ(0u, torus->GetLevelTableBytes());
  EXPECT_TRUE(SameBits(reference, Snapshot(torus.get(), 5)));
}

TEST(KernelLevelTables, Refusals) {
  MeshPtr torus = MakeTorus(4, 4);
  struct Case {
    const char* _What;
    QorNepDiag (*_Call)(QorNepMesh*);
    QorNepDiag _Expected;
  };
  const Case kCases[] = {
      {"a mark never made", [](QorNepMesh* m) { return m->DropLevelTablesSince(12345); }, QorNepDiag::CellNotFound},
      {"trim under a mark never made", [](QorNepMesh* m) { return m->TrimLevelTablesSince(777, 0); },
       QorNepDiag::CellNotFound},
      {"a negative level", [](QorNepMesh* m) { return m->DropLevelTablesAbove(-1); }, QorNepDiag::InvalidLevel},
      {"a cell and a negative level", [](QorNepMesh* m) { return Faces(m)[0]->DropLevelTables(-2); },
       QorNepDiag::InvalidLevel},
      {"a removed cell",
       [](QorNepMesh* m) {
         QorNepFace* face = Faces(m)[1];
         QorNepFace* gone = face;
         m->RemoveFace(gone);
         return face->DropLevelTables(0);
       },
       QorNepDiag::NoMesh},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._What);
    EXPECT_EQ(c._Expected, c._Call(torus.get()));
  }
}
