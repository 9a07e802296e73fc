// The refined mesh of a working zone: the operator, its options, the flag
// store and the build. The zone itself is made in
// QorTavAdvancedMeshWorkingZone.cpp.
#include "QorTavAdvancedMeshFromSubdivisionOperator.h"

#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavAMFSAttribute.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "framework/QorTavNoThrow.h"
#include "framework/QorTavOperatorFactory.h"
#include "grids/QorTavHangAttribute.h"
#include "grids/QorTavRefinedMeshBuilder.h"

#if defined(__GNUC__)
// Visibility is a matter of shared-object symbols here: compilers that define __GNUC__ get the
// attribute, and elsewhere the macro expands to nothing, so code using it must stay correct
// without it.
#define QORTAVOPERATORS_HIDDEN __attribute__((visibility("hidden")))
#else
#define QORTAVOPERATORS_HIDDEN
#endif

namespace {

const char kZoneFailure[] = "@@@ Erreur dans BuildWorkingZone(), Diag = ";
const char kBuildFailure[] = "@@@ Erreur dans CreateMeshFromSubdivision(), Diag = ";

}  // namespace

// Nested in an exported class, yet no part of the interface.
struct QORTAVOPERATORS_HIDDEN QorTavAdvancedMeshFromSubdivisionOperatorImpl::Client final
    : public QorTavInternal::RefinedMeshClient {
  // Keeps a reference only, so a Client must not outlive its operator. CreateMeshFromSubdivision
  // makes one on the stack for the duration of a single build.
  explicit Client(QorTavAdvancedMeshFromSubdivisionOperatorImpl& iOperator) : _Operator(iOperator) {}

  QorNepDiag NewVertex(const double* iPoint, QorNepVertex*& oVertex) override {
    return _Operator.CreateVertex(iPoint, oVertex);
  }
  QorNepDiag NewEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override {
    return _Operator.CreateEdge(iStart, iEnd, oEdge);
  }
  QorNepDiag NewFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override {
    return _Operator.CreateFace(iLoop, oFace);
  }
  // The three Keeps methods read the flags that BuildWorkingZone has set. A cell outside the zone
  // or an index out of range reads as 0, so the answer is then false rather than an error.
  bool KeepsVertexPoint(const QorNepVertex* iVertex) const override {
    return _Operator.MustCreateSubVertexOfVertex(iVertex) != 0;
  }
  bool KeepsEdgePoint(const QorNepEdge* iEdge, int iK) const override {
    return _Operator.MustCreateSubVertexOfEdge(iEdge, iK) != 0;
  }
  bool KeepsFacePoint(const QorNepFace* iFace, int iI, int iJ, int iDaughter) const override {
    return _Operator.MustCreateSubVertexOfFace(iFace, iI, iJ, iDaughter) != 0;
  }
  // Without the attribute option the three PointMade methods report success and leave the new
  // vertex as it is; otherwise their diagnostic is that of PutAttributeOnVertex.
  QorNepDiag VertexPointMade(QorNepVertex* iNew, QorNepVertex* iFrom) override {
    if (!_Operator._PutAttributesOnVertices) return QorNepDiag::Success;
    return _Operator.PutAttributeOnVertex(iNew, iFrom);
  }
  QorNepDiag EdgePointMade(QorNepVertex* iNew, QorNepEdge* iFrom, int iK) override {
    if (!_Operator._PutAttributesOnVertices) return QorNepDiag::Success;
    return _Operator.PutAttributeOnVertex(iNew, iFrom, iK);
  }
  QorNepDiag FacePointMade(QorNepVertex* iNew, QorNepFace* iFrom, int iI, int iJ, int iDaughter) override {
    if (!_Operator._PutAttributesOnVertices) return QorNepDiag::Success;
    return _Operator.PutAttributeOnVertex(iNew, iFrom, iI, iJ, iDaughter);
  }
  // The flag and both tag lists belong to the operator and are handed over by name, so what is
  // recorded outlives this client and can be read later through GetTagInputFacesList and
  // GetTagSubFacesList.
  QorNepDiag QuadMade(QorNepFace* iInput, QorNepFace* iQuad) override {
    return QorTavInternal::RecordQuadTags(_Operator._ActivateVerif, _Operator._TagInputFaces, _Operator._TagSubFaces,
                                          *iInput, *iQuad);
  }
  bool CopiesDetails() const override { return _Operator._AddDetailsInWorkingZone != 0; }

private:
  QorTavAdvancedMeshFromSubdivisionOperatorImpl& _Operator;
};

// ---------------------------------------------------------------------------

QorTavAdvancedMeshFromSubdivisionOperatorImpl::QorTavAdvancedMeshFromSubdivisionOperatorImpl(
    QorNepMesh* iMesh, int iLevel, const QorListPtrQorNepFace* iFaces, QorTavMeshTopoModifOperator* iTopoModif)
    : QorTavAdvancedMeshFromSubdivisionOperator(nullptr, iTopoModif),
      _Level(iLevel),
      _InputMesh(iMesh),
      _InputFaces(iFaces),
      _CheckConnexity(0),
      _PutAttributesOnVertices(0),
      _AddDetailsInWorkingZone(0),
      _NbSubVerticesOfEdge(0),
      _NbSubVerticesOfFace(0),
      _NbZoneFaces(0),
      _NbZoneEdges(0),
      _NbZoneVertices(0),
      _NbNamedFaces(0),
      _FaceFlags(nullptr),
      _EdgeFlags(nullptr),
      _VertexFlags(nullptr),
      _ActivateVerif(0) {
  // The base releases its current mesh when destroyed: the creation's
  // reference is that one.
  QorNepMesh* result = nullptr;
  // A constructor cannot return a diagnostic, so it is stored: RunOperator looks at it first and
  // does no work after a failed creation.
  SetDiag(QorTavInternal::NewRefinedMesh(iLevel, _TopoModifOperator, result));
  SetCurrentMesh(result);
}

// The input mesh and the list of named faces are shared with the source, not duplicated. The flag
// arrays are owned, so they start null here: sharing them would delete them twice. Until
// BuildWorkingZone allocates new ones, every flag of the copy reads as 0.
QorTavAdvancedMeshFromSubdivisionOperatorImpl::QorTavAdvancedMeshFromSubdivisionOperatorImpl(
    const QorTavAdvancedMeshFromSubdivisionOperatorImpl& iOther)
    : QorTavAdvancedMeshFromSubdivisionOperator(iOther),
      _Level(iOther._Level),
      _InputMesh(iOther._InputMesh),
      _InputFaces(iOther._InputFaces),
      _CheckConnexity(iOther._CheckConnexity),
      _PutAttributesOnVertices(iOther._PutAttributesOnVertices),
      _AddDetailsInWorkingZone(iOther._AddDetailsInWorkingZone),
      _NbSubVerticesOfEdge(iOther._NbSubVerticesOfEdge),
      _NbSubVerticesOfFace(iOther._NbSubVerticesOfFace),
      _NbZoneFaces(iOther._NbZoneFaces),
      _NbZoneEdges(iOther._NbZoneEdges),
      _NbZoneVertices(iOther._NbZoneVertices),
      _NbNamedFaces(iOther._NbNamedFaces),
      _FaceFlags(nullptr),
      _EdgeFlags(nullptr),
      _VertexFlags(nullptr),
      _ActivateVerif(iOther._ActivateVerif),
      _TagInputFaces(iOther._TagInputFaces),
      _TagSubFaces(iOther._TagSubFaces) {
  // Comes after the counts have been copied, because on failure it sets them back to zero.
  CopyZoneOf(iOther);
}

// The kernel's lists grow through the standard library: a copy that cannot
// get its memory keeps an empty zone and the diagnostic 50.
void QorTavAdvancedMeshFromSubdivisionOperatorImpl::CopyZoneOf(const QorTavAdvancedMeshFromSubdivisionOperatorImpl& iOther) {
  try {
    _ZoneFaces = iOther._ZoneFaces;
    _ZoneEdges = iOther._ZoneEdges;
    _ZoneVertices = iOther._ZoneVertices;
  } catch (...) {
    _ZoneFaces.RemoveAll(1);
    _ZoneEdges.RemoveAll(1);
    _ZoneVertices.RemoveAll(1);
    // The counts must fall together with the lists: ZoneRankOf checks a rank against the count
    // before it reads the list, so a count left above an emptied list would let it read past the
    // end.
    _NbZoneFaces = _NbZoneEdges = _NbZoneVertices = _NbNamedFaces = 0;
    SetDiag(QorNepDiag::NullObject);
  }
}

QorTavAdvancedMeshFromSubdivisionOperatorImpl& QorTavAdvancedMeshFromSubdivisionOperatorImpl::operator=(
    const QorTavAdvancedMeshFromSubdivisionOperatorImpl& iOther) {
  // Self-assignment must stop here, since CleanUp below would throw away the object's own flags.
  if (this == &iOther) return *this;
  QorTavAdvancedMeshFromSubdivisionOperator::operator=(iOther);
  // The old flags were sized for the old zone and level. They have to go before the counts change,
  // or the new counts would allow indices beyond the old arrays. The source's flags are not
  // copied.
  CleanUp();
  _Level = iOther._Level;
  _InputMesh = iOther._InputMesh;
  _InputFaces = iOther._InputFaces;
  _CheckConnexity = iOther._CheckConnexity;
  _PutAttributesOnVertices = iOther._PutAttributesOnVertices;
  _AddDetailsInWorkingZone = iOther._AddDetailsInWorkingZone;
  _NbSubVerticesOfEdge = iOther._NbSubVerticesOfEdge;
  _NbSubVerticesOfFace = iOther._NbSubVerticesOfFace;
  _NbZoneFaces = iOther._NbZoneFaces;
  _NbZoneEdges = iOther._NbZoneEdges;
  _NbZoneVertices = iOther._NbZoneVertices;
  _NbNamedFaces = iOther._NbNamedFaces;
  _ActivateVerif = iOther._ActivateVerif;
  _TagInputFaces = iOther._TagInputFaces;
  _TagSubFaces = iOther._TagSubFaces;
  CopyZoneOf(iOther);
  return *this;
}

// Only the flag arrays are freed here. The input mesh and the face list are merely forgotten, as
// this class does not own them.
QorTavAdvancedMeshFromSubdivisionOperatorImpl::~QorTavAdvancedMeshFromSubdivisionOperatorImpl() {
  CleanUp();
  _InputMesh = nullptr;
  _InputFaces = nullptr;
}

// Each of these three options can be switched on but not off again. They are read during
// RunOperator, the connexity check while the zone is built and the other two during the
// refinement, so set them before running.
void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetCheckConnexity() { _CheckConnexity = 1; }
void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetPutAttributesOnVertices() { _PutAttributesOnVertices = 1; }
void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetAddDetailsInWorkingZone() { _AddDetailsInWorkingZone = 1; }
void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetActivateVerif(unsigned char iActivate) {
  _ActivateVerif = iActivate;
}

void QorTavAdvancedMeshFromSubdivisionOperatorImpl::GetTagInputFacesList(const QorRawCollint*& oList) {
  // The test is for exactly 1: another non-zero value given to SetActivateVerif still yields null
  // here. The pointer leads to a member, so it is valid only as long as the operator lives.
  oList = _ActivateVerif == 1 ? &_TagInputFaces : nullptr;
}

void QorTavAdvancedMeshFromSubdivisionOperatorImpl::GetTagSubFacesList(const QorRawCollint*& oList) {
  oList = _ActivateVerif == 1 ? &_TagSubFaces : nullptr;
}

// Can be called repeatedly: delete[] accepts null, and the pointers are reset so that the flag
// accessors, which test them, see an absent store instead of freed memory.
void QorTavAdvancedMeshFromSubdivisionOperatorImpl::CleanUp() {
  delete[] _FaceFlags;
  delete[] _EdgeFlags;
  delete[] _VertexFlags;
  _FaceFlags = nullptr;
  _EdgeFlags = nullptr;
  _VertexFlags = nullptr;
}

QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::RunOperator() {
  // A diagnostic left by the constructor or by an earlier failed run ends the call at once. Below,
  // the zone must come before the build, which reads the ranks, lists and flags set by it.
  if (_Diag != QorNepDiag::Success) return _Diag;
  // The kernel's lists grow through the standard library; a shortage of
  // memory there is a failure of the step like any other.
  QorNepDiag diag = QorTavNoThrow([this] { return BuildWorkingZone(); });
  if (diag != QorNepDiag::Success) {
    SetDiag(diag);
    QorWekOutput::GetOut() << kZoneFailure << ToString(diag) << "\n";
    return diag;
  }
  diag = QorTavNoThrow([this] { return CreateMeshFromSubdivision(); });
  if (diag != QorNepDiag::Success) {
    SetDiag(diag);
    QorWekOutput::GetOut() << kBuildFailure << ToString(diag) << "\n";
    return diag;
  }
  // The flags serve the build only. From here on the MustCreate methods answer 0 for every cell,
  // while the zone lists and counts remain.
  CleanUp();
  return QorNepDiag::Success;
}

QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::CreateMeshFromSubdivision() {
  // The current mesh is the one created in the constructor; it is filled in place, so both meshes
  // must exist before the build starts.
  if (!_InputMesh || !_CurrentMesh) return QorNepDiag::NoMesh;
  Client client(*this);
  return QorTavInternal::BuildRefinedMesh(client, _Level, *_InputMesh, *_CurrentMesh, _ZoneEdges, _ZoneVertices,
                                          _ZoneFaces);
}

// ---------------------------------------------------------------------------
// Origin attributes

QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::PutAttributeOnVertex(QorNepVertex* iNew,
                                                                              QorNepVertex* iFrom) {
  if (!iNew || !iFrom) return QorNepDiag::NullArgument;
  // The result of this method reports null arguments only: if the nothrow allocation gives null,
  // that null goes to HangNewAttribute and the method still returns Success.
  QorTavInternal::HangNewAttribute(*iNew, new (std::nothrow) QorTavAMFSAttribute(iFrom, _Level));
  return QorNepDiag::Success;
}

QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::PutAttributeOnVertex(QorNepVertex* iNew,
                                                                              QorNepEdge* iFrom, int iK) {
  if (!iNew || !iFrom) return QorNepDiag::NullArgument;
  QorTavInternal::HangNewAttribute(*iNew, new (std::nothrow) QorTavAMFSAttribute(iFrom, iK, _Level));
  return QorNepDiag::Success;
}

QorNepDiag QorTavAdvancedMeshFromSubdivisionOperatorImpl::PutAttributeOnVertex(QorNepVertex* iNew, QorNepFace* iFrom,
                                                                              int iI, int iJ, int iDaughter) {
  if (!iNew || !iFrom) return QorNepDiag::NullArgument;
  // Mind the order: the attribute takes the level before the daughter, whereas this method's own
  // parameters end with the daughter.
  QorTavInternal::HangNewAttribute(*iNew, new (std::nothrow) QorTavAMFSAttribute(iFrom, iI, iJ, _Level, iDaughter));
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Flag store: one byte per sub-vertex, cells by zone rank.

int QorTavAdvancedMeshFromSubdivisionOperatorImpl::ZoneRankOf(const QorNepFace* iFace) const {
  // Ranks count from 1, so 0 can mean "not in the zone", and a null cell gets the same answer.
  const int rank = iFace ? iFace->GetCellRank(0) : 0;
  // The rank is stored on the cell and proves nothing by itself, because a cell outside the zone
  // also carries one. The list entry at that rank must be this very cell; the bounds are tested
  // first so that the list is never read out of range.
  return rank >= 1 && rank <= _NbZoneFaces && _ZoneFaces[rank] == iFace ? rank : 0;
}

int QorTavAdvancedMeshFromSubdivisionOperatorImpl::ZoneRankOf(const QorNepEdge* iEdge) const {
  const int rank = iEdge ? iEdge->GetCellRank(0) : 0;
  return rank >= 1 && rank <= _NbZoneEdges && _ZoneEdges[rank] == iEdge ? rank : 0;
}

int QorTavAdvancedMeshFromSubdivisionOperatorImpl::ZoneRankOf(const QorNepVertex* iVertex) const {
  const int rank = iVertex ? iVertex->GetCellRank(0) : 0;
  // The identity test matters most for vertices: BuildWorkingZone resets the ranks of the mesh's
  // faces and edges but not of its vertices, so one outside the zone may still carry, say, rank 3
  // from earlier use.
  return rank >= 1 && rank <= _NbZoneVertices && _ZoneVertices[rank] == iVertex ? rank : 0;
}

// A four-sided face: (i, j), 1 <= i, j <= 2^L - 1, row by row. A triangle
// (h = 2^(L-1)): its centre first, then the line from the middle of edge 1
// (h - 1 points), the line to the middle of edge 2, the line to the middle
// of edge 3, then the inner points of the three son grids, each point of a
// line found under either son grid that holds it.
int QorTavAdvancedMeshFromSubdivisionOperatorImpl::FacePointIndex(bool iIsQuad, int iI, int iJ, int iDaughter) const {
  if (iIsQuad) {
    const int n = _NbSubVerticesOfEdge;
    // Points on the border of the grid belong to edges or vertices and have no place here. At
    // level 2, n is 3: (2, 3) gives 3 * 2 + 1 = 7, and the last point (3, 3) gives 8. The daughter
    // is ignored for a four-sided face.
    if (iI < 1 || iI > n || iJ < 1 || iJ > n) return -1;
    return n * (iJ - 1) + iI - 1;
  }
  // The shift needs a level of at least 1. Each son grid runs from 0 to h in both directions,
  // borders included, because its points on the inner lines are stored too.
  const int h = 1 << (_Level - 1);
  if (iI < 0 || iI > h || iJ < 0 || iJ > h) return -1;
  // The centre and the three lines take 1 + 3 * (h - 1) = 3h - 2 places. As i and j start at 1,
  // the first inner index is 4h - 2. At level 2, h is 2 and the inner points (1, 1) of sons 1, 2
  // and 3 get 6, 7 and 8, which still fits the 9 bytes kept per face.
  const int inner = 3 * h - 2 + (iDaughter - 1) * (h - 1) * (h - 1) + (h - 1) * iJ + iI;
  switch (iDaughter) {
    case 1:
      if (iI == 0 || iJ == 0) return -1;  // edges 1 and 3
      if (iI == h && iJ == h) return 0;
      if (iI == h) return h - iJ;           // line 1
      // Son 3 meets this line from the other direction. With h = 4, point (1, 4) of son 1 gives 10
      // - 1 = 9, and the same point seen as (0, 3) in son 3 gives 6 + 3 = 9, so a flag set through
      // one son is found through the other.
      if (iJ == h) return 3 * h - 2 - iI;   // line 3
      return inner;
    case 2:
      if (iJ == 0 || iI == h) return -1;  // edges 1 and 2
      if (iI == 0 && iJ == h) return 0;
      if (iI == 0) return h - iJ;           // line 1
      if (iJ == h) return h - 1 + iI;       // line 2
      return inner;
    case 3:
      if (iI == h || iJ == h) return -1;  // edges 2 and 3
      if (iI == 0 && iJ == 0) return 0;
      if (iJ == 0) return h - 1 + iI;       // line 2
      if (iI == 0) return 2 * h - 2 + iJ;   // line 3
      return inner;
    default:
      return -1;
  }
}

void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetMustCreateSubVertexOfVertex(const QorNepVertex* iVertex,
                                                                                  unsigned char iFlag) {
  const int rank = ZoneRankOf(iVertex);
  // A vertex outside the zone, or a store not yet allocated, is passed over silently; the other
  // setters do the same, so callers may sweep over more points than are stored.
  if (rank && _VertexFlags) _VertexFlags[rank - 1] = iFlag;
}

void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetMustCreateSubVertexOfEdge(const QorNepEdge* iEdge, int iK,
                                                                                unsigned char iFlag) {
  // An edge outside the zone becomes rank 0, which the overload by rank refuses.
  SetMustCreateSubVertexOfEdge(ZoneRankOf(iEdge), iK, iFlag);
}

void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetMustCreateSubVertexOfEdge(int iRank, int iK,
                                                                                unsigned char iFlag) {
  const int n = _NbSubVerticesOfEdge;
  if (iRank < 1 || iRank > _NbZoneEdges || iK < 1 || iK > n || !_EdgeFlags) return;
  // Each edge has n consecutive bytes, and both the rank and k count from 1. At level 2, k = 1 on
  // the edge of rank 2 is byte 3 * 1 + 0 = 3. The cast makes the product std::size_t, so that it
  // does not overflow an int in a large zone.
  _EdgeFlags[static_cast<std::size_t>(n) * (iRank - 1) + iK - 1] = iFlag;
}

void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetMustCreateSubVertexOfFace(const QorNepFace* iFace, int iI,
                                                                                int iJ, int iDaughter,
                                                                                unsigned char iFlag) {
  // Needed because IsQuad is called on the face before any rank is checked.
  if (!iFace) return;
  SetMustCreateSubVertexOfFace(ZoneRankOf(iFace), iFace->IsQuad() != 0, iI, iJ, iDaughter, iFlag);
}

void QorTavAdvancedMeshFromSubdivisionOperatorImpl::SetMustCreateSubVertexOfFace(int iRank, bool iIsQuad, int iI,
                                                                                int iJ, int iDaughter,
                                                                                unsigned char iFlag) {
  const int index = FacePointIndex(iIsQuad, iI, iJ, iDaughter);
  // FlagNamedFace sweeps whole grids including their borders; the border points come back as index
  // -1 and are dropped here.
  if (iRank < 1 || iRank > _NbZoneFaces || index < 0 || !_FaceFlags) return;
  // Four-sided faces and triangles use the same stride, n * n bytes, so a face's block follows
  // from its rank alone. At level 2, index 6 of the face of rank 3 is byte 9 * 2 + 6 = 24.
  _FaceFlags[static_cast<std::size_t>(_NbSubVerticesOfFace) * (iRank - 1) + index] = iFlag;
}

unsigned char QorTavAdvancedMeshFromSubdivisionOperatorImpl::MustCreateSubVertexOfVertex(
    const QorNepVertex* iVertex) const {
  const int rank = ZoneRankOf(iVertex);
  return rank && _VertexFlags ? _VertexFlags[rank - 1] : 0;
}

unsigned char QorTavAdvancedMeshFromSubdivisionOperatorImpl::MustCreateSubVertexOfEdge(const QorNepEdge* iEdge,
                                                                                       int iK) const {
  const int rank = ZoneRankOf(iEdge);
  const int n = _NbSubVerticesOfEdge;
  if (!rank || iK < 1 || iK > n || !_EdgeFlags) return 0;
  return _EdgeFlags[static_cast<std::size_t>(n) * (rank - 1) + iK - 1];
}

unsigned char QorTavAdvancedMeshFromSubdivisionOperatorImpl::MustCreateSubVertexOfFace(const QorNepFace* iFace,
                                                                                       int iI, int iJ,
                                                                                       int iDaughter) const {
  const int rank = ZoneRankOf(iFace);
  // A null face has rank 0 and leaves here, which is why IsQuad can be called below without a test
  // of its own.
  if (!rank || !_FaceFlags) return 0;
  const int index = FacePointIndex(iFace->IsQuad() != 0, iI, iJ, iDaughter);
  if (index < 0) return 0;
  return _FaceFlags[static_cast<std::size_t>(_NbSubVerticesOfFace) * (rank - 1) + index];
}

// ---------------------------------------------------------------------------

QorTavAdvancedMeshFromSubdivisionOperator* QorTavCreateAdvancedMeshFromSubdivisionOperator(
    QorNepMesh* iMesh, int iLevel, const QorListPtrQorNepFace* iFaces, QorTavMeshTopoModifOperator* iTopoModif) {
  // The operator is built with the topological operator that the helper passes to the lambda, not
  // directly with iTopoModif. A nothrow allocation that fails gives the helper a null pointer
  // instead of an exception.
  return QorTavInternal::CreateRefinedMeshOperator(iMesh, iTopoModif, [&](QorTavMeshTopoModifOperator* iTopo) {
    return static_cast<QorTavAdvancedMeshFromSubdivisionOperator*>(
        new (std::nothrow) QorTavAdvancedMeshFromSubdivisionOperatorImpl(iMesh, iLevel, iFaces, iTopo));
  });
}
