// Filling a six-sided hole with quads, and the small programs that choose
// the pattern.
#include "QorTavFillHoleTopologyOperator.h"
#include "QorTavSimplexSolver.h"
#include "QorTavSimplexSolverILP.h"
#include "QorWekOutputCapture.h"

#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A flat ring of 6k quads around a regular hexagon of k unit edges per
// side; the hexagon is the hole.
struct HexagonRing {
  explicit HexagonRing(int k) : _K(k), _Mesh(QorNepCreateMesh()) {
    const double pi = std::acos(-1.0);
    const int t = 6 * k;
    for (double scale : {1.0, (k + 1.0) / k}) {
      for (int i = 0; i < t; ++i) {
        const int s = i / k, j = i % k;
        const double a0 = pi / 3 * s, a1 = pi / 3 * (s + 1), u = static_cast<double>(j) / k;
        const double p[3] = {scale * k * ((1 - u) * std::cos(a0) + u * std::cos(a1)),
                             scale * k * ((1 - u) * std::sin(a0) + u * std::sin(a1)), 0.0};
        _Vertices.push_back(_Mesh->CreateVertex(p));
      }
    }
    std::vector<QorNepEdge*> inner, outer, spokes;
    for (int i = 0; i < t; ++i) {
      inner.push_back(_Mesh->CreateEdge(_Vertices[i], _Vertices[(i + 1) % t]));
      outer.push_back(_Mesh->CreateEdge(_Vertices[t + i], _Vertices[t + (i + 1) % t]));
      spokes.push_back(_Mesh->CreateEdge(_Vertices[i], _Vertices[t + i]));
    }
    for (int i = 0; i < t; ++i) {
      QorListPtrQorNepEdge loop;
      loop.Append(spokes[i]);
      loop.Append(outer[i]);
      loop.Append(spokes[(i + 1) % t]);
      loop.Append(inner[i]);
      _Mesh->CreateFace(loop);
    }
  }
  ~HexagonRing() { _Mesh->Release(); }
  std::vector<QorListPtrQorNepVertex> Sides() const {
    std::vector<QorListPtrQorNepVertex> sides(6);
    for (int s = 0; s < 6; ++s)
      for (int j = 0; j <= _K; ++j) sides[s].Append(_Vertices[(s * _K + j) % (6 * _K)]);
    return sides;
  }
  int _K;
  QorNepMesh* _Mesh;
  std::vector<QorNepVertex*> _Vertices;
};

// A regular hexagon of k edges per side filled through the operator; the
// ring of 6k quads around it is rebuilt (untimed) for every run. Items are
// the quads made, so that the time per quad shows whether the fill grows
// with what it makes.
void BM_FillHexagon(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  QorWekOutputCapture silence;
  long long made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HexagonRing ring(k);
    std::vector<QorListPtrQorNepVertex> sides = ring.Sides();
    state.ResumeTiming();
    std::unique_ptr<QorTavFillHoleTopologyOperator> fill(
        QorTavCreateFillHoleTopologyOperator(ring._Mesh, sides.data(), 6, nullptr));
    if (fill->Run() != QorNepDiag::Success) {
      state.SkipWithError("the fill failed");
      break;
    }
    made += fill->GetCreatedFaces().Size();
    state.PauseTiming();
    fill.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(made);
}
BENCHMARK(BM_FillHexagon)->Arg(10)->Arg(32)->Arg(40)->Unit(benchmark::kMillisecond);

// The program of pattern 62 for six sides of k edges: 8 integer unknowns,
// 6 equality rows.
const double kObjective[8] = {1, 1, 1, 1, 1, 1, 0, 0};
const double kRows[6][8] = {{0, 1, 0, 0, 0, 1, 2, 1}, {1, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 0, 0, 0},
                            {0, 0, 1, 0, 1, 0, 0, 1}, {0, 0, 0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}};
const int kCoreEdges[6] = {3, 1, 1, 1, 1, 1};

template <class Solver>
void AddRows(Solver& ioSolver, int k) {
  for (int i = 0; i < 6; ++i)
    ioSolver.AddConstraint(QorTavSimplexSolver::Constraint(kRows[i], QorTavSimplexSolver::Constraint::Equal, k - kCoreEdges[i]));
}

// One program solved by rounding, as the pattern search does up to 2N times
// per pattern. Items: programs.
void BM_PatternProgram(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  QorRawCollQorULONG32 integers;
  for (unsigned int j = 0; j < 8; ++j) integers.Append(j);
  QorWekOutputCapture silence;
  for (auto _ : state) {
    QorTavSimplexSolverILP solver(QorTavSimplexSolver::ObjectiveFunction(kObjective, QorTavSimplexSolver::Maximize));
    AddRows(solver, k);
    solver.SetIntegerVariables(integers);
    benchmark::DoNotOptimize(solver.Solve());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PatternProgram)->Arg(10)->Arg(40);

// Its linear relaxation alone.
void BM_SimplexRelaxation(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QorTavSimplexSolver solver(QorTavSimplexSolver::ObjectiveFunction(kObjective, QorTavSimplexSolver::Maximize));
    AddRows(solver, k);
    benchmark::DoNotOptimize(solver.Solve());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimplexRelaxation)->Arg(10)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
