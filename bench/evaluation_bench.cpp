// Speed of the multi-resolution evaluator: limit points (alone, and with
// first derivatives) of every grid point of every face at level 3, face by
// face as a tessellator walks a mesh. Two mesh sizes show that the cost per
// point does not grow with the mesh. Cold: on a mesh that has computed
// nothing yet. And the limit-point operator's whole grids, levels 2 to 6.
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavLimitPointOperator.h"
#include "QorTavMultiEvaluator.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Every grid point of every face at level 3, face after face. The first
// pass outside the timing lets the kernel compute its level-3 points.
void EvaluateAllPoints(benchmark::State& ioState, bool iDerivatives) {
  const int n = static_cast<int>(ioState.range(0));
  QorNepMesh* mesh = QorBench::BuildRippledTorus(n);
  QorTavEvalCommand command;
  if (iDerivatives) command.OrderEvalFirstDeriv();
  QorTavMultiEvaluator* evaluator = QorTavCreateMultiEvaluator(command);
  if (!mesh || !evaluator) {
    ioState.SkipWithError("no mesh or evaluator");
    return;
  }
  const int level = 3, side = 1 << level;
  const QorListPtrQorNepFace& faces = *mesh->GetFaces();
  QorTavEvalResult result;
  double sum = 0.0;
  auto pass = [&]() {
    for (int f = 1; f <= faces.Size(); ++f)
      for (int u = 0; u <= side; ++u)
        for (int v = 0; v <= side; ++v) {
          if (evaluator->Eval(QorTavEvalLocation(faces[f], level, u, v, 0), result) != QorNepDiag::Success) {
            ioState.SkipWithError("evaluation failed");
            return;
          }
          QorMathPoint point;
          result.GetPoint(point);
          sum += point.X();
        }
  };
  pass();
  for (auto _ : ioState) {
    pass();
    benchmark::DoNotOptimize(sum);
  }
  ioState.SetItemsProcessed(ioState.iterations() * faces.Size() * (side + 1) * (side + 1));
  ioState.counters["faces"] = faces.Size();
  delete evaluator;
  mesh->Release();
}

void BM_LimitPoints(benchmark::State& ioState) { EvaluateAllPoints(ioState, false); }
void BM_LimitPointsAndFirstDerivatives(benchmark::State& ioState) { EvaluateAllPoints(ioState, true); }

// One pass over a mesh just built: whatever the evaluation needs of the
// kernel is computed on the way.
void EvaluateAllPointsCold(benchmark::State& ioState, bool iDerivatives) {
  const int n = static_cast<int>(ioState.range(0));
  const int level = 3, side = 1 << level;
  QorTavEvalCommand command;
  if (iDerivatives) command.OrderEvalFirstDeriv();
  long long points = 0;
  double sum = 0.0;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    QorNepMesh* mesh = QorBench::BuildRippledTorus(n);
    QorTavMultiEvaluator* evaluator = QorTavCreateMultiEvaluator(command);
    ioState.ResumeTiming();
    if (!mesh || !evaluator) {
      ioState.SkipWithError("no mesh or evaluator");
      return;
    }
    const QorListPtrQorNepFace& faces = *mesh->GetFaces();
    QorTavEvalResult result;
    for (int f = 1; f <= faces.Size(); ++f)
      for (int u = 0; u <= side; ++u)
        for (int v = 0; v <= side; ++v) {
          evaluator->Eval(QorTavEvalLocation(faces[f], level, u, v, 0), result);
          QorMathPoint point;
          result.GetPoint(point);
          sum += point.X();
        }
    points += static_cast<long long>(faces.Size()) * (side + 1) * (side + 1);
    ioState.PauseTiming();
    delete evaluator;
    mesh->Release();
    ioState.ResumeTiming();
  }
  benchmark::DoNotOptimize(sum);
  ioState.SetItemsProcessed(points);
}

void BM_LimitPointsCold(benchmark::State& ioState) { EvaluateAllPointsCold(ioState, false); }
void BM_LimitPointsAndFirstDerivativesCold(benchmark::State& ioState) { EvaluateAllPointsCold(ioState, true); }

// The operator's grid of every face of a 100 x 100 rippled torus at the
// level, as the display asks for them.
void BM_LimitPointOperatorGrids(benchmark::State& ioState) {
  const int level = static_cast<int>(ioState.range(0));
  QorNepMesh* mesh = QorBench::MeshOfSize(100, QorBench::BuildRippledTorus);
  if (!mesh) {
    ioState.SkipWithError("no mesh");
    return;
  }
  const QorListPtrQorNepFace& faces = *mesh->GetFaces();
  const int side = (1 << level) + 1;
  std::vector<double> grid(static_cast<std::size_t>(3 * side * side));
  for (auto _ : ioState)
    for (int f = 1; f <= faces.Size(); ++f) {
      QorTavLimitPointOperator limit(faces[f], grid.data(), static_cast<int>(grid.size()), level, 0);
      if (limit.Run() != QorNepDiag::Success) {
        ioState.SkipWithError("Run failed");
        return;
      }
      benchmark::DoNotOptimize(grid.data());
    }
  ioState.SetItemsProcessed(ioState.iterations() * faces.Size() * side * side);
}

}  // namespace

// 10 000 and 40 000 faces.
BENCHMARK(BM_LimitPoints)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitPointsAndFirstDerivatives)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitPointsCold)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitPointsAndFirstDerivativesCold)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitPointOperatorGrids)->DenseRange(2, 6, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
