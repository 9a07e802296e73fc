// libFuzzer target for the ZKO reader. Any input is either refused with a
// diagnostic and no mesh, or read into a mesh that the writer turns into a
// text which reads back into a mesh giving the same text again. Anything
// else aborts, which libFuzzer reports as a finding.
//
// With ZKO_FUZZ_LEVELS set in the environment, the level points of every
// cell of a mesh read are also computed at levels 1 and 2, so the kernel's
// subdivision runs on whatever topology the reader accepts.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepZKOIO.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool gEvaluateLevels = false;

void Check(bool iCondition) {
  if (!iCondition) std::abort();
}

void EvaluateLevels(const QorNepMesh* iMesh) {
  for (int level = 1; level <= 2; ++level) {
    const QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
    for (int i = 1; i <= vertices->Size(); ++i)
      if (const QorNepVertex* vertex = (*vertices)[i]) (void)vertex->GetPoint(level);
    const QorListPtrQorNepEdge* edges = iMesh->GetEdges();
    for (int i = 1; i <= edges->Size(); ++i)
      if (const QorNepEdge* edge = (*edges)[i]) (void)edge->GetPointsAtLevel(level);
    const QorListPtrQorNepFace* faces = iMesh->GetFaces();
    for (int i = 1; i <= faces->Size(); ++i)
      if (const QorNepFace* face = (*faces)[i]) (void)face->GetPointsAtLevel(level);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gEvaluateLevels = std::getenv("ZKO_FUZZ_LEVELS") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const char* text = iSize ? reinterpret_cast<const char*>(iData) : "";
  QorNepMesh* mesh = nullptr;
  int line = -1;
  const QorNepDiag diag = QorNepZKOIO::UnStreamText(text, iSize, mesh, &line);
  if (diag != QorNepDiag::Success) {
    Check(mesh == nullptr && line >= 0);
    return 0;
  }
  Check(mesh != nullptr && line == 0);

  // A mesh read may be unusual (faces not connected, loose cells, an edge
  // run twice the same way), never broken in any other way.
  const QorNepDiag check = mesh->Verification();
  Check(check == QorNepDiag::Success || check == QorNepDiag::NotConnected || check == QorNepDiag::Failed);

  std::string first;
  Check(QorNepZKOIO::StreamText(mesh, first) == QorNepDiag::Success);
  QorNepMesh* again = nullptr;
  Check(QorNepZKOIO::UnStreamText(first.data(), first.size(), again) == QorNepDiag::Success && again);
  Check(again->Verification() == check);
  Check(again->GetMaxTag() == mesh->GetMaxTag());
  std::string second;
  Check(QorNepZKOIO::StreamText(again, second) == QorNepDiag::Success);
  Check(first == second);

  if (gEvaluateLevels) EvaluateLevels(mesh);
  again->Release();
  mesh->Release();
  return 0;
}
