// The mesh-editing object: lifetime and flags, stored versus returned
// diagnostics, creation, copy and removal of cells, pruning, the check after
// a run and duplication.
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using qortest::BuildMesh;
using qortest::CheckMesh;
using qortest::Edges;
using qortest::Faces;
using qortest::MakeCube;
using qortest::MakeGrid;
using qortest::MakeMixedPrism;
using qortest::MeshPtr;
using qortest::Point;
using qortest::TraceCapture;
using qortest::Vertices;

namespace {

using qortest::EditorPtr;
using qortest::MakeEditor;
// ProbeEditor hides its destructor, so a plain unique_ptr could not delete it. The deleter of the
// other editor handles is used here too, and the handle accounts for one reference: a test that
// adds references must release the extra ones itself.
template <class T>
using ProbePtr = std::unique_ptr<T, qortest::EditorReleaser>;

// The text is compared byte for byte, newline included. Each accented letter is the single Latin-1
// byte E9, written as an escape so that the encoding of the source does not matter. The letter
// after each escape is not a hexadecimal digit, which is what ends the escape.
const char kWarning[] = "Warning: les checks sont d\xE9sactiv\xE9s au niveau g\xE9om\xE9trique\n";

// A host's implementation: it shows the protected fields and records the
// calls the object makes through its own virtual operations.
class ProbeEditor : public QorTavMeshTopoModifOperatorImpl {
public:
  // The flag behind oDestroyed is optional and belongs to the caller. It must outlive the probe,
  // because the destructor writes to it.
  explicit ProbeEditor(QorNepMesh* iMesh = nullptr, bool* oDestroyed = nullptr)
      : QorTavMeshTopoModifOperatorImpl(iMesh), _Destroyed(oDestroyed) {}
  // A copy gets no destruction flag, so the end of the copy cannot be mistaken for the end of the
  // source. The recorded calls are not taken over either: the copy starts with empty records.
  ProbeEditor(const ProbeEditor& iOther) : QorTavMeshTopoModifOperatorImpl(iOther), _Destroyed(nullptr) {}
  // Only the library's part is assigned. The target keeps its own records and its own destruction
  // flag, so it still reports its own end.
  ProbeEditor& operator=(const ProbeEditor& iOther) {
    QorTavMeshTopoModifOperatorImpl::operator=(iOther);
    return *this;
  }

  using QorTavMeshTopoModifOperatorImpl::SetDiag;
  using QorTavMeshTopoModifOperatorImpl::SquareDistance;
  // These three accessors return references to protected bytes, so a test can plant a value before
  // a copy and read it back afterwards through the same function.
  unsigned char& Reserved() { return _Reserved; }
  unsigned char& TopologyModified() { return _TopologyModified; }
  unsigned char& FollowCells() { return _MustFollowCells; }

  // One recorded call. The cell is kept as a bare address to compare with, since the cell itself
  // may be gone by the time the test looks at the record.
  struct Call {
    std::string _What;
    const void* _Cell;
    int _Position;  // 0 when none was given
  };
  // Calls are recorded before they are passed on, so an outer call stands before the calls it
  // causes. Removing an edge of two faces gives RemoveEdge, RemoveFace, RemoveFace.
  std::vector<Call> _Calls;
  std::vector<QorListPtrQorNepFace*> _NewFaceLists;
  std::vector<QorListPtrQorNepVertex*> _NewVertexLists;
  std::vector<unsigned char> _NewCellFlags;

  // The base version is still run, so the mesh really changes. Because the base reaches its own
  // operations through the virtual functions, nested removals come back here and are recorded as
  // well.
  QorNepDiag RemoveFace(QorNepFace* iFace) override {
    _Calls.push_back({"RemoveFace", iFace, 0});
    return QorTavMeshTopoModifOperatorImpl::RemoveFace(iFace);
  }
  // The position is read and stored at the time of the call, as the caller may reuse its variable.
  // Positions in the kernel lists start at 1, which leaves 0 free to mean that no position was
  // given.
  QorNepDiag RemoveEdge(QorNepEdge* iEdge, const int* iPosition) override {
    _Calls.push_back({"RemoveEdge", iEdge, iPosition ? *iPosition : 0});
    return QorTavMeshTopoModifOperatorImpl::RemoveEdge(iEdge, iPosition);
  }
  QorNepDiag RemoveVertex(QorNepVertex* iVertex, const int* iPosition) override {
    _Calls.push_back({"RemoveVertex", iVertex, iPosition ? *iPosition : 0});
    return QorTavMeshTopoModifOperatorImpl::RemoveVertex(iVertex, iPosition);
  }
  // Neither this nor SetNewNepVertices passes the call to the base. They keep the address of the
  // list received, so a test can tell the mesh's own list from a copy of it, and both push their
  // flag to the same vector in call order.
  QorNepDiag SetNewNepFaces(QorListPtrQorNepFace& iFaces, unsigned char iFlag) override {
    _NewFaceLists.push_back(&iFaces);
    _NewCellFlags.push_back(iFlag);
    return QorNepDiag::Success;
  }
  QorNepDiag SetNewNepVertices(QorListPtrQorNepVertex& iVertices, unsigned char iFlag) override {
    _NewVertexLists.push_back(&iVertices);
    _NewCellFlags.push_back(iFlag);
    return QorNepDiag::Success;
  }

protected:
  // Being protected, the destructor rules out a probe on the stack or a plain delete from a test.
  // The object has to end through Release, which is the path the lifetime tests want to observe.
  ~ProbeEditor() override {
    if (_Destroyed) *_Destroyed = true;
  }

private:
  // Not owned, and null when nobody wants to know.
  bool* _Destroyed;
};

// A kernel mesh in front of a real one: it counts the references it is
// given and can be told to make nothing while reporting success, or to fail
// its update.
class ForwardingMesh : public QorNepMesh {
public:
  // The inner mesh is borrowed: it must outlive this object, and its reference count is left
  // alone.
  explicit ForwardingMesh(QorNepMesh* iInner) : _Inner(iInner) {}
  // The destructor is public so that a test can put this mesh on the stack. Its lifetime is that
  // of the variable, whatever the counted references say.
  ~ForwardingMesh() override = default;

  // Numbers of calls received, read directly by the tests. _Updates counts failing updates too.
  int _AddRefs = 0, _Releases = 0, _Updates = 0;
  // Every creation gives null while GetDiag says 0.
  bool _MakeNothing = false;
  // Face creation gives null with this diagnostic.
  QorNepDiag _FaceRefusal = QorNepDiag::Success;
  // Any value but Success makes Update return that value without reaching the inner mesh.
  QorNepDiag _UpdateResult = QorNepDiag::Success;

  // AddRef and Release count and do nothing else. They do not reach the inner mesh, so an
  // unbalanced call shows up as a number instead of destroying something.
  void AddRef() override { ++_AddRefs; }
  void Release() override { ++_Releases; }
  // With _MakeNothing set, null is returned while GetDiag reports Success. The caller then has
  // nothing but the null pointer to tell it that the creation failed.
  QorNepVertex* CreateVertex(const double* iXyz) override {
    return _MakeNothing ? nullptr : _Inner->CreateVertex(iXyz);
  }
  QorNepVertex* CreateVertex(const double* iX, const double* iY, const double* iZ) override {
    return _MakeNothing ? nullptr : _Inner->CreateVertex(iX, iY, iZ);
  }
  QorNepEdge* CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd) override {
    return _MakeNothing ? nullptr : _Inner->CreateEdge(iStart, iEnd);
  }
  // _MakeNothing is looked at first, so it hides _FaceRefusal when both are set. A refusal is
  // remembered in _Refused because the caller asks GetDiag for the reason afterwards, in a
  // separate call.
  QorNepFace* CreateFace(QorListPtrQorNepEdge& iLoop) override {
    if (_MakeNothing) return nullptr;
    if (_FaceRefusal != QorNepDiag::Success) {
      _Refused = true;
      return nullptr;
    }
    return _Inner->CreateFace(iLoop);
  }
  // From here on, calls go straight to the inner mesh unless noted, so the cells live there and a
  // test can count them on the inner mesh after working through this one.
  QorNepDiag AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces) override {
    return _Inner->AddFaces(iFaces, oNewFaces);
  }
  QorNepDiag RemoveFace(QorNepFace*& ioFace) override { return _Inner->RemoveFace(ioFace); }
  QorNepDiag RemoveFace(int iPosition) override { return _Inner->RemoveFace(iPosition); }
  QorNepDiag RemoveEdge(QorNepEdge*& ioEdge) override { return _Inner->RemoveEdge(ioEdge); }
  QorNepDiag RemoveEdge(int iPosition) override { return _Inner->RemoveEdge(iPosition); }
  QorNepDiag RemoveVertex(QorNepVertex*& ioVertex) override { return _Inner->RemoveVertex(ioVertex); }
  QorNepDiag RemoveVertex(int iPosition) override { return _Inner->RemoveVertex(iPosition); }
  QorNepDiag MergeEdges(QorNepEdge* iKept, QorNepEdge* iOther, double iRatio) override {
    return _Inner->MergeEdges(iKept, iOther, iRatio);
  }
  QorNepDiag MergeVertices(QorNepVertex* iKept, QorNepVertex* iOther, double iRatio) override {
    return _Inner->MergeVertices(iKept, iOther, iRatio);
  }
  // A failing update does nothing at all.
  QorNepDiag Update() override {
    // The call is counted before the outcome is chosen, so a test can see that an update was
    // attempted even when it was set to fail.
    ++_Updates;
    return _UpdateResult != QorNepDiag::Success ? _UpdateResult : _Inner->Update();
  }
  QorNepDiag Verification() const override { return _Inner->Verification(); }
  // The answers are ordered: Success while nothing is made, then the planned refusal once a face
  // has been refused, and otherwise what the inner mesh says.
  QorNepDiag GetDiag() const override {
    if (_MakeNothing) return QorNepDiag::Success;
    return _Refused ? _FaceRefusal : _Inner->GetDiag();
  }
  QorNepDiag ReverseOrientation(QorListPtrQorNepFace* iFaces, QorListPtrQorNepEdge* iEdges) override {
    return _Inner->ReverseOrientation(iFaces, iEdges);
  }
  int GetNbFaces() const override { return _Inner->GetNbFaces(); }
  int GetNbEdges() const override { return _Inner->GetNbEdges(); }
  int GetNbVertices() const override { return _Inner->GetNbVertices(); }
  QorListPtrQorNepFace* GetFaces() const override { return _Inner->GetFaces(); }
  QorListPtrQorNepEdge* GetEdges() const override { return _Inner->GetEdges(); }
  QorListPtrQorNepVertex* GetVertices() const override { return _Inner->GetVertices(); }
  QorNepEdge* GetEdge(const QorNepVertex* iA, const QorNepVertex* iB) const override { return _Inner->GetEdge(iA, iB); }
  QorNepEdge* GetEdgeFromTags(unsigned int iTag1, unsigned int iTag2) const override {
    return _Inner->GetEdgeFromTags(iTag1, iTag2);
  }
  QorNepFace* GetFaceFromTag(unsigned int iTag) const override { return _Inner->GetFaceFromTag(iTag); }
  QorNepVertex* GetVertexFromTag(unsigned int iTag) const override { return _Inner->GetVertexFromTag(iTag); }
  unsigned int GetMaxTag() const override { return _Inner->GetMaxTag(); }
  void SetFaceTag(QorNepFace* iFace, unsigned int iTag) override { _Inner->SetFaceTag(iFace, iTag); }
  void SetVertexTag(QorNepVertex* iVertex, unsigned int iTag) override { _Inner->SetVertexTag(iVertex, iTag); }
  unsigned char IsDetailsInLocalFrame() const override { return _Inner->IsDetailsInLocalFrame(); }
  void SetDetailsInLocalFrame(unsigned char iLocal) override { _Inner->SetDetailsInLocalFrame(iLocal); }
  unsigned char IsDetailConversionLocked() const override { return _Inner->IsDetailConversionLocked(); }
  void SetDetailConversionLocked(unsigned char iLocked) override { _Inner->SetDetailConversionLocked(iLocked); }
  QorNepDiag SwapEdgeFaces(QorNepEdge* iEdge) override { return _Inner->SwapEdgeFaces(iEdge); }
  QorNepDiag SetComputationFlag(int iFlag) override { return _Inner->SetComputationFlag(iFlag); }
  QorNepDiag PrepareForVisualisation() override { return _Inner->PrepareForVisualisation(); }
  QorNepDiag CheckForConversion() const override { return _Inner->CheckForConversion(); }
  QorNepDiag RemoveAttributes(const QorNepAttributesId* iId, const void* iKey) override {
    return _Inner->RemoveAttributes(iId, iKey);
  }
  void MarkChecked() override { _Inner->MarkChecked(); }
  bool GetChangesSinceCheck(QorListPtrQorNepFace& oFaces, QorListPtrQorNepEdge& oEdges,
                            QorListPtrQorNepVertex& oVertices, QorNepFace*& oAnchor) const override {
    return _Inner->GetChangesSinceCheck(oFaces, oEdges, oVertices, oAnchor);
  }
  // The unused cells come from the inner mesh, whose state stays current even when this object's
  // Update is set to fail.
  int GetUnusedCells(QorListPtrQorNepEdge& oEdges, QorListPtrQorNepVertex& oVertices) override {
    return _Inner->GetUnusedCells(oEdges, oVertices);
  }
  int GetPosition(const QorNepCell* iCell) const override { return _Inner->GetPosition(iCell); }

private:
  // Borrowed, not released by the destructor.
  QorNepMesh* _Inner;
  // Set by the first refused face and not cleared afterwards: GetDiag then keeps giving
  // _FaceRefusal, unless _MakeNothing is on.
  bool _Refused = false;
};

// Exact comparison without tolerance. Coordinates that were merely set or copied must come back as
// the same numbers, so any rounding on the way counts as a failure.
bool SamePoint(const double* iA, const double* iB) { return iA[0] == iB[0] && iA[1] == iB[1] && iA[2] == iB[2]; }

// Triangles around vertex 0 at the origin, rim vertices 1..n on the unit
// circle; vertex 0 has n edges.
void AddFan(int iN, std::vector<Point>& ioPoints, std::vector<std::vector<int>>& ioFaces) {
  // Pi is taken from acos(-1), as the standard library of this language level need not offer a
  // constant for it.
  const double pi = std::acos(-1.0);
  // Indices are taken relative to the points already present, so several of these builders can be
  // chained on the same tables.
  const int centre = static_cast<int>(ioPoints.size());
  ioPoints.push_back({0.0, 0.0, 0.0});
  // Rim vertex k + 1 stands at the angle 360 * k / n. With 18 triangles, neighbours are 20 degrees
  // and about 0.35 apart, far too long for the short-edge check to interfere.
  for (int k = 0; k < iN; ++k) ioPoints.push_back({std::cos(2 * pi * k / iN), std::sin(2 * pi * k / iN), 0.0});
  // The modulo closes the fan. With n = 17, the last triangle (k = 16) takes rim vertices 17 and
  // 1, so the centre ends with exactly 17 edges, each shared by two triangles.
  for (int k = 0; k < iN; ++k) ioFaces.push_back({centre, centre + 1 + k, centre + 1 + (k + 1) % iN});
}

// A unit square at x0 whose edge from corner 2 to corner 3 has the length
// given.
void AddQuad(double iX0, double iShortSide, std::vector<Point>& ioPoints, std::vector<std::vector<int>>& ioFaces) {
  // As in AddFan, the index of the first corner shifts the loop past the points already there.
  const int first = static_cast<int>(ioPoints.size());
  // At y = 5 and above, the quad shares no point with the fan or the valence-two pair, which stay
  // within y = -1 and y = 1. Two quads at x = 0 and x = 3 are also clear of each other.
  ioPoints.push_back({iX0, 5.0, 0.0});
  ioPoints.push_back({iX0 + 1.0, 5.0, 0.0});
  // The short side runs from (x0 + 1, 5) to (x0 + 1, 5 + length), so its squared length is
  // iShortSide squared. The other three sides stay close to 1 or longer.
  ioPoints.push_back({iX0 + 1.0, 5.0 + iShortSide, 0.0});
  ioPoints.push_back({iX0, 6.0, 0.0});
  ioFaces.push_back({first, first + 1, first + 2, first + 3});
}

// Two quads sharing two consecutive edges: the vertex between them, B, has
// only those two edges and both are inner edges.
void AddValenceTwoPair(std::vector<Point>& ioPoints, std::vector<std::vector<int>>& ioFaces) {
  // Index of A; B, C, D and E follow it in the order they are pushed.
  const int a = static_cast<int>(ioPoints.size());
  ioPoints.push_back({10.0, 0.0, 0.0});   // A
  ioPoints.push_back({11.0, 0.0, 0.0});   // B
  ioPoints.push_back({12.0, 0.0, 0.0});   // C
  ioPoints.push_back({11.0, -1.0, 0.0});  // D
  ioPoints.push_back({11.0, 1.0, 0.0});   // E
  // This loop runs A to B to C. The next one runs C to B to A, so each shared edge is used once in
  // each direction and the two faces have matching orientations.
  ioFaces.push_back({a, a + 1, a + 2, a + 3});
  ioFaces.push_back({a + 2, a + 1, a, a + 4});
}

}  // namespace

// ---------------------------------------------------------------------------
// Lifetime and flags

TEST(MeshTopoModif, FreshObjectDefaultsAndReferenceCount) {
  MeshPtr mesh = MakeCube();
  ProbePtr<ProbeEditor> probe(new ProbeEditor(mesh.get()));
  // The creator already holds one reference, so no AddRef is needed after construction.
  EXPECT_EQ(1, probe->GetNbRef());
  EXPECT_EQ(QorNepDiag::Success, probe->GetDiag());
  EXPECT_EQ(0, probe->MustFollowCells());
  EXPECT_EQ(1, probe->GetEnableChecks());
  EXPECT_EQ(mesh.get(), probe->GetMesh());
  EXPECT_EQ(0, probe->Reserved());
  EXPECT_EQ(0, probe->TopologyModified());

  // An object may be made without a mesh and be given one later by SetMesh.
  EditorPtr editor = MakeEditor(nullptr);
  ASSERT_TRUE(editor);
  EXPECT_EQ(nullptr, editor->GetMesh());
  EXPECT_EQ(1, editor->GetNbRef());
  // AddRef and Release return a diagnostic, not the new count. The pair must balance, as the
  // handle still has its own reference to give back at the end of the test.
  EXPECT_EQ(QorNepDiag::Success, editor->AddRef());
  EXPECT_EQ(2, editor->GetNbRef());
  EXPECT_EQ(QorNepDiag::Success, editor->Release());
  EXPECT_EQ(1, editor->GetNbRef());
  EXPECT_EQ(QorNepDiag::Success, editor->SetMesh(mesh.get()));
  EXPECT_EQ(mesh.get(), editor->GetMesh());
  EXPECT_EQ(QorNepDiag::Success, editor->SetEnableChecks(0));
  EXPECT_EQ(0, editor->GetEnableChecks());
}

// The object uses its mesh without holding a reference to it, so whoever owns the mesh must keep
// it alive as long as the object works on it. The counting mesh proves this: neither AddRef nor
// Release ever reaches it.
TEST(MeshTopoModif, LastReleaseDestroysWithoutTouchingTheMeshReferences) {
  MeshPtr cube = MakeCube();
  ForwardingMesh mesh(cube.get());
  bool destroyed = false;
  // A raw pointer is used because the test gives back the references itself. The count goes 1, 2,
  // 1, 0, and the pointer must not be used after the second Release.
  QorTavMeshTopoModifOperator* editor = new ProbeEditor(&mesh, &destroyed);
  editor->AddRef();
  editor->Release();
  // This first Release matches the AddRef above, so one reference remains and the object must
  // still exist.
  EXPECT_FALSE(destroyed);
  editor->Release();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(0, mesh._AddRefs);
  EXPECT_EQ(0, mesh._Releases);
}

// Both ways of copying take the mesh, the diagnostic and the flags, but a reference count belongs
// to one object: a new copy starts at 1 and an assigned target keeps the count it had.
TEST(MeshTopoModif, CopyConstructionAndAssignmentCopyAllButTheCount) {
  MeshPtr cube = MakeCube();
  MeshPtr grid = MakeGrid(1, 1);
  ProbePtr<ProbeEditor> source(new ProbeEditor(cube.get()));
  // Each value planted here differs from the default of a fresh object, so a field that was not
  // copied cannot pass unnoticed.
  source->SetDiag(QorNepDiag::NotConnected);
  source->Reserved() = 7;
  source->TopologyModified() = 1;
  source->FollowCells() = 1;
  source->SetEnableChecks(0);
  // With three references on the source, a count that was copied by mistake would show as 3.
  source->AddRef();
  source->AddRef();

  ProbePtr<ProbeEditor> copy(new ProbeEditor(*source));
  EXPECT_EQ(1, copy->GetNbRef());
  EXPECT_EQ(3, source->GetNbRef());

  ProbePtr<ProbeEditor> target(new ProbeEditor(grid.get()));
  // The target holds 2 references, a number that differs both from the 3 of the source and from
  // the 1 of a fresh object. Only a count left untouched can give 2 after the assignment.
  target->AddRef();
  *target = *source;
  EXPECT_EQ(2, target->GetNbRef());

  for (ProbeEditor* editor : {copy.get(), target.get()}) {
    // For the target, this also shows that the mesh given at construction, the grid, was replaced.
    EXPECT_EQ(cube.get(), editor->GetMesh());
    EXPECT_EQ(QorNepDiag::NotConnected, editor->GetDiag());
    EXPECT_EQ(7, editor->Reserved());
    EXPECT_EQ(1, editor->TopologyModified());
    EXPECT_EQ(1, editor->MustFollowCells());
    EXPECT_EQ(0, editor->GetEnableChecks());
  }
  // The extra references are given back, bringing the target from 2 to 1 and the source from 3 to
  // 1. The handles then release the last one.
  target->Release();
  source->Release();
  source->Release();
}

TEST(MeshTopoModif, SquareDistance) {
  const double origin[3] = {0.0, 0.0, 0.0};
  const double p[3] = {1.0, 2.0, 2.0};
  const double q[3] = {-1.0, 2.0, 5.0};
  // 1 + 4 + 4 = 9. In the next line the differences are 2, 0 and -3, which gives 4 + 0 + 9 = 13.
  EXPECT_DOUBLE_EQ(9.0, ProbeEditor::SquareDistance(origin, p));
  EXPECT_DOUBLE_EQ(13.0, ProbeEditor::SquareDistance(p, q));
  EXPECT_DOUBLE_EQ(0.0, ProbeEditor::SquareDistance(q, q));
  // A null point gives -1, a value no sum of squares can take, so a caller can tell it from a real
  // distance.
  EXPECT_DOUBLE_EQ(-1.0, ProbeEditor::SquareDistance(nullptr, p));
  EXPECT_DOUBLE_EQ(-1.0, ProbeEditor::SquareDistance(p, nullptr));
}

// ---------------------------------------------------------------------------
// Checks before any work, and what they store

TEST(MeshTopoModif, RefusalsReturnedAndStored) {
  // The cube lends valid cells to the calls below. Even objects without a mesh are handed real
  // cells in some cases, so the refusal can come from nothing but the missing mesh.
  MeshPtr cube = MakeCube();
  QorNepVertex* vertex = Vertices(cube.get())[0];
  QorNepEdge* edge = Edges(cube.get())[0];
  QorNepFace* face = Faces(cube.get())[0];
  // One call with two expectations: what the call itself returns, and what GetDiag gives
  // afterwards. They are kept apart because some refusals are returned without being stored.
  struct Case {
    const char* name;
    bool withMesh;
    // A std::function, since some of the lambdas capture the cells and coordinates declared above.
    std::function<QorNepDiag(QorTavMeshTopoModifOperator&)> call;
    QorNepDiag returned;
    QorNepDiag stored;
  };
  const double xyz[3] = {4.0, 5.0, 6.0};
  // The table also fixes which check comes first when two would fail. Without a mesh,
  // RemoveFace(null) and MergeEdges(null, null) report the missing mesh, while RemoveEdge(null),
  // RemoveVertex(null) and CreateVertex(null array) report the null argument. The three entries
  // that return a refusal but expect Success to be stored are the ones whose diagnostic is not
  // kept.
  const Case cases[] = {
      {"RemoveFace(null) without mesh", false, [](QorTavMeshTopoModifOperator& e) { return e.RemoveFace(nullptr); },
       QorNepDiag::NoMesh, QorNepDiag::NoMesh},
      {"RemoveFace(null) with mesh", true, [](QorTavMeshTopoModifOperator& e) { return e.RemoveFace(nullptr); },
       QorNepDiag::NullInputFace, QorNepDiag::NullInputFace},
      {"RemoveEdge(null, null) without mesh", false,
       [](QorTavMeshTopoModifOperator& e) { return e.RemoveEdge(nullptr, nullptr); }, QorNepDiag::NullInputEdge,
       QorNepDiag::NullInputEdge},
      {"RemoveEdge(edge) without mesh", false,
       [&](QorTavMeshTopoModifOperator& e) { return e.RemoveEdge(edge, nullptr); }, QorNepDiag::NoMesh,
       QorNepDiag::NoMesh},
      {"RemoveVertex(null) without mesh", false,
       [](QorTavMeshTopoModifOperator& e) { return e.RemoveVertex(nullptr, nullptr); }, QorNepDiag::NullInputVertex,
       QorNepDiag::NullInputVertex},
      {"RemoveVertex(vertex) without mesh", false,
       [&](QorTavMeshTopoModifOperator& e) { return e.RemoveVertex(vertex, nullptr); }, QorNepDiag::NoMesh,
       QorNepDiag::NoMesh},
      {"CreateVertex(null array) without mesh", false,
       [](QorTavMeshTopoModifOperator& e) {
         // The output starts as a non-null address that is never followed. A refused creation must
         // set it to null; if it does not, the lambda answers Failed, which no entry of the table
         // expects. The other creation cases use the same device.
         QorNepVertex* out = reinterpret_cast<QorNepVertex*>(&e);
         const QorNepDiag diag = e.CreateVertex(nullptr, out);
         return out ? QorNepDiag::Failed : diag;
       },
       QorNepDiag::NullArgument, QorNepDiag::NullArgument},
      {"CreateVertex(array) without mesh", false,
       [&](QorTavMeshTopoModifOperator& e) {
         QorNepVertex* out = reinterpret_cast<QorNepVertex*>(&e);
         const QorNepDiag diag = e.CreateVertex(xyz, out);
         return out ? QorNepDiag::Failed : diag;
       },
       QorNepDiag::NoMesh, QorNepDiag::NoMesh},
      {"CreateVertex(x, y, z) without mesh", false,
       [](QorTavMeshTopoModifOperator& e) {
         QorNepVertex* out = reinterpret_cast<QorNepVertex*>(&e);
         const QorNepDiag diag = e.CreateVertex(1.0, 2.0, 3.0, out);
         return out ? QorNepDiag::Failed : diag;
       },
       QorNepDiag::NoMesh, QorNepDiag::NoMesh},
      {"CreateEdge without mesh", false,
       [&](QorTavMeshTopoModifOperator& e) {
         QorNepEdge* out = reinterpret_cast<QorNepEdge*>(&e);
         const QorNepDiag diag = e.CreateEdge(vertex, Vertices(cube.get())[1], out);
         return out ? QorNepDiag::Failed : diag;
       },
       QorNepDiag::NoMesh, QorNepDiag::NoMesh},
      {"CreateFace without mesh", false,
       [&](QorTavMeshTopoModifOperator& e) {
         // The loop can stay empty: the missing mesh is reported before the loop matters.
         QorListPtrQorNepEdge loop;
         QorNepFace* out = reinterpret_cast<QorNepFace*>(&e);
         const QorNepDiag diag = e.CreateFace(loop, out);
         return out ? QorNepDiag::Failed : diag;
       },
       QorNepDiag::NoMesh, QorNepDiag::NoMesh},
      {"AddFaces without mesh", false,
       [&](QorTavMeshTopoModifOperator& e) {
         QorListPtrQorNepFace faces;
         // A real face is in the list, so an empty list cannot be the reason for the refusal.
         faces.Append(face);
         return e.AddFaces(faces, nullptr, nullptr, nullptr, nullptr, nullptr);
       },
       QorNepDiag::NoMesh, QorNepDiag::NoMesh},
      {"MergeEdges(null, null) without mesh", false,
       [](QorTavMeshTopoModifOperator& e) { return e.MergeEdges(nullptr, nullptr, 0.5); }, QorNepDiag::NoMesh,
       QorNepDiag::NoMesh},
      {"MergeEdges(edge, null) with mesh", true,
       [&](QorTavMeshTopoModifOperator& e) { return e.MergeEdges(edge, nullptr, 0.5); }, QorNepDiag::NullInputEdge,
       QorNepDiag::NullInputEdge},
      {"MergeVertices(null, vertex) with mesh", true,
       [&](QorTavMeshTopoModifOperator& e) { return e.MergeVertices(nullptr, vertex, 0.0); },
       QorNepDiag::NullInputVertex, QorNepDiag::NullInputVertex},
      {"UpdateCurrentMesh without mesh", false, [](QorTavMeshTopoModifOperator& e) { return e.UpdateCurrentMesh(); },
       QorNepDiag::NoMesh, QorNepDiag::NoMesh},
      {"CheckCurrentMesh without mesh", false, [](QorTavMeshTopoModifOperator& e) { return e.CheckCurrentMesh(0); },
       QorNepDiag::NoMesh, QorNepDiag::NoMesh},
      {"CheckCurrentMeshBasic without mesh", false,
       [](QorTavMeshTopoModifOperator& e) { return e.CheckCurrentMeshBasic(1); }, QorNepDiag::NoMesh,
       QorNepDiag::NoMesh},
      {"SetVertexCoordinates(null, x, y, z)", false,
       [](QorTavMeshTopoModifOperator& e) { return e.SetVertexCoordinates(nullptr, 1.0, 2.0, 3.0); },
       QorNepDiag::NullInputVertex, QorNepDiag::NullInputVertex},
      {"SetVertexCoordinates(null, array)", false,
       [&](QorTavMeshTopoModifOperator& e) { return e.SetVertexCoordinates(nullptr, xyz); },
       QorNepDiag::NullInputVertex, QorNepDiag::NullInputVertex},
      {"SetVertexCoordinates(vertex, null array)", false,
       [&](QorTavMeshTopoModifOperator& e) { return e.SetVertexCoordinates(vertex, nullptr); },
       QorNepDiag::NullArgument, QorNepDiag::Success},
      {"SetVertexWeight(null)", false, [](QorTavMeshTopoModifOperator& e) { return e.SetVertexWeight(nullptr, 0.5); },
       QorNepDiag::NullInputVertex, QorNepDiag::NullInputVertex},
      {"SetSharpnessOnEdge(null, 3, 0)", false,
       [](QorTavMeshTopoModifOperator& e) { return e.SetSharpnessOnEdge(nullptr, 3, 0); }, QorNepDiag::NullInputEdge,
       QorNepDiag::NullInputEdge},
      {"SetSharpnessOnEdge(null, 3)", false,
       [](QorTavMeshTopoModifOperator& e) { return e.SetSharpnessOnEdge(nullptr, 3); }, QorNepDiag::NullInputEdge,
       QorNepDiag::NullInputEdge},
      {"SetSmoothingOnEdge(null)", false,
       [](QorTavMeshTopoModifOperator& e) { return e.SetSmoothingOnEdge(nullptr, 0); }, QorNepDiag::NullInputEdge,
       QorNepDiag::NullInputEdge},
      {"SetVertexModified(null)", false,
       [](QorTavMeshTopoModifOperator& e) { return e.SetVertexModified(nullptr, 0); }, QorNepDiag::NullInputVertex,
       QorNepDiag::NullInputVertex},
      {"SetVertexModified(vertex, -1)", false,
       [&](QorTavMeshTopoModifOperator& e) { return e.SetVertexModified(vertex, -1); }, QorNepDiag::InvalidValue,
       QorNepDiag::Success},
      {"SetFaceModified(null)", false, [](QorTavMeshTopoModifOperator& e) { return e.SetFaceModified(nullptr); },
       QorNepDiag::NullInputFace, QorNepDiag::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a fresh object, whose stored diagnostic is Success. That is why a stored
    // Success in the table means that the call stored nothing.
    EditorPtr editor = MakeEditor(c.withMesh ? cube.get() : nullptr);
    EXPECT_EQ(c.returned, c.call(*editor));
    EXPECT_EQ(c.stored, editor->GetDiag());
  }
  // Nothing of the cube was touched by the refusals.
  EXPECT_EQ("", CheckMesh(cube.get()));
  EXPECT_EQ(8, cube->GetNbVertices());
  // The call with -1 was given this very vertex, so its mark shows whether a refused value leaves
  // the vertex alone.
  EXPECT_EQ(0, vertex->IsModified());
}

TEST(MeshTopoModif, OperationsReturnTheirOwnResultWhileGetDiagKeepsTheLastStored) {
  MeshPtr grid = MakeGrid(1, 1);
  EditorPtr editor = MakeEditor(grid.get());
  // Vertices 0 and 3 are opposite corners of the single quad, so no edge joins them yet and the
  // creation below can succeed.
  QorNepVertex* a = Vertices(grid.get())[0];
  QorNepVertex* b = Vertices(grid.get())[3];

  QorNepEdge* edge = nullptr;
  // This plants a diagnostic that the following successes must leave in place. Asking for an edge
  // from a vertex to itself is refused and stored.
  EXPECT_EQ(QorNepDiag::SameCellTwice, editor->CreateEdge(a, a, edge));
  EXPECT_EQ(nullptr, edge);
  EXPECT_EQ(QorNepDiag::SameCellTwice, editor->GetDiag());

  // Successful creations and merges do not store.
  EXPECT_EQ(QorNepDiag::Success, editor->CreateEdge(a, b, edge));
  ASSERT_NE(nullptr, edge);
  // The creation returned Success, yet the older refusal is still there. A caller must therefore
  // judge a creation by its return value and not by GetDiag.
  EXPECT_EQ(QorNepDiag::SameCellTwice, editor->GetDiag());
  QorNepVertex* extra = nullptr;
  EXPECT_EQ(QorNepDiag::Success, editor->CreateVertex(3.0, 3.0, 0.0, extra));
  // The free vertex is merged with a corner of the quad. It has no edge of its own, so nothing
  // stands in the way of the merge.
  EXPECT_EQ(QorNepDiag::Success, editor->MergeVertices(extra, Vertices(grid.get())[1], 0.0));
  EXPECT_EQ(QorNepDiag::SameCellTwice, editor->GetDiag());

  // A kernel refusal of a merge is stored: a and b are now joined.
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, editor->MergeVertices(a, b, 0.5));
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, editor->GetDiag());

  // Removals store their result, success included.
  EXPECT_EQ(QorNepDiag::Success, editor->RemoveEdge(edge, nullptr));
  // This is the first success that replaces the stored refusal, in contrast to the creations and
  // the merge above.
  EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());
  // The edge is passed by value, so the local variable is still non-null after the removal. A
  // second removal with it is refused as a cell that is not of this mesh.
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, editor->RemoveEdge(edge, nullptr));
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, editor->GetDiag());
}

// A null result must be turned into a failure even when the kernel reports Success. The object
// supplies a diagnostic of its own for each kind of cell and, unlike a success, stores it.
TEST(MeshTopoModif, KernelThatMakesNothingNeverPassesForSuccess) {
  MeshPtr grid = MakeGrid(1, 1);
  ForwardingMesh mesh(grid.get());
  mesh._MakeNothing = true;
  EditorPtr editor = MakeEditor(&mesh);
  QorNepVertex* vertex = nullptr;
  EXPECT_EQ(QorNepDiag::NullVertex, editor->CreateVertex(1.0, 2.0, 3.0, vertex));
  EXPECT_EQ(QorNepDiag::NullVertex, editor->GetDiag());
  QorNepEdge* edge = nullptr;
  // Two different vertices are needed, or the call would be refused as the same cell twice before
  // the kernel is asked.
  EXPECT_EQ(QorNepDiag::NullEdge, editor->CreateEdge(Vertices(grid.get())[0], Vertices(grid.get())[2], edge));
  EXPECT_EQ(QorNepDiag::NullEdge, editor->GetDiag());
  // An empty loop is enough, because this kernel returns null without looking at it.
  QorListPtrQorNepEdge loop;
  QorNepFace* face = nullptr;
  EXPECT_EQ(QorNepDiag::NullFace, editor->CreateFace(loop, face));
  EXPECT_EQ(QorNepDiag::NullFace, editor->GetDiag());
  EXPECT_EQ(nullptr, vertex);
  EXPECT_EQ(nullptr, edge);
  EXPECT_EQ(nullptr, face);
}

// ---------------------------------------------------------------------------
// Cell attributes and marks

TEST(MeshTopoModif, CellAttributesReachTheCells) {
  MeshPtr grid = MakeGrid(2, 1);
  ProbePtr<ProbeEditor> editor(new ProbeEditor(grid.get()));
  // The vertex at (1, 0), the lower end of the edge shared by the two quads.
  QorNepVertex* v = Vertices(grid.get())[1];
  // An inner edge is needed: a border edge answers 999 for its sharpness whatever it stores, so
  // the values read back below would say nothing.
  QorNepEdge* inner = Edges(grid.get())[1];  // from (1, 0) to (1, 1), shared by both quads
  QorNepFace* face = Faces(grid.get())[0];

  EXPECT_EQ(QorNepDiag::Success, editor->SetVertexCoordinates(v, 1.5, -0.25, 2.0));
  const double moved[3] = {1.5, -0.25, 2.0};
  EXPECT_TRUE(SamePoint(moved, v->GetCoordinates()));
  const double back[3] = {1.0, 0.0, 0.0};
  EXPECT_EQ(QorNepDiag::Success, editor->SetVertexCoordinates(v, back));
  EXPECT_TRUE(SamePoint(back, v->GetCoordinates()));
  EXPECT_EQ(QorNepDiag::Success, editor->SetVertexWeight(v, 0.375));
  // 0.375 is 3/8 and has an exact binary form, so strict equality is right here.
  EXPECT_EQ(0.375, v->GetWeight());

  EXPECT_EQ(QorNepDiag::Success, editor->SetSharpnessOnEdge(inner, 250, 0));
  EXPECT_EQ(250, inner->GetSharpness());
  EXPECT_EQ(0, inner->GetSmoothing());
  // The form without a smoothing argument changes the sharpness, and the smoothing still reads 0
  // afterwards.
  EXPECT_EQ(QorNepDiag::Success, editor->SetSharpnessOnEdge(inner, 40));
  EXPECT_EQ(40, inner->GetSharpness());
  EXPECT_EQ(0, inner->GetSmoothing());
  EXPECT_EQ(QorNepDiag::Success, editor->SetSmoothingOnEdge(inner, 1));
  EXPECT_EQ(1, inner->GetSmoothing());
  // Setting the smoothing leaves the sharpness of 40 as it was.
  EXPECT_EQ(40, inner->GetSharpness());

  // The second argument is not the value of the mark: with 0 the vertex becomes modified. A value
  // of -1 is refused, as the table of refusals shows.
  EXPECT_EQ(QorNepDiag::Success, editor->SetVertexModified(v, 0));
  EXPECT_EQ(1, v->IsModified());
  EXPECT_EQ(QorNepDiag::Success, editor->SetFaceModified(face));
  EXPECT_EQ(1, face->IsModified());
  EXPECT_EQ(QorNepDiag::Success, editor->SetForceTopoReconstruction(face));
  // Null is accepted here, unlike in the other setters on cells.
  EXPECT_EQ(QorNepDiag::Success, editor->SetForceTopoReconstruction(nullptr));

  // None of these changes the topology.
  EXPECT_EQ(0, editor->TopologyModified());
}

// ---------------------------------------------------------------------------
// Removal

TEST(MeshTopoModif, RemoveEdgeOfAnInnerEdgeRemovesItsTwoFacesFirst) {
  // The two quads share the edge from (1, 0) to (1, 1). An edge cannot go while faces still use
  // it, so its faces must be removed on the way.
  MeshPtr grid = MakeGrid(2, 1);
  ProbePtr<ProbeEditor> editor(new ProbeEditor(grid.get()));
  QorNepEdge* inner = Edges(grid.get())[1];
  // The faces are read now, because the edge can no longer be asked once it has been removed.
  QorNepFace* first = inner->GetFirstFace();
  QorNepFace* second = inner->GetSecondFace();
  ASSERT_NE(nullptr, second);

  EXPECT_EQ(QorNepDiag::Success, editor->RemoveEdge(inner, nullptr));
  // Entry 0 is the call made by the test. Entries 1 and 2 are the nested ones: the second face
  // goes before the first.
  ASSERT_EQ(3u, editor->_Calls.size());
  EXPECT_EQ("RemoveFace", editor->_Calls[1]._What);
  EXPECT_EQ(second, editor->_Calls[1]._Cell);
  EXPECT_EQ("RemoveFace", editor->_Calls[2]._What);
  EXPECT_EQ(first, editor->_Calls[2]._Cell);

  EXPECT_EQ(0, grid->GetNbFaces());
  // One edge of seven is gone. The other six and all the vertices stay although no face uses them
  // any more; clearing them away is the work of UpdateCurrentMesh.
  EXPECT_EQ(6, grid->GetNbEdges());
  EXPECT_EQ(6, grid->GetNbVertices());
  // Kernel lists count from 1 while the vectors of the helpers count from 0, so the edge that was
  // Edges()[1] leaves its null at position 2. The list is not closed up by a removal.
  EXPECT_EQ(nullptr, (*grid->GetEdges())[2]);
  EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());
  EXPECT_EQ(1, editor->TopologyModified());
}

TEST(MeshTopoModif, RemovalByPositionLeavesANullAndAWrongPositionRemovesNothingElse) {
  MeshPtr grid = MakeGrid(2, 1);
  EditorPtr editor = MakeEditor(grid.get());
  // These vectors are snapshots taken before any removal, so their entries keep their numbers
  // while the mesh changes underneath.
  const std::vector<QorNepEdge*> edges = Edges(grid.get());
  const std::vector<QorNepVertex*> vertices = Vertices(grid.get());

  // The border edge from (1, 0) to (2, 0) is the fifth of the list.
  int position = 5;
  EXPECT_EQ(QorNepDiag::Success, editor->RemoveEdge(edges[4], &position));
  // A reference to the mesh's own list, so the later checks see each removal without fetching the
  // list again.
  const QorListPtrQorNepEdge& edgeList = *grid->GetEdges();
  // The size is still 7: a removal by position puts a null in the slot, and the neighbours at 4
  // and 6 keep their places.
  ASSERT_EQ(7, edgeList.Size());
  EXPECT_EQ(nullptr, edgeList[5]);
  EXPECT_EQ(edges[3], edgeList[4]);
  EXPECT_EQ(edges[5], edgeList[6]);
  // The edge from (1, 0) to (2, 0) belonged to the second quad, which went with it. The first quad
  // remains.
  EXPECT_EQ(1, grid->GetNbFaces());

  // Position 1 holds another edge: only the edge given goes.
  position = 1;
  // The position is a hint that is checked against the cell. The edge from (2, 1) to (1, 1) is
  // found and removed at its true position 7, and the edge in slot 1 survives.
  EXPECT_EQ(QorNepDiag::Success, editor->RemoveEdge(edges[6], &position));
  EXPECT_EQ(edges[0], edgeList[1]);
  EXPECT_EQ(nullptr, edgeList[7]);
  EXPECT_EQ(5, grid->GetNbEdges());

  // Vertex (2, 1) by a position that holds vertex (0, 0).
  position = 1;
  // This vertex still has one edge, the one from (2, 0), which goes with it. That takes the number
  // of edges from 5 to 4.
  EXPECT_EQ(QorNepDiag::Success, editor->RemoveVertex(vertices[5], &position));
  const QorListPtrQorNepVertex& vertexList = *grid->GetVertices();
  EXPECT_EQ(vertices[0], vertexList[1]);
  EXPECT_EQ(nullptr, vertexList[6]);
  position = 3;
  // Vertex (2, 0) has lost both of its edges by now, and the position 3 is the right one. The edge
  // count below therefore stays at 4.
  EXPECT_EQ(QorNepDiag::Success, editor->RemoveVertex(vertices[2], &position));
  EXPECT_EQ(nullptr, vertexList[3]);
  EXPECT_EQ(4, grid->GetNbVertices());
  EXPECT_EQ(4, grid->GetNbEdges());
  // The first quad is whole: its four vertices and four edges are exactly those left.
  EXPECT_EQ(1, grid->GetNbFaces());
}

TEST(MeshTopoModif, RemoveVertexRemovesItsEdgesFromTheLastToTheFirst) {
  MeshPtr grid = MakeGrid(2, 1);
  ProbePtr<ProbeEditor> editor(new ProbeEditor(grid.get()));
  // The vertex at (1, 0) is an end of the edges to (0, 0), (1, 1) and (2, 0). Between them these
  // touch both quads.
  QorNepVertex* middle = Vertices(grid.get())[1];
  // The list is copied by value, because the vertex loses its edges during the removal and then
  // disappears itself.
  const QorListPtrQorNepEdge own = *middle->GetEdges();
  ASSERT_EQ(3, own.Size());

  EXPECT_EQ(QorNepDiag::Success, editor->RemoveVertex(middle, nullptr));
  std::vector<const void*> removedEdges;
  for (const ProbeEditor::Call& call : editor->_Calls)
    if (call._What == "RemoveEdge") {
      removedEdges.push_back(call._Cell);
      // The nested calls pass no position, which the probe records as 0.
      EXPECT_EQ(0, call._Position);
    }
  // Nested RemoveFace calls are skipped by the filter above, so this compares the order of the
  // edges alone.
  const std::vector<const void*> expected = {own[3], own[2], own[1]};
  EXPECT_EQ(expected, removedEdges);
  // Each quad had one of the removed edges, so neither survives. Three of the seven edges and one
  // of the six vertices are gone.
  EXPECT_EQ(0, grid->GetNbFaces());
  EXPECT_EQ(5, grid->GetNbVertices());
  EXPECT_EQ(4, grid->GetNbEdges());
}

// ---------------------------------------------------------------------------
// Pruning

TEST(MeshTopoModif, UpdateCurrentMeshPrunesEdgesThenVerticesByPosition) {
  // Vertices 0..5 and edges 01, 14, 43, 30, 12, 25, 54 in list order.
  MeshPtr grid = MakeGrid(2, 1);
  // Snapshots taken before the pruning. The removed cells are compared by address later and are
  // not read.
  const std::vector<QorNepVertex*> v = Vertices(grid.get());
  const std::vector<QorNepEdge*> e = Edges(grid.get());
  const std::vector<QorNepFace*> f = Faces(grid.get());
  ProbePtr<ProbeEditor> editor(new ProbeEditor(grid.get()));
  // Without the second quad, edges 12, 25 and 54 and the vertices 2 and 5 belong to no face. Edge
  // 14 is still used by the first quad.
  ASSERT_EQ(QorNepDiag::Success, editor->RemoveFace(f[1]));
  // The removal of the face was recorded too. It is cleared away so that the list below holds the
  // calls of the pruning alone.
  editor->_Calls.clear();

  EXPECT_EQ(QorNepDiag::Success, editor->UpdateCurrentMesh());

  struct Expected {
    const char* what;
    const void* cell;
    int position;
  };
  // Edges go first, so the vertices have no edges left when their turn comes and cause no nested
  // calls. Within each kind the order is from the last position to the first. Positions count from
  // 1, so e[6] is at 7 and v[5] at 6.
  const Expected expected[] = {{"RemoveEdge", e[6], 7},   {"RemoveEdge", e[5], 6},  {"RemoveEdge", e[4], 5},
                               {"RemoveVertex", v[5], 6}, {"RemoveVertex", v[2], 3}};
  ASSERT_EQ(5u, editor->_Calls.size());
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(expected[k].what, editor->_Calls[k]._What);
    EXPECT_EQ(expected[k].cell, editor->_Calls[k]._Cell);
    EXPECT_EQ(expected[k].position, editor->_Calls[k]._Position);
  }
  // Compact lists, in their old order.
  EXPECT_EQ((std::vector<QorNepVertex*>{v[0], v[1], v[3], v[4]}), Vertices(grid.get()));
  EXPECT_EQ((std::vector<QorNepEdge*>{e[0], e[1], e[2], e[3]}), Edges(grid.get()));
  // Size counts the slots of a list, nulls included. Its agreement with the number of live cells
  // shows that the gaps left by the removals have been closed.
  EXPECT_EQ(4, grid->GetVertices()->Size());
  EXPECT_EQ(4, grid->GetEdges()->Size());
  EXPECT_EQ(1, grid->GetFaces()->Size());
  EXPECT_EQ("", CheckMesh(grid.get()));

  // Nothing left to prune: no removal at all.
  editor->_Calls.clear();
  // A second run finds every cell in use, so it must not call a single removal.
  EXPECT_EQ(QorNepDiag::Success, editor->UpdateCurrentMesh());
  EXPECT_TRUE(editor->_Calls.empty());
}

TEST(MeshTopoModif, UpdateCurrentMeshReturnsSuccessWhateverTheKernelUpdateSays) {
  MeshPtr grid = MakeGrid(2, 1);
  ForwardingMesh mesh(grid.get());
  // This update fails and does nothing, so whatever is tidy afterwards was made so by the editing
  // object.
  mesh._UpdateResult = QorNepDiag::NotConnected;
  EditorPtr editor = MakeEditor(&mesh);
  // Removing the first quad leaves edges 01, 43 and 30 and the vertices 0 and 3 unused. The second
  // quad keeps 4 vertices and 4 edges.
  ASSERT_EQ(QorNepDiag::Success, editor->RemoveFace(Faces(grid.get())[0]));
  EXPECT_EQ(QorNepDiag::Success, editor->UpdateCurrentMesh());
  // The kernel's update was tried exactly once, and its failure was neither returned nor, as the
  // last line shows, stored.
  EXPECT_EQ(1, mesh._Updates);
  // The pruning and the compaction owe nothing to the kernel's update.
  EXPECT_EQ(4, grid->GetNbVertices());
  EXPECT_EQ(4, grid->GetNbEdges());
  EXPECT_EQ(1, grid->GetNbFaces());
  EXPECT_EQ(4, grid->GetVertices()->Size());
  EXPECT_EQ(4, grid->GetEdges()->Size());
  EXPECT_EQ(1, grid->GetFaces()->Size());
  EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());
}

// ---------------------------------------------------------------------------
// Check after a run

TEST(MeshTopoModif, CheckCurrentMeshVerdictsAndWhichOneWins) {
  struct Case {
    const char* name;
    // Fills the tables of points and faces that BuildMesh takes. Both are empty at the start of
    // each case.
    std::function<void(std::vector<Point>&, std::vector<std::vector<int>>&)> build;
    QorNepDiag expected;
  };
  // Cases with one defect come first, then meshes with several, which show the order of
  // precedence: degenerate geometry, then separate pieces, then an inner vertex of valence two,
  // then too high a valence. Lengths are compared squared: 0.0011 gives 1.21e-6 and passes, 0.0009
  // gives 8.1e-7 and does not. 17 edges at a vertex are accepted and 18 are not.
  const Case cases[] = {
      {"empty mesh", [](std::vector<Point>&, std::vector<std::vector<int>>&) {}, QorNepDiag::Success},
      {"one quad", [](std::vector<Point>& p, std::vector<std::vector<int>>& f) { AddQuad(0.0, 1.0, p, f); },
       QorNepDiag::Success},
      {"two separate quads",
       [](std::vector<Point>& p, std::vector<std::vector<int>>& f) {
         AddQuad(0.0, 1.0, p, f);
         AddQuad(3.0, 1.0, p, f);
       },
       QorNepDiag::NotConnected},
      {"edge of squared length 1.21e-6",
       [](std::vector<Point>& p, std::vector<std::vector<int>>& f) { AddQuad(0.0, 0.0011, p, f); },
       QorNepDiag::Success},
      {"edge of squared length 8.1e-7",
       [](std::vector<Point>& p, std::vector<std::vector<int>>& f) { AddQuad(0.0, 0.0009, p, f); },
       QorNepDiag::DegenerateGeometry},
      {"two faces sharing two consecutive edges", AddValenceTwoPair, QorNepDiag::InternalValenceTwo},
      {"vertex of 17 edges", [](std::vector<Point>& p, std::vector<std::vector<int>>& f) { AddFan(17, p, f); },
       QorNepDiag::Success},
      {"vertex of 18 edges", [](std::vector<Point>& p, std::vector<std::vector<int>>& f) { AddFan(18, p, f); },
       QorNepDiag::ValenceTooHigh},
      {"vertex of 18 edges and a separate quad",
       [](std::vector<Point>& p, std::vector<std::vector<int>>& f) {
         // Two defects at once: the 18 edges at the centre and the separate piece. The missing
         // connection is the one reported.
         AddFan(18, p, f);
         AddQuad(3.0, 1.0, p, f);
       },
       QorNepDiag::NotConnected},
      {"short edge on a separate quad beside a vertex of 18 edges",
       [](std::vector<Point>& p, std::vector<std::vector<int>>& f) {
         // All of three defects are present here: 18 edges, two pieces, and a side whose squared
         // length is 2.5e-7. The short side wins.
         AddFan(18, p, f);
         AddQuad(3.0, 0.0005, p, f);
       },
       QorNepDiag::DegenerateGeometry},
      {"valence-two pair and a separate quad",
       [](std::vector<Point>& p, std::vector<std::vector<int>>& f) {
         // The pair alone would give InternalValenceTwo; the separate quad changes the verdict.
         AddValenceTwoPair(p, f);
         AddQuad(3.0, 1.0, p, f);
       },
       QorNepDiag::NotConnected},
      {"valence-two pair glued to a vertex of 18 edges",
       [](std::vector<Point>& p, std::vector<std::vector<int>>& f) {
         // The fan takes the indices 0 to 18, so the three points pushed next are 19, 20 and 21.
         AddFan(18, p, f);
         // Rim vertices 1 and 2 of the fan at (1, 0) and (cos 20, sin 20).
         p.push_back({2.0, 0.0, 0.0});   // 19 = B
         p.push_back({2.0, 0.5, 0.0});   // 20 = C
         p.push_back({1.5, -0.5, 0.0});  // 21 = E
         // The loop runs from rim vertex 2 to 1, against the direction of the fan's triangle on
         // that edge, so the orientations agree. The next face shares both 1-19 and 19-20 with
         // this one, which leaves vertex 19 with two inner edges. The mesh is in one piece, so the
         // two valence defects compete alone.
         f.push_back({2, 1, 19, 20});
         f.push_back({20, 19, 1, 21});
       },
       QorNepDiag::InternalValenceTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point> points;
    std::vector<std::vector<int>> faces;
    c.build(points, faces);
    MeshPtr mesh = BuildMesh(points, faces);
    // If a face had been refused while building, the verdict would be about another mesh than the
    // one described, so the case stops here.
    ASSERT_EQ(static_cast<int>(faces.size()), mesh->GetNbFaces());
    EditorPtr editor = MakeEditor(mesh.get());
    TraceCapture traces;
    EXPECT_EQ(c.expected, editor->CheckCurrentMesh(0));
    // For the cases that expect Success this holds because the object is fresh, not because a
    // success is stored.
    EXPECT_EQ(c.expected, editor->GetDiag());
    EXPECT_EQ(c.expected, editor->CheckCurrentMeshBasic(0));
    // With the checks enabled, neither call writes anything: the verdict is given by the
    // diagnostic alone.
    EXPECT_EQ("", traces.Modeler());
  }
}

TEST(MeshTopoModif, CheckCurrentMeshSuccessIsNotStored) {
  MeshPtr cube = MakeCube();
  EditorPtr editor = MakeEditor(cube.get());
  QorNepEdge* edge = nullptr;
  QorNepVertex* v = Vertices(cube.get())[0];
  // A refused creation plants a diagnostic that a stored success would overwrite.
  ASSERT_EQ(QorNepDiag::SameCellTwice, editor->CreateEdge(v, v, edge));
  EXPECT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
  EXPECT_EQ(QorNepDiag::SameCellTwice, editor->GetDiag());
}

TEST(MeshTopoModif, CheckCurrentMeshWithNullCells) {
  struct Case {
    const char* name;
    // The damage is done directly on the kernel mesh, without UpdateCurrentMesh afterwards, so the
    // nulls stay in the lists for the check to meet.
    std::function<void(QorNepMesh*)> damage;
    // Handed to CheckCurrentMesh as it stands: 0 refuses null cells, 1 tolerates them.
    unsigned char tolerate;
    QorNepDiag expected;
  };
  // The null face is tried at the first and at the last position, so that a walk that starts from
  // the first face or stops at the last one meets it in either place.
  const Case cases[] = {
      {"first face removed, nulls refused", [](QorNepMesh* m) { m->RemoveFace(1); }, 0, QorNepDiag::NullFace},
      {"first face removed, nulls tolerated", [](QorNepMesh* m) { m->RemoveFace(1); }, 1, QorNepDiag::Success},
      {"last face removed, nulls tolerated", [](QorNepMesh* m) { m->RemoveFace(6); }, 1, QorNepDiag::Success},
      // Without its two faces and with the face list compacted, only the
      // edge list keeps a null: the valence-two walk never tolerates it.
      {"edge removed, nulls refused",
       [](QorNepMesh* m) {
         m->RemoveEdge(1);
         // Closing up the face list takes the null faces out of play. Otherwise, with nulls
         // refused, a null face could be reported in place of the null edge.
         m->GetFaces()->RemoveNulls();
       },
       0, QorNepDiag::NullEdge},
      {"edge removed, nulls tolerated",
       [](QorNepMesh* m) {
         m->RemoveEdge(1);
         m->GetFaces()->RemoveNulls();
       },
       1, QorNepDiag::NullEdge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshPtr cube = MakeCube();
    c.damage(cube.get());
    EditorPtr editor = MakeEditor(cube.get());
    EXPECT_EQ(c.expected, editor->CheckCurrentMesh(c.tolerate));
  }
}

TEST(MeshTopoModif, DisabledChecksWarnOncePerCallAndStoreNothing) {
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  // Two separate quads, a defect that the enabled check reports. A Success below can therefore
  // come from nothing but the disabled checks.
  AddQuad(0.0, 1.0, points, faces);
  AddQuad(3.0, 1.0, points, faces);
  MeshPtr mesh = BuildMesh(points, faces);
  EditorPtr editor = MakeEditor(mesh.get());
  editor->SetEnableChecks(0);

  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
  // Exactly one warning for one call. The comparison covers the whole text captured, so an
  // additional line would fail it.
  EXPECT_EQ(std::string(kWarning), traces.Modeler());
  EXPECT_EQ(QorNepDiag::Success, editor->CheckCurrentMeshBasic(0));
  // The capture is not cleared between the two calls, so the texts add up to two warnings.
  EXPECT_EQ(std::string(kWarning) + kWarning, traces.Modeler());
  EXPECT_EQ("", traces.Kernel());
  EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());

  // Without a mesh the refusal comes first and nothing is written.
  traces.Clear();
  EditorPtr empty = MakeEditor(nullptr);
  empty->SetEnableChecks(0);
  EXPECT_EQ(QorNepDiag::NoMesh, empty->CheckCurrentMesh(0));
  EXPECT_EQ("", traces.Modeler());

  editor->SetEnableChecks(1);
  // With the checks enabled again, the same object and mesh give the verdict that was held back,
  // so disabling leaves no lasting effect.
  EXPECT_EQ(QorNepDiag::NotConnected, editor->CheckCurrentMesh(0));
}

// ---------------------------------------------------------------------------
// Duplication and the current mesh

TEST(MeshTopoModif, DuplicateRefusals) {
  MeshPtr cube = MakeCube();
  ProbePtr<ProbeEditor> editor(new ProbeEditor(cube.get()));
  // Without a place for the result there is nothing to do, and this has a diagnostic of its own.
  EXPECT_EQ(QorNepDiag::NullTopoModifOperator, editor->Duplicate(cube.get(), nullptr));
  // The pointer starts out non-null so that its reset to null can be seen. It is borrowed from the
  // handle and takes no reference.
  QorTavMeshTopoModifOperator* copy = editor.get();
  EXPECT_EQ(QorNepDiag::NullInputMesh, editor->Duplicate(nullptr, &copy));
  EXPECT_EQ(nullptr, copy);
  // Both refusals were returned without being stored on the source.
  EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());
  EXPECT_EQ(1, editor->GetNbRef());
}

TEST(MeshTopoModif, DuplicateCarriesTheDiagnosticAndFlagsOntoTheOtherMesh) {
  MeshPtr cube = MakeCube();
  MeshPtr grid = MakeGrid(1, 1);
  ProbePtr<ProbeEditor> source(new ProbeEditor(cube.get()));
  // As in the copy test, each value planted differs from the default of a fresh object.
  source->SetDiag(QorNepDiag::InternalValenceTwo);
  source->Reserved() = 3;
  source->TopologyModified() = 1;
  source->FollowCells() = 1;
  source->SetEnableChecks(0);
  // With two references on the source, a copy that answers 1 shows that the count was not carried
  // over.
  source->AddRef();

  QorTavMeshTopoModifOperator* raw = nullptr;
  ASSERT_EQ(QorNepDiag::Success, source->Duplicate(grid.get(), &raw));
  ASSERT_NE(nullptr, raw);
  // The caller owns the copy's first reference. Handing it to the handle at once means that a
  // failing check further down does not leak it.
  EditorPtr copy(raw);
  // The mesh is the one field that is not taken from the source: the one given to Duplicate
  // replaces it.
  EXPECT_EQ(grid.get(), copy->GetMesh());
  EXPECT_EQ(1, copy->GetNbRef());
  EXPECT_EQ(QorNepDiag::InternalValenceTwo, copy->GetDiag());
  EXPECT_EQ(1, copy->MustFollowCells());
  EXPECT_EQ(0, copy->GetEnableChecks());
  // The remaining bytes, read through a probe assigned from the copy.
  ProbePtr<ProbeEditor> view(new ProbeEditor());
  // The copy is the library's own object and not a ProbeEditor, so the probe's assignment operator
  // cannot take it. Both sides are cast to the common implementation class, and its assignment
  // brings the protected bytes over to where the probe can show them.
  static_cast<QorTavMeshTopoModifOperatorImpl&>(*view) = static_cast<QorTavMeshTopoModifOperatorImpl&>(*copy);
  EXPECT_EQ(3, view->Reserved());
  EXPECT_EQ(1, view->TopologyModified());

  // The source is unchanged.
  EXPECT_EQ(cube.get(), source->GetMesh());
  EXPECT_EQ(2, source->GetNbRef());
  // Gives back the extra reference, so that the handle's release is the last one.
  source->Release();
}

namespace {

// A host's implementation that asks for journal items.
class FollowingEditor : public QorTavMeshTopoModifOperatorImpl {
public:
  // The flag is a protected field without a public setter used here, so a derived class sets it in
  // its constructor, after the base has given it its default.
  explicit FollowingEditor(QorNepMesh* iMesh) : QorTavMeshTopoModifOperatorImpl(iMesh) { _MustFollowCells = 1; }
  int _CopyDataCalls = 0;

protected:
  void CopyData(QorTavMeshTopoModifOperatorImpl* oTarget) const override {
    // CopyData is const, but the count has to change. Casting the const away is allowed because
    // the object itself was not created const.
    ++const_cast<FollowingEditor*>(this)->_CopyDataCalls;
    // The base version does the actual copying. Without this call the target would keep its
    // defaults and the flag would be lost.
    QorTavMeshTopoModifOperatorImpl::CopyData(oTarget);
  }
};

// A host's implementation that answers true without the flag.
class AnsweringEditor : public QorTavMeshTopoModifOperatorImpl {
public:
  explicit AnsweringEditor(QorNepMesh* iMesh) : QorTavMeshTopoModifOperatorImpl(iMesh) {}
  // The answer is overridden while the field behind it stays 0, so the two disagree on purpose.
  unsigned char MustFollowCells() const override { return 1; }
};

}  // namespace

// Duplicate goes through the virtual CopyData of the source, exactly once, so a host class takes
// part in the copy of its data.
TEST(MeshTopoModif, DuplicateOfAHostImplementationKeepsItsFollowCellsFlag) {
  MeshPtr cube = MakeCube();
  ProbePtr<FollowingEditor> following(new FollowingEditor(cube.get()));
  ASSERT_EQ(1, following->MustFollowCells());
  QorTavMeshTopoModifOperator* raw = nullptr;
  ASSERT_EQ(QorNepDiag::Success, following->Duplicate(cube.get(), &raw));
  EditorPtr copy(raw);
  EXPECT_EQ(1, following->_CopyDataCalls);
  EXPECT_EQ(1, copy->MustFollowCells());

  // The library's object answers from the flag only: a host answer that is
  // not backed by the flag does not survive the copy.
  ProbePtr<AnsweringEditor> answering(new AnsweringEditor(cube.get()));
  ASSERT_EQ(1, answering->MustFollowCells());
  // The variable can be used again, since the first copy already belongs to its own handle.
  ASSERT_EQ(QorNepDiag::Success, answering->Duplicate(cube.get(), &raw));
  EditorPtr second(raw);
  EXPECT_EQ(0, second->MustFollowCells());
}

TEST(MeshTopoModif, CreateCurrentMesh) {
  MeshPtr cube = MakeCube();
  {
    // A held mesh is returned and nothing else happens.
    ProbePtr<ProbeEditor> editor(new ProbeEditor(cube.get()));
    // A mesh already held wins over the arguments, both with null and with another mesh as the
    // model.
    EXPECT_EQ(cube.get(), editor->CreateCurrentMesh(nullptr, 1));
    MeshPtr grid = MakeGrid(1, 1);
    EXPECT_EQ(cube.get(), editor->CreateCurrentMesh(grid.get(), 1));
    EXPECT_TRUE(editor->_NewFaceLists.empty());
  }
  {
    ProbePtr<ProbeEditor> editor(new ProbeEditor(nullptr));
    // The caller receives the reference of the new mesh. The handle is declared after the editor
    // and so releases the mesh first, which is harmless because the last release of the editor
    // does not touch its mesh.
    MeshPtr made(editor->CreateCurrentMesh(nullptr, 1));
    ASSERT_TRUE(made);
    EXPECT_EQ(made.get(), editor->GetMesh());
    // Counts are not negative, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(0, made->GetNbFaces() + made->GetNbEdges() + made->GetNbVertices());
    // An empty new mesh has no new cells to announce.
    EXPECT_TRUE(editor->_NewFaceLists.empty());
  }
  {
    ProbePtr<ProbeEditor> editor(new ProbeEditor(nullptr));
    // The flag 7 is an arbitrary value that is easy to recognise when it arrives at the two
    // notifications.
    MeshPtr copy(editor->CreateCurrentMesh(cube.get(), 7));
    ASSERT_TRUE(copy);
    EXPECT_NE(cube.get(), copy.get());
    EXPECT_EQ(copy.get(), editor->GetMesh());
    EXPECT_EQ(6, copy->GetNbFaces());
    EXPECT_EQ(12, copy->GetNbEdges());
    EXPECT_EQ(8, copy->GetNbVertices());
    // Vertex i of the copy matches vertex i of the model, so the copy keeps the order of the list
    // as well as the positions.
    for (int i = 0; i < 8; ++i)
      EXPECT_TRUE(SamePoint(Vertices(cube.get())[i]->GetCoordinates(), Vertices(copy.get())[i]->GetCoordinates()));
    ASSERT_EQ(1u, editor->_NewFaceLists.size());
    ASSERT_EQ(1u, editor->_NewVertexLists.size());
    // The notification receives the lists of the new mesh itself and not temporary copies, so the
    // addresses must be equal.
    EXPECT_EQ(copy->GetFaces(), editor->_NewFaceLists[0]);
    EXPECT_EQ(copy->GetVertices(), editor->_NewVertexLists[0]);
    // One flag came with the faces and one with the vertices, both passed on unchanged.
    EXPECT_EQ((std::vector<unsigned char>{7, 7}), editor->_NewCellFlags);
    EXPECT_EQ(QorNepDiag::Success, editor->SetNewNepFaces(*copy->GetFaces(), 0));
  }
  EditorPtr plain = MakeEditor(nullptr);
  QorListPtrQorNepFace faces;
  QorListPtrQorNepVertex vertices;
  // The library's own versions accept the call and report success, so an implementation that has
  // no use for the notifications need not override them.
  EXPECT_EQ(QorNepDiag::Success, plain->SetNewNepFaces(faces, 1));
  EXPECT_EQ(QorNepDiag::Success, plain->SetNewNepVertices(vertices, 1));
}

// ---------------------------------------------------------------------------
// Copy of faces

TEST(MeshTopoModif, AddFacesTablesFollowTheOrderTheCellsAreMet) {
  // Quads (0, 1, 4, 3) and (1, 2, 5, 4) of a 2 x 1 grid: the edges come in
  // loop order face by face, each end vertex when its first edge is met.
  MeshPtr grid = MakeGrid(2, 1);
  const std::vector<QorNepVertex*> v = Vertices(grid.get());
  MeshPtr target(QorNepCreateMesh());
  EditorPtr editor = MakeEditor(target.get());
  QorListPtrQorNepFace faces;
  for (QorNepFace* face : Faces(grid.get())) faces.Append(face);
  QorListPtrQorNepEdge oldEdges, newEdges;
  QorListPtrQorNepVertex oldVertices, newVertices;
  // The list of new faces is not wanted here and is given as null; each output can be left out on
  // its own.
  ASSERT_EQ(QorNepDiag::Success, editor->AddFaces(faces, nullptr, &oldEdges, &newEdges, &oldVertices, &newVertices));

  // Edge 01 brings vertices 0 and 1, edge 14 brings 4, edge 43 brings 3 and edge 30 nothing new.
  // In the second quad, 12 brings 2 and 25 brings 5. The shared edge 14 is met again but not
  // listed a second time, which leaves 7 edges from 8 sides.
  const std::vector<QorNepVertex*> vertexOrder = {v[0], v[1], v[4], v[3], v[2], v[5]};
  ASSERT_EQ(6, oldVertices.Size());
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(vertexOrder[k - 1], oldVertices[k]) << k;
  const int edgeEnds[7][2] = {{0, 1}, {1, 4}, {4, 3}, {3, 0}, {1, 2}, {2, 5}, {5, 4}};
  ASSERT_EQ(7, oldEdges.Size());
  for (int k = 1; k <= 7; ++k) {
    QorNepVertex* a = oldEdges[k]->GetStartVertex();
    QorNepVertex* b = oldEdges[k]->GetEndVertex();
    // Either direction is accepted, since this test is about the order of the edges and not about
    // which end is the start.
    const bool same = (a == v[edgeEnds[k - 1][0]] && b == v[edgeEnds[k - 1][1]]) ||
                      (b == v[edgeEnds[k - 1][0]] && a == v[edgeEnds[k - 1][1]]);
    EXPECT_TRUE(same) << k;
  }
  EXPECT_EQ(6, target->GetNbVertices());
  EXPECT_EQ(7, target->GetNbEdges());
  EXPECT_EQ(2, target->GetNbFaces());
}

TEST(MeshTopoModif, AddFacesCopiesAWholeMesh) {
  MeshPtr source = MakeMixedPrism();
  // Weights, semi-sharp and smoothing values to carry over.
  const std::vector<QorNepVertex*> sv = Vertices(source.get());
  const std::vector<QorNepEdge*> se = Edges(source.get());
  // Multiples of 1/8 have an exact binary form, so the weights can be compared strictly after the
  // copy.
  for (std::size_t k = 0; k < sv.size(); ++k) sv[k]->SetWeight(0.125 * static_cast<double>(k % 4));
  for (std::size_t k = 0; k < se.size(); ++k) {
    // The values vary from edge to edge and stay below 999, the answer a border gives, so a
    // mixed-up pair of edges or a border's answer stored by mistake would be noticed.
    se[k]->SetSharpness(static_cast<short>(k * 37 % 999));
    se[k]->SetSmoothing(static_cast<unsigned char>(k % 2));
  }
  MeshPtr target(QorNepCreateMesh());
  ProbePtr<ProbeEditor> editor(new ProbeEditor(target.get()));
  QorListPtrQorNepFace faces;
  for (QorNepFace* face : Faces(source.get())) faces.Append(face);
  QorListPtrQorNepFace newFaces;
  QorListPtrQorNepEdge oldEdges, newEdges;
  QorListPtrQorNepVertex oldVertices, newVertices;
  ASSERT_EQ(QorNepDiag::Success,
            editor->AddFaces(faces, &newFaces, &oldEdges, &newEdges, &oldVertices, &newVertices));
  EXPECT_EQ(1, editor->TopologyModified());
  EXPECT_EQ(QorNepDiag::Success, editor->GetDiag());

  // The Euler characteristic of the source is passed to the check of the copy, so a copy that is
  // sound in itself but connected otherwise would fail.
  const int euler = qortest::EulerCharacteristic(source.get());
  EXPECT_EQ("", CheckMesh(target.get(), &euler));
  EXPECT_EQ(source->GetNbVertices(), target->GetNbVertices());
  EXPECT_EQ(source->GetNbEdges(), target->GetNbEdges());
  EXPECT_EQ(source->GetNbFaces(), target->GetNbFaces());
  ASSERT_EQ(source->GetNbVertices(), oldVertices.Size());
  ASSERT_EQ(source->GetNbVertices(), newVertices.Size());
  ASSERT_EQ(source->GetNbEdges(), oldEdges.Size());
  ASSERT_EQ(source->GetNbEdges(), newEdges.Size());
  ASSERT_EQ(source->GetNbFaces(), newFaces.Size());

  // Links each old vertex to its copy through the position they share in the two tables. The edges
  // and faces are then compared by way of this map.
  std::map<const QorNepVertex*, const QorNepVertex*> copyOf;
  for (int k = 1; k <= oldVertices.Size(); ++k) {
    SCOPED_TRACE(k);
    const QorNepVertex* o = oldVertices[k];
    const QorNepVertex* n = newVertices[k];
    EXPECT_EQ(source.get(), o->GetMesh());
    EXPECT_EQ(target.get(), n->GetMesh());
    EXPECT_TRUE(SamePoint(o->GetCoordinates(), n->GetCoordinates()));
    EXPECT_EQ(o->GetWeight(), n->GetWeight());
    // emplace reports false when the key is already there, so this also proves that no old vertex
    // is listed twice.
    EXPECT_TRUE(copyOf.emplace(o, n).second);
  }
  for (int k = 1; k <= oldEdges.Size(); ++k) {
    SCOPED_TRACE(k);
    const QorNepEdge* o = oldEdges[k];
    const QorNepEdge* n = newEdges[k];
    // Start goes to start and end to end: the direction of an edge is kept. A vertex missing from
    // the map would give null here and fail the comparison.
    EXPECT_EQ(copyOf[o->GetStartVertex()], n->GetStartVertex());
    EXPECT_EQ(copyOf[o->GetEndVertex()], n->GetEndVertex());
    EXPECT_EQ(o->GetSharpness(), n->GetSharpness());
    // A border edge hides what it stores, so the stored value is compared separately from the one
    // GetSharpness answers.
    EXPECT_EQ(o->GetStoredSharpness(), n->GetStoredSharpness());
    EXPECT_EQ(o->GetSmoothing(), n->GetSmoothing());
  }
  for (int k = 1; k <= faces.Size(); ++k) {
    SCOPED_TRACE(k);
    const QorNepFace* o = faces[k];
    const QorNepFace* n = newFaces[k];
    ASSERT_EQ(o->GetNbEdges(), n->GetNbEdges());
    // The corners are compared one by one, so the copy must begin its loop at the same corner and
    // run the same way round.
    for (int c = 1; c <= o->GetNbEdges(); ++c) EXPECT_EQ(copyOf[o->GetVertex(c)], n->GetVertex(c));
  }
}

TEST(MeshTopoModif, AddFacesCarriesTheStoredSharpnessOfEdgesThatBecomeBorders) {
  // Copying one quad of two: its inner edge becomes a border of the copy.
  // A border answers 999 whatever it stores; the copy keeps the stored value,
  // which shows again once the edge gets a second face.
  MeshPtr grid = MakeGrid(2, 1);
  // Edge 14 is shared by both quads, and edge 01 is a border of the first one.
  QorNepEdge* inner = Edges(grid.get())[1];
  QorNepEdge* border = Edges(grid.get())[0];
  inner->SetSharpness(300);
  inner->SetSmoothing(0);
  // The border stores 7 but answers 999, which the next line makes sure of before the copy is
  // judged.
  border->SetSharpness(7);
  ASSERT_EQ(999, border->GetSharpness());
  MeshPtr target(QorNepCreateMesh());
  EditorPtr editor = MakeEditor(target.get());
  QorListPtrQorNepFace faces;
  faces.Append(Faces(grid.get())[0]);
  QorListPtrQorNepEdge oldEdges, newEdges;
  ASSERT_EQ(QorNepDiag::Success, editor->AddFaces(faces, nullptr, &oldEdges, &newEdges, nullptr, nullptr));
  ASSERT_EQ(4, newEdges.Size());
  // The edges come in loop order of the copied quad: first 01, then 14. The indices of the checks
  // below rely on this.
  ASSERT_EQ(border, oldEdges[1]);
  ASSERT_EQ(inner, oldEdges[2]);
  EXPECT_EQ(7, newEdges[1]->GetStoredSharpness());
  // The inner edge answered 300 in the grid. In the copy it has one face, so it answers 999 while
  // the 300 is still stored.
  EXPECT_EQ(300, newEdges[2]->GetStoredSharpness());
  EXPECT_EQ(999, newEdges[2]->GetSharpness());
  EXPECT_EQ(0, newEdges[2]->GetSmoothing());
  // The third edge, 43, was given no sharpness, so its stored value is still 0.
  EXPECT_EQ(0, newEdges[3]->GetStoredSharpness());
}

TEST(MeshTopoModif, AddFacesAppendsTheNewFacesAndReplacesTheTables) {
  MeshPtr grid = MakeGrid(2, 1);
  MeshPtr target(QorNepCreateMesh());
  EditorPtr editor = MakeEditor(target.get());
  // A face of another mesh serves as the earlier content of the list. It must still be in front
  // after the copy.
  QorNepFace* stranger = Faces(grid.get())[1];
  QorListPtrQorNepFace newFaces;
  newFaces.Append(stranger);
  QorListPtrQorNepEdge oldEdges;
  // An earlier entry in a table. If the table were appended to, it would end with 5 entries
  // instead of 4.
  oldEdges.Append(Edges(grid.get())[0]);
  QorListPtrQorNepFace faces;
  faces.Append(Faces(grid.get())[0]);
  ASSERT_EQ(QorNepDiag::Success, editor->AddFaces(faces, &newFaces, &oldEdges, nullptr, nullptr, nullptr));
  ASSERT_EQ(2, newFaces.Size());
  EXPECT_EQ(stranger, newFaces[1]);
  EXPECT_EQ(target.get(), newFaces[2]->GetMesh());
  EXPECT_EQ(4, oldEdges.Size());

  // The new faces may be appended to the list being copied: only the faces
  // it held at the start are copied.
  QorListPtrQorNepFace both;
  for (QorNepFace* face : Faces(grid.get())) both.Append(face);
  MeshPtr other(QorNepCreateMesh());
  // The same object is turned to another empty mesh, so the counts below start from zero.
  editor->SetMesh(other.get());
  // The same list is input and output. It grows while it is being read, from 2 faces to 4, and
  // reading it to its current end would go on to copy the copies.
  ASSERT_EQ(QorNepDiag::Success, editor->AddFaces(both, &both, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(4, both.Size());
  EXPECT_EQ(2, other->GetNbFaces());
  EXPECT_EQ(other.get(), both[3]->GetMesh());
  EXPECT_EQ(other.get(), both[4]->GetMesh());
}

TEST(MeshTopoModif, AddFacesStopsAtANullFaceKeepingWhatItMade) {
  MeshPtr grid = MakeGrid(2, 1);
  MeshPtr target(QorNepCreateMesh());
  EditorPtr editor = MakeEditor(target.get());
  QorListPtrQorNepFace faces;
  faces.Append(Faces(grid.get())[0]);
  // The null stands between two good faces, which shows both halves of the behaviour: the face
  // before it is copied and the one after it is not reached.
  faces.Append(nullptr);
  faces.Append(Faces(grid.get())[1]);
  QorListPtrQorNepFace newFaces;
  QorListPtrQorNepVertex oldVertices;
  // An entry that must survive: on failure the tables are left exactly as the caller gave them.
  oldVertices.Append(Vertices(grid.get())[5]);
  EXPECT_EQ(QorNepDiag::NullCellInList,
            editor->AddFaces(faces, &newFaces, nullptr, nullptr, &oldVertices, nullptr));
  EXPECT_EQ(QorNepDiag::NullCellInList, editor->GetDiag());
  // Unlike the tables, the list of new faces is filled as the work goes on, so after a failure it
  // tells the caller which faces were made.
  EXPECT_EQ(1, newFaces.Size());
  EXPECT_EQ(1, target->GetNbFaces());
  // The tables are given only on success.
  ASSERT_EQ(1, oldVertices.Size());
  EXPECT_EQ(Vertices(grid.get())[5], oldVertices[1]);
}

TEST(MeshTopoModif, AddFacesPassesOnTheRefusalOfAFaceAndUndoesNothing) {
  MeshPtr grid = MakeGrid(2, 1);
  MeshPtr inner(QorNepCreateMesh());
  ForwardingMesh target(inner.get());
  // The refusal is limited to faces. Vertices and edges are created in the inner mesh as usual.
  target._FaceRefusal = QorNepDiag::IncompatibleTopology;
  EditorPtr editor = MakeEditor(&target);
  QorListPtrQorNepFace faces;
  for (QorNepFace* face : Faces(grid.get())) faces.Append(face);
  QorListPtrQorNepFace newFaces;
  QorListPtrQorNepEdge oldEdges;
  // The reason given by the kernel is passed on as it is. Nothing is rolled back, so a caller that
  // needs a clean mesh after a failure must see to it itself.
  EXPECT_EQ(QorNepDiag::IncompatibleTopology,
            editor->AddFaces(faces, &newFaces, &oldEdges, nullptr, nullptr, nullptr));
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, editor->GetDiag());
  // The first face's vertices and edges stay; no table is handed out.
  EXPECT_EQ(0, newFaces.Size());
  EXPECT_EQ(0, oldEdges.Size());
  // Four edges and four vertices are those of the first quad. Had the copy gone on to the second
  // one, there would be 7 and 6.
  EXPECT_EQ(0, inner->GetNbFaces());
  EXPECT_EQ(4, inner->GetNbEdges());
  EXPECT_EQ(4, inner->GetNbVertices());
}

TEST(MeshTopoModifCheck, AnInnerVertexOfValenceTwoIsFoundWhicheverFacesComeFirst) {
  // The pair of quads [A, B, C, D] and [C, B, A, E] around B, with the first
  // face of each of B's two edges chosen either way round: the first face
  // runs one of them into B and the other out of it.
  for (int swaps = 0; swaps < 4; ++swaps) {
    // The number is read as two independent bits, so the values 0 to 3 cover the four
    // combinations. With 1, the edge AB is swapped and BC is not.
    SCOPED_TRACE(swaps);
    std::vector<Point> points;
    std::vector<std::vector<int>> faces;
    AddValenceTwoPair(points, faces);
    MeshPtr mesh = BuildMesh(points, faces);
    ASSERT_TRUE(mesh);
    const std::vector<QorNepVertex*> v = Vertices(mesh.get());
    // Bit 0 swaps the faces of AB. Its first face then runs the edge the other way, out of B
    // instead of into it.
    if (swaps & 1) {
      ASSERT_EQ(QorNepDiag::Success, mesh->SwapEdgeFaces(mesh->GetEdge(v[0], v[1])));
    }
    // Bit 1 does the same for BC, the other edge of B.
    if (swaps & 2) {
      ASSERT_EQ(QorNepDiag::Success, mesh->SwapEdgeFaces(mesh->GetEdge(v[1], v[2])));
    }
    // The mesh must still be valid after the swaps, so that the verdict below is about the valence
    // and not about a broken mesh.
    ASSERT_EQ(QorNepDiag::Success, mesh->Verification());
    EditorPtr editor = MakeEditor(mesh.get());
    TraceCapture traces;
    EXPECT_EQ(QorNepDiag::InternalValenceTwo, editor->CheckCurrentMesh(0));
  }
}
