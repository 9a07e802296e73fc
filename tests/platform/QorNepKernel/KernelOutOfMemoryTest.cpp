// The kernel when memory runs out: a creation answers null with the
// diagnostic NullObject (50), nothing escapes, and the mesh stays as it was
// before the failed call (no half-made cell in a list), so that it verifies
// and keeps working once memory is back.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestOutOfMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Room the child gets beyond what it holds at the start, and the block it
// sets aside to check the mesh once the creations have failed. Which
// allocation fails first (a block of cells, a list doubling, the tag
// table) depends on where the limit falls, so the creations run under a
// range of limits.
constexpr std::size_t kLimit = std::size_t(96) << 20;
constexpr std::size_t kSpare = std::size_t(24) << 20;
constexpr std::size_t kMegabyte = std::size_t(1) << 20;

// Every listed cell is live and of this mesh, the counts are the lists'.
int ListsAgree(const QorNepMesh* iMesh) {
  if (iMesh->GetNbVertices() != iMesh->GetVertices()->Size()) return 10;
  if (iMesh->GetNbEdges() != iMesh->GetEdges()->Size()) return 11;
  if (iMesh->GetNbFaces() != iMesh->GetFaces()->Size()) return 12;
  for (int i = 1; i <= iMesh->GetVertices()->Size(); ++i) {
    const QorNepVertex* vertex = (*iMesh->GetVertices())[i];
    if (!vertex || vertex->GetMesh() != iMesh) return 13;
  }
  for (int i = 1; i <= iMesh->GetEdges()->Size(); ++i) {
    const QorNepEdge* edge = (*iMesh->GetEdges())[i];
    if (!edge || edge->GetMesh() != iMesh) return 14;
  }
  for (int i = 1; i <= iMesh->GetFaces()->Size(); ++i) {
    const QorNepFace* face = (*iMesh->GetFaces())[i];
    if (!face || face->GetMesh() != iMesh || face->GetNbEdges() != 4) return 15;
  }
  return 0;
}

// A strip of unit quads grown one quad at a time until a creation fails;
// the failed creation's diagnostic, or Success if the bound was reached.
QorNepDiag GrowStrip(QorNepMesh* iMesh, long iBound) {
  const double first[2][3] = {{0, 0, 0}, {0, 1, 0}};
  QorNepVertex* a = iMesh->CreateVertex(first[0]);
  QorNepVertex* b = iMesh->CreateVertex(first[1]);
  if (!a || !b) return iMesh->GetDiag();
  QorNepEdge* left = iMesh->CreateEdge(a, b);
  if (!left) return iMesh->GetDiag();
  // The loop is made once, before memory runs short: what must fail cleanly
  // is the kernel's allocations, not the caller's own list growing.
  QorListPtrQorNepEdge loop;
  for (int k = 0; k < 4; ++k) loop.Append(nullptr);
  for (long i = 1; i <= iBound; ++i) {
    const double pc[3] = {double(i), 0, 0}, pd[3] = {double(i), 1, 0};
    QorNepVertex* c = iMesh->CreateVertex(pc);
    if (!c) return iMesh->GetDiag();
    QorNepVertex* d = iMesh->CreateVertex(pd);
    if (!d) return iMesh->GetDiag();
    QorNepEdge* bottom = iMesh->CreateEdge(a, c);
    if (!bottom) return iMesh->GetDiag();
    QorNepEdge* right = iMesh->CreateEdge(c, d);
    if (!right) return iMesh->GetDiag();
    QorNepEdge* top = iMesh->CreateEdge(d, b);
    if (!top) return iMesh->GetDiag();
    loop[1] = bottom;
    loop[2] = right;
    loop[3] = top;
    loop[4] = left;
    if (!iMesh->CreateFace(loop)) return iMesh->GetDiag();
    a = c;
    b = d;
    left = right;
  }
  return QorNepDiag::Success;
}

}  // namespace

TEST(KernelOutOfMemory, CreationsFailCleanly) {
  if (qortest::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  struct Case {
    const char* _What;
    bool _Faces;
  };
  const Case kCases[] = {{"vertices only", false}, {"a strip of quads", true}};
  for (const Case& c : kCases)
  for (std::size_t limit = 32 * kMegabyte; limit <= 128 * kMegabyte; limit += 6 * kMegabyte) {
    SCOPED_TRACE(::testing::Message() << c._What << ", " << limit / kMegabyte << " MB");
    const qortest::LimitedRun run = qortest::RunWithMemoryLimit(limit, [&c]() {
      void* spare = std::malloc(kSpare);
      QorNepMesh* mesh = QorNepCreateMesh();
      if (!spare || !mesh) return 1;
      QorNepDiag diag = QorNepDiag::Success;
      if (c._Faces) {
        diag = GrowStrip(mesh, 100000000L);
      } else {
        const double p[3] = {1, 2, 3};
        for (long i = 0; i < 1000000000L && diag == QorNepDiag::Success; ++i)
          if (!mesh->CreateVertex(p)) diag = mesh->GetDiag();
      }
      if (diag != QorNepDiag::NullObject) return 2;
      std::free(spare);
      if (const int code = ListsAgree(mesh)) return code;
      if (mesh->Verification() != QorNepDiag::Success) return 3;
      // Memory is back: the mesh keeps working.
      const double q[3] = {0, 0, 5};
      QorNepVertex* more = mesh->CreateVertex(q);
      if (!more || mesh->GetDiag() != QorNepDiag::Success) return 4;
      if (mesh->Update() != QorNepDiag::Success || ListsAgree(mesh) != 0) return 5;
      mesh->Release();
      return 0;
    });
    EXPECT_EQ("", run.What());
  }
}

// Level points that need more memory than there is: the request answers
// null, and smaller requests still work.
TEST(KernelOutOfMemory, LevelPointsFailCleanly) {
  if (qortest::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  const qortest::LimitedRun run = qortest::RunWithMemoryLimit(kLimit, []() {
    QorNepMesh* mesh = QorNepCreateMesh();
    if (GrowStrip(mesh, 4) != QorNepDiag::Success) return 1;
    QorNepFace* face = (*mesh->GetFaces())[2];
    // Level 12 holds 4097 x 4097 points per face: far beyond the limit.
    if (face->GetPoint(7, 9, 12, 0) != nullptr) return 2;
    if (!face->GetPoint(1, 1, 2, 0)) return 3;
    mesh->Release();
    return 0;
  });
  EXPECT_EQ("", run.What());
}
