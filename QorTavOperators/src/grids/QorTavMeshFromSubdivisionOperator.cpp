// The refined mesh of a whole mesh: every face sampled at one level, every
// cell of its level grid made a quad of a new mesh.
#include "QorTavMeshFromSubdivisionOperator.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavOperatorFactory.h"
#include "grids/QorTavRefinedMeshBuilder.h"
#include "QorWekOutput.h"

#if defined(__GNUC__)
// On compilers that define __GNUC__, the nested client's symbols stay out of the shared library's
// exported set, although the class around it is exported.
#define QORTAVOPERATORS_HIDDEN __attribute__((visibility("hidden")))
#else
#define QORTAVOPERATORS_HIDDEN
#endif

namespace {

const char* const kRunFailure = "@@@ Erreur dans CreateMeshFromSubdivision(), Diag = ";

}  // namespace

// Nested in an exported class, yet no part of the interface.
struct QORTAVOPERATORS_HIDDEN QorTavMeshFromSubdivisionOperatorImpl::Client final
    : public QorTavInternal::RefinedMeshClient {
  // The builder makes its cells through this client, which forwards to the operator's own Create
  // methods and hands their diagnostics back unchanged. It holds a bare reference and lives on the
  // stack of CreateMeshFromSubdivision(), so the operator outlasts it.
  explicit Client(QorTavMeshFromSubdivisionOperatorImpl& iOperator) : _Operator(iOperator) {}

  QorNepDiag NewVertex(const double* iPoint, QorNepVertex*& oVertex) override {
    return _Operator.CreateVertex(iPoint, oVertex);
  }
  QorNepDiag NewEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override {
    return _Operator.CreateEdge(iStart, iEnd, oEdge);
  }
  QorNepDiag NewFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override {
    return _Operator.CreateFace(iLoop, oFace);
  }
  // The whole mesh is refined, so no point is filtered out: the three Keeps answers are true
  // whatever cell or position is asked about.
  bool KeepsVertexPoint(const QorNepVertex*) const override { return true; }
  bool KeepsEdgePoint(const QorNepEdge*, int) const override { return true; }
  bool KeepsFacePoint(const QorNepFace*, int, int, int) const override { return true; }
  // Points need no bookkeeping here, since tags are recorded per quad in QuadMade(). Success lets
  // the build go on.
  QorNepDiag VertexPointMade(QorNepVertex*, QorNepVertex*) override { return QorNepDiag::Success; }
  QorNepDiag EdgePointMade(QorNepVertex*, QorNepEdge*, int) override { return QorNepDiag::Success; }
  QorNepDiag FacePointMade(QorNepVertex*, QorNepFace*, int, int, int) override { return QorNepDiag::Success; }
  QorNepDiag QuadMade(QorNepFace* iInput, QorNepFace* iQuad) override {
    // The flag travels with the two lists, which are the members that GetTagInputFacesList() and
    // GetTagSubFacesList() hand out.
    return QorTavInternal::RecordQuadTags(_Operator._ActivateVerif, _Operator._TagInputFaces, _Operator._TagSubFaces,
                                          *iInput, *iQuad);
  }
  bool CopiesDetails() const override { return true; }

private:
  QorTavMeshFromSubdivisionOperatorImpl& _Operator;
};

// ---------------------------------------------------------------------------

QorTavMeshFromSubdivisionOperatorImpl::QorTavMeshFromSubdivisionOperatorImpl(QorNepMesh* iMesh, int iLevel,
                                                                             QorTavMeshTopoModifOperator* iTopoModif)
    : QorTavMeshFromSubdivisionOperator(nullptr, iTopoModif), _Level(iLevel), _InputMesh(iMesh), _ActivateVerif(0) {
  // The base releases its current mesh when destroyed: the creation's
  // reference is that one.
  QorNepMesh* result = nullptr;
  // The base was given a null mesh because its current mesh is the result, while the input stays
  // apart in _InputMesh. A constructor cannot return a diagnostic, so the outcome is kept in
  // _Diag, which RunOperator() tests before it builds anything.
  SetDiag(QorTavInternal::NewRefinedMesh(iLevel, _TopoModifOperator, result));
  SetCurrentMesh(result);
}

// The copy shares the input mesh by bare pointer and takes no reference on it here, so that mesh
// must stay alive until the last run of either operator. The tag lists are copied as values and
// then evolve apart.
QorTavMeshFromSubdivisionOperatorImpl::QorTavMeshFromSubdivisionOperatorImpl(
    const QorTavMeshFromSubdivisionOperatorImpl& iOther)
    : QorTavMeshFromSubdivisionOperator(iOther),
      _Level(iOther._Level),
      _InputMesh(iOther._InputMesh),
      _ActivateVerif(iOther._ActivateVerif),
      _TagInputFaces(iOther._TagInputFaces),
      _TagSubFaces(iOther._TagSubFaces) {}

QorTavMeshFromSubdivisionOperatorImpl& QorTavMeshFromSubdivisionOperatorImpl::operator=(
    const QorTavMeshFromSubdivisionOperatorImpl& iOther) {
  QorTavMeshFromSubdivisionOperator::operator=(iOther);
  // The base part above is assigned in both cases; the test guards just the members of this class.
  if (this != &iOther) {
    _Level = iOther._Level;
    _InputMesh = iOther._InputMesh;
    _ActivateVerif = iOther._ActivateVerif;
    _TagInputFaces = iOther._TagInputFaces;
    _TagSubFaces = iOther._TagSubFaces;
  }
  return *this;
}

// The input mesh is forgotten, not released, because this class took no reference on it.
QorTavMeshFromSubdivisionOperatorImpl::~QorTavMeshFromSubdivisionOperatorImpl() { _InputMesh = nullptr; }

// Set this before the run, because the flag is read as each quad is made. The accessors below
// compare it with exactly 1: a value of 2 makes them give null.
void QorTavMeshFromSubdivisionOperatorImpl::SetActivateVerif(unsigned char iActivate) { _ActivateVerif = iActivate; }

void QorTavMeshFromSubdivisionOperatorImpl::GetTagInputFacesList(const QorRawCollint*& oList) {
  // The caller gets the operator's own list, not a copy, so the pointer is good for the operator's
  // lifetime at most and must not be deleted.
  oList = _ActivateVerif == 1 ? &_TagInputFaces : nullptr;
}

void QorTavMeshFromSubdivisionOperatorImpl::GetTagSubFacesList(const QorRawCollint*& oList) {
  oList = _ActivateVerif == 1 ? &_TagSubFaces : nullptr;
}

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::RunOperator() {
  // A failure from the constructor or from an earlier run is final: it is returned again without a
  // new attempt and without a new message.
  if (_Diag != QorNepDiag::Success) return _Diag;
  QorNepDiag diag = QorNepDiag::NullObject;
  // The kernel's lists grow through the standard library; a shortage of
  // memory there must not leave the library.
  try {
    diag = CreateMeshFromSubdivision();
  } catch (...) {
    diag = QorNepDiag::NullObject;
  }
  // Storing the diagnostic is what makes the test at the top of the method stop a later run after
  // a failure.
  SetDiag(diag);
  if (diag != QorNepDiag::Success) QorWekOutput::GetOut() << kRunFailure << ToString(diag) << "\n";
  return diag;
}

int QorTavMeshFromSubdivisionOperatorImpl::GetFinestLODLevel(QorNepFace* iFace) {
  return QorTavInternal::FinestLevelOfDetail(iFace);
}

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::CreateMeshFromSubdivision() {
  // The current mesh is null when the constructor could not create it, the input mesh when the
  // caller gave none. Both are tested before either is dereferenced.
  if (!_InputMesh || !_CurrentMesh) return QorNepDiag::NoMesh;
  const QorNepDiag conversion = _InputMesh->CheckForConversion();
  if (conversion != QorNepDiag::Success) return conversion;
  // A control point that is not finite spreads to every level point around
  // it: refused, as the kernel's verification refuses it, before anything
  // is made. (Level points that overflow from finite control points, and
  // weights that are not finite, stop the build where they are met.)
  if (const QorListPtrQorNepVertex* vertices = _InputMesh->GetVertices()) {
    // The kernel's lists count from 1 to Size() inclusive, so a loop from 0 would miss the last
    // vertex.
    for (int r = 1; r <= vertices->Size(); ++r) {
      const QorNepVertex* vertex = (*vertices)[r];
      if (!vertex) continue;
      const double* xyz = vertex->GetCoordinates();
      // One bad coordinate is enough: a point (0, NaN, 0) ends the run with Failed while the
      // result mesh has not been filled yet.
      if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) return QorNepDiag::Failed;
    }
  }
  const QorListPtrQorNepEdge* edges = _InputMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const QorListPtrQorNepVertex* vertices = _InputMesh->GetVertices();
  const QorListPtrQorNepFace* faces = _InputMesh->GetFaces();
  if (!vertices || !faces) return QorNepDiag::NullList;
  Client client(*this);
  // From here control passes to the builder, which calls back into the client for the cells of
  // _CurrentMesh. Its diagnostic becomes that of the run.
  return QorTavInternal::BuildRefinedMesh(client, _Level, *_InputMesh, *_CurrentMesh, *edges, *vertices, *faces);
}

// ---------------------------------------------------------------------------

QorTavMeshFromSubdivisionOperator* QorTavCreateMeshFromSubdivisionOperator(QorNepMesh* iMesh, int iLevel,
                                                                           QorTavMeshTopoModifOperator* iTopoModif) {
  // The callback uses the modifier it is handed, not iTopoModif, since the caller's may be
  // replaced by the helper. It captures the arguments by reference, so it must be called before
  // this function returns.
  return QorTavInternal::CreateRefinedMeshOperator(iMesh, iTopoModif, [&](QorTavMeshTopoModifOperator* iTopo) {
    // The cast makes the lambda return the interface type instead of the implementation type. When
    // memory is short the nothrow new gives null and no constructor runs.
    return static_cast<QorTavMeshFromSubdivisionOperator*>(
        new (std::nothrow) QorTavMeshFromSubdivisionOperatorImpl(iMesh, iLevel, iTopo));
  });
}
