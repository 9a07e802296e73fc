// Speed of the working-zone refined mesh and of the multi extract grid.
//
// The working zone: a band of named faces refined at level 3 inside a torus
// of 100 000 faces; its cost follows the zone (beyond one pass that numbers
// the mesh's faces and edges), so the time per named face stays about the
// same for zones of 100 to 10 000 faces, and a zone of 1 000 faces costs
// about the same inside meshes of 10 000 and 100 000 faces.
//
// The multi extract grid: a grid of quads with creases every ten cells, so
// that lines cross it both ways and cut it into grids of about 10 x 10; the
// time per face stays the same from 100 000 to 1 000 000 faces.
#include <vector>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavAdvancedMeshFromSubdivisionOperator.h"
#include "QorTavMultiExtractGridOperator.h"
#include "QorWekOutputCapture.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

namespace {

QorNepMesh* BuildTorusOfSide(int iN) { return QorBench::BuildTorus(iN, iN, 0.05); }

// A zone of iZone named faces (the first faces, row by row) refined at level
// 3 in a torus of iSide x iSide faces.
void RefineZone(benchmark::State& ioState, int iSide, int iZone) {
  QorNepMesh* mesh = QorBench::MeshOfSize(iSide, &BuildTorusOfSide);
  if (!mesh) {
    ioState.SkipWithError("no mesh");
    return;
  }
  QorListPtrQorNepFace named;
  const QorListPtrQorNepFace& faces = *mesh->GetFaces();
  for (int f = 1; f <= iZone; ++f) named.Append(faces[f]);
  const int level = 3;
  int quads = 0;
  auto run = [&]() {
    QorTavAdvancedMeshFromSubdivisionOperator* op =
        QorTavCreateAdvancedMeshFromSubdivisionOperator(mesh, level, &named, nullptr);
    if (!op || op->Run() != QorNepDiag::Success) {
      delete op;
      return false;
    }
    QorNepMesh* zone = op->GetResultMesh();
    quads = zone ? zone->GetNbFaces() : 0;
    if (zone) zone->Release();
    delete op;
    return true;
  };
  // The kernel computes the zone's level points once; the runs measured
  // read them.
  if (!run()) {
    ioState.SkipWithError("refinement failed");
    return;
  }
  for (auto _ : ioState) {
    if (!run()) {
      ioState.SkipWithError("refinement failed");
      return;
    }
  }
  ioState.SetItemsProcessed(ioState.iterations() * iZone);
  ioState.counters["named"] = iZone;
  ioState.counters["quads"] = quads;
  ioState.counters["mesh faces"] = mesh->GetNbFaces();
}

// Zones of 100 and 1 000 faces in a mesh of 100 000.
void BM_WorkingZoneBySize(benchmark::State& ioState) {
  RefineZone(ioState, 316, static_cast<int>(ioState.range(0)));
}
// A zone of 1 000 faces in meshes of 10 000 and 100 000.
void BM_WorkingZoneByMesh(benchmark::State& ioState) {
  RefineZone(ioState, static_cast<int>(ioState.range(0)), 1000);
}

// A grid of n x n unit quads with a crease every ten cells both ways.
QorNepMesh* BuildCreasedGrid(int iN) {
  QorNepMesh* mesh = QorBench::BuildQuadGrid(iN);
  if (!mesh) return nullptr;
  const QorListPtrQorNepVertex& v = *mesh->GetVertices();
  const int side = iN + 1;
  auto at = [&](int i, int j) { return v[j * side + i + 1]; };
  for (int j = 10; j < iN; j += 10)
    for (int i = 10; i + 1 < iN; i += 10) {
      for (QorNepEdge* edge : {mesh->GetEdge(at(i, j), at(i + 1, j)), mesh->GetEdge(at(i + 5, j - 5), at(i + 5, j - 4))})
        if (edge) {
          edge->SetSharpness(100);
          edge->SetSmoothing(0);
        }
    }
  return mesh;
}

void BM_MultiExtractGrid(benchmark::State& ioState) {
  QorNepMesh* mesh = QorBench::MeshOfSize(static_cast<int>(ioState.range(0)), &BuildCreasedGrid);
  if (!mesh) {
    ioState.SkipWithError("no mesh");
    return;
  }
  // The summary lines of each run go nowhere.
  QorWekOutputCapture quiet;
  int grids = 0;
  for (auto _ : ioState) {
    QorTavMultiExtractGridOperator* op = QorCreateTavMultiExtractGridOperator(mesh);
    if (!op || op->Run() != QorNepDiag::Success) {
      delete op;
      ioState.SkipWithError("extraction failed");
      return;
    }
    grids = op->GetNbGrids();
    delete op;
    quiet.Clear();
  }
  ioState.SetItemsProcessed(ioState.iterations() * mesh->GetNbFaces());
  ioState.counters["faces"] = mesh->GetNbFaces();
  ioState.counters["grids"] = grids;
}

}  // namespace

// A zone of one face shows the pass that numbers the mesh's faces and edges.
BENCHMARK(BM_WorkingZoneBySize)->Arg(1)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkingZoneByMesh)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
// About 100 000 and 1 000 000 faces. (Below some 40 000 faces the mesh and
// its marks stay in the processor's cache, and a face costs less.)
BENCHMARK(BM_MultiExtractGrid)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
