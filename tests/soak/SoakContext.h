#ifndef SOAKCONTEXT_H
#define SOAKCONTEXT_H

// The state of one random-edit run: the generator, the mesh the host is
// editing with its mesh-editing object, a second mesh whose cells serve as
// "cells of another mesh", cells removed from the current mesh (still
// allocated: the kernel frees dead cells only with their mesh), and the
// tallies of every operator.
//
// One run is a function of its seed alone: every choice is drawn from the
// generator and cells are always picked from the mesh's own lists, never from
// a container ordered by address.

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QorNepCell;

namespace soak {

// splitmix64: small, fast and the same on every platform, unlike the
// standard distributions.
class Rng {
public:
  explicit Rng(std::uint64_t iSeed) : _State(iSeed) {}
  std::uint64_t Next() {
    std::uint64_t z = (_State += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [iLow, iHigh] (iHigh >= iLow).
  int Int(int iLow, int iHigh) {
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(iHigh) - iLow) + 1;
    return static_cast<int>(iLow + static_cast<std::int64_t>(Next() % span));
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Real(double iLow, double iHigh) { return iLow + (iHigh - iLow) * Unit(); }
  bool Chance(double iProbability) { return Unit() < iProbability; }
  template <class T>
  T& Pick(std::vector<T>& iItems) {
    return iItems[static_cast<std::size_t>(Int(0, static_cast<int>(iItems.size()) - 1))];
  }

private:
  std::uint64_t _State;
};

// How a run of an operator ended, as the action reports it.
struct Outcome {
  QorNepDiag _Diag = QorNepDiag::Success;
  // The operator's documentation promises that this failure came before
  // any change: the mesh must be exactly as it was.
  bool _RefusedBeforeEdit = false;
  // The action only reads the mesh (queries, evaluation, display): the
  // mesh must be as it was whatever the answer.
  bool _ReadOnly = false;
  // The action replaced the current mesh by a new one (creation, file read,
  // refined mesh): the checks apply to the new mesh.
  bool _NewMesh = false;
  // The action did nothing worth counting (no suitable selection).
  bool _Skipped = false;
  // The run protocol (or the service) already left the mesh without the
  // null entries of removed cells; otherwise the check tolerates them.
  bool _Compacted = true;
  // Answers of the mesh check that the operator may leave after a success:
  // a service free to leave, say, inner vertices of valence two, which a
  // host then repairs.
  std::vector<QorNepDiag> _Tolerated;
  // A success may leave the mesh in several pieces (a cut, a split): the
  // host then goes on with the largest.
  bool _MayDisconnect = false;
};

// Tallies of one operator.
struct Tally {
  long _Runs = 0;
  long _Successes = 0;
  long _Refusals = 0;  // failures promised before any edit
  long _Failures = 0;  // other failures (the host undoes them)
  long _Skipped = 0;
  std::map<int, long> _ByDiag;
};

class Context {
public:
  Context(std::uint64_t iSeed, bool iVerbose);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Rng& R() { return _Rng; }
  QorNepMesh* Mesh() const { return _Mesh; }
  QorTavMeshTopoModifOperator* Editor() const { return _Editor; }
  // Cells of a small mesh that is never edited.
  QorNepMesh* Foreign() const { return _Foreign.get(); }
  std::uint64_t Seed() const { return _Seed; }
  int Step() const { return _Step; }
  bool Verbose() const { return _Verbose; }

  // Makes iMesh (one reference, taken over) the current mesh, with a new
  // mesh-editing object; the old mesh and what was known of it go.
  void ReplaceMesh(QorNepMesh* iMesh);
  // A new mesh-editing object on the current mesh, following cells or not
  // as this run decided at its start.
  QorTavMeshTopoModifOperator* NewEditor(QorNepMesh* iMesh) const;

  // Live cells of the current mesh in list order.
  std::vector<QorNepFace*> Faces() const;
  std::vector<QorNepEdge*> Edges() const;
  std::vector<QorNepVertex*> Vertices() const;
  double MeanEdgeLength() const;
  // The diagonal of the box around the mesh's vertices.
  double Size() const;
  void Centre(double oCentre[3]) const;
  // How far two computations of one point of the mesh may differ by
  // rounding alone: relative to the mesh's size and to how far from the
  // origin it lies (a small mesh far away rounds at its distance).
  double Slack(double iRelative) const;

  // Cells of the current mesh that were alive at the start of a step and
  // died during it; handed out as "removed cells" later.
  QorNepFace* StaleFace();
  QorNepEdge* StaleEdge();
  QorNepVertex* StaleVertex();

  // A breach of what the library promises: recorded with the seed, the step
  // and the action so that the run can be replayed; the run then stops.
  void Breach(const std::string& iWhat);
  // A promise of an operator's documentation not kept although the mesh
  // stays sound (a refusal that changed the mesh): recorded with the seed
  // and the step, the run goes on after the host's undo.
  void Finding(const std::string& iWhat);
  const std::vector<std::string>& Findings() const { return _Findings; }
  bool HasBreach() const { return !_Breaches.empty(); }
  const std::vector<std::string>& Breaches() const { return _Breaches; }

  // One step: the action runs between Begin and End; End checks the mesh
  // against the outcome and undoes a failed edit as a host would.
  void Begin(const char* iAction, int iStep);
  void End(const Outcome& iOutcome);
  // What the action chose, for the replay trace and the breach message.
  void Note(const std::string& iText) { _Note += iText; }

  std::map<std::string, Tally>& Tallies() { return _Tallies; }

  // The whole check of a copy of the mesh by a new mesh-editing object:
  // nothing of an earlier check is reused.
  static QorNepDiag CheckFromScratch(const QorNepMesh* iMesh, bool iTolerateNulls);
  // Verification, the check of the mesh-editing object, the whole check of a
  // copy, finite coordinates and a ZKO write and read that gives back the
  // same text. "" when all hold.
  std::string CheckSound(bool iTolerateNulls, const Outcome& iOutcome);

  // What the last step left for the host to do before going on: repair
  // inner vertices of valence two, or start on a new mesh.
  bool NeedsValenceRepair() const { return _NeedsValenceRepair; }
  bool NeedsFreshMesh() const { return _NeedsFreshMesh; }

private:
  void Remember();
  // With QORTAV_SOAK_DUMP naming a directory, the mesh as it was before the
  // step goes there as a ZKO file (seed-S-step-K.zko), for writing the case
  // down as a test.
  void DumpBefore() const;
  // The seed, the step, the action and its choices, then iWhat and how to
  // replay the step.
  std::string Where(const std::string& iWhat) const;
  // The piece of the mesh with the most faces becomes the current mesh.
  void KeepLargestPiece(const Outcome& iOutcome);
  // The check of a new mesh-editing object on the mesh itself, null entries
  // not tolerated: what the run protocol's check answers now.
  QorNepDiag CheckInPlace();

  std::uint64_t _Seed;
  bool _Verbose;
  bool _FollowCells;
  Rng _Rng;
  QorNepMesh* _Mesh = nullptr;
  QorTavMeshTopoModifOperator* _Editor = nullptr;
  qortest::MeshPtr _Foreign;
  int _Step = 0;
  const char* _Action = "";
  std::string _Note;
  // The mesh as it was before the step: a snapshot to compare with and a
  // copy to go back to.
  qortest::MeshPtr _Before;
  std::vector<QorNepFace*> _FacesBefore;
  std::vector<QorNepEdge*> _EdgesBefore;
  std::vector<QorNepVertex*> _VerticesBefore;
  std::string _TextBefore;
  std::vector<QorNepFace*> _StaleFaces;
  std::vector<QorNepEdge*> _StaleEdges;
  std::vector<QorNepVertex*> _StaleVertices;
  std::vector<std::string> _Breaches;
  std::vector<std::string> _Findings;
  bool _NeedsValenceRepair = false;
  bool _NeedsFreshMesh = false;
  bool _Disconnected = false;
  bool _HadNulls = false;
  std::map<std::string, Tally> _Tallies;
  // The library's traces of the current step (kept out of the log unless
  // verbose).
  std::unique_ptr<qortest::TraceCapture> _Traces;
};

// The text that compares two states of a mesh: its ZKO text (every live
// cell in list order with tags, coordinates bit for bit, weights,
// sharpness, details and cuts), or a description of why it has none.
std::string MeshText(const QorNepMesh* iMesh);

}  // namespace soak

#endif
