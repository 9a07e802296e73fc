// Auto close of many holes, the join-meshes strip between two long loops and
// the fit of one torus onto another, each at two sizes ten times apart: the
// rates (holes, loop edges, target vertices per second) should stay flat, as
// every step looks only at the cells it works on.
#include "BenchBands.h"
#include "BenchMeshes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavAutoCloseOperator.h"
#include "QorTavFitMeshesOperator.h"
#include "QorTavJoinMeshesOperator.h"
#include "QorTavMeshTopoModifOperator.h"

#include "BenchTraces.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using QorBench::QuietTraces;

// A torus of 3k x 3k quads without every face (3i, 3j): k^2 square holes,
// two faces apart.
QorNepMesh* HoledTorus(int iK) {
  QorNepMesh* mesh = QorBench::BuildTorus(3 * iK, 3 * iK);
  QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(mesh);
  const QorListPtrQorNepFace faces = *mesh->GetFaces();
  const int side = 3 * iK;
  for (int j = 0; j < side; j += 3)
    for (int i = 0; i < side; i += 3) editor->RemoveFace(faces[j * side + i + 1]);
  editor->UpdateCurrentMesh();
  editor->Release();
  return mesh;
}

void BM_AutoCloseHoles(benchmark::State& ioState) {
  const int k = static_cast<int>(ioState.range(0));
  QuietTraces quiet;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    QorNepMesh* mesh = HoledTorus(k);
    // The mesh as a host holds it: checked once, so that the check after
    // the run looks at what the run changed; with a second argument of 0
    // the check is left out, to time the operator's own work alone.
    QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(mesh);
    editor->CheckCurrentMesh(0);
    if (ioState.range(1) == 0) editor->SetEnableChecks(0);
    ioState.ResumeTiming();
    std::unique_ptr<QorTavAutoCloseOperator> op(QorTavCreateAutoCloseOperator(mesh, editor));
    editor->Release();
    const QorNepDiag diag = op->Run();
    ioState.PauseTiming();
    op.reset();
    mesh->Release();
    ioState.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      ioState.SkipWithError("auto close failed");
      break;
    }
  }
  ioState.SetItemsProcessed(ioState.iterations() * static_cast<long long>(k) * k);
}

// Two bands of n quads round z half an edge apart, the second on a mesh of
// its own (join mode: it is copied in); the radius keeps the edges of 10 k
// quads above the mesh check's shortest length. Items are loop edges.
const double kRadius = 20.0;

void BM_JoinLoops(benchmark::State& ioState) {
  const int n = static_cast<int>(ioState.range(0));
  const std::vector<double> angles = QorBench::EvenAngles(n);
  const double gap = 0.5 * 2.0 * kRadius * std::acos(-1.0) / n;
  QuietTraces quiet;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    QorListPtrQorNepEdge a0, a1, b0, b1;
    QorNepMesh* a = QorBench::BuildBand(angles, -1.0, 0.0, a0, a1, kRadius);
    QorNepMesh* b = QorBench::BuildBand(angles, gap, 1.0, b0, b1, kRadius);
    std::unique_ptr<QorTavJoinMeshesOperator> op(QorTavCreateJoinMeshesOperator(a, nullptr));
    op->SetBoundaries(a1, b, b0);
    ioState.ResumeTiming();
    const QorNepDiag diag = op->Run();
    ioState.PauseTiming();
    op.reset();
    a->Release();
    b->Release();
    ioState.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      ioState.SkipWithError(("join failed " + std::to_string(static_cast<int>(diag))).c_str());
      break;
    }
  }
  ioState.SetItemsProcessed(ioState.iterations() * 2LL * n);
}

// A rippled torus fitted onto its own limit surface, face by face, at level
// 1 (sampled at level 3); items are the target's vertices.
void BM_FitMeshes(benchmark::State& ioState) {
  const int n = static_cast<int>(ioState.range(0));
  QorNepMesh* reference = QorBench::BuildTorus(n, n, 0.05);
  QorRawCollint oldTags, newTags;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    QorNepMesh* target = QorBench::BuildTorus(n, n, 0.05);
    oldTags.RemoveAll();
    newTags.RemoveAll();
    const QorListPtrQorNepFace& refFaces = *reference->GetFaces();
    const QorListPtrQorNepFace& targetFaces = *target->GetFaces();
    for (int f = 1; f <= refFaces.Size(); ++f) {
      oldTags.Append(static_cast<int>(refFaces[f]->GetTag()));
      newTags.Append(static_cast<int>(targetFaces[f]->GetTag()));
    }
    QorTavFitMeshesOperator fit(reference, target, 1);
    fit.SetListTagOldFace(oldTags);
    fit.SetListTagNewFace(newTags);
    ioState.ResumeTiming();
    const QorNepDiag diag = fit.Run();
    ioState.PauseTiming();
    target->Release();
    ioState.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      ioState.SkipWithError(("fit failed " + std::to_string(static_cast<int>(diag))).c_str());
      break;
    }
  }
  reference->Release();
  ioState.SetItemsProcessed(ioState.iterations() * static_cast<long long>(n) * n);
}

}  // namespace

// 100 and about 1 k holes (10^2, 32^2), with and without the check after
// the run.
BENCHMARK(BM_AutoCloseHoles)->Args({10, 1})->Args({32, 1})->Args({10, 0})->Args({32, 0})->Unit(benchmark::kMillisecond);
// Loops of 1 k and 10 k edges.
BENCHMARK(BM_JoinLoops)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// About 1 k and 10 k target vertices (32^2, 100^2).
BENCHMARK(BM_FitMeshes)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
