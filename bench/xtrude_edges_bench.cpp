// Speed of the edge-chain extrusion as a host drives it: the closed top rim
// of an open tube of n quads extruded in one run, in the standard mode (one
// row of quads) and in the advanced mode (two sectors). Items are the quads
// made, so the time per item at two sizes ten times apart shows whether the
// run stays linear in the chain. Building the tube is not measured.
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavXtrudeNEdgesOperator.h"
#include "QorTavXtrudeNEdgesParameter.h"

#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutputCapture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// An open tube of iN quads in one row around the z axis, radius iN / 4 so
// that its edges stay about unit long; oRim receives the edges of its top
// rim in order.
QorNepMesh* BuildTube(int iN, QorListPtrQorNepEdge& oRim) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const double pi = std::acos(-1.0);
  const double radius = iN / 4.0;
  std::vector<QorNepVertex*> bottom(static_cast<std::size_t>(iN)), top(static_cast<std::size_t>(iN));
  for (int i = 0; i < iN; ++i) {
    const double a = 2 * pi * i / iN;
    const double low[3] = {radius * std::cos(a), radius * std::sin(a), 0.0};
    const double high[3] = {low[0], low[1], 1.0};
    bottom[static_cast<std::size_t>(i)] = mesh->CreateVertex(low);
    top[static_cast<std::size_t>(i)] = mesh->CreateVertex(high);
  }
  std::vector<QorNepEdge*> along(static_cast<std::size_t>(iN)), across(static_cast<std::size_t>(iN)),
      rim(static_cast<std::size_t>(iN));
  for (int i = 0; i < iN; ++i) {
    const std::size_t k = static_cast<std::size_t>(i), next = static_cast<std::size_t>((i + 1) % iN);
    along[k] = mesh->CreateEdge(bottom[k], bottom[next]);
    rim[k] = mesh->CreateEdge(top[k], top[next]);
    across[k] = mesh->CreateEdge(bottom[k], top[k]);
  }
  QorListPtrQorNepEdge loop;
  oRim.RemoveAll();
  for (int i = 0; i < iN; ++i) {
    const std::size_t k = static_cast<std::size_t>(i), next = static_cast<std::size_t>((i + 1) % iN);
    loop.RemoveAll();
    loop.Append(along[k]);
    loop.Append(across[next]);
    loop.Append(rim[k]);
    loop.Append(across[k]);
    mesh->CreateFace(loop);
    oRim.Append(rim[k]);
  }
  return mesh;
}

// Arguments: the number of rim edges, and the number of sectors (0 for the
// standard mode).
void BM_XtrudeClosedRim(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int sectors = static_cast<int>(state.range(1));
  QorWekOutputCapture traces;
  for (auto _ : state) {
    state.PauseTiming();
    QorListPtrQorNepEdge rim;
    QorNepMesh* mesh = BuildTube(n, rim);
    QorTavMeshTopoModifOperator* editor = mesh ? QorTavCreateMeshTopoModifOperator(mesh) : nullptr;
    if (!editor) {
      state.SkipWithError("no tube");
      if (mesh) mesh->Release();
      return;
    }
    state.ResumeTiming();
    QorTavXtrudeNEdgesParameter* parameter = new QorTavXtrudeNEdgesParameter(rim);
    if (sectors > 0) {
      parameter->SetAdvancedMode();
      parameter->SetDraftDirection(QorMathDirection(0, 0, 1));
      parameter->SetAngle(90);
      parameter->SetNbSectors(sectors);
      parameter->SetLength(1.0);
    }
    std::unique_ptr<QorTavXtrudeNEdgesOperator> op(QorTavCreateXtrudeNEdgesOperator(mesh, editor));
    op->AddParameter(parameter);
    const QorNepDiag diag = op->Run();
    op.reset();
    parameter->Release();
    state.PauseTiming();
    if (diag != QorNepDiag::Success) state.SkipWithError("extrusion failed");
    traces.Clear();
    editor->Release();
    mesh->Release();
    state.ResumeTiming();
    if (diag != QorNepDiag::Success) break;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * (sectors > 0 ? sectors : 1));
}
BENCHMARK(BM_XtrudeClosedRim)
    ->ArgNames({"edges", "sectors"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 2})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
