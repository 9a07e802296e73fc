// Speed of the multi-resolution evaluator: limit points (alone, and with
// first derivatives) of every grid point of every face at level 3, face by
// face as a tessellator walks a mesh. Two mesh sizes show that the cost per
// point does not grow with the mesh.
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavMultiEvaluator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A torus of n x n quads (radii 3 and 1), with a bump of height so that no
// two faces see the same geometry, built cell by cell through the kernel.
QorNepMesh* BuildTorus(int iN) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const double pi = std::acos(-1.0);
  auto at = [&](int i, int j) { return static_cast<std::size_t>(((j + iN) % iN) * iN + (i + iN) % iN); };
  std::vector<QorNepVertex*> v(static_cast<std::size_t>(iN * iN));
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i) {
      const double a = 2 * pi * i / iN, b = 2 * pi * j / iN;
      const double r = 1.0 + 0.05 * std::sin(7 * a + 3 * b);
      const double p[3] = {(3 + r * std::cos(b)) * std::cos(a), (3 + r * std::cos(b)) * std::sin(a), r * std::sin(b)};
      v[at(i, j)] = mesh->CreateVertex(p);
    }
  std::vector<QorNepEdge*> along(v.size()), across(v.size());
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i) {
      along[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i + 1, j)]);
      across[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i, j + 1)]);
    }
  QorListPtrQorNepEdge loop;
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i) {
      loop.RemoveAll();
      loop.Append(along[at(i, j)]);
      loop.Append(across[at(i + 1, j)]);
      loop.Append(along[at(i, j + 1)]);
      loop.Append(across[at(i, j)]);
      mesh->CreateFace(loop);
    }
  return mesh;
}

// Every grid point of every face at level 3, face after face. The first
// pass outside the timing lets the kernel compute its level-3 points.
void EvaluateAllPoints(benchmark::State& ioState, bool iDerivatives) {
  const int n = static_cast<int>(ioState.range(0));
  QorNepMesh* mesh = BuildTorus(n);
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
