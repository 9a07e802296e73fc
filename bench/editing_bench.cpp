// Speed of the local editing operators at two sizes ten times apart, so that
// the time per touched cell shows whether it depends on the size: offset and
// transform of every vertex (items: vertices), removal of a ring of edges
// (items: edges removed), repair of valence-two vertices (items: vertices
// fixed) and the split of a chain of edges (items: edges split).
#include "QorMath3x3Matrix.h"
#include "QorMathTransformation.h"
#include "QorMathVector.h"
#include "QorTavFixInternalValence2VertexOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavOffsetMeshOperator.h"
#include "QorTavRemoveEdgesOperator.h"
#include "QorTavSplitEdgesOperator.h"
#include "QorTavTransformSubdivOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutputCapture.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A mesh and its mesh-editing object, released together.
struct Workpiece {
  QorNepMesh* _Mesh = nullptr;
  QorTavMeshTopoModifOperator* _Editor = nullptr;
  explicit Workpiece(QorNepMesh* iMesh) : _Mesh(iMesh) {
    if (_Mesh) _Editor = QorTavCreateMeshTopoModifOperator(_Mesh);
  }
  ~Workpiece() {
    if (_Editor) _Editor->Release();
    if (_Mesh) _Mesh->Release();
  }
  Workpiece(const Workpiece&) = delete;
  Workpiece& operator=(const Workpiece&) = delete;
};

// An n x n grid of unit quads in which the quads (3i + 1, 3j + 1) are each
// replaced by two quads around a vertex at their centre joined to two
// opposite corners only: (n / 3)^2 internal valence-two vertices, far apart.
QorNepMesh* BuildGridWithDiamonds(int iN, int& oCount) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const int side = iN + 1;
  std::vector<QorNepVertex*> v(static_cast<std::size_t>(side * side));
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const double p[3] = {double(i), double(j), 0.0};
      v[static_cast<std::size_t>(j * side + i)] = mesh->CreateVertex(p);
    }
  auto at = [&](int i, int j) { return v[static_cast<std::size_t>(j * side + i)]; };
  auto edge = [&](QorNepVertex* a, QorNepVertex* b) {
    QorNepEdge* e = mesh->GetEdge(a, b);
    return e ? e : mesh->CreateEdge(a, b);
  };
  auto face = [&](const std::vector<QorNepVertex*>& corners) {
    QorListPtrQorNepEdge loop;
    for (std::size_t k = 0; k < corners.size(); ++k) loop.Append(edge(corners[k], corners[(k + 1) % corners.size()]));
    mesh->CreateFace(loop);
  };
  oCount = 0;
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i) {
      QorNepVertex* a = at(i, j);
      QorNepVertex* b = at(i + 1, j);
      QorNepVertex* c = at(i + 1, j + 1);
      QorNepVertex* d = at(i, j + 1);
      if (i % 3 == 1 && j % 3 == 1 && i + 1 < iN && j + 1 < iN) {
        const double p[3] = {i + 0.5, j + 0.5, 0.0};
        QorNepVertex* centre = mesh->CreateVertex(p);
        face({centre, a, b, c});
        face({centre, c, d, a});
        ++oCount;
      } else {
        face({a, b, c, d});
      }
    }
  return mesh;
}

// The rippled torus of n x n quads scaled by 10, so that its edges stay well
// above the offset's collapse threshold (0.01) up to a million vertices.
QorNepMesh* BuildLargeTorus(int iN) {
  QorNepMesh* mesh = QorBench::BuildRippledTorus(iN);
  const QorListPtrQorNepVertex* vertices = mesh ? mesh->GetVertices() : nullptr;
  for (int i = 1; vertices && i <= vertices->Size(); ++i) {
    double p[3];
    (*vertices)[i]->CopyCoordinates(p);
    for (double& c : p) c *= 10.0;
    (*vertices)[i]->SetCoordinates(p);
  }
  return mesh;
}

// Arguments: the torus side n (n^2 vertices) and whether the mesh-editing
// object checks the mesh after every run (1, the default, a check that a run
// moving every vertex makes over the whole mesh) or not (0: the operator's
// own cost; each run then writes a warning line, kept out of the output).

// Sides of about 100 k and 1 M vertices, with and without the check.
void TorusSizes(benchmark::internal::Benchmark* ioBenchmark) {
  ioBenchmark->ArgNames({"side", "checks"})
      ->Args({316, 1})
      ->Args({1000, 1})
      ->Args({316, 0})
      ->Args({1000, 0})
      ->Unit(benchmark::kMillisecond);
}

// Runs the operator that iMake builds on the large torus, run after run.
template <class Make>
void RunOnLargeTorus(benchmark::State& state, Make&& iMake) {
  const int n = static_cast<int>(state.range(0));
  Workpiece piece(BuildLargeTorus(n));
  if (!piece._Editor) return state.SkipWithError("no torus");
  piece._Editor->SetEnableChecks(state.range(1) ? 1 : 0);
  QorWekOutputCapture warnings;
  for (auto _ : state) {
    auto op = iMake(piece._Mesh, piece._Editor);
    if (op->Run() != QorNepDiag::Success) return state.SkipWithError("run failed");
    state.PauseTiming();
    warnings.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * n);
}

// Offset of every vertex by a small distance.
void BM_OffsetAllVertices(benchmark::State& state) {
  RunOnLargeTorus(state, [](QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor) {
    std::unique_ptr<QorTavOffsetMeshOperator> op(QorTavCreateOffsetMeshOperator(iMesh, iEditor));
    op->SetOffset(0.001);
    return op;
  });
}
BENCHMARK(BM_OffsetAllVertices)->Apply(TorusSizes);

// A small rotation and lift of every vertex.
void BM_TransformAllVertices(benchmark::State& state) {
  const double a = 0.01;
  const QorMathTransformation rotation(
      QorMath3x3Matrix(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1), QorMathVector(0, 0, 0.1));
  RunOnLargeTorus(state, [&rotation](QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor) {
    return std::unique_ptr<QorTavTransformSubdivOperator>(
        QorTavCreateTransformSubdivOperator(iMesh, rotation, iEditor));
  });
}
BENCHMARK(BM_TransformAllVertices)->Apply(TorusSizes);

// One loop of a torus of n x 4 quads: n edges dissolved.
void BM_RemoveEdgeRing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      Workpiece piece(QorBench::BuildTorus(n, 4));
      if (!piece._Editor) return state.SkipWithError("no torus");
      const QorListPtrQorNepVertex& v = *piece._Mesh->GetVertices();
      QorListPtrQorNepEdge ring;
      for (int i = 0; i < n; ++i) ring.Append(piece._Mesh->GetEdge(v[n + i + 1], v[n + (i + 1) % n + 1]));
      std::unique_ptr<QorTavRemoveEdgesOperator> op(QorTavCreateRemoveEdgesOperator(piece._Mesh, piece._Editor));
      op->SetEdges(&ring);
      state.ResumeTiming();
      if (op->Run() != QorNepDiag::Success) state.SkipWithError("removal failed");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RemoveEdgeRing)->ArgName("edges")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// About 1 k and 10 k valence-two vertices, each fixed by welding its pair
// of quadrangles shut.
void BM_FixValence2Vertices(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int count = 0;
  QorWekOutputCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Workpiece piece(BuildGridWithDiamonds(n, count));
      if (!piece._Editor) return state.SkipWithError("no grid");
      std::unique_ptr<QorTavFixInternalValence2VertexOperator> op(
          QorTavCreateFixInternalValence2Operator(piece._Mesh, piece._Editor));
      state.ResumeTiming();
      if (op->Run() != QorNepDiag::Success) state.SkipWithError("fix failed");
      state.PauseTiming();
      quiet.Clear();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["fixed"] = count;
}
BENCHMARK(BM_FixValence2Vertices)->ArgName("side")->Arg(96)->Arg(301)->Unit(benchmark::kMillisecond);

// A strip of n x 2 unit quads, vertex (i, j) at (i, j, 0), and the edges
// of its middle row in chain order.
QorNepMesh* BuildStrip(int iN, QorListPtrQorNepEdge& oMiddle) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  std::vector<QorNepVertex*> v;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= iN; ++i) {
      const double p[3] = {double(i), double(j), 0.0};
      v.push_back(mesh->CreateVertex(p));
    }
  auto at = [&](int i, int j) { return v[static_cast<std::size_t>(j * (iN + 1) + i)]; };
  auto edge = [&](QorNepVertex* a, QorNepVertex* b) {
    QorNepEdge* e = mesh->GetEdge(a, b);
    return e ? e : mesh->CreateEdge(a, b);
  };
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < iN; ++i) {
      QorListPtrQorNepEdge loop;
      loop.Append(edge(at(i, j), at(i + 1, j)));
      loop.Append(edge(at(i + 1, j), at(i + 1, j + 1)));
      loop.Append(edge(at(i + 1, j + 1), at(i, j + 1)));
      loop.Append(edge(at(i, j + 1), at(i, j)));
      mesh->CreateFace(loop);
    }
  oMiddle.RemoveAll();
  for (int i = 0; i < iN; ++i) oMiddle.Append(mesh->GetEdge(at(i, 1), at(i + 1, 1)));
  return mesh;
}

// The middle row of a strip of n x 2 quads split from border to border: n
// edges split, the strip falling into two.
void BM_SplitEdgeChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorWekOutputCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    {
      QorListPtrQorNepEdge middle;
      Workpiece piece(BuildStrip(n, middle));
      if (!piece._Editor) return state.SkipWithError("no strip");
      std::unique_ptr<QorTavSplitEdgesOperator> op(QorTavCreateSplitEdgesOperator(piece._Mesh, piece._Editor));
      op->SetEdges(middle);
      op->SetUpdateMesh();
      state.ResumeTiming();
      if (op->Run() != QorNepDiag::Success) state.SkipWithError("split failed");
      state.PauseTiming();
      quiet.Clear();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SplitEdgeChain)->ArgName("edges")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
