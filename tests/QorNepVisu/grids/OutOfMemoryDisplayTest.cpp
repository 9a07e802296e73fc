// The display creators when memory runs out: they answer their failure
// code, nothing escapes the library, and a smaller request still works.
#include <gtest/gtest.h>

#include <memory>

#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVisuCreator.h"
#include "QorTestMeshes.h"
#include "QorTestOutOfMemory.h"
#include "MonoFaceData.h"
#include "TessellationChecks.h"

namespace {

constexpr std::size_t kMegabyte = std::size_t(1) << 20;

}  // namespace

TEST(OutOfMemoryDisplay, CreatorsFail) {
  if (qortest::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  // Built before the limit is set: the child inherits them.
  qortest::MeshPtr torus = qortest::MakeTorus(40, 40);
  std::unique_ptr<QorNepVisuCreator> multi(QorCreateVisuMultiResRep(torus.get()));
  std::unique_ptr<QorNepVisuCreator> mono(QorCreateVisuMonoResRep(torus.get()));
  ASSERT_TRUE(multi && mono);
  QorNepFace* face = qortest::Faces(torus.get())[7];
  const qortest::LimitedRun run = qortest::RunWithMemoryLimit(64 * kMegabyte, [&]() {
    // Level 9 over 1600 faces: some 4 * 10^8 points.
    visucheck::RecordingStore store;
    multi->SetMonoResMode();
    multi->SetLevel(9);
    if (multi->Run(&store) != 1) return 1;
    // Level 12 of one face: 4097 x 4097 points.
    mono->SetLevelMax(12);
    const visucheck::MonoFaceData large(*mono, face);
    if (large._Result == 0) return 2;
    if (large._HandedOut) return 3;
    mono->SetLevelMax(2);
    if (visucheck::MonoFaceData(*mono, face)._Result != 0) return 4;
    return 0;
  });
  EXPECT_EQ("", run.What());
}
