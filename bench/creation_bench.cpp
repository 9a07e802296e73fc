// Speed of the profile creation operators: a sweep of a closed profile of P
// points in S steps and a whole-turn revolve of an open profile of P points
// in S sections, each run through the run protocol (build, weight pass,
// update and mesh check) and the mesh then released. Every edge is
// semi-sharp, so the weight pass weighs every vertex. Items are the faces
// created, so a rate that stays flat across sizes shows a cost linear in
// the output.
#include "QorTavExtrudeCreationOperator.h"
#include "QorTavRevolveCreationOperator.h"

#include "QorListValQorMathPoint.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepMesh.h"
#include "QorRawColl.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QorRawCollint SameSharpness(int iCount, int iValue) {
  QorRawCollint list;
  for (int i = 0; i < iCount; ++i) list.Append(iValue);
  return list;
}

// A circle of radius 1 in the plane z = 0 swept along z, the sections 0.01
// apart.
void BM_Sweep(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const int steps = static_cast<int>(state.range(1));
  const double pi = std::acos(-1.0);
  QorListValQorMathPoint profile;
  for (int i = 0; i < points; ++i)
    profile.Append(QorMathPoint(std::cos(2 * pi * i / points), std::sin(2 * pi * i / points), 0.0));
  const QorRawCollint pointSharpness = SameSharpness(points, 40);
  const QorRawCollint segmentSharpness = SameSharpness(points, 60);
  for (auto _ : state) {
    QorTavExtrudeCreationOperator* sweep = QorTavCreateExtrudeCreationOperator(nullptr);
    sweep->SetProfile(profile, pointSharpness, 1);
    sweep->SetProfileEdgesSharpness(segmentSharpness);
    sweep->SetDirection(QorMathVector(0, 0, 1));
    sweep->SetLimits(0.0, 0.01 * steps, 0.0);
    sweep->SetNbSteps(steps);
    if (sweep->Run() != QorNepDiag::Success) state.SkipWithError("sweep failed");
    delete sweep;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(points) * steps);
}

// The segment from (1, 0, 0) up along z in steps of 0.01, turned about z.
void BM_Revolve(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const int sections = static_cast<int>(state.range(1));
  QorListValQorMathPoint profile;
  for (int i = 0; i < points; ++i) profile.Append(QorMathPoint(1.0, 0.0, 0.01 * i));
  const QorRawCollint pointSharpness = SameSharpness(points, 40);
  const QorRawCollint segmentSharpness = SameSharpness(points - 1, 60);
  const double origin[3] = {0, 0, 0};
  const double axis[3] = {0, 0, 1};
  for (auto _ : state) {
    QorTavRevolveCreationOperator* revolve = QorTavCreateRevolveCreationOperator(nullptr);
    revolve->SetProfile(profile, pointSharpness, 0);
    revolve->SetAxis(origin, axis);
    revolve->SetNbSections(sections);
    revolve->SetProfileEdgesSharpness(segmentSharpness, 0, 0);
    if (revolve->Run() != QorNepDiag::Success) state.SkipWithError("revolve failed");
    delete revolve;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(points - 1) * sections);
}

// Square sizes up to 1000 x 1000, then one side fixed at 1000 while the
// other grows.
void Sizes(benchmark::internal::Benchmark* iBenchmark) {
  for (int n : {10, 30, 100, 300, 1000}) iBenchmark->Args({n, n});
  for (int n : {10, 100}) iBenchmark->Args({1000, n});
  for (int n : {10, 100}) iBenchmark->Args({n, 1000});
}

BENCHMARK(BM_Sweep)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Revolve)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
