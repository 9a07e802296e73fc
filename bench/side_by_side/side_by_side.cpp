// Side by side with the reference subdivision library that Debian packages
// as libosd-dev: the same work done by both libraries in one run, each
// figure measured in a process of its own so that peak memory and cold
// caches belong to that measurement alone.
//
//  1. Uniform refinement of a closed 100 x 100 quad torus to levels 3, 4
//     and 5: every point of the refined mesh at that level (ours: the level
//     tables of every face, edge and vertex; the reference: its uniform
//     refinement and the interpolation of the points level by level). Both
//     start from their base topology in memory. Time per output point and
//     peak resident bytes of the process.
//  2. Limit points of every level-3 grid location ((8 + 1)^2 per face) of a
//     10 000-face rippled torus, alone and with first derivatives. Ours
//     through the multi-resolution evaluator, location by location; the
//     reference through its double-precision patch table (patch map, basis
//     weights, sums over the patch's points). Warm: after a first pass of
//     each (ours keeps what it computed of the kernel, the reference has
//     its patch table), both libraries in one process taking turns, the
//     best pass of each; of three such processes the one least favourable
//     to ours is shown. Cold: each library in a process of its own, one pass
//     from the base topology in memory with everything the evaluation needs
//     computed on the way (ours: whatever it reads of the kernel; the
//     reference: adaptive refinement, patch table, local points, patch
//     map); the best of five.
//
// The ratio is the reference's time over ours: above 1, ours is faster.
// The two libraries' limit points and derivatives are compared: they are
// the same surface, so they must agree to rounding.
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavMultiEvaluator.h"

#include "BenchMeshes.h"

#include <opensubdiv/far/patchMap.h>
#include <opensubdiv/far/patchTable.h>
#include <opensubdiv/far/patchTableFactory.h>
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/stencilTable.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// ---------------------------------------------------------------------------
// Measuring

// A field of /proc/self/status given in kB, in bytes; 0 when unreadable.
long long StatusBytes(const char* iField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(iField);
  while (std::getline(status, line))
    if (line.compare(0, length, iField) == 0) return std::atoll(line.c_str() + length) * 1024LL;
  return 0;
}

// Starts the peak resident bytes afresh from what the process holds now,
// what was freed given back first, so that a measure's peak is that of its
// own work (the work's input in memory included). Where the system does not
// allow it the peak counts from the start of the process.
void ResetPeak() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  if (FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", file);
    std::fclose(file);
  }
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What one measurement reports back to the parent.
struct Measure {
  int _Ok = 0;
  double _Seconds = 0.0;       // the work timed (the best pass when repeated)
  double _Points = 0.0;        // output points of one pass
  long long _PeakBytes = 0;    // peak resident bytes of the process
  long long _BaseBytes = 0;    // resident bytes before the timed work
  double _Check[4] = {0, 0, 0, 0};
};

void SetPeak(Measure& ioMeasure) { ioMeasure._PeakBytes = StatusBytes("VmHWM:"); }

// Both measures of one comparison, and how far apart the results were.
struct Pair {
  Measure _Ours, _Reference;
  double _Differences[2] = {0.0, 0.0};
};

void SetPeak(Pair& ioPair) { SetPeak(ioPair._Ours), SetPeak(ioPair._Reference); }

// Runs iWork in a child process and returns what it measured (_Ok 0 when
// the child failed). The child starts from the parent's state: nothing of
// either library has been built there.
template <class Work>
auto InChild(Work iWork) -> decltype(iWork()) {
  using Result = decltype(iWork());
  int pipeEnds[2];
  Result measure;
  if (pipe(pipeEnds) != 0) return measure;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return measure;
  if (child == 0) {
    close(pipeEnds[0]);
    Result result = iWork();
    SetPeak(result);
    const ssize_t written = write(pipeEnds[1], &result, sizeof result);
    close(pipeEnds[1]);
    _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
  }
  close(pipeEnds[1]);
  Result received;
  const ssize_t got = read(pipeEnds[0], &received, sizeof received);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got == static_cast<ssize_t>(sizeof received) && WIFEXITED(status) && WEXITSTATUS(status) == 0)
    measure = received;
  return measure;
}

// ---------------------------------------------------------------------------
// The same mesh for both libraries

// Positions and faces of a kernel mesh, vertices numbered in the mesh's
// list and faces in its order, for the reference library.
struct Topology {
  std::vector<double> _Positions;
  std::vector<int> _FaceSizes;
  std::vector<int> _FaceVertices;
};

Topology TopologyOf(QorNepMesh* iMesh) {
  Topology topology;
  const QorListPtrQorNepVertex& vertices = *iMesh->GetVertices();
  std::unordered_map<const QorNepVertex*, int> index;
  for (int k = 1; k <= vertices.Size(); ++k) {
    index[vertices[k]] = k - 1;
    const double* p = vertices[k]->GetCoordinates();
    topology._Positions.insert(topology._Positions.end(), p, p + 3);
  }
  const QorListPtrQorNepFace& faces = *iMesh->GetFaces();
  for (int f = 1; f <= faces.Size(); ++f) {
    const int n = faces[f]->GetNbEdges();
    topology._FaceSizes.push_back(n);
    for (int k = 1; k <= n; ++k) topology._FaceVertices.push_back(index[faces[f]->GetVertex(k)]);
  }
  return topology;
}

std::unique_ptr<Far::TopologyRefiner> ReferenceRefiner(const Topology& iTopology) {
  Far::TopologyDescriptor descriptor;
  descriptor.numVertices = static_cast<int>(iTopology._Positions.size() / 3);
  descriptor.numFaces = static_cast<int>(iTopology._FaceSizes.size());
  descriptor.numVertsPerFace = iTopology._FaceSizes.data();
  descriptor.vertIndicesPerFace = iTopology._FaceVertices.data();
  Sdc::Options options;
  options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
  using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
  return std::unique_ptr<Far::TopologyRefiner>(
      Factory::Create(descriptor, Factory::Options(Sdc::SCHEME_CATMARK, options)));
}

// A point of the reference library's vertex buffers.
struct Point3 {
  double _X[3];
  void Clear(void* = nullptr) { _X[0] = _X[1] = _X[2] = 0.0; }
  void AddWithWeight(const Point3& iOther, double iWeight) {
    _X[0] += iWeight * iOther._X[0];
    _X[1] += iWeight * iOther._X[1];
    _X[2] += iWeight * iOther._X[2];
  }
};

// ---------------------------------------------------------------------------
// 1. Uniform refinement

constexpr int kTorusSide = 100;

Measure OurRefinement(int iLevel) {
  Measure measure;
  QorNepMesh* mesh = QorBench::BuildTorus(kTorusSide, kTorusSide);
  if (!mesh) return measure;
  ResetPeak();
  measure._BaseBytes = StatusBytes("VmRSS:");
  const QorListPtrQorNepFace& faces = *mesh->GetFaces();
  const double start = Now();
  QorNepMRSubdivisionOperator* subdivision = QorNepCreateMRSubdivision(mesh, iLevel, 1);
  bool ok = subdivision != nullptr;
  for (int f = 1; ok && f <= faces.Size(); ++f) ok = subdivision->SubdivideFace(faces[f], iLevel) == QorNepDiag::Success;
  delete subdivision;
  measure._Seconds = Now() - start;
  // The distinct points of the refined mesh: every vertex, the inner points
  // of every edge and every face. Their sum checks both libraries made the
  // same surface.
  const int n = 1 << iLevel;
  double points = 0.0;
  const QorListPtrQorNepVertex& vertices = *mesh->GetVertices();
  for (int k = 1; ok && k <= vertices.Size(); ++k) {
    const double* p = vertices[k]->GetPoint(iLevel, 1);
    ok = p != nullptr;
    for (int c = 0; ok && c < 3; ++c) measure._Check[c] += p[c];
    points += 1;
  }
  const QorListPtrQorNepEdge& edges = *mesh->GetEdges();
  for (int k = 1; ok && k <= edges.Size(); ++k)
    for (int i = 1; ok && i < n; ++i) {
      const double* p = edges[k]->GetPoint(i, iLevel);
      ok = p != nullptr;
      for (int c = 0; ok && c < 3; ++c) measure._Check[c] += p[c];
      points += 1;
    }
  for (int f = 1; ok && f <= faces.Size(); ++f)
    for (int u = 1; ok && u < n; ++u)
      for (int v = 1; ok && v < n; ++v) {
        const double* p = faces[f]->GetPoint(u, v, iLevel, 0);
        ok = p != nullptr;
        for (int c = 0; ok && c < 3; ++c) measure._Check[c] += p[c];
        points += 1;
      }
  measure._Points = points;
  measure._Ok = ok;
  // The mesh is left to the end of the process: its release is not part
  // of the refinement.
  return measure;
}

Measure ReferenceRefinement(int iLevel) {
  Measure measure;
  QorNepMesh* mesh = QorBench::BuildTorus(kTorusSide, kTorusSide);
  if (!mesh) return measure;
  const Topology topology = TopologyOf(mesh);
  mesh->Release();
  std::unique_ptr<Far::TopologyRefiner> refiner = ReferenceRefiner(topology);
  if (!refiner) return measure;
  ResetPeak();
  measure._BaseBytes = StatusBytes("VmRSS:");
  const double start = Now();
  refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(iLevel));
  std::vector<Point3> points(static_cast<std::size_t>(refiner->GetNumVerticesTotal()));
  std::memcpy(points.data(), topology._Positions.data(), topology._Positions.size() * sizeof(double));
  Far::PrimvarRefinerReal<double> interpolation(*refiner);
  Point3* from = points.data();
  for (int level = 1; level <= iLevel; ++level) {
    Point3* to = from + refiner->GetLevel(level - 1).GetNumVertices();
    interpolation.Interpolate(level, from, to);
    from = to;
  }
  measure._Seconds = Now() - start;
  const int count = refiner->GetLevel(iLevel).GetNumVertices();
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < 3; ++c) measure._Check[c] += from[k]._X[c];
  measure._Points = count;
  measure._Ok = 1;
  return measure;
}

// ---------------------------------------------------------------------------
// 2. Limit points of level-3 grids

constexpr int kEvalLevel = 3;
constexpr int kEvalSide = 1 << kEvalLevel;
constexpr int kWarmPasses = 5;
constexpr int kPointsPerFace = (kEvalSide + 1) * (kEvalSide + 1);

// Limit points (and derivatives) of every grid location, face after face,
// (u, v) of a face at 3 (9 with derivatives) doubles per point in the
// order u outer, v inner.
struct Results {
  std::vector<double> _Values;
  int _Stride = 3;
};

// One pass of our evaluator over every face.
bool OurPass(QorNepMesh* iMesh, QorTavMultiEvaluator* iEvaluator, bool iDerivatives, Results& oResults) {
  const QorListPtrQorNepFace& faces = *iMesh->GetFaces();
  oResults._Stride = iDerivatives ? 9 : 3;
  double* out = oResults._Values.data();
  QorTavEvalResult result;
  QorMathPoint point;
  QorMathVector du, dv;
  for (int f = 1; f <= faces.Size(); ++f)
    for (int u = 0; u <= kEvalSide; ++u)
      for (int v = 0; v <= kEvalSide; ++v) {
        if (iEvaluator->Eval(QorTavEvalLocation(faces[f], kEvalLevel, u, v, 0), result) != QorNepDiag::Success)
          return false;
        result.GetPoint(point);
        out[0] = point.X(), out[1] = point.Y(), out[2] = point.Z();
        if (iDerivatives) {
          result.GetFirstDerivU(du);
          result.GetFirstDerivV(dv);
          out[3] = du.X(), out[4] = du.Y(), out[5] = du.Z();
          out[6] = dv.X(), out[7] = dv.Y(), out[8] = dv.Z();
        }
        out += oResults._Stride;
      }
  return true;
}

QorTavMultiEvaluator* OurEvaluator(bool iDerivatives) {
  QorTavEvalCommand command;
  if (iDerivatives) command.OrderEvalFirstDeriv();
  return QorTavCreateMultiEvaluator(command);
}

// The reference library's patch table and what its evaluation reads.
struct ReferencePatches {
  std::unique_ptr<Far::PatchTable> _Table;
  std::unique_ptr<Far::PatchMap> _Map;
  std::vector<Point3> _Points;  // control points, then local points
};

bool BuildReferencePatches(Far::TopologyRefiner& ioRefiner, const Topology& iTopology, ReferencePatches& oPatches) {
  Far::PatchTableFactory::Options options(kEvalLevel);
  options.SetPatchPrecision<double>();
  options.SetEndCapType(Far::PatchTableFactory::Options::ENDCAP_GREGORY_BASIS);
  ioRefiner.RefineAdaptive(options.GetRefineAdaptiveOptions());
  oPatches._Table.reset(Far::PatchTableFactory::Create(ioRefiner, options));
  if (!oPatches._Table) return false;
  const int nbControl = ioRefiner.GetLevel(0).GetNumVertices();
  const int nbLocal = oPatches._Table->GetNumLocalPoints();
  oPatches._Points.resize(static_cast<std::size_t>(nbControl + nbLocal));
  std::memcpy(oPatches._Points.data(), iTopology._Positions.data(), iTopology._Positions.size() * sizeof(double));
  if (nbLocal > 0) {
    const Far::StencilTableReal<double>* stencils = oPatches._Table->GetLocalPointStencilTable<double>();
    if (!stencils) return false;
    stencils->UpdateValues(oPatches._Points.data(), oPatches._Points.data() + nbControl);
  }
  oPatches._Map.reset(new Far::PatchMap(*oPatches._Table));
  return true;
}

// One pass of the reference evaluation over every face, at the same
// locations: face parameter (u/8, v/8), the first corner of a face at its
// first vertex and the first parameter along its first edge, as ours.
bool ReferencePass(const ReferencePatches& iPatches, int iNbFaces, bool iDerivatives, Results& oResults) {
  oResults._Stride = iDerivatives ? 9 : 3;
  double* out = oResults._Values.data();
  double wP[20], wDs[20], wDt[20];
  const Point3* points = iPatches._Points.data();
  for (int f = 0; f < iNbFaces; ++f)
    for (int u = 0; u <= kEvalSide; ++u)
      for (int v = 0; v <= kEvalSide; ++v) {
        const double s = u * (1.0 / kEvalSide), t = v * (1.0 / kEvalSide);
        const Far::PatchTable::PatchHandle* handle = iPatches._Map->FindPatch(f, s, t);
        if (!handle) return false;
        const Far::ConstIndexArray cvs = iPatches._Table->GetPatchVertices(*handle);
        if (iDerivatives) {
          iPatches._Table->EvaluateBasis(*handle, s, t, wP, wDs, wDt);
          double p[3] = {0, 0, 0}, ds[3] = {0, 0, 0}, dt[3] = {0, 0, 0};
          for (int k = 0; k < cvs.size(); ++k) {
            const double* x = points[cvs[k]]._X;
            for (int c = 0; c < 3; ++c) {
              p[c] += wP[k] * x[c];
              ds[c] += wDs[k] * x[c];
              dt[c] += wDt[k] * x[c];
            }
          }
          std::memcpy(out, p, sizeof p);
          std::memcpy(out + 3, ds, sizeof ds);
          std::memcpy(out + 6, dt, sizeof dt);
        } else {
          iPatches._Table->EvaluateBasis(*handle, s, t, wP);
          double p[3] = {0, 0, 0};
          for (int k = 0; k < cvs.size(); ++k) {
            const double* x = points[cvs[k]]._X;
            for (int c = 0; c < 3; ++c) p[c] += wP[k] * x[c];
          }
          std::memcpy(out, p, sizeof p);
        }
        out += oResults._Stride;
      }
  return true;
}

// A sum of the results, kept in the measure so that no pass can be left
// out by the optimiser.
void Summarise(const Results& iResults, Measure& ioMeasure) {
  double sum = 0.0;
  for (double value : iResults._Values) sum += value;
  ioMeasure._Check[0] = sum;
}

int EvalMeshSide() { return 100; }

// Both libraries on the same mesh in one process, ready to evaluate.
struct LimitPointWork {
  QorNepMesh* _Mesh = nullptr;
  QorTavMultiEvaluator* _Evaluator = nullptr;
  Topology _Topology;
  std::unique_ptr<Far::TopologyRefiner> _Refiner;
  ReferencePatches _Patches;
  int _NbFaces = 0;
  Results _Ours, _Reference;
  LimitPointWork() = default;
  LimitPointWork(const LimitPointWork&) = delete;
  LimitPointWork& operator=(const LimitPointWork&) = delete;
  // The mesh is left to the end of the process.
  ~LimitPointWork() { delete _Evaluator; }
};

// The mesh of one library or both: our mesh and evaluator, the reference's
// base topology (made from a mesh of ours, released when only the
// reference is wanted), and the tables of results; nothing of either
// library's evaluation is computed yet.
bool Prepare(bool iDerivatives, bool iOurs, bool iReference, LimitPointWork& oWork) {
  oWork._Mesh = QorBench::BuildRippledTorus(EvalMeshSide());
  if (!oWork._Mesh) return false;
  oWork._Topology = TopologyOf(oWork._Mesh);
  oWork._NbFaces = static_cast<int>(oWork._Topology._FaceSizes.size());
  const std::size_t size = static_cast<std::size_t>(oWork._NbFaces) * kPointsPerFace * (iDerivatives ? 9 : 3);
  if (iOurs) {
    oWork._Evaluator = OurEvaluator(iDerivatives);
    if (!oWork._Evaluator) return false;
    oWork._Ours._Values.resize(size);
  } else {
    oWork._Mesh->Release();
    oWork._Mesh = nullptr;
  }
  if (!iReference) return true;
  oWork._Refiner = ReferenceRefiner(oWork._Topology);
  oWork._Reference._Values.resize(size);
  return oWork._Refiner != nullptr;
}

// The largest difference between the two libraries' results: points in
// oDifferences[0], derivatives relative to the larger of their lengths in
// oDifferences[1].
void Agreement(const Results& iOurs, const Results& iReference, double oDifferences[2]) {
  oDifferences[0] = oDifferences[1] = 0.0;
  const std::size_t stride = static_cast<std::size_t>(iOurs._Stride);
  for (std::size_t i = 0; i + stride <= iOurs._Values.size(); i += stride) {
    for (std::size_t c = 0; c < 3; ++c)
      oDifferences[0] = std::max(oDifferences[0], std::fabs(iOurs._Values[i + c] - iReference._Values[i + c]));
    for (std::size_t d = 3; d < stride; d += 3) {
      double length = 0.0, difference = 0.0;
      for (std::size_t c = 0; c < 3; ++c) {
        length = std::max({length, std::fabs(iOurs._Values[i + d + c]), std::fabs(iReference._Values[i + d + c])});
        difference = std::max(difference, std::fabs(iOurs._Values[i + d + c] - iReference._Values[i + d + c]));
      }
      if (length > 0.0) oDifferences[1] = std::max(oDifferences[1], difference / length);
    }
  }
}

// Warm: in one process, after an untimed pass of each (ours computes what
// it keeps of the kernel, the reference builds its patch table), passes of
// the two libraries taking turns, so that the load of the machine falls on
// both alike; the best pass of each.
Pair WarmLimitPoints(bool iDerivatives) {
  Pair pair;
  LimitPointWork work;
  if (!Prepare(iDerivatives, true, true, work) ||
      !BuildReferencePatches(*work._Refiner, work._Topology, work._Patches))
    return pair;
  auto ours = [&] { return OurPass(work._Mesh, work._Evaluator, iDerivatives, work._Ours); };
  auto reference = [&] { return ReferencePass(work._Patches, work._NbFaces, iDerivatives, work._Reference); };
  if (!ours() || !reference()) return pair;
  double best[2] = {1e300, 1e300};
  for (int pass = 0; pass < 2 * kWarmPasses; ++pass) {
    const bool ourTurn = pass % 2 == 0;
    const double start = Now();
    if (!(ourTurn ? ours() : reference())) return pair;
    double& kept = best[ourTurn ? 0 : 1];
    kept = std::min(kept, Now() - start);
  }
  pair._Ours._Seconds = best[0];
  pair._Reference._Seconds = best[1];
  pair._Ours._Points = pair._Reference._Points = static_cast<double>(work._NbFaces) * kPointsPerFace;
  Summarise(work._Ours, pair._Ours);
  Summarise(work._Reference, pair._Reference);
  Agreement(work._Ours, work._Reference, pair._Differences);
  pair._Ours._Ok = pair._Reference._Ok = 1;
  return pair;
}

// Cold: one library in a process of its own (so that the peak memory is
// its own), one pass timed from the base topology in memory, everything the
// evaluation needs computed on the way.
Measure ColdLimitPoints(bool iDerivatives, bool iOurs) {
  Measure measure;
  LimitPointWork work;
  if (!Prepare(iDerivatives, iOurs, !iOurs, work)) return measure;
  ResetPeak();
  measure._BaseBytes = StatusBytes("VmRSS:");
  const double start = Now();
  const bool done = iOurs ? OurPass(work._Mesh, work._Evaluator, iDerivatives, work._Ours)
                          : BuildReferencePatches(*work._Refiner, work._Topology, work._Patches) &&
                                ReferencePass(work._Patches, work._NbFaces, iDerivatives, work._Reference);
  measure._Seconds = Now() - start;
  if (!done) return measure;
  measure._Points = static_cast<double>(work._NbFaces) * kPointsPerFace;
  Summarise(iOurs ? work._Ours : work._Reference, measure);
  measure._Ok = 1;
  return measure;
}

// ---------------------------------------------------------------------------
// Report

// The best of several rounds, the two libraries taking turns so that a
// change of load on the machine falls on both.
template <class Ours, class Reference>
void BestOfRounds(int iRounds, Ours iOurs, Reference iReference, Measure& oOurs, Measure& oReference) {
  for (int round = 0; round < iRounds; ++round) {
    const Measure ours = InChild(iOurs);
    const Measure reference = InChild(iReference);
    if (ours._Ok && (!oOurs._Ok || ours._Seconds < oOurs._Seconds)) oOurs = ours;
    if (reference._Ok && (!oReference._Ok || reference._Seconds < oReference._Seconds)) oReference = reference;
  }
}

double NanosecondsPerPoint(const Measure& iMeasure) {
  return iMeasure._Points > 0 ? 1e9 * iMeasure._Seconds / iMeasure._Points : 0.0;
}

void PrintRow(const char* iName, const Measure& iOurs, const Measure& iReference, bool iMemory) {
  if (!iOurs._Ok || !iReference._Ok) {
    std::printf("%-34s  %s\n", iName, !iOurs._Ok ? "ours failed" : "reference failed");
    return;
  }
  const double ours = NanosecondsPerPoint(iOurs), reference = NanosecondsPerPoint(iReference);
  std::printf("%-34s %11.0f %9.2f %9.2f %7.2fx %8.1f %8.1f", iName, iOurs._Points, ours, reference,
              ours > 0 ? reference / ours : 0.0, 1e-6 * iOurs._Points / iOurs._Seconds,
              1e-6 * iReference._Points / iReference._Seconds);
  if (iMemory)
    std::printf(" %9.1f %9.1f %7.2fx", iOurs._PeakBytes / 1048576.0, iReference._PeakBytes / 1048576.0,
                iOurs._PeakBytes > 0 ? static_cast<double>(iReference._PeakBytes) / iOurs._PeakBytes : 0.0);
  std::printf("\n");
}

}  // namespace

int main() {
  std::printf("Side by side with the reference subdivision library (libosd-dev, double precision)\n");
  std::printf("ratio = reference time / our time (above 1: ours faster); memory = peak resident bytes of the process\n");
  std::printf("during the work, its input in memory included (the memory ratio is the reference's over ours)\n\n");
  std::printf("%-34s %11s %9s %9s %8s %8s %8s %9s %9s %8s\n", "work", "points", "ns/pt", "ref ns/pt", "ratio",
              "Mpt/s", "ref Mpt/s", "peak MiB", "ref MiB", "ratio");

  for (int level = 3; level <= 5; ++level) {
    Measure ours, reference;
    BestOfRounds(level < 5 ? 3 : 2, [level] { return OurRefinement(level); },
                 [level] { return ReferenceRefinement(level); }, ours, reference);
    char name[64];
    std::snprintf(name, sizeof name, "refine 100x100 torus, level %d", level);
    PrintRow(name, ours, reference, true);
    if (ours._Ok && reference._Ok) {
      double difference = 0.0;
      for (int c = 0; c < 3; ++c) difference = std::max(difference, std::fabs(ours._Check[c] - reference._Check[c]));
      if (ours._Points != reference._Points || difference > 1e-6 * ours._Points)
        std::printf("  the two refinements differ: %.0f and %.0f points, sums %.3g apart\n", ours._Points,
                    reference._Points, difference);
    }
  }

  struct Case {
    const char* _Name;
    bool _Derivatives;
  };
  const Case kCases[] = {{"limit points", false}, {"points + first derivatives", true}};
  for (const Case& c : kCases) {
    // Warm: the process whose ratio is the least favourable to ours of
    // three, each timing the two libraries in turn.
    Pair warm;
    for (int round = 0; round < 3; ++round) {
      const Pair pair = InChild([&] { return WarmLimitPoints(c._Derivatives); });
      if (!pair._Ours._Ok) continue;
      const double ratio = pair._Reference._Seconds / pair._Ours._Seconds;
      if (!warm._Ours._Ok || ratio < warm._Reference._Seconds / warm._Ours._Seconds) warm = pair;
    }
    Measure ours, reference;
    BestOfRounds(5, [&] { return ColdLimitPoints(c._Derivatives, true); },
                 [&] { return ColdLimitPoints(c._Derivatives, false); }, ours, reference);
    std::string name = std::string(c._Name) + ", warm";
    PrintRow(name.c_str(), warm._Ours, warm._Reference, false);
    name = std::string(c._Name) + ", cold";
    PrintRow(name.c_str(), ours, reference, true);
    if (warm._Ours._Ok) {
      std::printf("  max |ours - reference|: points %.3g", warm._Differences[0]);
      if (c._Derivatives) std::printf(", first derivatives %.3g (relative)", warm._Differences[1]);
      std::printf("\n");
    }
  }
  return 0;
}
