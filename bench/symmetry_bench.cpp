// Speed of the symmetry operator's run on meshes that straddle the plane, at
// two sizes ten times apart (about 10 000 and 100 000 faces): the
// classification, the cut and the mirror, and the installation of the
// result. Items are faces of the input, so the rate stays flat when the cost
// is linear.
#include "QorMathPlane.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepMesh.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavSymmetryOperator.h"
#include "QorWekOutputCapture.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Items are faces of the input. The factory's working copy of the input and
// the destruction of the operator and of its result are left out of the
// timing: what is measured is Run, from the classification to the result
// installed and checked.
void Run(benchmark::State& state, QorNepMesh* iMesh, const QorMathPlane& iPlane, int iMode, int iCrossing) {
  if (!iMesh) {
    state.SkipWithError("no mesh");
    return;
  }
  QorWekOutputCapture quiet;  // the run's version line
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<QorTavSymmetryOperator> op(QorTavCreateSymmetryOperator(iMesh, nullptr));
    if (!op) {
      state.SkipWithError("no operator");
      break;
    }
    op->SetPlane(iPlane, 1, iMode);
    op->SetPlaneCrossingMode(iCrossing);
    state.ResumeTiming();
    const QorNepDiag diag = op->Run();
    state.PauseTiming();
    if (diag != QorNepDiag::Success || op->GetMode() != iMode) state.SkipWithError("the run did not symmetrise");
    if (QorNepMesh* result = op->GetResultMesh()) result->Release();
    op.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(iMesh->GetNbFaces()));
}

// An n x n grid of unit quads cut through the middle of a column.
void BM_SymmetriseGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QorMathPlane plane(QorMathPoint(n / 2 + 0.5, 0, 0), QorMathVector(1, 0, 0));
  Run(state, QorBench::MeshOfSize(n, &QorBench::BuildQuadGrid), plane, 0, 0);
}
BENCHMARK(BM_SymmetriseGrid)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

// The same grid cut only.
void BM_CutGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QorMathPlane plane(QorMathPoint(n / 2 + 0.5, 0, 0), QorMathVector(1, 0, 0));
  Run(state, QorBench::MeshOfSize(n, &QorBench::BuildQuadGrid), plane, 1, 0);
}
BENCHMARK(BM_CutGrid)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

// The grid cut along its diagonal, whose quads are rebuilt across it.
void BM_SymmetriseGridAcrossDiagonal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QorMathPlane plane(QorMathPoint(n, 0, 0), QorMathVector(1, 1, 0));
  Run(state, QorBench::MeshOfSize(n, &QorBench::BuildQuadGrid), plane, 0, 2);
}
BENCHMARK(BM_SymmetriseGridAcrossDiagonal)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

// A closed rippled torus cut across its tube twice by an oblique plane.
void BM_SymmetriseTorus(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QorMathPlane plane(QorMathPoint(0.1, 0, 0), QorMathVector(1, 0.3, 0.05));
  Run(state, QorBench::MeshOfSize(n, &QorBench::BuildRippledTorus), plane, 0, 0);
}
BENCHMARK(BM_SymmetriseTorus)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
