#include "SoakContext.h"

#include "QorNepZKOIO.h"
#include "QorTavConnexityMeshOperator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

namespace soak {

namespace {

bool IsFinite(const double* iXyz) {
  return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

// Keeps the list of stale cells short: old entries make way for new ones.
template <class T>
void Keep(std::vector<T*>& ioStale, T* iCell) {
  if (ioStale.size() >= 16) ioStale.erase(ioStale.begin());
  ioStale.push_back(iCell);
}

}  // namespace

std::string MeshText(const QorNepMesh* iMesh) {
  std::string text;
  const QorNepDiag diag = QorNepZKOIO::StreamText(iMesh, text);
  if (diag != QorNepDiag::Success) return std::string("<no text: ") + ToString(diag) + ">";
  return text;
}

namespace {

// The text without its highest-tag line: tags are never given twice, so a
// run that made cells and took them out again raises the highest tag
// without changing the mesh.
std::string WithoutMaxTag(const std::string& iText) {
  const std::size_t start = iText.find("\nmaxtag ");
  if (start == std::string::npos) return iText;
  const std::size_t end = iText.find('\n', start + 1);
  return iText.substr(0, start) + (end == std::string::npos ? "" : iText.substr(end));
}

}  // namespace

Context::Context(std::uint64_t iSeed, bool iVerbose)
    : _Seed(iSeed), _Verbose(iVerbose), _FollowCells(false), _Rng(iSeed), _Foreign(qortest::MakeCube()) {
  // A host either follows cells (and gets journal items on new cells) or
  // not; a run keeps its choice.
  _FollowCells = _Rng.Chance(0.3);
}

Context::~Context() {
  if (_Editor) _Editor->Release();
  if (_Mesh) _Mesh->Release();
}

QorTavMeshTopoModifOperator* Context::NewEditor(QorNepMesh* iMesh) const {
  if (_FollowCells) return new qortest::FollowingEditor(iMesh);
  return QorTavCreateMeshTopoModifOperator(iMesh);
}

void Context::ReplaceMesh(QorNepMesh* iMesh) {
  if (_Editor) _Editor->Release();
  if (_Mesh) _Mesh->Release();
  _Mesh = iMesh;
  _Editor = NewEditor(iMesh);
  // Cells of the old mesh died with it.
  _StaleFaces.clear();
  _StaleEdges.clear();
  _StaleVertices.clear();
  _FacesBefore.clear();
  _EdgesBefore.clear();
  _VerticesBefore.clear();
}

std::vector<QorNepFace*> Context::Faces() const { return qortest::Faces(_Mesh); }
std::vector<QorNepEdge*> Context::Edges() const { return qortest::Edges(_Mesh); }
std::vector<QorNepVertex*> Context::Vertices() const { return qortest::Vertices(_Mesh); }

double Context::MeanEdgeLength() const {
  double sum = 0.0;
  int count = 0;
  for (QorNepEdge* edge : Edges()) {
    const double* a = edge->GetStartVertex()->GetCoordinates();
    const double* b = edge->GetEndVertex()->GetCoordinates();
    const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                               (a[2] - b[2]) * (a[2] - b[2]));
    if (std::isfinite(d)) {
      sum += d;
      ++count;
    }
  }
  return count ? sum / count : 1.0;
}

double Context::Size() const {
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (QorNepVertex* v : Vertices()) {
    const double* c = v->GetCoordinates();
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], c[k]);
      high[k] = std::max(high[k], c[k]);
    }
  }
  if (low[0] > high[0]) return 1.0;
  return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                   (high[2] - low[2]) * (high[2] - low[2]));
}

void Context::Centre(double oCentre[3]) const {
  oCentre[0] = oCentre[1] = oCentre[2] = 0.0;
  const std::vector<QorNepVertex*> vertices = Vertices();
  for (QorNepVertex* v : vertices)
    for (int k = 0; k < 3; ++k) oCentre[k] += v->GetCoordinates()[k];
  if (!vertices.empty())
    for (int k = 0; k < 3; ++k) oCentre[k] /= static_cast<double>(vertices.size());
}

double Context::Slack(double iRelative) const {
  double farthest = 0.0;
  for (QorNepVertex* v : Vertices())
    for (int k = 0; k < 3; ++k) farthest = std::max(farthest, std::fabs(v->GetCoordinates()[k]));
  return iRelative * (1.0 + Size()) + 1e-12 * farthest;
}

QorNepFace* Context::StaleFace() { return _StaleFaces.empty() ? nullptr : _Rng.Pick(_StaleFaces); }
QorNepEdge* Context::StaleEdge() { return _StaleEdges.empty() ? nullptr : _Rng.Pick(_StaleEdges); }
QorNepVertex* Context::StaleVertex() { return _StaleVertices.empty() ? nullptr : _Rng.Pick(_StaleVertices); }

std::string Context::Where(const std::string& iWhat) const {
  std::ostringstream message;
  message << "seed " << _Seed << " step " << _Step << " action " << _Action << " [" << _Note << "]: " << iWhat
          << "  (replay: QORTAV_SOAK_SEED=" << _Seed << " QORTAV_SOAK_STEPS=" << (_Step + 1) << ")";
  return message.str();
}

void Context::Finding(const std::string& iWhat) {
  _Findings.push_back(Where(iWhat));
  DumpBefore();
}

void Context::DumpBefore() const {
  if (const char* dir = std::getenv("QORTAV_SOAK_DUMP")) {
    const std::string name = std::string(dir) + "/seed-" + std::to_string(_Seed) + "-step-" + std::to_string(_Step) + ".zko";
    if (FILE* file = std::fopen(name.c_str(), "w")) {
      std::fwrite(_TextBefore.data(), 1, _TextBefore.size(), file);
      std::fclose(file);
    }
  }
}

void Context::Breach(const std::string& iWhat) {
  _Breaches.push_back(Where(iWhat));
  // The mesh as it was before the step, for writing the case down.
  DumpBefore();
}

QorNepDiag Context::CheckFromScratch(const QorNepMesh* iMesh, bool iTolerateNulls) {
  QorNepMesh* copy = QorNepCreateMesh(iMesh, 0);
  if (!copy) return QorNepDiag::NullObject;
  QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(copy);
  const QorNepDiag diag = editor ? editor->CheckCurrentMesh(iTolerateNulls ? 1 : 0) : QorNepDiag::NullObject;
  if (editor) editor->Release();
  copy->Release();
  return diag;
}

std::string Context::CheckSound(bool iTolerateNulls, const Outcome& iOutcome) {
  if (!_Mesh) return "no mesh";
  auto tolerated = [&](QorNepDiag iDiag) {
    for (QorNepDiag d : iOutcome._Tolerated)
      if (d == iDiag) return true;
    return false;
  };
  _Disconnected = false;
  QorNepDiag diag = _Mesh->Verification();
  if (diag == QorNepDiag::NotConnected && iOutcome._MayDisconnect)
    _Disconnected = true;
  else if (diag != QorNepDiag::Success)
    return std::string("Verification answers ") + ToString(diag);
  for (QorNepVertex* v : Vertices())
    if (!IsFinite(v->GetCoordinates())) return "a vertex is not finite";
  // Every live cell is found again by its tag.
  for (QorNepVertex* v : Vertices())
    if (_Mesh->GetVertexFromTag(v->GetTag()) != v)
      return "vertex " + std::to_string(v->GetTag()) + " is not found by its tag";
  for (QorNepFace* f : Faces())
    if (_Mesh->GetFaceFromTag(f->GetTag()) != f) return "face " + std::to_string(f->GetTag()) + " is not found by its tag";
  diag = _Editor->CheckCurrentMesh(iTolerateNulls ? 1 : 0);
  if (diag == QorNepDiag::NotConnected && _Disconnected) {
    // Checked again on the piece the host keeps.
  } else if (tolerated(diag)) {
    if (diag == QorNepDiag::InternalValenceTwo)
      _NeedsValenceRepair = true;
    else
      _NeedsFreshMesh = true;
    Note(std::string(" (leaves ") + ToString(diag) + ")");
  } else if (diag != QorNepDiag::Success) {
    return std::string("CheckCurrentMesh answers ") + ToString(diag);
  } else {
    const QorNepDiag scratch = CheckFromScratch(_Mesh, true);
    if (scratch != QorNepDiag::Success)
      return std::string("the check of the mesh-editing object passed, a whole check answers ") + ToString(scratch);
  }

  // Saved and read back, the mesh writes the same text.
  std::string text;
  diag = QorNepZKOIO::StreamText(_Mesh, text);
  if (diag != QorNepDiag::Success) return std::string("ZKO write answers ") + ToString(diag);
  QorNepMesh* read = nullptr;
  int line = 0;
  diag = QorNepZKOIO::UnStreamText(text.data(), text.size(), read, &line);
  if (diag != QorNepDiag::Success)
    return std::string("ZKO read of the written text answers ") + ToString(diag) + " at line " +
           std::to_string(line);
  const std::string again = MeshText(read);
  const QorNepDiag readCheck = read->Verification();
  read->Release();
  if (again != text) return "the mesh read back from its ZKO text writes another text";
  if (readCheck != QorNepDiag::Success && !_Disconnected)
    return std::string("the mesh read back answers ") + ToString(readCheck);
  return "";
}

QorNepDiag Context::CheckInPlace() {
  QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(_Mesh);
  const QorNepDiag diag = editor ? editor->CheckCurrentMesh(0) : QorNepDiag::NullObject;
  if (editor) editor->Release();
  return diag;
}

void Context::KeepLargestPiece(const Outcome& iOutcome) {
  std::unique_ptr<QorTavConnexityMeshOperator> query(QorTavCreateConnexityMeshOperator(_Mesh, nullptr));
  QorListPtrQorNepMesh pieces;
  if (!query || query->Run() != QorNepDiag::Success || query->GetConnexMeshes(pieces) != QorNepDiag::Success) {
    Breach("the components of a mesh in several pieces cannot be had");
    return;
  }
  QorNepMesh* largest = nullptr;
  for (int k = 1; k <= pieces.Size(); ++k) {
    QorNepMesh* piece = pieces[k];
    if (!piece) continue;
    if (!largest || piece->GetNbFaces() > largest->GetNbFaces()) {
      if (largest) largest->Release();
      largest = piece;
    } else {
      piece->Release();
    }
  }
  if (!largest) {
    Breach("a mesh in several pieces gives no component mesh");
    return;
  }
  if (largest == _Mesh) {
    largest->Release();
    Breach("a mesh in several pieces is its own only component");
    return;
  }
  Note(" (" + std::to_string(pieces.Size()) + " pieces, the largest kept)");
  ReplaceMesh(largest);
  // The piece carries what the operator may leave, but stays in one piece.
  Outcome piece = iOutcome;
  piece._MayDisconnect = false;
  const std::string verdict = CheckSound(false, piece);
  if (!verdict.empty()) Breach("the largest piece: " + verdict);
}

void Context::Remember() {
  if (!_Mesh) {
    _Before.reset();
    _FacesBefore.clear();
    _EdgesBefore.clear();
    _VerticesBefore.clear();
    _TextBefore.clear();
    return;
  }
  _Before.reset(QorNepCreateMesh(_Mesh, 0));
  _FacesBefore = Faces();
  _EdgesBefore = Edges();
  _VerticesBefore = Vertices();
  _TextBefore = MeshText(_Mesh);
  _HadNulls = _Mesh->GetFaces()->Size() != _Mesh->GetNbFaces() || _Mesh->GetEdges()->Size() != _Mesh->GetNbEdges() ||
              _Mesh->GetVertices()->Size() != _Mesh->GetNbVertices();
}

void Context::Begin(const char* iAction, int iStep) {
  _NeedsValenceRepair = false;
  _NeedsFreshMesh = false;
  _Action = iAction;
  _Step = iStep;
  _Note.clear();
  if (_Verbose) std::fprintf(stderr, "soak seed %llu step %d %s\n", static_cast<unsigned long long>(_Seed), iStep,
                             iAction);
  if (!_Verbose) {
    _Traces.reset();
    _Traces.reset(new qortest::TraceCapture);
  }
  Remember();
}

void Context::End(const Outcome& iOutcome) {
  Tally& tally = _Tallies[_Action];
  if (_Verbose)
    std::fprintf(stderr, "   -> %s %s (mesh check before %s)\n", ToString(iOutcome._Diag), _Note.c_str(),
                 _Before ? ToString(CheckFromScratch(_Before.get(), true)) : "-");
  if (iOutcome._Skipped) {
    ++tally._Skipped;
  } else {
    ++tally._Runs;
    ++tally._ByDiag[static_cast<int>(iOutcome._Diag)];
  }

  // Cells that died during the step stay allocated with the mesh: later
  // steps hand them to operators as removed cells.
  auto collectStale = [this]() {
    for (QorNepFace* f : _FacesBefore)
      if (!f->GetMesh()) Keep(_StaleFaces, f);
    for (QorNepEdge* e : _EdgesBefore)
      if (!e->GetMesh()) Keep(_StaleEdges, e);
    for (QorNepVertex* v : _VerticesBefore)
      if (!v->GetMesh()) Keep(_StaleVertices, v);
  };

  if (iOutcome._NewMesh) {
    if (iOutcome._Diag == QorNepDiag::Success) {
      ++tally._Successes;
      const std::string verdict = CheckSound(false, iOutcome);
      if (!verdict.empty()) Breach("the new mesh: " + verdict);
    } else {
      ++tally._Refusals;
    }
    return;
  }

  // The text tells coordinates bit for bit, tags, weights, sharpness and
  // details; the lists tell that the cells are the same objects in the same
  // order.
  if (!_Mesh) return;
  const bool sameCells = Faces() == _FacesBefore && Edges() == _EdgesBefore && Vertices() == _VerticesBefore;
  const bool same = WithoutMaxTag(MeshText(_Mesh)) == WithoutMaxTag(_TextBefore) && sameCells;

  if (iOutcome._Skipped) {
    if (!same) Breach("an action that chose to do nothing changed the mesh");
    return;
  }
  if (iOutcome._ReadOnly) {
    if (iOutcome._Diag == QorNepDiag::Success)
      ++tally._Successes;
    else
      ++tally._Refusals;
    if (!same) Breach(std::string("a query or a skipped action changed the mesh (answer ") + ToString(iOutcome._Diag) + ")");
    return;
  }

  if (iOutcome._Diag == QorNepDiag::Success) {
    ++tally._Successes;
    collectStale();
    // What a service leaves for the next update (null entries, cells no
    // face uses) the host updates away before going on.
    if (!iOutcome._Compacted || _HadNulls) _Editor->UpdateCurrentMesh();
    const std::string verdict = CheckSound(false, iOutcome);
    if (!verdict.empty()) Breach("after a success: " + verdict);
    else if (_Disconnected) KeepLargestPiece(iOutcome);
    return;
  }

  // The run protocol checks the mesh after the operator's own work: a code
  // that the whole check of the edited mesh gives too came from there, after
  // the edit, and is no refusal.
  if (iOutcome._RefusedBeforeEdit && !same && CheckInPlace() != iOutcome._Diag) {
    ++tally._Refusals;
    const QorNepDiag verification = _Mesh->Verification();
    if (verification != QorNepDiag::Success && verification != QorNepDiag::NotConnected) {
      Breach(std::string("refused with ") + ToString(iOutcome._Diag) +
             " but the mesh changed, and its Verification answers " + ToString(verification));
      return;
    }
    Finding(std::string("refused with ") + ToString(iOutcome._Diag) + " but the mesh changed (still sound)");
    if (const char* dir = std::getenv("QORTAV_SOAK_DUMP")) {
      // Both states, to tell what changed.
      const std::string name = std::string(dir) + "/seed-" + std::to_string(_Seed) + "-step-" + std::to_string(_Step);
      if (FILE* file = std::fopen((name + "-after.zko").c_str(), "w")) {
        const std::string after = MeshText(_Mesh);
        std::fwrite(after.data(), 1, after.size(), file);
        std::fclose(file);
      }
    }
    ReplaceMesh(_Before.release());
    return;
  }
  if (iOutcome._RefusedBeforeEdit && same) {
    ++tally._Refusals;
    return;
  }

  ++tally._Failures;
  if (same) return;
  // A failed run is not rolled back, but what it leaves is a mesh whose
  // incidences hold.
  // (Positions that are not finite are what the run protocol's check stops;
  // the kernel's Verification counts them as broken too.)
  bool finite = true;
  for (QorNepVertex* v : Vertices()) finite = finite && IsFinite(v->GetCoordinates());
  const QorNepDiag verification = _Mesh->Verification();
  if (finite && verification != QorNepDiag::Success && verification != QorNepDiag::NotConnected)
    Breach(std::string("failed with ") + ToString(iOutcome._Diag) + " leaving a mesh whose Verification answers " +
           ToString(verification));
  // The host undoes the failed edit.
  ReplaceMesh(_Before.release());
}

}  // namespace soak
