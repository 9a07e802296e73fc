// The operator base class and its run protocol, the nothing-to-do operator,
// the debug factory and the generic factory road: run flags and stored
// diagnostics, the exact trace lines, reference counts through construction,
// copy and assignment, the mesh-editing forwards, the order in which
// MultiFacesCreation builds its faces, and what the factories hand out.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorTavDebugFactory.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavNothingToDoOperator.h"
#include "QorTavSubdivisionMeshOperator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include "../../../QorTavOperators/src/framework/QorTavOperatorFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using qortest::MeshPtr;
using qortest::TraceCapture;

namespace {

// ---------------------------------------------------------------------------
// Test doubles

// A mesh that only counts its references; it never destroys itself, so a
// test can see a count that would have destroyed a real mesh. Every other
// operation answers a failure or nothing.
class RefCountMesh : public QorNepMesh {
public:
  RefCountMesh() = default;
  ~RefCountMesh() override = default;

  // The count starts at 1 for the test's own reference, so one operator on the mesh brings it to 2
  // and the operator's destruction takes it back to 1. The counts expected throughout the tests
  // are built on that base.
  int _NbRef = 1;
  // Set once and never cleared. A count that falls to 0 in the middle of an assignment and climbs
  // back would look right at the end; this flag still shows it.
  bool _ReachedZero = false;

  void AddRef() override { ++_NbRef; }
  void Release() override {
    // The comparison is with zero or less, so one Release too many is caught as well as the
    // Release of the last reference.
    if (--_NbRef <= 0) _ReachedZero = true;
  }

  QorNepVertex* CreateVertex(const double*) override { return nullptr; }
  QorNepVertex* CreateVertex(const double*, const double*, const double*) override { return nullptr; }
  QorNepEdge* CreateEdge(QorNepVertex*, QorNepVertex*) override { return nullptr; }
  QorNepFace* CreateFace(QorListPtrQorNepEdge&) override { return nullptr; }
  QorNepDiag AddFaces(QorListPtrQorNepFace&, QorListPtrQorNepFace*) override { return QorNepDiag::Failed; }
  QorNepDiag RemoveFace(QorNepFace*&) override { return QorNepDiag::Failed; }
  QorNepDiag RemoveFace(int) override { return QorNepDiag::Failed; }
  QorNepDiag RemoveEdge(QorNepEdge*&) override { return QorNepDiag::Failed; }
  QorNepDiag RemoveEdge(int) override { return QorNepDiag::Failed; }
  QorNepDiag RemoveVertex(QorNepVertex*&) override { return QorNepDiag::Failed; }
  QorNepDiag RemoveVertex(int) override { return QorNepDiag::Failed; }
  QorNepDiag MergeEdges(QorNepEdge*, QorNepEdge*, double) override { return QorNepDiag::Failed; }
  QorNepDiag MergeVertices(QorNepVertex*, QorNepVertex*, double) override { return QorNepDiag::Failed; }
  QorNepDiag Update() override { return QorNepDiag::Failed; }
  // The mesh answers Failed here and in GetDiag, so a Run that succeeds over it can only owe its
  // success to the mesh-editing object's check, not to the mesh.
  QorNepDiag Verification() const override { return QorNepDiag::Failed; }
  QorNepDiag GetDiag() const override { return QorNepDiag::Failed; }
  QorNepDiag ReverseOrientation(QorListPtrQorNepFace*, QorListPtrQorNepEdge*) override { return QorNepDiag::Failed; }
  int GetNbFaces() const override { return 0; }
  int GetNbEdges() const override { return 0; }
  int GetNbVertices() const override { return 0; }
  QorListPtrQorNepFace* GetFaces() const override { return nullptr; }
  QorListPtrQorNepEdge* GetEdges() const override { return nullptr; }
  QorListPtrQorNepVertex* GetVertices() const override { return nullptr; }
  QorNepEdge* GetEdge(const QorNepVertex*, const QorNepVertex*) const override { return nullptr; }
  QorNepEdge* GetEdgeFromTags(unsigned int, unsigned int) const override { return nullptr; }
  QorNepFace* GetFaceFromTag(unsigned int) const override { return nullptr; }
  QorNepVertex* GetVertexFromTag(unsigned int) const override { return nullptr; }
  unsigned int GetMaxTag() const override { return 0; }
  void SetFaceTag(QorNepFace*, unsigned int) override {}
  void SetVertexTag(QorNepVertex*, unsigned int) override {}
  unsigned char IsDetailsInLocalFrame() const override { return 0; }
  void SetDetailsInLocalFrame(unsigned char) override {}
  unsigned char IsDetailConversionLocked() const override { return 0; }
  void SetDetailConversionLocked(unsigned char) override {}
  QorNepDiag SwapEdgeFaces(QorNepEdge*) override { return QorNepDiag::Failed; }
  QorNepDiag SetComputationFlag(int) override { return QorNepDiag::Failed; }
  QorNepDiag PrepareForVisualisation() override { return QorNepDiag::Failed; }
  QorNepDiag CheckForConversion() const override { return QorNepDiag::Failed; }
  QorNepDiag RemoveAttributes(const QorNepAttributesId*, const void*) override { return QorNepDiag::Failed; }
  void MarkChecked() override {}
  // Answers that no changes can be listed: the anchor is cleared, the three lists are left as the
  // caller passed them, and the result is false.
  bool GetChangesSinceCheck(QorListPtrQorNepFace&, QorListPtrQorNepEdge&, QorListPtrQorNepVertex&,
                            QorNepFace*& oAnchor) const override {
    oAnchor = nullptr;
    return false;
  }
  int GetUnusedCells(QorListPtrQorNepEdge&, QorListPtrQorNepVertex&) override { return 0; }
  int GetPosition(const QorNepCell*) const override { return 0; }
};

// One call received by the recording mesh-editing object.
struct Call {
  // The name is what CountCalls and the forward tests match on. The two CreateVertex overloads are
  // recorded under different names, so a test can tell which one was reached.
  std::string _Name;
  // Addresses in argument order, kept for comparison and not owned. CreationOrder also turns a
  // recorded loop address back into a loop index, which works because the address of the caller's
  // own list is stored, not that of a copy.
  std::vector<const void*> _Pointers;
  // Numeric arguments, all as double; the check's tolerate flag is stored here too, so 0 becomes
  // 0.0.
  std::vector<double> _Values;
};

// A mesh-editing object that records the calls that matter here and counts
// its references (it lives on the stack and never destroys itself). With a
// kernel mesh given, the creations are carried out on it; without one they
// answer _Result. The mesh check answers _CheckResult.
class RecordingTopoModif : public QorTavMeshTopoModifOperator {
public:
  // No reference is taken on the mesh, here or in SetMesh. The mesh counts seen by the tests
  // therefore come from the test and its operators alone.
  explicit RecordingTopoModif(QorNepMesh* iMesh = nullptr) : _Mesh(iMesh) {}
  ~RecordingTopoModif() override = default;

  QorNepMesh* _Mesh;
  int _NbRef = 1;
  bool _ReachedZero = false;
  // Answered by the removals, by the update and by those creations that are not carried out on a
  // mesh. The setters, the details and the merges answer Success whatever this holds.
  QorNepDiag _Result = QorNepDiag::Success;
  QorNepDiag _CheckResult = QorNepDiag::Success;
  std::vector<Call> _Calls;

  // Matches the whole name, so counting CreateVertex leaves out the calls recorded as
  // CreateVertexArray.
  int CountCalls(const std::string& iName) const {
    return static_cast<int>(
        std::count_if(_Calls.begin(), _Calls.end(), [&](const Call& iCall) { return iCall._Name == iName; }));
  }

  QorNepDiag Release() override {
    if (--_NbRef <= 0) _ReachedZero = true;
    return QorNepDiag::Success;
  }
  int GetNbRef() const override { return _NbRef; }
  QorNepDiag AddRef() override {
    ++_NbRef;
    return QorNepDiag::Success;
  }
  QorNepDiag GetDiag() override { return QorNepDiag::Success; }
  // Records the call and swaps the bare pointer. A test can thus see both that the operator handed
  // its mesh on and that doing so changed no mesh count.
  QorNepDiag SetMesh(QorNepMesh* iMesh) override {
    _Calls.push_back({"SetMesh", {iMesh}, {}});
    _Mesh = iMesh;
    return QorNepDiag::Success;
  }
  QorNepMesh* GetMesh() const override { return _Mesh; }
  unsigned char MustFollowCells() const override { return 0; }

  // From here to the frame conversions, calls succeed without leaving a record. A test that
  // expects exactly one recorded call is looking at mesh swaps, creations, removals, updates and
  // checks only.
  QorNepDiag SetVertexCoordinates(QorNepVertex*, double, double, double) override { return QorNepDiag::Success; }
  QorNepDiag SetVertexCoordinates(QorNepVertex*, const double*) override { return QorNepDiag::Success; }
  QorNepDiag SetVertexWeight(QorNepVertex*, double) override { return QorNepDiag::Success; }
  QorNepDiag SetSharpnessOnEdge(QorNepEdge*, short, unsigned char) override { return QorNepDiag::Success; }
  QorNepDiag SetSharpnessOnEdge(QorNepEdge*, short) override { return QorNepDiag::Success; }
  QorNepDiag SetSmoothingOnEdge(QorNepEdge*, unsigned char) override { return QorNepDiag::Success; }
  QorNepDiag SetVertexModified(QorNepVertex*, int) override { return QorNepDiag::Success; }
  QorNepDiag SetFaceModified(QorNepFace*) override { return QorNepDiag::Success; }
  QorNepDiag SetForceTopoReconstruction(QorNepFace*) override { return QorNepDiag::Success; }
  QorNepDiag SetDetail(QorNepVertex*, int, const double*) override { return QorNepDiag::Success; }
  QorNepDiag SetDetail(QorNepEdge*, int, int, const double*) override { return QorNepDiag::Success; }
  QorNepDiag SetDetail(QorNepFace*, int, int, int, const double*, int) override { return QorNepDiag::Success; }
  QorNepDiag AddDetail(QorNepVertex*, int, const double*) override { return QorNepDiag::Success; }
  QorNepDiag AddDetail(QorNepEdge*, int, int, const double*) override { return QorNepDiag::Success; }
  QorNepDiag AddDetail(QorNepFace*, int, int, int, const double*, int) override { return QorNepDiag::Success; }
  QorNepDiag RemoveDetail(QorNepVertex*, int) override { return QorNepDiag::Success; }
  QorNepDiag RemoveDetail(QorNepEdge*, int, int) override { return QorNepDiag::Success; }
  QorNepDiag RemoveDetail(QorNepFace*, int, int, int, int) override { return QorNepDiag::Success; }
  QorNepDiag RemoveLOD(QorNepEdge*, int) override { return QorNepDiag::Success; }
  QorNepDiag RemoveLOD(QorNepFace*, int) override { return QorNepDiag::Success; }
  QorNepDiag RemoveAllDetails() override { return QorNepDiag::Success; }
  QorNepDiag ConvertDetailsToLocalFrame() override { return QorNepDiag::Success; }
  QorNepDiag ConvertDetailsToGlobalFrame() override { return QorNepDiag::Success; }

  QorNepMesh* CreateCurrentMesh(QorNepMesh*, unsigned char) override { return nullptr; }
  // The call is recorded before the face is attempted, so a refused loop still counts as a call.
  // With a mesh, a null face is turned into the mesh's own diagnostic; that is how a loop of two
  // edges comes back as InvalidListSize in FirstFailureEndsTheWork.
  QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override {
    _Calls.push_back({"CreateFace", {&iLoop}, {}});
    if (!_Mesh) {
      oFace = nullptr;
      return _Result;
    }
    oFace = _Mesh->CreateFace(iLoop);
    return oFace ? QorNepDiag::Success : _Mesh->GetDiag();
  }
  // Records all six lists in parameter order, so the lists a forward does not receive from its
  // caller show up as nulls in their places.
  QorNepDiag AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces, QorListPtrQorNepEdge* oOldEdges,
                      QorListPtrQorNepEdge* oNewEdges, QorListPtrQorNepVertex* oOldVertices,
                      QorListPtrQorNepVertex* oNewVertices) override {
    _Calls.push_back({"AddFaces", {&iFaces, oNewFaces, oOldEdges, oNewEdges, oOldVertices, oNewVertices}, {}});
    return _Result;
  }
  QorNepDiag RemoveFace(QorNepFace* iFace) override {
    _Calls.push_back({"RemoveFace", {iFace}, {}});
    return _Result;
  }
  // Unlike CreateFace, this does not use the mesh even when one is set: the output is cleared and
  // _Result answered. The same holds for both CreateVertex overloads.
  QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override {
    _Calls.push_back({"CreateEdge", {iStart, iEnd}, {}});
    oEdge = nullptr;
    return _Result;
  }
  // The position pointer is recorded beside the edge, which lets the forward test check that the
  // operator passes null for it.
  QorNepDiag RemoveEdge(QorNepEdge* iEdge, const int* iPosition) override {
    _Calls.push_back({"RemoveEdge", {iEdge, iPosition}, {}});
    return _Result;
  }
  QorNepDiag CreateVertex(double iX, double iY, double iZ, QorNepVertex*& oVertex) override {
    _Calls.push_back({"CreateVertex", {}, {iX, iY, iZ}});
    oVertex = nullptr;
    return _Result;
  }
  // Keeps the address of the coordinates, not their values, so the test proves that the caller's
  // array itself is passed through.
  QorNepDiag CreateVertex(const double* iXyz, QorNepVertex*& oVertex) override {
    _Calls.push_back({"CreateVertexArray", {iXyz}, {}});
    oVertex = nullptr;
    return _Result;
  }
  QorNepDiag RemoveVertex(QorNepVertex* iVertex, const int* iPosition) override {
    _Calls.push_back({"RemoveVertex", {iVertex, iPosition}, {}});
    return _Result;
  }
  QorNepDiag MergeEdges(QorNepEdge*, QorNepEdge*, double) override { return QorNepDiag::Success; }
  QorNepDiag MergeVertices(QorNepVertex*, QorNepVertex*, double) override { return QorNepDiag::Success; }

  QorNepDiag UpdateCurrentMesh() override {
    _Calls.push_back({"UpdateCurrentMesh", {}, {}});
    return _Result;
  }
  QorNepDiag CheckCurrentMeshBasic(unsigned char) override { return QorNepDiag::Success; }
  // The flag is recorded because the run protocol must ask for a check that tolerates no nulls;
  // ProtocolCases looks for 0.0 in every recorded check.
  QorNepDiag CheckCurrentMesh(unsigned char iTolerateNulls) override {
    _Calls.push_back({"CheckCurrentMesh", {}, {double(iTolerateNulls)}});
    return _CheckResult;
  }
  QorNepDiag SetEnableChecks(unsigned char) override { return QorNepDiag::Success; }
  unsigned char GetEnableChecks() const override { return 1; }
  QorNepDiag SetNewNepFaces(QorListPtrQorNepFace&, unsigned char) override { return QorNepDiag::Success; }
  QorNepDiag SetNewNepVertices(QorListPtrQorNepVertex&, unsigned char) override { return QorNepDiag::Success; }
  QorNepDiag Duplicate(QorNepMesh*, QorTavMeshTopoModifOperator**) const override { return QorNepDiag::Failed; }
};

// An operator whose RunOperator answers a script of results (the last one
// repeats) and counts its calls; the protected services are opened for the
// tests.
class ProbeOperator : public QorTavSubdivisionMeshOperator {
public:
  typedef QorTavSubdivisionMeshOperator Base;

  ProbeOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif) : Base(iMesh, iTopoModif) {}
  ProbeOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif, std::vector<QorNepDiag> iResults)
      : Base(iMesh, iTopoModif), _Results(std::move(iResults)) {}
  explicit ProbeOperator(QorNepMesh* iMesh) : Base(iMesh) {}
  ProbeOperator() = default;
  // Copying also copies the script and the call counter, so a copy carries on at the same place in
  // the script. The references are the base class's affair.
  ProbeOperator(const ProbeOperator&) = default;
  ProbeOperator& operator=(const ProbeOperator&) = default;

  // Left empty, the script means that every RunOperator succeeds.
  std::vector<QorNepDiag> _Results;
  // Serves both as the number of calls made and as the index of the next script entry.
  int _NbRunOperator = 0;

  using Base::AddFaces;
  using Base::AppendFaceTamponForMinimise;
  using Base::AppendNewFaceForMinimise;
  using Base::AppendOldFaceForMinimise;
  using Base::CreateEdge;
  using Base::CreateFace;
  using Base::CreateVertex;
  using Base::ExistFaceTampon;
  using Base::MultiFacesCreation;
  using Base::RemoveEdge;
  using Base::RemoveFace;
  using Base::RemoveVertex;
  using Base::ReturnErrorDiag;
  using Base::SetDiag;
  using Base::SetMultiRunOperator;
  using Base::SquareDistance;
  using Base::UpdateCurrentMesh;

  QorNepMesh* Mesh() const { return _CurrentMesh; }
  QorTavMeshTopoModifOperator* TopoModif() const { return _TopoModifOperator; }
  QorTavDebugFactory* DebugFactory() const { return _DebugFactory; }
  unsigned char IsMinimisation() const { return _IsMinimisation; }

protected:
  // The index is clamped to the last entry: with the script {Failed, Success}, calls 1, 2 and 3
  // read entries 0, 1 and 1. The test for an empty script has to come first, because size() - 1 on
  // an empty vector wraps to a huge unsigned value.
  QorNepDiag RunOperator() override {
    const std::size_t index = static_cast<std::size_t>(_NbRunOperator++);
    if (_Results.empty()) return QorNepDiag::Success;
    return _Results[std::min(index, _Results.size() - 1)];
  }
};

// Gives the reference back instead of deleting, because operators may hold references to the same
// object. Plain deletion would pull it from under them.
struct TopoModifReleaser {
  void operator()(QorTavMeshTopoModifOperator* iTopoModif) const {
    if (iTopoModif) iTopoModif->Release();
  }
};
using TopoModifPtr = std::unique_ptr<QorTavMeshTopoModifOperator, TopoModifReleaser>;

// The pointer owns the one reference the factory returns. The factory may answer null, so the
// tests assert on the result before using it.
TopoModifPtr MakeTopoModif(QorNepMesh* iMesh) { return TopoModifPtr(QorTavCreateMeshTopoModifOperator(iMesh)); }

// Builds the whole expected line, including the place and the line number, and the tests compare
// it exactly. If the library's trace changes in wording, place name or number, the expectations
// made here must change with it.
std::string KernelErrorLine(const char* iPlace, QorNepDiag iDiag, int iLine) {
  return std::string("@@@@ Erreur dans ") + iPlace + ", Diag = " + ToString(iDiag) + ", Line = " +
         std::to_string(iLine) + "\n";
}

// Expected once per construction with a null mesh-editing object, on the modeler trace and not on
// the kernel trace. Running such an operator adds nothing to it.
const std::string kNullPointerLine =
    "@@@@@@@ Pointeur nul, File: QorTavOperators/src/framework/QorTavSubdivisionMeshOperator.cpp, Line = 90\n";
const std::string kDeprecatedLine = std::string(16, '_') +
                                    " QorTavSubdivisionMeshOperator::QorTavSubdivisionMeshOperator(QorNepMesh* iMesh): "
                                    "DEPRECATED DO NOT USE " +
                                    std::string(16, '_') + "\n";

// Two quads that share nothing: the mesh check finds them not connected.
MeshPtr MakeTwoSeparateQuads() {
  // The first quad spans x from 0 to 1 and the second x from 5 to 6, with vertices 0 to 3 and 4 to
  // 7. Each quad is sound by itself, so connectivity is the one thing left for the check to
  // refuse.
  return qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}},
                            {{0, 1, 2, 3}, {4, 5, 6, 7}});
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TEST(OperatorBaseConstruction, DefaultsAndOneReferenceOnEach) {
  // The mesh and the mesh-editing object are declared outside the inner block, so they outlive the
  // operator and their counts can still be read after its destructor has run.
  RefCountMesh mesh;
  RecordingTopoModif topoModif;
  // Capturing starts before the operator exists, so the final comparisons also cover what its
  // constructor and destructor might write.
  TraceCapture traces;
  {
    ProbeOperator op(&mesh, &topoModif);
    EXPECT_EQ(32767, op.GetVersionningLevel());
    EXPECT_EQ(QorNepDiag::Success, op.GetDiag());
    EXPECT_EQ(0, op.HasAlreadyRun());
    EXPECT_EQ(0, op.IsMultiRun());
    EXPECT_EQ(0, op.IsMinimisation());
    EXPECT_EQ(nullptr, op.DebugFactory());
    EXPECT_EQ(0, op.GetListOldFaceForMinimise().Size());
    EXPECT_EQ(0, op.GetListNewFaceForMinimise().Size());
    EXPECT_EQ(0, op.GetListFaceTamponForMinimise().Size());
    EXPECT_EQ(&mesh, op.Mesh());
    EXPECT_EQ(&topoModif, op.TopoModif());
    // One reference of the test plus one of the operator makes 2. Leaving the block must bring
    // both counts back to exactly 1.
    EXPECT_EQ(2, mesh._NbRef);
    EXPECT_EQ(2, topoModif._NbRef);
  }
  EXPECT_EQ(1, mesh._NbRef);
  EXPECT_EQ(1, topoModif._NbRef);
  EXPECT_EQ("", traces.Modeler());
  EXPECT_EQ("", traces.Kernel());
}

// An explicit null for the mesh-editing object is a failure recorded at construction. The operator
// can still be used as an object, but its first Run hands that failure back and later ones answer
// AlreadyRun.
TEST(OperatorBaseConstruction, WithoutTopoModifStores71AndRunsNothing) {
  RefCountMesh mesh;
  TraceCapture traces;
  {
    ProbeOperator op(&mesh, nullptr);
    EXPECT_EQ(kNullPointerLine, traces.Modeler());
    EXPECT_EQ(QorNepDiag::NullTopoModifOperator, op.GetDiag());
    // The mesh is referenced even though the construction failed, so the destructor has to release
    // it in this state too; the count of 1 after the block checks that.
    EXPECT_EQ(2, mesh._NbRef);

    EXPECT_EQ(QorNepDiag::NullTopoModifOperator, op.Run());
    EXPECT_EQ(0, op._NbRunOperator);
    // A run refused because of a stored failure still counts as a run. This is why the next call
    // answers AlreadyRun and not the null-object failure again.
    EXPECT_EQ(1, op.HasAlreadyRun());
    EXPECT_EQ(QorNepDiag::AlreadyRun, op.Run());
    // AlreadyRun overwrites the stored diagnostic, so after a second Run the original cause can no
    // longer be read from GetDiag.
    EXPECT_EQ(QorNepDiag::AlreadyRun, op.GetDiag());
    EXPECT_EQ(0, op._NbRunOperator);
    EXPECT_EQ(nullptr, op.GetResultMesh());
  }
  EXPECT_EQ(1, mesh._NbRef);
  // Neither Run traces: the stored failure is returned before any work.
  EXPECT_EQ(kNullPointerLine, traces.Modeler());
  EXPECT_EQ("", traces.Kernel());
}

// Here the missing mesh-editing object is not a stored failure: the diagnostic stays Success after
// construction, and Run itself finds the object missing. The explicit null of the test above is
// reported earlier and with another code.
TEST(OperatorBaseConstruction, DeprecatedFormHasNoTopoModifAndRunGives72) {
  RefCountMesh mesh;
  TraceCapture traces;
  {
    ProbeOperator op(&mesh);
    EXPECT_EQ(kDeprecatedLine, traces.Modeler());
    EXPECT_EQ(QorNepDiag::Success, op.GetDiag());
    EXPECT_EQ(nullptr, op.TopoModif());
    EXPECT_EQ(2, mesh._NbRef);
    EXPECT_EQ(QorNepDiag::OperatorMissing, op.Run());
    EXPECT_EQ(QorNepDiag::OperatorMissing, op.GetDiag());
    EXPECT_EQ(0, op._NbRunOperator);
  }
  EXPECT_EQ(1, mesh._NbRef);
  EXPECT_EQ("", traces.Kernel());

  // Default construction is the deprecated form on no mesh.
  traces.Clear();
  // The traces were cleared just before, so the comparison below sees the one line written by this
  // construction and not the earlier one as well.
  ProbeOperator none;
  EXPECT_EQ(kDeprecatedLine, traces.Modeler());
  EXPECT_EQ(nullptr, none.Mesh());
  EXPECT_EQ(QorNepDiag::OperatorMissing, none.Run());
}

// ---------------------------------------------------------------------------
// Run protocol

TEST(OperatorBaseRun, ProtocolCases) {
  const QorNepDiag ok = QorNepDiag::Success;
  // One row is a full life of an operator: its set-up, the scripted answers and what each
  // successive Run must return. The number of entries in runs decides how often Run is called.
  struct Case {
    const char* name;
    bool multiRun;
    QorNepDiag storedBefore;        // a failure recorded by a setter
    std::vector<QorNepDiag> script;  // RunOperator's successive results
    QorNepDiag check;                // CheckCurrentMesh's result
    std::vector<QorNepDiag> runs;    // results of successive Run calls
    int nbRunOperator;
    int nbChecks;
    std::string kernelTrace;
  };
  // Both expected lines have their diagnostic built in: Failed for RunOperator, NotConnected for
  // the check. A new row that fails with another code needs a line of its own.
  const std::string runLine = KernelErrorLine("QorTavSubdivisionMeshOperator::Run", QorNepDiag::Failed, 171);
  const std::string checkLine =
      KernelErrorLine("QorTavMeshTopoModifOperator::CheckCurrentMesh", QorNepDiag::NotConnected, 175);
  // The check follows a successful RunOperator only. In the multi-run row with the script {Failed,
  // ok}, three runs give three RunOperator calls but two checks, because the first run ends before
  // its check. A stored failure gives zero of both, unless the operator is multi-run.
  const Case cases[] = {
      {"success, then 75", false, ok, {ok}, ok, {ok, QorNepDiag::AlreadyRun, QorNepDiag::AlreadyRun}, 1, 1, ""},
      {"RunOperator fails: no check", false, ok, {QorNepDiag::Failed}, ok, {QorNepDiag::Failed, QorNepDiag::AlreadyRun},
       1, 0, runLine},
      {"check fails", false, ok, {ok}, QorNepDiag::NotConnected, {QorNepDiag::NotConnected, QorNepDiag::AlreadyRun},
       1, 1, checkLine},
      {"failure stored before the run", false, QorNepDiag::InvalidValue, {ok}, ok,
       {QorNepDiag::InvalidValue, QorNepDiag::AlreadyRun}, 0, 0, ""},
      {"multi-run runs again after a failure", true, ok, {QorNepDiag::Failed, ok}, ok, {QorNepDiag::Failed, ok, ok}, 3,
       2, runLine},
      {"multi-run ignores a stored failure", true, QorNepDiag::InvalidValue, {ok}, ok, {ok}, 1, 1, ""},
      {"multi-run with a failing check checks every time", true, ok, {ok}, QorNepDiag::NotConnected,
       {QorNepDiag::NotConnected, QorNepDiag::NotConnected}, 2, 2, checkLine + checkLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefCountMesh mesh;
    RecordingTopoModif topoModif;
    topoModif._CheckResult = c.check;
    TraceCapture traces;
    ProbeOperator op(&mesh, &topoModif, c.script);
    if (c.multiRun) op.SetMultiRunOperator(1);
    // Stands for a setter that has recorded a failure before the run. It comes after construction
    // because the constructor starts the diagnostic at Success.
    if (c.storedBefore != ok) op.SetDiag(c.storedBefore);
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(c.runs[i], op.Run()) << "run " << i + 1;
      // The stored diagnostic must follow each Run result, including AlreadyRun and, for a
      // multi-run operator, the return to Success after an earlier failure.
      EXPECT_EQ(c.runs[i], op.GetDiag()) << "run " << i + 1;
      // Checked after each run whatever its result: failed and refused runs set the flag just as
      // successful ones do.
      EXPECT_EQ(1, op.HasAlreadyRun());
    }
    EXPECT_EQ(c.nbRunOperator, op._NbRunOperator);
    EXPECT_EQ(c.nbChecks, topoModif.CountCalls("CheckCurrentMesh"));
    for (const Call& call : topoModif._Calls) {
      if (call._Name != "CheckCurrentMesh") continue;
      EXPECT_EQ(0.0, call._Values[0]);  // nulls not tolerated
    }
    // The comparison is exact, so it also proves that an AlreadyRun answer and the return of a
    // failure stored beforehand write nothing.
    EXPECT_EQ(c.kernelTrace, traces.Kernel());
    EXPECT_EQ("", traces.Modeler());
  }
}

TEST(OperatorBaseRun, DisablingMultiRunRefusesTheNextRun) {
  RecordingTopoModif topoModif;
  // A null mesh is enough here, because the recording object answers the check without looking at
  // any mesh.
  ProbeOperator op(nullptr, &topoModif);
  op.SetMultiRunOperator(1);
  EXPECT_EQ(1, op.IsMultiRun());
  EXPECT_EQ(QorNepDiag::Success, op.Run());
  EXPECT_EQ(QorNepDiag::Success, op.Run());
  op.DisableMultiRun();
  EXPECT_EQ(0, op.IsMultiRun());
  // The earlier runs are remembered while multi-run is on, so switching it off takes effect at
  // once. RunOperator stays at 2 calls because the refusal comes before it.
  EXPECT_EQ(QorNepDiag::AlreadyRun, op.Run());
  EXPECT_EQ(2, op._NbRunOperator);
}

// The library's own mesh-editing object finds two separate quads not
// connected: Run passes that on and the result mesh is withheld.
TEST(OperatorBaseRun, FailedMeshCheckGives28AndNoResultMesh) {
  MeshPtr mesh = MakeTwoSeparateQuads();
  TopoModifPtr topoModif = MakeTopoModif(mesh.get());
  ASSERT_NE(nullptr, topoModif);
  TraceCapture traces;
  // The script makes the operator's own work succeed, so NotConnected can come from the mesh check
  // alone.
  ProbeOperator op(mesh.get(), topoModif.get(), {QorNepDiag::Success});
  EXPECT_EQ(QorNepDiag::NotConnected, op.Run());
  EXPECT_EQ(QorNepDiag::NotConnected, op.GetDiag());
  EXPECT_EQ(nullptr, op.GetResultMesh());
  EXPECT_EQ(KernelErrorLine("QorTavMeshTopoModifOperator::CheckCurrentMesh", QorNepDiag::NotConnected, 175),
            traces.Kernel());
}

TEST(OperatorBaseRun, SoundMeshGivesTheResultMeshWithAReferenceForTheCaller) {
  RefCountMesh mesh;
  RecordingTopoModif topoModif;
  {
    ProbeOperator op(&mesh, &topoModif);
    ASSERT_EQ(QorNepDiag::Success, op.Run());
    EXPECT_EQ(2, mesh._NbRef);
    // GetResultMesh adds a reference that belongs to the caller: the count goes from 2 to 3.
    // Without the Release that follows, the mesh would end at 2 instead of 1 once the operator is
    // gone.
    QorNepMesh* result = op.GetResultMesh();
    EXPECT_EQ(&mesh, result);
    EXPECT_EQ(3, mesh._NbRef);
    result->Release();
  }
  EXPECT_EQ(1, mesh._NbRef);

  // No mesh: nothing to hand out, whatever the diagnostic.
  ProbeOperator noMesh(nullptr, &topoModif);
  ASSERT_EQ(QorNepDiag::Success, noMesh.Run());
  EXPECT_EQ(nullptr, noMesh.GetResultMesh());
}

// ---------------------------------------------------------------------------
// Forwards

TEST(OperatorBaseForwards, PassArgumentsUnchangedAndDoNotStoreResults) {
  // The cube only supplies live cells whose addresses can be followed. The recording object is
  // given no mesh, so nothing in the cube is created or removed.
  MeshPtr cube = qortest::MakeCube();
  QorNepFace* face = qortest::Faces(cube.get())[0];
  QorNepEdge* edge = qortest::Edges(cube.get())[0];
  QorNepVertex* v1 = qortest::Vertices(cube.get())[0];
  QorNepVertex* v2 = qortest::Vertices(cube.get())[6];
  // The lists can stay empty: the recording object notes their addresses and never reads them.
  QorListPtrQorNepEdge loop;
  QorListPtrQorNepFace faces;
  QorListPtrQorNepFace newFaces;
  const double xyz[3] = {1, 2, 3};

  struct Case {
    // Used twice, as the label of the case and as the name under which the call must have been
    // recorded.
    const char* name;
    std::function<QorNepDiag(ProbeOperator&)> call;
    std::vector<const void*> pointers;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"CreateFace",
       [&](ProbeOperator& op) {
         QorNepFace* out = face;
         return op.CreateFace(loop, out);
       },
       {&loop},
       {}},
      {"AddFaces", [&](ProbeOperator& op) { return op.AddFaces(faces, &newFaces); },
       {&faces, &newFaces, nullptr, nullptr, nullptr, nullptr}, {}},
      {"RemoveFace", [&](ProbeOperator& op) { return op.RemoveFace(face); }, {face}, {}},
      {"CreateEdge",
       [&](ProbeOperator& op) {
         QorNepEdge* out = nullptr;
         return op.CreateEdge(v1, v2, out);
       },
       {v1, v2},
       {}},
      {"RemoveEdge", [&](ProbeOperator& op) { return op.RemoveEdge(edge); }, {edge, nullptr}, {}},
      {"CreateVertex",
       [&](ProbeOperator& op) {
         QorNepVertex* out = nullptr;
         return op.CreateVertex(4.0, 5.0, 6.0, out);
       },
       {},
       {4.0, 5.0, 6.0}},
      {"CreateVertexArray",
       [&](ProbeOperator& op) {
         QorNepVertex* out = nullptr;
         return op.CreateVertex(xyz, out);
       },
       {xyz},
       {}},
      {"RemoveVertex", [&](ProbeOperator& op) { return op.RemoveVertex(v1); }, {v1, nullptr}, {}},
      {"UpdateCurrentMesh", [&](ProbeOperator& op) { return op.UpdateCurrentMesh(); }, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recording object for each case, so that exactly one recorded call shows the forward
    // neither repeated its call nor added another.
    RecordingTopoModif topoModif;
    // A failure code that no forward would be expected to produce by itself, so receiving it back
    // shows that the result is passed on unchanged.
    topoModif._Result = QorNepDiag::NoFaceCreated;
    ProbeOperator op(cube.get(), &topoModif);
    EXPECT_EQ(QorNepDiag::NoFaceCreated, c.call(op));
    // The forwards only return their failure. A RunOperator that ignores the returned value leaves
    // the operator's diagnostic at Success, so callers must test it themselves.
    EXPECT_EQ(QorNepDiag::Success, op.GetDiag());
    ASSERT_EQ(1u, topoModif._Calls.size());
    EXPECT_EQ(c.name, topoModif._Calls[0]._Name);
    EXPECT_EQ(c.pointers, topoModif._Calls[0]._Pointers);
    EXPECT_EQ(c.values, topoModif._Calls[0]._Values);
  }
}

// Creations and the update answer NullObject (50), removals OperatorMissing (72). The creations
// that have an output must also set it to null, so a caller who looks at the pointer alone is not
// misled.
TEST(OperatorBaseForwards, WithoutTopoModifCreationsGive50AndRemovals72) {
  MeshPtr cube = qortest::MakeCube();
  QorNepFace* face = qortest::Faces(cube.get())[0];
  QorNepEdge* edge = qortest::Edges(cube.get())[0];
  QorNepVertex* vertex = qortest::Vertices(cube.get())[0];
  QorListPtrQorNepEdge loop;
  QorListPtrQorNepFace faces;
  const double xyz[3] = {1, 2, 3};

  struct Case {
    const char* name;
    std::function<QorNepDiag(ProbeOperator&)> call;
    QorNepDiag expected;
  };
  // The outputs start on live cells: a stale pointer must not pass for a
  // new cell.
  const Case cases[] = {
      {"CreateFace",
       [&](ProbeOperator& op) {
         QorNepFace* out = face;
         const QorNepDiag diag = op.CreateFace(loop, out);
         EXPECT_EQ(nullptr, out);
         return diag;
       },
       QorNepDiag::NullObject},
      {"AddFaces", [&](ProbeOperator& op) { return op.AddFaces(faces, nullptr); }, QorNepDiag::NullObject},
      {"RemoveFace", [&](ProbeOperator& op) { return op.RemoveFace(face); }, QorNepDiag::OperatorMissing},
      {"CreateEdge",
       [&](ProbeOperator& op) {
         QorNepEdge* out = edge;
         const QorNepDiag diag = op.CreateEdge(vertex, vertex, out);
         EXPECT_EQ(nullptr, out);
         return diag;
       },
       QorNepDiag::NullObject},
      {"RemoveEdge", [&](ProbeOperator& op) { return op.RemoveEdge(edge); }, QorNepDiag::OperatorMissing},
      {"CreateVertex",
       [&](ProbeOperator& op) {
         QorNepVertex* out = vertex;
         const QorNepDiag diag = op.CreateVertex(1.0, 2.0, 3.0, out);
         EXPECT_EQ(nullptr, out);
         return diag;
       },
       QorNepDiag::NullObject},
      {"CreateVertexArray",
       [&](ProbeOperator& op) {
         QorNepVertex* out = vertex;
         const QorNepDiag diag = op.CreateVertex(xyz, out);
         EXPECT_EQ(nullptr, out);
         return diag;
       },
       QorNepDiag::NullObject},
      {"RemoveVertex", [&](ProbeOperator& op) { return op.RemoveVertex(vertex); }, QorNepDiag::OperatorMissing},
      {"UpdateCurrentMesh", [&](ProbeOperator& op) { return op.UpdateCurrentMesh(); }, QorNepDiag::NullObject},
  };
  TraceCapture traces;
  // One operator serves all the cases. This works because the forwards store nothing: each case
  // still finds the diagnostic at Success, as the last check in the loop confirms.
  ProbeOperator op(cube.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.call(op));
    EXPECT_EQ(QorNepDiag::Success, op.GetDiag());
  }
  // The face and vertex counts are those of an untouched cube, so the refused removals did not
  // fall back on editing the mesh directly.
  EXPECT_EQ(6, cube->GetNbFaces());
  EXPECT_EQ(8, cube->GetNbVertices());
}

// ---------------------------------------------------------------------------
// Diagnostics, minimisation lists, distance

TEST(OperatorBaseServices, MemberReturnErrorDiagStoresOnlyWhenAsked) {
  RecordingTopoModif topoModif;
  ProbeOperator op(nullptr, &topoModif);
  TraceCapture traces;
  // The last argument decides about storing. With 0 the diagnostic is traced and returned but
  // GetDiag stays at Success; with 1, further down, it is stored as well.
  EXPECT_EQ(QorNepDiag::InvalidCount, op.ReturnErrorDiag("QorTavProbe::Step", 42, QorNepDiag::InvalidCount, 0));
  EXPECT_EQ(QorNepDiag::Success, op.GetDiag());
  EXPECT_EQ(std::string("*** ErrorDiag ") + ToString(QorNepDiag::InvalidCount) +
                " found in QorTavProbe::Step at line 42\n",
            traces.Modeler());
  traces.Clear();
  // Without a place name the trace drops the line number too, although 42 is passed: only the
  // diagnostic itself is written.
  EXPECT_EQ(QorNepDiag::Failed, op.ReturnErrorDiag(nullptr, 42, QorNepDiag::Failed, 1));
  EXPECT_EQ(QorNepDiag::Failed, op.GetDiag());
  EXPECT_EQ(std::string("*** ErrorDiag ") + ToString(QorNepDiag::Failed) + "\n", traces.Modeler());
  EXPECT_EQ("", traces.Kernel());
}

TEST(OperatorBaseServices, MinimisationListsAndTamponDeduplication) {
  RecordingTopoModif topoModif;
  ProbeOperator op(nullptr, &topoModif);
  op.SetIsMinimisation(1);
  EXPECT_EQ(1, op.IsMinimisation());
  op.AppendOldFaceForMinimise(4);
  // The same tag a second time is kept: the old list holds 2 entries below. Only the tampon list
  // gets rid of repeats.
  op.AppendOldFaceForMinimise(4);
  op.AppendNewFaceForMinimise(9);
  // The tags 5, 3, 5, 7, 3, 5 must come out as 5, 3, 7. The repeats are spread out, so removing
  // only neighbouring duplicates would not pass.
  for (int tag : {5, 3, 5, 7, 3, 5}) op.AppendFaceTamponForMinimise(tag);
  EXPECT_EQ(1, op.ExistFaceTampon(7));
  // Tag 4 was added to the old list, so this also shows that the search is confined to the tampon
  // list.
  EXPECT_EQ(0, op.ExistFaceTampon(4));

  // The old and new lists are handed out as they are, by reference.
  QorRawCollint& old = op.GetListOldFaceForMinimise();
  ASSERT_EQ(2, old.Size());
  // Appending through the returned reference changes the operator's own list, which then has 3
  // entries. Code holding this reference can alter the operator's state.
  old.Append(11);
  EXPECT_EQ(3, op.GetListOldFaceForMinimise().Size());
  EXPECT_EQ(1, op.GetListNewFaceForMinimise().Size());

  // The tampon list loses its repeats; first occurrences stay in order.
  const QorRawCollint& tampon = op.GetListFaceTamponForMinimise();
  ASSERT_EQ(3, tampon.Size());
  // These lists are indexed from 1, unlike the standard vectors in the rest of the test.
  EXPECT_EQ(5, tampon[1]);
  EXPECT_EQ(3, tampon[2]);
  EXPECT_EQ(7, tampon[3]);
}

TEST(OperatorBaseServices, SquareDistanceIsTheEuclideanDistance) {
  const double a[3] = {1, -1, 2};
  const double b[3] = {2, 1, 4};  // differences 1, 2, 2
  // In spite of the name, the result is the root: the squares 1, 4 and 4 add up to 9 and the
  // answer is 3. Tolerances compared with it must be lengths, not squared lengths.
  EXPECT_DOUBLE_EQ(3.0, ProbeOperator::SquareDistance(a, b));
  EXPECT_DOUBLE_EQ(0.0, ProbeOperator::SquareDistance(a, a));
  // A null point gives 0, the same answer as two equal points, so a caller cannot tell the two
  // apart from the result.
  EXPECT_DOUBLE_EQ(0.0, ProbeOperator::SquareDistance(nullptr, b));
}

TEST(OperatorBaseServices, SettersAndTheDebugFactoryIsNotOwned) {
  RecordingTopoModif topoModif;
  // Declared outside the block that holds the operators, so that it can be called after both are
  // destroyed. Had either of them deleted it, the calls below would touch freed memory.
  QorTavDebugFactory factory;
  {
    ProbeOperator op(nullptr, &topoModif);
    op.SetVersionningLevel(12);
    op.SetDebugFactory(&factory);
    EXPECT_EQ(12, op.GetVersionningLevel());
    EXPECT_EQ(&factory, op.DebugFactory());
    // The copy receives the same pointer. Both operators refer to one factory, which must outlive
    // them.
    ProbeOperator copy(op);
    EXPECT_EQ(&factory, copy.DebugFactory());
  }
  // Still alive after both operators are gone; every operation answers 0.
  const double p[3] = {1, 2, 3};
  const QorMathPoint point(1, 2, 3);
  const QorMathVector vector(0, 0, 1);
  EXPECT_EQ(0u, factory.CreateLine(p, p, 1, 2, 3));
  EXPECT_EQ(0u, factory.CreateLine(point, point, 1, 2, 3));
  EXPECT_EQ(0u, factory.CreateLine(point, vector, 1, 2, 3));
  EXPECT_EQ(0u, factory.CreatePoint(p, 1, 2, 3));
  EXPECT_EQ(0u, factory.CreatePoint(point, 1, 2, 3));
}

// ---------------------------------------------------------------------------
// Copy and assignment

TEST(OperatorBaseCopy, CopyTakesReferencesOfItsOwnAndCopiesEveryField) {
  RefCountMesh mesh;
  RecordingTopoModif topoModif;
  // The failing script and the values set below all differ from what a new operator holds, so a
  // field the copy forgets would show its default and fail the test.
  ProbeOperator op(&mesh, &topoModif, {QorNepDiag::Failed});
  op.SetVersionningLevel(7);
  op.SetMultiRunOperator(1);
  op.SetIsMinimisation(1);
  op.AppendOldFaceForMinimise(1);
  op.AppendNewFaceForMinimise(2);
  op.AppendFaceTamponForMinimise(3);
  TraceCapture traces;
  // Run once before copying, so that the stored failure and the already-run flag are also set to
  // something other than their defaults.
  EXPECT_EQ(QorNepDiag::Failed, op.Run());
  {
    ProbeOperator copy(op);
    // The test, the original and the copy hold one reference each. When the copy dies both counts
    // must return to 2, leaving the original's references in place.
    EXPECT_EQ(3, mesh._NbRef);
    EXPECT_EQ(3, topoModif._NbRef);
    EXPECT_EQ(&mesh, copy.Mesh());
    EXPECT_EQ(&topoModif, copy.TopoModif());
    EXPECT_EQ(7, copy.GetVersionningLevel());
    EXPECT_EQ(QorNepDiag::Failed, copy.GetDiag());
    EXPECT_EQ(1, copy.HasAlreadyRun());
    EXPECT_EQ(1, copy.IsMultiRun());
    EXPECT_EQ(1, copy.IsMinimisation());
    EXPECT_EQ(1, copy.GetListOldFaceForMinimise().Size());
    EXPECT_EQ(1, copy.GetListNewFaceForMinimise().Size());
    EXPECT_EQ(1, copy.GetListFaceTamponForMinimise().Size());
    // The lists are the copy's own.
    copy.AppendOldFaceForMinimise(8);
    // The copy's old list has just grown to 2 entries; the original still has 1, so the two do not
    // share storage.
    EXPECT_EQ(1, op.GetListOldFaceForMinimise().Size());
  }
  EXPECT_EQ(2, mesh._NbRef);
  EXPECT_EQ(2, topoModif._NbRef);
}

TEST(OperatorBaseCopy, AssignmentMovesTheReferences) {
  RefCountMesh meshA, meshB;
  RecordingTopoModif topoModifA, topoModifB;
  {
    ProbeOperator a(&meshA, &topoModifA);
    ProbeOperator b(&meshB, &topoModifB);
    b.SetVersionningLevel(3);
    // The target lets go of its own pair, from 2 to 1, and takes a reference on the source's pair,
    // from 2 to 3. Both movements are needed: leaving out the first leaks, leaving out the second
    // destroys too early.
    a = b;
    EXPECT_EQ(1, meshA._NbRef);
    EXPECT_EQ(1, topoModifA._NbRef);
    EXPECT_EQ(3, meshB._NbRef);
    EXPECT_EQ(3, topoModifB._NbRef);
    EXPECT_EQ(&meshB, a.Mesh());
    EXPECT_EQ(&topoModifB, a.TopoModif());
    EXPECT_EQ(3, a.GetVersionningLevel());

    // Towards an operator without mesh-editing object: the held one is let
    // go and the 71 comes along.
    TraceCapture traces;
    // With neither a mesh nor a mesh-editing object, this operator holds no references at all, so
    // assigning from it can only give references back.
    ProbeOperator bare(nullptr, nullptr);
    a = bare;
    EXPECT_EQ(2, meshB._NbRef);
    EXPECT_EQ(2, topoModifB._NbRef);
    EXPECT_EQ(nullptr, a.Mesh());
    EXPECT_EQ(nullptr, a.TopoModif());
    EXPECT_EQ(QorNepDiag::NullTopoModifOperator, a.GetDiag());
  }
  EXPECT_EQ(1, meshB._NbRef);
  EXPECT_EQ(1, topoModifB._NbRef);
  // The final counts alone would not show a drop to 0 that was made good later; the flags would.
  EXPECT_FALSE(meshA._ReachedZero || meshB._ReachedZero || topoModifA._ReachedZero || topoModifB._ReachedZero);
}

// The operator holds the only references: releasing before re-taking would
// destroy both objects in the middle of the assignment.
TEST(OperatorBaseCopy, SelfAssignmentKeepsTheOnlyReferences) {
  RefCountMesh mesh;
  RecordingTopoModif topoModif;
  {
    ProbeOperator op(&mesh, &topoModif);
    // The test gives up its own references, which leaves the operator as the sole holder with both
    // counts at 1. From here any release made before the matching AddRef reaches 0.
    mesh.Release();
    topoModif.Release();
    op.AppendFaceTamponForMinimise(5);
    ProbeOperator& same = op;
    op = same;
    EXPECT_EQ(1, mesh._NbRef);
    EXPECT_EQ(1, topoModif._NbRef);
    EXPECT_FALSE(mesh._ReachedZero);
    EXPECT_FALSE(topoModif._ReachedZero);
    // An assignment that empties its lists before copying would lose the entry when the source is
    // the target itself.
    EXPECT_EQ(1, op.GetListFaceTamponForMinimise().Size());
  }
  // Now the count has to reach zero: the operator held the last references and its destructor
  // gives them back.
  EXPECT_TRUE(mesh._ReachedZero);
  EXPECT_TRUE(topoModif._ReachedZero);

  // The same with real objects: under the sanitizers a release-first
  // assignment is a use after free.
  QorNepMesh* real = qortest::MakeCube().release();
  QorTavMeshTopoModifOperator* realTopoModif = QorTavCreateMeshTopoModifOperator(real);
  ASSERT_NE(nullptr, realTopoModif);
  ProbeOperator* op = new ProbeOperator(real, realTopoModif);
  real->Release();
  realTopoModif->Release();
  ProbeOperator& same = *op;
  *op = same;
  EXPECT_EQ(1, realTopoModif->GetNbRef());
  // The run uses both objects after the self-assignment, so if one had been destroyed on the way
  // it would be touched here.
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  delete op;
}

// ---------------------------------------------------------------------------
// MultiFacesCreation

TEST(OperatorBaseMultiFaces, NoLoopsOrNoArray) {
  RecordingTopoModif topoModif;
  ProbeOperator op(nullptr, &topoModif);
  // One element is enough: with a count of 0 or -3 no loop may be made, and a negative count is
  // treated like 0 instead of being refused.
  QorListPtrQorNepEdge loops[1];
  EXPECT_EQ(QorNepDiag::Success, op.MultiFacesCreation(0, loops, nullptr));
  EXPECT_EQ(QorNepDiag::Success, op.MultiFacesCreation(-3, loops, nullptr));
  EXPECT_EQ(0, topoModif.CountCalls("CreateFace"));

  // A failure is stored first so that it can be seen whether MultiFacesCreation writes the
  // diagnostic. It does so for the refused null array and for the empty success alike.
  op.SetDiag(QorNepDiag::Failed);
  EXPECT_EQ(QorNepDiag::NullArgument, op.MultiFacesCreation(2, nullptr, nullptr));
  EXPECT_EQ(QorNepDiag::NullArgument, op.GetDiag());
  // A count of 0 is a success and is stored as such.
  EXPECT_EQ(QorNepDiag::Success, op.MultiFacesCreation(0, loops, nullptr));
  EXPECT_EQ(QorNepDiag::Success, op.GetDiag());
}

namespace {

// A grid of unit cells whose faces are all removed but the kept ones; the
// removed faces' edge loops, in the order asked for, are the loops to
// rebuild. Cell (i, j) is face j * cols + i of MakeGrid.
struct GridLoops {
  // The mesh owns the edges that the loops point to, so the two travel together: the loops are of
  // no use once the mesh is gone.
  MeshPtr _Mesh;
  // A loop's place in this vector is its index in the tests. The vector must not grow after
  // MultiFacesCreation has been called, because recorded addresses are subtracted from its start.
  std::vector<QorListPtrQorNepEdge> _Loops;
};

// The two cell lists are independent: a cell named in neither loses its face and is not rebuilt.
// In the 3 x 2 grid with cell 0 kept and loops for cells 2, 4 and 1, cells 3 and 5 simply stay
// empty.
GridLoops MakeGridLoops(int iCols, int iRows, const std::vector<int>& iKept, const std::vector<int>& iLoopCells) {
  GridLoops result;
  result._Mesh = qortest::MakeGrid(iCols, iRows);
  // Taken once, before any removal, so that a position here goes on meaning the cell number while
  // the mesh's own list shrinks.
  std::vector<QorNepFace*> faces = qortest::Faces(result._Mesh.get());
  // The loops are read first because a face can no longer give its edges once the second loop has
  // removed it.
  for (int cell : iLoopCells) {
    QorListPtrQorNepEdge loop;
    faces[static_cast<std::size_t>(cell)]->GetEdgesList(loop);
    result._Loops.push_back(loop);
  }
  for (int cell = 0; cell < iCols * iRows; ++cell)
    if (std::find(iKept.begin(), iKept.end(), cell) == iKept.end()) {
      // RemoveFace takes the pointer by reference and may change it, so it is given a local
      // variable and not the entry of the list.
      QorNepFace* face = faces[static_cast<std::size_t>(cell)];
      result._Mesh->RemoveFace(face);
    }
  // No Update: it would drop the edges that only the removed faces used.
  return result;
}

}  // namespace

TEST(OperatorBaseMultiFaces, CreationOrder) {
  struct Case {
    const char* name;
    int cols, rows;
    std::vector<int> kept;       // cells whose faces stay
    std::vector<int> loopCells;  // the cell of each loop, by loop index
    std::vector<int> order;      // loop indices in creation order
    bool connected;              // the faces are connected at the end
  };
  // Taken together the cases fix one rule. Each pass goes through the remaining loops by rising
  // index and makes those that share an edge with a face already there; when nothing attaches, the
  // lowest remaining loop is made without contact.
  const Case cases[] = {
      // 3 x 2 grid, cell 0 kept. Loop 2 (cell 1) touches it; loop 0 (cell 2)
      // and loop 1 (cell 4, above cell 1) each touch only loop 2.
      {"third attaches first, then the first two in index order", 3, 2, {0}, {2, 4, 1}, {2, 0, 1}, true},
      // 3 x 2 grid, cell 0 kept. Loop 1 (cell 1) attaches and brings in
      // loop 0 (cell 4, above it), behind the pass position, and loop 2
      // (cell 2), ahead of it: loop 2 comes in the same pass, loop 0 in the
      // next one.
      {"ahead in this pass, behind in the next", 3, 2, {0}, {4, 1, 2}, {1, 2, 0}, true},
      // Each loop touches the next one; the last touches the kept cell 4:
      // one face per pass, from the last loop back.
      {"a chain attached at its far end", 5, 1, {4}, {0, 1, 2, 3}, {3, 2, 1, 0}, true},
      // Nothing is there: the first loop is made anyway, and a loop ahead of
      // the pass position that touches a face made earlier in the same pass
      // comes in that pass.
      {"nothing attached: the first loop starts, its neighbours follow in one pass", 3, 1, {}, {0, 1, 2}, {0, 1, 2},
       true},
      // After loop 0 is forced, loop 2 attaches to it; loop 1 touches only
      // loop 2, which comes after it, so it waits for the next pass.
      {"behind the position waits for the next pass", 3, 1, {}, {0, 2, 1}, {0, 2, 1}, true},
      // Two islands: once the first is built and nothing more attaches, the
      // lowest remaining loop starts the second.
      {"a second island is started when nothing attaches", 4, 1, {}, {3, 0, 1}, {0, 1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridLoops grid = MakeGridLoops(c.cols, c.rows, c.kept, c.loopCells);
    QorNepMesh* mesh = grid._Mesh.get();
    const int nbLoops = static_cast<int>(grid._Loops.size());
    // The recording object is given the mesh, so faces are really created. Otherwise no later loop
    // could attach to an earlier one and the order would mean nothing.
    RecordingTopoModif topoModif(mesh);
    ProbeOperator op(mesh, &topoModif);
    // Filled with nulls, so an entry that MultiFacesCreation leaves out is noticed below.
    std::vector<QorNepFace*> out(grid._Loops.size(), nullptr);
    ASSERT_EQ(QorNepDiag::Success, op.MultiFacesCreation(nbLoops, grid._Loops.data(), out.data()));
    EXPECT_EQ(QorNepDiag::Success, op.GetDiag());

    // Recovers the order from the recorded addresses: the address of loop 2 minus the start of the
    // array is 2. This holds only as long as the operator passes on the caller's lists themselves
    // and not copies of them.
    std::vector<int> order;
    for (const Call& call : topoModif._Calls)
      if (call._Name == "CreateFace")
        order.push_back(static_cast<int>(static_cast<const QorListPtrQorNepEdge*>(call._Pointers[0]) -
                                         grid._Loops.data()));
    EXPECT_EQ(c.order, order);
    // The output follows the loop index, not the order of creation: out[0] is the face of loop 0
    // even when loop 2 was made first.
    for (int i = 0; i < nbLoops; ++i) {
      ASSERT_NE(nullptr, out[static_cast<std::size_t>(i)]);
      const QorListPtrQorNepEdge& loop = grid._Loops[static_cast<std::size_t>(i)];
      // The new face must keep the loop's edges in the same order and with the same first edge;
      // positions count from 1 on both sides.
      for (int k = 1; k <= loop.Size(); ++k) EXPECT_EQ(loop[k], out[static_cast<std::size_t>(i)]->GetEdge(k));
    }
    if (c.connected) {
      // The emptied cells leave edges that belong to no face. Update drops them before the mesh is
      // checked, which is safe now that all the loops have been used.
      mesh->Update();
      EXPECT_EQ("", qortest::CheckMesh(mesh));
    }
  }
}

TEST(OperatorBaseMultiFaces, FirstFailureEndsTheWork) {
  // 3 x 1 strip, cell 0 kept. Loop 0 (cell 1) attaches; loop 1 holds only
  // two edges of cell 2, one of them shared with cell 1, so it is tried in
  // the same pass and refused; loop 2 (cell 2) is never tried.
  GridLoops grid = MakeGridLoops(3, 1, {0}, {1, 2, 2});
  QorNepMesh* mesh = grid._Mesh.get();
  QorListPtrQorNepEdge& broken = grid._Loops[1];
  // The strip has four vertices per row, so positions 2 and 6 are (2, 0) and (2, 1), the ends of
  // the edge between cells 1 and 2. Keeping that edge is what makes the short loop attach once
  // cell 1 is built.
  QorNepEdge* shared = mesh->GetEdge(qortest::Vertices(mesh)[2], qortest::Vertices(mesh)[6]);
  ASSERT_NE(nullptr, shared);
  QorListPtrQorNepEdge twoEdges;
  twoEdges.Append(shared);
  twoEdges.Append(broken[1]);
  // Replaced only now, because the line above still reads an edge from the full loop.
  broken = twoEdges;

  RecordingTopoModif topoModif(mesh);
  ProbeOperator op(mesh, &topoModif);
  std::vector<QorNepFace*> out(3, nullptr);
  EXPECT_EQ(QorNepDiag::InvalidListSize, op.MultiFacesCreation(3, grid._Loops.data(), out.data()));
  EXPECT_EQ(QorNepDiag::InvalidListSize, op.GetDiag());
  // One call for loop 0 and one for the refused loop 1. A third would mean that the work went on
  // after the failure.
  EXPECT_EQ(2, topoModif.CountCalls("CreateFace"));
  EXPECT_NE(nullptr, out[0]);
  EXPECT_EQ(nullptr, out[1]);
  EXPECT_EQ(nullptr, out[2]);
  // The kept cell and the face of loop 0: what was built before the failure stays in the mesh and
  // is not rolled back. A caller that needs all or nothing must undo it using the output array.
  EXPECT_EQ(2, mesh->GetNbFaces());
}

TEST(OperatorBaseMultiFaces, WithoutOutputArrayThroughTheLibrarysTopoModif) {
  GridLoops grid = MakeGridLoops(3, 2, {0}, {2, 4, 1});
  QorNepMesh* mesh = grid._Mesh.get();
  TopoModifPtr topoModif = MakeTopoModif(mesh);
  ASSERT_NE(nullptr, topoModif);
  ProbeOperator op(mesh, topoModif.get());
  // The output array is optional. Without it, the only way to find the new faces is their place at
  // the end of the mesh's list.
  EXPECT_EQ(QorNepDiag::Success, op.MultiFacesCreation(3, grid._Loops.data(), nullptr));
  // Faces are appended to the mesh's list in creation order.
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh);
  ASSERT_EQ(4u, faces.size());
  const int expectedLoops[] = {2, 0, 1};
  // The kept face is at position 0, so the new ones start at k + 1. Comparing the first edge of
  // the loop and of the face is enough to tell which loop a face was made from.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(grid._Loops[static_cast<std::size_t>(expectedLoops[k])][1],
              faces[static_cast<std::size_t>(k + 1)]->GetEdge(1));
  EXPECT_EQ("", qortest::CheckMesh(mesh));
}

// ---------------------------------------------------------------------------
// Factories

TEST(OperatorBaseFactory, GenericRoad) {
  MeshPtr mesh = qortest::MakeCube();

  // No mesh: nothing made, the given object untouched.
  RecordingTopoModif given;
  EXPECT_EQ(nullptr, QorTavInternal::CreateOperator<ProbeOperator>(nullptr, &given));
  EXPECT_EQ(1, given._NbRef);

  // A given mesh-editing object: the operator holds one more reference, the
  // factory's own is gone; extra arguments reach the constructor.
  ProbeOperator* op = QorTavInternal::CreateOperator<ProbeOperator>(mesh.get(), &given,
                                                                    std::vector<QorNepDiag>{QorNepDiag::Failed});
  ASSERT_NE(nullptr, op);
  EXPECT_EQ(&given, op->TopoModif());
  // One reference of the test and one of the operator. A count of 3 would mean that the factory
  // had kept the reference it held during construction.
  EXPECT_EQ(2, given._NbRef);
  TraceCapture traces;
  // An empty script would give Success, so Failed proves that the extra argument arrived in the
  // constructor.
  EXPECT_EQ(QorNepDiag::Failed, op->Run());
  // The factory hands out a plain pointer that the caller deletes; deleting it gives back the
  // operator's reference.
  delete op;
  EXPECT_EQ(1, given._NbRef);

  // None given: the operator holds the only reference of the one made for
  // it, on the mesh, so deleting the operator destroys it (the sanitizer
  // build would report it otherwise).
  op = QorTavInternal::CreateOperator<ProbeOperator>(mesh.get(), nullptr);
  ASSERT_NE(nullptr, op);
  ASSERT_NE(nullptr, op->TopoModif());
  // A count of 1 means that the factory gave up the reference it got on creating the object. At 2,
  // deleting the operator would leave the object behind.
  EXPECT_EQ(1, op->TopoModif()->GetNbRef());
  EXPECT_EQ(mesh.get(), op->TopoModif()->GetMesh());
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  delete op;
}

TEST(OperatorBaseFactory, NothingToDoFactoryUsesTheGivenObjectOnlyWithAMesh) {
  MeshPtr mesh = qortest::MakeCube();
  struct Case {
    const char* name;
    bool withMesh;
    bool withTopoModif;
    bool usesGiven;
  };
  const Case cases[] = {
      {"mesh and object", true, true, true},
      {"mesh only", true, false, false},
      {"object only: a new one on no mesh", false, true, false},
      {"neither: a new one on no mesh", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTopoModif given;
    QorNepMesh* onMesh = c.withMesh ? mesh.get() : nullptr;
    // Unlike the generic factory road, this one makes an operator without a mesh too. In that case
    // it ignores a given mesh-editing object, whose count stays at 1.
    QorTavNothingToDoOperator* op = QorTavCreateNothingToDoOperator(onMesh, c.withTopoModif ? &given : nullptr);
    ASSERT_NE(nullptr, op);
    // Success in every case shows that an object was always supplied: a null one would have stored
    // NullTopoModifOperator during construction.
    EXPECT_EQ(QorNepDiag::Success, op->GetDiag());
    EXPECT_EQ(1, op->IsMultiRun());
    if (c.usesGiven) {
      EXPECT_EQ(2, given._NbRef);
    } else {
      EXPECT_EQ(1, given._NbRef);
    }
    delete op;
    EXPECT_EQ(1, given._NbRef);
  }

  // The object made for the operator works on the given mesh and dies with
  // the operator.
  QorTavNothingToDoOperator* op = QorTavCreateNothingToDoOperator(mesh.get(), nullptr);
  ASSERT_NE(nullptr, op);
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  QorNepMesh* result = op->GetResultMesh();
  EXPECT_EQ(mesh.get(), result);
  // The result came with a reference for the caller. It is returned here so that the mesh is left
  // with the references of its real holders.
  result->Release();
  delete op;
}

// ---------------------------------------------------------------------------
// Nothing-to-do operator

TEST(OperatorBaseNothingToDo, RunOnlyChecksAndMayRunAgain) {
  MeshPtr cube = qortest::MakeCube();
  MeshPtr apart = MakeTwoSeparateQuads();
  TopoModifPtr topoModif = MakeTopoModif(cube.get());
  ASSERT_NE(nullptr, topoModif);
  TraceCapture traces;
  QorTavNothingToDoOperator op(cube.get(), topoModif.get());
  EXPECT_EQ(1, op.IsMultiRun());
  EXPECT_EQ(QorNepDiag::Success, op.Run());
  EXPECT_EQ(1, op.HasAlreadyRun());
  // Clears only the record of having run. This operator is multi-run, so the next Run would have
  // been accepted anyway.
  op.SetFlagAsNotRun();
  EXPECT_EQ(0, op.HasAlreadyRun());
  EXPECT_EQ(QorNepDiag::Success, op.Run());
  EXPECT_EQ(6, cube->GetNbFaces());
  EXPECT_EQ("", traces.Kernel());

  // Pointed at a mesh of two components (the mesh-editing object too), the check
  // fails; the failure then stays the operator's result.
  EXPECT_EQ(QorNepDiag::Success, op.SetOrReplaceNepMesh(apart.get(), 1));
  EXPECT_EQ(apart.get(), topoModif->GetMesh());
  EXPECT_EQ(QorNepDiag::NotConnected, op.Run());
  EXPECT_EQ(KernelErrorLine("QorTavMeshTopoModifOperator::CheckCurrentMesh", QorNepDiag::NotConnected, 175),
            traces.Kernel());
  traces.Clear();
  EXPECT_EQ(QorNepDiag::Success, op.SetOrReplaceNepMesh(cube.get(), 1));
  // The mesh is sound again and the check would pass, yet the old failure comes back. The trace
  // now names Run and not CheckCurrentMesh, so the failure is answered by RunOperator and the
  // check is not reached. Replacing the mesh does not clear it.
  EXPECT_EQ(QorNepDiag::NotConnected, op.Run());
  EXPECT_EQ(KernelErrorLine("QorTavSubdivisionMeshOperator::Run", QorNepDiag::NotConnected, 171), traces.Kernel());
}

TEST(OperatorBaseNothingToDo, SetOrReplaceNepMeshMovesTheReference) {
  RefCountMesh first, second;
  // The recording object takes no reference on the mesh it is given, so the count of 2 below is
  // made up of the test and the operator.
  RecordingTopoModif topoModif(&first);
  QorTavNothingToDoOperator op(&first, &topoModif);
  EXPECT_EQ(2, first._NbRef);

  // Same mesh: nothing changes.
  EXPECT_EQ(QorNepDiag::Success, op.SetOrReplaceNepMesh(&first, 0));
  EXPECT_EQ(2, first._NbRef);
  EXPECT_EQ(0, topoModif.CountCalls("SetMesh"));

  // Another mesh, not handed on.
  EXPECT_EQ(QorNepDiag::Success, op.SetOrReplaceNepMesh(&second, 0));
  EXPECT_EQ(1, first._NbRef);
  EXPECT_EQ(2, second._NbRef);
  // With 0 as the second argument only the operator changes its mesh. The mesh-editing object
  // still points at the first one, so the two work on different meshes until the mesh is handed
  // on.
  EXPECT_EQ(&first, topoModif.GetMesh());

  // Handed on to the mesh-editing object.
  EXPECT_EQ(QorNepDiag::Success, op.SetOrReplaceNepMesh(&second, 1));
  EXPECT_EQ(2, second._NbRef);
  EXPECT_EQ(&second, topoModif.GetMesh());

  // No mesh at all.
  EXPECT_EQ(QorNepDiag::Success, op.SetOrReplaceNepMesh(nullptr, 1));
  EXPECT_EQ(1, second._NbRef);
  EXPECT_EQ(nullptr, topoModif.GetMesh());
  EXPECT_EQ(nullptr, op.GetResultMesh());

  // Copies take references of their own.
  EXPECT_EQ(QorNepDiag::Success, op.SetOrReplaceNepMesh(&first, 0));
  {
    QorTavNothingToDoOperator copy(op);
    // The test, the operator and the copy hold one each. Both counts fall back to 2 when the copy
    // is destroyed.
    EXPECT_EQ(3, first._NbRef);
    EXPECT_EQ(3, topoModif._NbRef);
    EXPECT_EQ(1, copy.IsMultiRun());
  }
  EXPECT_EQ(2, first._NbRef);
  EXPECT_EQ(2, topoModif._NbRef);
  EXPECT_FALSE(first._ReachedZero || second._ReachedZero);
}

TEST(OperatorBaseNothingToDo, WithoutTopoModif) {
  RefCountMesh mesh;
  TraceCapture traces;
  QorTavNothingToDoOperator op(&mesh, nullptr);
  EXPECT_EQ(kNullPointerLine, traces.Modeler());
  EXPECT_EQ(QorNepDiag::NullTopoModifOperator, op.GetDiag());
  // Multi-run: the stored 71 does not stop the run, the missing object does.
  EXPECT_EQ(QorNepDiag::OperatorMissing, op.Run());
  // Asking to hand the mesh on without a mesh-editing object is not an error: the operator still
  // lets go of its mesh, which leaves the count at the test's own 1.
  EXPECT_EQ(QorNepDiag::Success, op.SetOrReplaceNepMesh(nullptr, 1));
  EXPECT_EQ(1, mesh._NbRef);
}
