#include "QorTavSubdivisionMeshOperator.h"

#include "QorNepEdge.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorTavErrorReport.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavNoThrow.h"
#include "QorWekOutput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

namespace {

// The path written by the null-pointer trace of the constructor. A fixed
// path relative to the source tree, so that the text is the same on every
// build machine and tells nothing about where the library was built.
const char* const kSourcePath = "QorTavOperators/src/framework/QorTavSubdivisionMeshOperator.cpp";

const short kDefaultVersionningLevel = 32767;

void TraceKernelError(const char* iPlace, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iPlace << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
}

}  // namespace

QorTavSubdivisionMeshOperator::QorTavSubdivisionMeshOperator(QorNepMesh* iMesh,
                                                             QorTavMeshTopoModifOperator* iTopoModifOperator)
    : _VersionningLevel(kDefaultVersionningLevel),
      _CurrentMesh(iMesh),
      _DebugFactory(nullptr),
      _Diag(QorNepDiag::Success),
      _HasAlreadyRun(0),
      _IsMultiRun(0),
      _TopoModifOperator(iTopoModifOperator),
      _IsMinimisation(0) {
  if (_CurrentMesh) _CurrentMesh->AddRef();
  if (_TopoModifOperator) {
    _TopoModifOperator->AddRef();
  } else {
    QorWekOutput::GetOut() << "@@@@@@@ Pointeur nul, File: " << kSourcePath << ", Line = " << 90 << "\n";
    _Diag = QorNepDiag::NullTopoModifOperator;
  }
}

QorTavSubdivisionMeshOperator::QorTavSubdivisionMeshOperator(QorNepMesh* iMesh)
    : _VersionningLevel(kDefaultVersionningLevel),
      _CurrentMesh(iMesh),
      _DebugFactory(nullptr),
      _Diag(QorNepDiag::Success),
      _HasAlreadyRun(0),
      _IsMultiRun(0),
      _TopoModifOperator(nullptr),
      _IsMinimisation(0) {
  QorWekOutput::GetOut() << "________________ QorTavSubdivisionMeshOperator::QorTavSubdivisionMeshOperator"
                            "(QorNepMesh* iMesh): DEPRECATED DO NOT USE ________________\n";
  if (_CurrentMesh) _CurrentMesh->AddRef();
}

QorTavSubdivisionMeshOperator::QorTavSubdivisionMeshOperator(const QorTavSubdivisionMeshOperator& iOther)
    : _VersionningLevel(iOther._VersionningLevel),
      _CurrentMesh(iOther._CurrentMesh),
      _DebugFactory(iOther._DebugFactory),
      _Diag(iOther._Diag),
      _HasAlreadyRun(iOther._HasAlreadyRun),
      _IsMultiRun(iOther._IsMultiRun),
      _TopoModifOperator(iOther._TopoModifOperator),
      _OldFacesForMinimise(iOther._OldFacesForMinimise),
      _NewFacesForMinimise(iOther._NewFacesForMinimise),
      _FaceTamponForMinimise(iOther._FaceTamponForMinimise),
      _IsMinimisation(iOther._IsMinimisation) {
  if (_CurrentMesh) _CurrentMesh->AddRef();
  if (_TopoModifOperator) _TopoModifOperator->AddRef();
}

QorTavSubdivisionMeshOperator& QorTavSubdivisionMeshOperator::operator=(const QorTavSubdivisionMeshOperator& iOther) {
  // The new references are taken before the old ones are dropped: when both
  // sides hold the same object (self-assignment included), a release first
  // could destroy it while it is still to be held.
  if (iOther._CurrentMesh) iOther._CurrentMesh->AddRef();
  if (iOther._TopoModifOperator) iOther._TopoModifOperator->AddRef();
  if (_CurrentMesh) _CurrentMesh->Release();
  if (_TopoModifOperator) _TopoModifOperator->Release();
  _CurrentMesh = iOther._CurrentMesh;
  _TopoModifOperator = iOther._TopoModifOperator;
  if (this != &iOther) {
    _VersionningLevel = iOther._VersionningLevel;
    _DebugFactory = iOther._DebugFactory;
    _Diag = iOther._Diag;
    _HasAlreadyRun = iOther._HasAlreadyRun;
    _IsMultiRun = iOther._IsMultiRun;
    _OldFacesForMinimise = iOther._OldFacesForMinimise;
    _NewFacesForMinimise = iOther._NewFacesForMinimise;
    _FaceTamponForMinimise = iOther._FaceTamponForMinimise;
    _IsMinimisation = iOther._IsMinimisation;
  }
  return *this;
}

QorTavSubdivisionMeshOperator::~QorTavSubdivisionMeshOperator() {
  if (_CurrentMesh) _CurrentMesh->Release();
  _CurrentMesh = nullptr;
  if (_TopoModifOperator) _TopoModifOperator->Release();
  _TopoModifOperator = nullptr;
  _DebugFactory = nullptr;
  _OldFacesForMinimise.RemoveAll(QorCollec::FreeMemory);
  _NewFacesForMinimise.RemoveAll(QorCollec::FreeMemory);
  _FaceTamponForMinimise.RemoveAll(QorCollec::FreeMemory);
}

QorNepDiag QorTavSubdivisionMeshOperator::Run() {
  if (_HasAlreadyRun && !_IsMultiRun) return SetDiag(QorNepDiag::AlreadyRun);
  _HasAlreadyRun = 1;
  // A failure recorded before the run (constructor, setter) stands, unless
  // the operator is meant to be run again.
  if (_Diag != QorNepDiag::Success && !_IsMultiRun) return _Diag;
  if (!_TopoModifOperator) return SetDiag(QorNepDiag::OperatorMissing);

  if (SetDiag(QorTavNoThrow([this] { return RunOperator(); })) != QorNepDiag::Success) {
    TraceKernelError("QorTavSubdivisionMeshOperator::Run", _Diag, 171);
    return _Diag;
  }
  if (SetDiag(_TopoModifOperator->CheckCurrentMesh(0)) != QorNepDiag::Success)
    TraceKernelError("QorTavMeshTopoModifOperator::CheckCurrentMesh", _Diag, 175);
  return _Diag;
}

QorNepMesh* QorTavSubdivisionMeshOperator::GetResultMesh() {
  if (_Diag != QorNepDiag::Success || !_CurrentMesh) return nullptr;
  _CurrentMesh->AddRef();
  return _CurrentMesh;
}

QorRawCollint& QorTavSubdivisionMeshOperator::GetListFaceTamponForMinimise() {
  _FaceTamponForMinimise.RemoveDuplicates();
  return _FaceTamponForMinimise;
}

QorNepDiag QorTavSubdivisionMeshOperator::UpdateCurrentMesh() {
  if (!_TopoModifOperator) return QorNepDiag::NullObject;
  return _TopoModifOperator->UpdateCurrentMesh();
}

// ---------------------------------------------------------------------------
// Mesh-editing forwards. Without a mesh-editing object the output cell is
// nulled, so that a caller never reads a stale pointer as a new cell.

QorNepDiag QorTavSubdivisionMeshOperator::CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) {
  if (!_TopoModifOperator) {
    oFace = nullptr;
    return QorNepDiag::NullObject;
  }
  return _TopoModifOperator->CreateFace(iLoop, oFace);
}

QorNepDiag QorTavSubdivisionMeshOperator::AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces) {
  if (!_TopoModifOperator) return QorNepDiag::NullObject;
  return _TopoModifOperator->AddFaces(iFaces, oNewFaces, nullptr, nullptr, nullptr, nullptr);
}

QorNepDiag QorTavSubdivisionMeshOperator::RemoveFace(QorNepFace* iFace) {
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  return _TopoModifOperator->RemoveFace(iFace);
}

QorNepDiag QorTavSubdivisionMeshOperator::CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) {
  if (!_TopoModifOperator) {
    oEdge = nullptr;
    return QorNepDiag::NullObject;
  }
  return _TopoModifOperator->CreateEdge(iStart, iEnd, oEdge);
}

QorNepDiag QorTavSubdivisionMeshOperator::RemoveEdge(QorNepEdge* iEdge) {
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  return _TopoModifOperator->RemoveEdge(iEdge, nullptr);
}

QorNepDiag QorTavSubdivisionMeshOperator::CreateVertex(double iX, double iY, double iZ, QorNepVertex*& oVertex) {
  if (!_TopoModifOperator) {
    oVertex = nullptr;
    return QorNepDiag::NullObject;
  }
  return _TopoModifOperator->CreateVertex(iX, iY, iZ, oVertex);
}

QorNepDiag QorTavSubdivisionMeshOperator::CreateVertex(const double* iXyz, QorNepVertex*& oVertex) {
  if (!_TopoModifOperator) {
    oVertex = nullptr;
    return QorNepDiag::NullObject;
  }
  return _TopoModifOperator->CreateVertex(iXyz, oVertex);
}

QorNepDiag QorTavSubdivisionMeshOperator::RemoveVertex(QorNepVertex* iVertex) {
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  return _TopoModifOperator->RemoveVertex(iVertex, nullptr);
}

// ---------------------------------------------------------------------------
// MultiFacesCreation
//
// The order is that of repeated passes over the loops in index order, where a
// pass creates every loop that, when the pass reaches it, has an edge with a
// face already; a pass that creates nothing creates the lowest remaining loop
// unconditionally and the passes start again. Rescanning every loop at every
// pass would cost the number of passes times the size of the loops, so the
// passes are replayed from events instead: a loop becomes ready once one of
// its edges has a face, which only the creation of a loop through that edge
// can bring about. A loop made ready ahead of the pass position is created in
// the same pass, one behind it waits for the next pass; each of the two sets
// is a min-heap of loop indices. Every loop is queued and created at most
// once, so the cost is linear in the loops' edges (times a log for the heaps).

namespace {

// One occurrence of an edge in a loop; the occurrences of one edge are
// chained from the hash table's entry for that edge.
struct LoopEdgeOccurrence {
  int _Loop;
  LoopEdgeOccurrence* _Next;
};

bool HasFacedEdge(const QorListPtrQorNepEdge& iLoop) {
  for (int i = 1; i <= iLoop.Size(); ++i) {
    const QorNepEdge* edge = iLoop[i];
    if (edge && edge->GetFirstFace()) return true;
  }
  return false;
}

// Min-heap of loop indices over storage given by the caller.
struct IndexHeap {
  int* _Items;
  int _Size;

  void Push(int iIndex) {
    _Items[_Size++] = iIndex;
    std::push_heap(_Items, _Items + _Size, std::greater<int>());
  }
  int Pop() {
    std::pop_heap(_Items, _Items + _Size, std::greater<int>());
    return _Items[--_Size];
  }
};

}  // namespace

QorNepDiag QorTavSubdivisionMeshOperator::MultiFacesCreation(int iNbLoops, QorListPtrQorNepEdge* iLoops,
                                                             QorNepFace** oFaces) {
  if (!iLoops) return SetDiag(QorNepDiag::NullArgument);
  if (iNbLoops < 1) return SetDiag(QorNepDiag::Success);

  int nbOccurrences = 0;
  for (int loop = 0; loop < iNbLoops; ++loop) {
    const QorListPtrQorNepEdge& edges = iLoops[loop];
    for (int i = 1; i <= edges.Size(); ++i)
      if (edges[i]) ++nbOccurrences;
  }

  const std::size_t n = static_cast<std::size_t>(iNbLoops);
  unsigned char* done = new (std::nothrow) unsigned char[n]();
  unsigned char* queued = new (std::nothrow) unsigned char[n]();
  int* heapStorage = new (std::nothrow) int[2 * n];
  LoopEdgeOccurrence* occurrences = new (std::nothrow) LoopEdgeOccurrence[nbOccurrences > 0 ? nbOccurrences : 1];
  QorNepHashTableWithAssoc edgeOccurrences(nbOccurrences);
  auto freeAll = [&]() {
    delete[] done;
    delete[] queued;
    delete[] heapStorage;
    delete[] occurrences;
  };
  if (!done || !queued || !heapStorage || !occurrences) {
    freeAll();
    return SetDiag(QorNepDiag::NullObject);
  }

  int used = 0;
  for (int loop = 0; loop < iNbLoops; ++loop) {
    const QorListPtrQorNepEdge& edges = iLoops[loop];
    for (int i = 1; i <= edges.Size(); ++i) {
      QorNepEdge* edge = edges[i];
      if (!edge) continue;
      void* head = nullptr;
      const int found = edgeOccurrences.GetAssoc(edge, head);
      LoopEdgeOccurrence* occurrence = &occurrences[used++];
      occurrence->_Loop = loop;
      occurrence->_Next = static_cast<LoopEdgeOccurrence*>(head);
      const int stored =
          found ? edgeOccurrences.ModifyAssoc(edge, occurrence) : edgeOccurrences.Insert(edge, occurrence);
      if (stored != 1) {
        freeAll();
        return SetDiag(QorNepDiag::NullObject);
      }
    }
  }

  // thisPass: ready loops after the pass position; nextPass: ready loops
  // behind it.
  IndexHeap thisPass{heapStorage, 0};
  IndexHeap nextPass{heapStorage + n, 0};
  for (int loop = 0; loop < iNbLoops; ++loop) {
    if (HasFacedEdge(iLoops[loop])) {
      queued[loop] = 1;
      thisPass.Push(loop);
    }
  }

  QorNepDiag diag = QorNepDiag::Success;
  int remaining = iNbLoops;
  int lowestOpen = 0;
  int position = -1;
  while (remaining > 0) {
    int loop;
    if (thisPass._Size > 0) {
      loop = thisPass.Pop();
      position = loop;
    } else if (nextPass._Size > 0) {
      std::swap(thisPass, nextPass);
      position = -1;
      continue;
    } else {
      // Nothing attaches: the lowest remaining loop is created anyway, and a
      // new pass starts from the first loop.
      while (done[lowestOpen]) ++lowestOpen;
      loop = lowestOpen;
      position = -1;
    }

    QorNepFace* face = nullptr;
    diag = CreateFace(iLoops[loop], face);
    if (diag != QorNepDiag::Success) break;
    done[loop] = 1;
    --remaining;
    if (oFaces) oFaces[loop] = face;

    const QorListPtrQorNepEdge& edges = iLoops[loop];
    for (int i = 1; i <= edges.Size(); ++i) {
      QorNepEdge* edge = edges[i];
      if (!edge || !edge->GetFirstFace()) continue;
      void* head = nullptr;
      edgeOccurrences.GetAssoc(edge, head);
      for (const LoopEdgeOccurrence* occurrence = static_cast<const LoopEdgeOccurrence*>(head); occurrence;
           occurrence = occurrence->_Next) {
        const int other = occurrence->_Loop;
        if (done[other] || queued[other]) continue;
        queued[other] = 1;
        if (other > position)
          thisPass.Push(other);
        else
          nextPass.Push(other);
      }
    }
  }

  freeAll();
  return SetDiag(diag);
}

// ---------------------------------------------------------------------------

QorNepDiag QorTavSubdivisionMeshOperator::ReturnErrorDiag(const char* iPlace, int iLine, QorNepDiag iDiag,
                                                          unsigned char iStore) const {
  ::ReturnErrorDiag(iPlace, iLine, iDiag);
  if (iStore) _Diag = iDiag;
  return iDiag;
}

double QorTavSubdivisionMeshOperator::SquareDistance(const double* iA, const double* iB) {
  if (!iA || !iB) return 0.0;
  const double dx = iA[0] - iB[0];
  const double dy = iA[1] - iB[1];
  const double dz = iA[2] - iB[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
