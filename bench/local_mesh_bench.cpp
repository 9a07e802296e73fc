// Speed of the local mesh creator: nine pieces of (n + 1) x (n + 1) quads
// cut round a face of a flat grid of unit quads at level 2 and welded into
// one mesh.
//
// By lines: the centre face carries cuts at m / (n + 1), so that every piece
// is cut along n lines each way; the work per quad of the local mesh stays
// the same from 9 x 64 to 9 x 16 384 quads (the welding looks up each border
// edge's partner among a few edges, not the whole border). At the largest
// size the mesh no longer fits the caches and each quad takes longer.
//
// By mesh: 31 lines round a face of grids of 1 000 and 100 000 faces cost
// the same: nothing looks beyond the faces round the centre. (Both grids
// are built before either is measured, so that both runs allocate from the
// same heap.)
#include <vector>

#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorTavLocalMeshCreator.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

namespace {

const int kLevel = 2;
// The grids of about 1 000 and 100 000 faces.
const int kMeshSides[] = {32, 316};

// The face in the middle of the grid of iSide x iSide faces, cut along
// iLines lines each way (left as they are when a run already set them).
QorNepFace* CentreOf(int iSide, int iLines) {
  QorNepMesh* mesh = QorBench::MeshOfSize(iSide, &QorBench::BuildQuadGrid);
  if (!mesh) return nullptr;
  QorNepFace* centre = (*mesh->GetFaces())[(iSide / 2) * iSide + iSide / 2 + 1];
  std::vector<double> cuts;
  for (int m = 1; m <= iLines; ++m) cuts.push_back(static_cast<double>(m) / (iLines + 1));
  if (centre && centre->SetLocalCuts(iLines, cuts.data(), iLines, cuts.data()) != QorNepDiag::Success)
    return nullptr;
  return centre;
}

void BuildLocalMesh(benchmark::State& ioState, int iSide, int iLines) {
  QorNepFace* centre = CentreOf(iSide, iLines);
  if (!centre) {
    ioState.SkipWithError("no mesh");
    return;
  }
  int quads = 0;
  auto run = [&]() {
    QorTavLocalMeshCreator creator(centre, kLevel);
    if (creator.Run() != QorNepDiag::Success) return false;
    QorNepMesh* local = creator.GetMesh();
    quads = local->GetNbFaces();
    local->Release();
    return true;
  };
  // The kernel computes the level points of the faces round the centre
  // once; the runs measured read them.
  if (!run()) {
    ioState.SkipWithError("local mesh failed");
    return;
  }
  for (auto _ : ioState) {
    if (!run()) {
      ioState.SkipWithError("local mesh failed");
      return;
    }
  }
  ioState.SetItemsProcessed(ioState.iterations() * quads);
  ioState.counters["quads"] = quads;
  ioState.counters["mesh faces"] = iSide * iSide;
}

void BM_LocalMeshByLines(benchmark::State& ioState) {
  BuildLocalMesh(ioState, 32, static_cast<int>(ioState.range(0)));
}
void BM_LocalMeshByMesh(benchmark::State& ioState) {
  // Both grids exist before either is measured: a large mesh held in the
  // process slows every allocation (the allocator's bins grow with the
  // heap), and that would pass for a cost of the mesh's size.
  for (const int side : kMeshSides) QorBench::MeshOfSize(side, &QorBench::BuildQuadGrid);
  BuildLocalMesh(ioState, static_cast<int>(ioState.range(0)), 31);
}

}  // namespace

BENCHMARK(BM_LocalMeshByLines)->Arg(7)->Arg(31)->Arg(63)->Arg(127)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalMeshByMesh)->Arg(32)->Arg(316)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
