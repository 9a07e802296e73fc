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
//     weights, sums over the patch's points). Warm: ours with the level
//     points computed, the reference with its patch table built; the best
//     of several passes. Cold: from the base topology in memory, everything
//     the evaluation needs computed on the way (ours: the level points; the
//     reference: adaptive refinement, patch table, local points, patch map).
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

// Runs iWork in a child process and returns what it measured (_Ok 0 when
// the child failed). The child starts from the parent's state: nothing of
// either library has been built there.
template <class Work>
Measure InChild(Work iWork) {
  int pipeEnds[2];
  Measure measure;
  if (pipe(pipeEnds) != 0) return measure;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return measure;
  if (child == 0) {
    close(pipeEnds[0]);
    Measure result = iWork();
    result._PeakBytes = StatusBytes("VmHWM:");
    const ssize_t written = write(pipeEnds[1], &result, sizeof result);
    close(pipeEnds[1]);
    _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
  }
  close(pipeEnds[1]);
  Measure received;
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

// Writes the results to a file for the parent to compare.
bool Save(const Results& iResults, const std::string& iPath) {
  FILE* file = std::fopen(iPath.c_str(), "wb");
  if (!file) return false;
  const std::size_t n = iResults._Values.size();
  const bool ok = std::fwrite(iResults._Values.data(), sizeof(double), n, file) == n;
  return std::fclose(file) == 0 && ok;
}

std::vector<double> Load(const std::string& iPath) {
  std::vector<double> values;
  FILE* file = std::fopen(iPath.c_str(), "rb");
  if (!file) return values;
  double buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, sizeof(double), 4096, file)) > 0) values.insert(values.end(), buffer, buffer + got);
  std::fclose(file);
  return values;
}

int EvalMeshSide() { return 100; }

// Warm: an untimed pass (with what it needs prepared first), then the best
// of kWarmPasses timed passes. Cold: the preparation and one pass, timed
// together. False when a step fails.
template <class Prepare, class Pass>
bool TimePasses(bool iWarm, Prepare iPrepare, Pass iPass, double& oSeconds) {
  oSeconds = 1e300;
  if (!iWarm) {
    const double start = Now();
    if (!iPrepare() || !iPass()) return false;
    oSeconds = Now() - start;
    return true;
  }
  if (!iPrepare() || !iPass()) return false;
  for (int pass = 0; pass < kWarmPasses; ++pass) {
    const double start = Now();
    if (!iPass()) return false;
    oSeconds = std::min(oSeconds, Now() - start);
  }
  return true;
}

Measure OurLimitPoints(bool iDerivatives, bool iWarm, const std::string& iSavePath) {
  Measure measure;
  QorNepMesh* mesh = QorBench::BuildRippledTorus(EvalMeshSide());
  QorTavMultiEvaluator* evaluator = OurEvaluator(iDerivatives);
  if (!mesh || !evaluator) return measure;
  const int nbFaces = mesh->GetFaces()->Size();
  Results results;
  results._Values.resize(static_cast<std::size_t>(nbFaces) * kPointsPerFace * (iDerivatives ? 9 : 3));
  measure._BaseBytes = StatusBytes("VmRSS:");
  // Warm, the untimed pass computes whatever the evaluation keeps of the
  // kernel.
  if (!TimePasses(
          iWarm, [] { return true; }, [&] { return OurPass(mesh, evaluator, iDerivatives, results); },
          measure._Seconds))
    return measure;
  measure._Points = static_cast<double>(nbFaces) * kPointsPerFace;
  Summarise(results, measure);
  measure._Ok = iSavePath.empty() || Save(results, iSavePath);
  delete evaluator;
  return measure;
}

Measure ReferenceLimitPoints(bool iDerivatives, bool iWarm, const std::string& iSavePath) {
  Measure measure;
  QorNepMesh* mesh = QorBench::BuildRippledTorus(EvalMeshSide());
  if (!mesh) return measure;
  const Topology topology = TopologyOf(mesh);
  mesh->Release();
  const int nbFaces = static_cast<int>(topology._FaceSizes.size());
  std::unique_ptr<Far::TopologyRefiner> refiner = ReferenceRefiner(topology);
  if (!refiner) return measure;
  Results results;
  results._Values.resize(static_cast<std::size_t>(nbFaces) * kPointsPerFace * (iDerivatives ? 9 : 3));
  measure._BaseBytes = StatusBytes("VmRSS:");
  ReferencePatches patches;
  if (!TimePasses(
          iWarm, [&] { return BuildReferencePatches(*refiner, topology, patches); },
          [&] { return ReferencePass(patches, nbFaces, iDerivatives, results); }, measure._Seconds))
    return measure;
  measure._Points = static_cast<double>(nbFaces) * kPointsPerFace;
  Summarise(results, measure);
  measure._Ok = iSavePath.empty() || Save(results, iSavePath);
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

// The largest difference between the two libraries' results: points, and
// derivatives relative to the larger of their lengths.
void PrintAgreement(const char* iName, const std::string& iOurs, const std::string& iReference, int iStride) {
  const std::vector<double> ours = Load(iOurs), reference = Load(iReference);
  if (ours.empty() || ours.size() != reference.size()) {
    std::printf("  %-32s results missing\n", iName);
    return;
  }
  double point = 0.0, derivative = 0.0;
  for (std::size_t i = 0; i < ours.size(); i += iStride) {
    for (int c = 0; c < 3; ++c) point = std::max(point, std::fabs(ours[i + c] - reference[i + c]));
    for (int d = 3; d < iStride; d += 3) {
      double length = 0.0, difference = 0.0;
      for (int c = 0; c < 3; ++c) {
        length = std::max({length, std::fabs(ours[i + d + c]), std::fabs(reference[i + d + c])});
        difference = std::max(difference, std::fabs(ours[i + d + c] - reference[i + d + c]));
      }
      if (length > 0.0) derivative = std::max(derivative, difference / length);
    }
  }
  std::printf("  %-32s max |ours - reference|: points %.3g", iName, point);
  if (iStride > 3) std::printf(", derivatives %.3g (relative)", derivative);
  std::printf("\n");
}

}  // namespace

int main() {
  std::printf("Side by side with the reference subdivision library (libosd-dev, double precision)\n");
  std::printf("ratio = reference time / our time (above 1: ours faster); memory = peak resident bytes of the process\n\n");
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

  const std::string directory = "/tmp/side_by_side." + std::to_string(getpid());
  struct Case {
    const char* _Name;
    bool _Derivatives;
    bool _Warm;
  };
  const Case kCases[] = {
      {"limit points, warm", false, true},
      {"limit points, cold", false, false},
      {"points + first derivatives, warm", true, true},
      {"points + first derivatives, cold", true, false},
  };
  for (const Case& c : kCases) {
    const std::string ourPath = directory + ".ours", referencePath = directory + ".reference";
    Measure ours, reference;
    BestOfRounds(5, [&] { return OurLimitPoints(c._Derivatives, c._Warm, ourPath); },
                 [&] { return ReferenceLimitPoints(c._Derivatives, c._Warm, referencePath); }, ours, reference);
    PrintRow(c._Name, ours, reference, !c._Warm);
    if (c._Warm) PrintAgreement(c._Name, ourPath, referencePath, c._Derivatives ? 9 : 3);
    std::remove(ourPath.c_str());
    std::remove(referencePath.c_str());
  }
  return 0;
}
