// Speed of the multi-resolution evaluator: limit points (alone, and with
// first derivatives) of every grid point of every face at level 3, face by
// face as a tessellator walks a mesh. Two mesh sizes show that the cost per
// point does not grow with the mesh.
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavMultiEvaluator.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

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

}  // namespace

// 10 000 and 40 000 faces.
BENCHMARK(BM_LimitPoints)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitPointsAndFirstDerivatives)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
