// Speed of the subdivision matrix operator: the rows of every grid point of
// one quad beside a vertex of valence 8, by level (the rows grow as 4^L, so
// the time per row and per weight should stay flat); and the rows of many
// one-face patches of a torus at level 3, patch after patch through one
// operator, by number of patches.
#include "QorTavSubdivisionMatrixOperator.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A disc of 8 quads round a vertex of valence 8, with a ring of quads
// outside that makes every vertex of the inner quads interior.
QorNepMesh* BuildValenceEightPatch() {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const double pi = std::acos(-1.0);
  const int n = 8;
  const double centre[3] = {0.0, 0.0, 0.3};
  std::vector<QorNepVertex*> rim;
  QorNepVertex* c = mesh->CreateVertex(centre);
  for (int k = 0; k < 2 * n; ++k) {
    const double t = pi * k / n, r = k % 2 ? 1.4 : 1.0;
    const double p[3] = {r * std::cos(t), r * std::sin(t), 0.05 * std::sin(3.0 * t)};
    rim.push_back(mesh->CreateVertex(p));
  }
  std::vector<QorNepVertex*> outer;
  for (int k = 0; k < 2 * n; ++k) {
    const double t = pi * k / n;
    const double p[3] = {2.3 * std::cos(t), 2.3 * std::sin(t), -0.1 * (k % 3)};
    outer.push_back(mesh->CreateVertex(p));
  }
  auto edge = [&](QorNepVertex* iA, QorNepVertex* iB) {
    QorNepEdge* found = mesh->GetEdge(iA, iB);
    return found ? found : mesh->CreateEdge(iA, iB);
  };
  auto face = [&](std::vector<QorNepVertex*> iCorners) {
    QorListPtrQorNepEdge loop;
    for (std::size_t k = 0; k < iCorners.size(); ++k)
      loop.Append(edge(iCorners[k], iCorners[(k + 1) % iCorners.size()]));
    mesh->CreateFace(loop);
  };
  const std::size_t m = rim.size();
  for (std::size_t k = 0; k < m; k += 2) face({c, rim[k], rim[k + 1], rim[(k + 2) % m]});
  for (std::size_t i = 0; i < m; ++i) face({rim[i], outer[i], outer[(i + 1) % m], rim[(i + 1) % m]});
  return mesh;
}

// Sets the patch up, runs, and asks for every grid point of every given
// quad; the number of rows handed out, or -1 on a failure.
long RowsOfPatch(QorTavSubdivisionMatrixOperator& ioMatrix, const QorListPtrQorNepFace& iFaces, int iLevel,
                 double& ioSum) {
  ioMatrix.SetLevel(iLevel);
  if (ioMatrix.SetFaces(&iFaces) != QorNepDiag::Success || ioMatrix.Run() != QorNepDiag::Success) return -1;
  const int side = 1 << iLevel;
  long rows = 0;
  for (int f = 1; f <= iFaces.Size(); ++f)
    for (int u = 0; u <= side; ++u)
      for (int v = 0; v <= side; ++v) {
        double* row = nullptr;
        if (ioMatrix.GetFaceWeights(iFaces[f], u, v, row, 0) != QorNepDiag::Success) return -1;
        ioSum += row[0];
        ++rows;
      }
  return rows;
}

void BM_RowsOfAValenceEightPatch(benchmark::State& ioState) {
  const int level = static_cast<int>(ioState.range(0));
  QorNepMesh* mesh = BuildValenceEightPatch();
  QorTavSubdivisionMatrixOperator* matrix = QorTavCreateSubdivisionMatrixOperator();
  if (!mesh || !matrix) {
    ioState.SkipWithError("no mesh or operator");
    return;
  }
  QorListPtrQorNepFace faces;
  faces.Append((*mesh->GetFaces())[1]);
  double sum = 0.0;
  long rows = 0;
  for (auto _ : ioState) {
    rows = RowsOfPatch(*matrix, faces, level, sum);
    if (rows < 0) {
      ioState.SkipWithError("a query failed");
      break;
    }
    benchmark::DoNotOptimize(sum);
  }
  QorListPtrQorNepVertex controls;
  matrix->GetControlVertices(controls);
  ioState.SetItemsProcessed(ioState.iterations() * rows);
  ioState.counters["weights"] = benchmark::Counter(static_cast<double>(rows) * controls.Size(),
                                                   benchmark::Counter::kIsIterationInvariantRate);
  ioState.counters["columns"] = controls.Size();
  delete matrix;
  mesh->Release();
}

void BM_RowsOfOneFacePatches(benchmark::State& ioState) {
  const int patches = static_cast<int>(ioState.range(0));
  QorNepMesh* mesh = QorBench::BuildRippledTorus(32);
  QorTavSubdivisionMatrixOperator* matrix = QorTavCreateSubdivisionMatrixOperator();
  if (!mesh || !matrix || mesh->GetNbFaces() < patches) {
    ioState.SkipWithError("no mesh or operator");
    return;
  }
  const QorListPtrQorNepFace& all = *mesh->GetFaces();
  double sum = 0.0;
  long rows = 0;
  for (auto _ : ioState) {
    rows = 0;
    for (int p = 1; p <= patches; ++p) {
      QorListPtrQorNepFace faces;
      faces.Append(all[p]);
      const long more = RowsOfPatch(*matrix, faces, 3, sum);
      if (more < 0) {
        ioState.SkipWithError("a query failed");
        break;
      }
      rows += more;
    }
    benchmark::DoNotOptimize(sum);
  }
  ioState.SetItemsProcessed(ioState.iterations() * rows);
  ioState.counters["patches"] = patches;
  delete matrix;
  mesh->Release();
}

}  // namespace

BENCHMARK(BM_RowsOfAValenceEightPatch)->DenseRange(2, 6, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowsOfOneFacePatches)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
