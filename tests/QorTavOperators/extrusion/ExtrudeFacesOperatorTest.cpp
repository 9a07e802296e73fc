// The face extrusion by groups as an operator: its factory, the settings it
// mirrors into its first parameter, how it splits a parameter's faces into
// groups and which extrusion each group goes to, and how it reports bad
// input and failures. The geometry of the results is the road suite's.
#include "ExtrudeTestSupport.h"

#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace extrudetest;
using qortest::TraceCapture;

namespace {

std::string ErrorLine(const char* iPlace, QorNepDiag iDiag, int iLine) {
  return std::string("@@@@ Erreur dans ") + iPlace + ", Diag = " + ToString(iDiag) + ", Line = " +
         std::to_string(iLine) + "\n";
}

// What a failed run of this operator writes, and what a failed run of the
// fill-join-merge extrusion (tried and declined) writes.
std::string RunFailure(QorNepDiag iDiag) {
  return ErrorLine("QorTavExtrudeFacesOperatorRv5::RunSingleParameter", iDiag, 123) +
         ErrorLine("QorTavSubdivisionMeshOperator::Run", iDiag, 171);
}
std::string FillJoinMergeFailure(QorNepDiag iDiag) {
  return ErrorLine("QorTavExtrudeFillJoinMergeFacesOperatorRv5::RunSingleParameter", iDiag, 113) +
         ErrorLine("QorTavSubdivisionMeshOperator::Run", iDiag, 171);
}

// Extruded faces of a strip of unit quads (a disc of m faces in a row: 2m+2
// border vertices and edges; m faces each on its own: 4 of each per face).
Counts RowByGroup(int iNbFaces) { return {2 * iNbFaces + 2, 4 * iNbFaces + 4, 2 * iNbFaces + 2}; }
Counts EachFace(int iNbFaces) { return {4 * iNbFaces, 8 * iNbFaces, 4 * iNbFaces}; }

}  // namespace

// ---------------------------------------------------------------------------
// Factory

TEST(ExtrudeFacesOperator, FactoryRefusesANullMeshWithoutTouchingTheEditor) {
  MeshPtr cube = qortest::MakeCube();
  EditorPtr editor(QorTavCreateMeshTopoModifOperator(cube.get()));
  ASSERT_EQ(1, editor->GetNbRef());
  EXPECT_EQ(nullptr, QorTavCreateExtrudeFacesOperator(nullptr, editor.get()));
  EXPECT_EQ(nullptr, QorTavCreateExtrudeFacesOperator(nullptr, nullptr));
  EXPECT_EQ(1, editor->GetNbRef());
}

TEST(ExtrudeFacesOperator, FactoryTakesOneReferenceOnTheHostsEditorOrMakesItsOwn) {
  Host host(qortest::MakeCube());
  {
    OperatorPtr op = host.MakeOperator();
    ASSERT_NE(nullptr, op);
    EXPECT_EQ(2, host.Editor()->GetNbRef());
    EXPECT_EQ(QorNepDiag::Success, op->GetDiag());
  }
  EXPECT_EQ(1, host.Editor()->GetNbRef());

  // Without one, the operator works through one of its own, which dies with
  // it (the leak check of the sanitizer build sees it go).
  OperatorPtr own(QorTavCreateExtrudeFacesOperator(host.Mesh(), nullptr));
  ASSERT_NE(nullptr, own);
  QorListPtrQorNepFace top = host.FacesAt({1});
  own->AddFaces(&top);
  EXPECT_EQ(QorNepDiag::Success, own->Run());
  EXPECT_EQ((Counts(12, 20, 10)), CountsOf(host.Mesh()));
  EXPECT_EQ(1, host.Editor()->GetNbRef());
}

// ---------------------------------------------------------------------------
// Settings and results read through the operator

TEST(ExtrudeFacesOperator, GettersBeforeARunGiveTheDefaults) {
  Host host(qortest::MakeCube());
  OperatorPtr op = host.MakeOperator();
  for (const bool withFaces : {false, true}) {
    SCOPED_TRACE(withFaces ? "from the first parameter" : "from the operator");
    if (withFaces) {
      QorListPtrQorNepFace top = host.FacesAt({1});
      op->AddFaces(&top);
    }
    // A length set is not the length used.
    op->SetLength(-5.0);
    double length = 0.0;
    op->GetLength(length);
    EXPECT_EQ(-1.0, length);
    op->SetLength(3.0);
    op->GetLength(length);
    EXPECT_EQ(-1.0, length);
    unsigned char closed = 9;
    op->SetCloseXtrude(1);
    op->GetCloseXtrude(closed);
    EXPECT_EQ(0, closed);
    EXPECT_EQ(QorNepXtrudeFacesResultType::None, op->GetResultType());
  }
}

// The operator's settings (by group, length 0.25) reach the first parameter
// whenever they are made; the second parameter keeps its defaults, which
// extrude by the automatic unit length. Face 0 and face 4 of a 5 x 1 strip.
TEST(ExtrudeFacesOperator, SettingsReachOnlyTheFirstParameter) {
  enum When { BeforeBoth, Between, AfterBoth };
  for (const When when : {BeforeBoth, Between, AfterBoth}) {
    SCOPED_TRACE(when);
    Host host(qortest::MakeGrid(5, 1));
    QorListPtrQorNepFace first = host.FacesAt({0});
    QorListPtrQorNepFace second = host.FacesAt({4});
    OperatorPtr op = host.MakeOperator();
    auto settings = [&op]() {
      op->SetPureExtrusion(1);
      op->SetLength(0.25);
    };
    if (when == BeforeBoth) settings();
    op->AddFaces(&first);
    if (when == Between) settings();
    op->AddFaces(&second);
    if (when == AfterBoth) settings();
    op->AddFaces(nullptr);

    ASSERT_EQ(QorNepDiag::Success, op->Run());
    double length = 0.0;
    op->GetLength(length);
    EXPECT_EQ(0.25, length);
    EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, op->GetResultType());
    ASSERT_EQ(1u, FacesOnPlane(host.Mesh(), 2, 0.25).size());
    EXPECT_EQ(0.0, LowestCoordinate(FacesOnPlane(host.Mesh(), 2, 0.25)[0], 0));
    ASSERT_EQ(1u, FacesOnPlane(host.Mesh(), 2, 1.0).size());
    EXPECT_EQ(4.0, LowestCoordinate(FacesOnPlane(host.Mesh(), 2, 1.0)[0], 0));
    EXPECT_EQ("", CheckAfterExtrusion(host));
  }
}

// A host that builds its parameters keeps a reference to read each one's
// results after the operator is gone; the operator's getters read the first
// one only, and its settings do not reach the second.
TEST(ExtrudeFacesOperator, HostParametersCarryTheirOwnResults) {
  Host host(qortest::MakeGrid(5, 1));
  ParameterPtr first(new QorTavExtrudeFacesParameter(host.FacesAt({0})));
  ParameterPtr second(new QorTavExtrudeFacesParameter(host.FacesAt({4})));
  second->SetPureExtrusion(2);
  second->SetLength(0.5);
  {
    OperatorPtr op = host.MakeOperator();
    op->AddParameters({first.get(), nullptr, second.get()});
    op->SetPureExtrusion(1);
    op->SetLength(0.25);
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, op->GetResultType());
  }
  double length = 0.0;
  first->GetLength(length);
  EXPECT_EQ(0.25, length);
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, first->GetResultType());
  second->GetLength(length);
  EXPECT_EQ(0.5, length);
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedEachFace, second->GetResultType());
  EXPECT_EQ(1u, FacesOnPlane(host.Mesh(), 2, 0.25).size());
  EXPECT_EQ(1u, FacesOnPlane(host.Mesh(), 2, 0.5).size());
}

// ---------------------------------------------------------------------------
// Groups and where they go

// The first m faces of a 6 x 1 strip form one group. Without pure extrusion
// a group of two to five faces is first handed to the fill-join-merge
// extrusion, which declines flat faces (its failure trace shows that it
// ran); then the N-faces extrusion takes it. Other sizes, and every group
// with pure extrusion, go straight to the N-faces extrusion.
TEST(ExtrudeFacesOperator, SmallGroupsTryTheFillJoinMergeFirst) {
  struct Case {
    int _NbFaces;
    int _Pure;
    bool _FillJoinMergeTried;
  } const kCases[] = {
      {1, 0, false}, {2, 0, true}, {3, 0, true}, {5, 0, true}, {6, 0, false},
      {2, 1, false}, {5, 1, false}, {2, 2, false}, {6, 2, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c._NbFaces) + " faces, pure " + std::to_string(c._Pure));
    Host host(qortest::MakeGrid(6, 1));
    const Counts before = CountsOf(host.Mesh());
    std::vector<int> positions;
    for (int k = 0; k < c._NbFaces; ++k) positions.push_back(k);
    QorListPtrQorNepFace faces = host.FacesAt(positions);
    OperatorPtr op = host.MakeOperator();
    op->AddFaces(&faces);
    op->SetPureExtrusion(c._Pure);

    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    EXPECT_EQ(c._FillJoinMergeTried ? FillJoinMergeFailure(QorNepDiag::Failed) : "", traces.Kernel());
    EXPECT_EQ(c._Pure == 2 ? QorNepXtrudeFacesResultType::ExtrudedEachFace
                           : QorNepXtrudeFacesResultType::ExtrudedByGroup,
              op->GetResultType());
    double length = 0.0;
    op->GetLength(length);
    EXPECT_EQ(1.0, length);
    EXPECT_EQ(before + (c._Pure == 2 ? EachFace(c._NbFaces) : RowByGroup(c._NbFaces)), CountsOf(host.Mesh()));
    EXPECT_EQ("", CheckAfterExtrusion(host));
  }
}

// Two faces given alone go together to the fill-join-merge extrusion even
// when they do not touch (they might be joined); declined, they are
// extruded each as a group of its own. With a third face the three form
// three groups of one, which never try the fill-join-merge.
TEST(ExtrudeFacesOperator, TwoFacesApartGoTogetherToTheFillJoinMerge) {
  struct Case {
    std::vector<int> _Faces;
    bool _FillJoinMergeTried;
  } const kCases[] = {{{0, 4}, true}, {{0, 4, 2}, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Faces.size());
    Host host(qortest::MakeGrid(5, 1));
    const Counts before = CountsOf(host.Mesh());
    QorListPtrQorNepFace faces = host.FacesAt(c._Faces);
    OperatorPtr op = host.MakeOperator();
    op->AddFaces(&faces);
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    EXPECT_EQ(c._FillJoinMergeTried ? FillJoinMergeFailure(QorNepDiag::Failed) : "", traces.Kernel());
    EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, op->GetResultType());
    Counts expected = before;
    for (std::size_t k = 0; k < c._Faces.size(); ++k) expected = expected + Counts(4, 8, 4);
    EXPECT_EQ(expected, CountsOf(host.Mesh()));
    EXPECT_EQ("", CheckAfterExtrusion(host));
  }
}

// Faces connected only through a corner are separate groups: a 2 x 2 grid's
// diagonal faces are extruded one by one (each with its own copy of the
// shared corner), without the fill-join-merge.
TEST(ExtrudeFacesOperator, FacesSharingOnlyACornerAreSeparateGroups) {
  Host host(qortest::MakeGrid(2, 2));
  const Counts before = CountsOf(host.Mesh());
  QorListPtrQorNepFace diagonal = host.FacesAt({0, 3});
  OperatorPtr op = host.MakeOperator();
  op->AddFaces(&diagonal);
  op->SetPureExtrusion(1);
  op->SetLength(0.5);
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  EXPECT_EQ(before + Counts(8, 16, 8), CountsOf(host.Mesh()));
  EXPECT_EQ(2u, FacesOnPlane(host.Mesh(), 2, 0.5).size());
  EXPECT_EQ("", CheckAfterExtrusion(host));
}

// A face listed twice is one face of the selection: it is extruded once,
// and counts once (two distinct faces, however often listed, go together
// to the fill-join-merge extrusion). Taken twice, its second group would
// hold a face that the first one had already replaced.
TEST(ExtrudeFacesOperator, AFaceListedTwiceIsExtrudedOnce) {
  struct Case {
    std::vector<int> _Faces;
    int _NbDistinct;
  } const kCases[] = {{{0, 0}, 1}, {{0, 2, 0}, 2}, {{2, 2, 2, 0}, 2}, {{0, 2, 0, 4}, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Faces.size());
    Host host(qortest::MakeGrid(5, 1));
    const Counts before = CountsOf(host.Mesh());
    QorListPtrQorNepFace faces = host.FacesAt(c._Faces);
    OperatorPtr op = host.MakeOperator();
    op->AddFaces(&faces);
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    EXPECT_EQ(c._NbDistinct == 2 ? FillJoinMergeFailure(QorNepDiag::Failed) : "", traces.Kernel());
    Counts expected = before;
    for (int k = 0; k < c._NbDistinct; ++k) expected = expected + Counts(4, 8, 4);
    EXPECT_EQ(expected, CountsOf(host.Mesh()));
    EXPECT_EQ("", CheckAfterExtrusion(host));
  }
}

// ---------------------------------------------------------------------------
// Bad input and failures

// Every face is checked before anything changes, so a bad face at the end
// of the list leaves the mesh as it was.
TEST(ExtrudeFacesOperator, BadInputIsRefusedBeforeAnyChange) {
  enum Bad { EmptyList, NullFace, FaceOfAnotherMesh, RemovedFace };
  struct Case {
    const char* _What;
    Bad _Bad;
    QorNepDiag _Diag;
  } const kCases[] = {
      {"an empty list", EmptyList, QorNepDiag::InvalidListSize},
      {"a null face", NullFace, QorNepDiag::NullCellInList},
      {"a face of another mesh", FaceOfAnotherMesh, QorNepDiag::CellOfOtherMesh},
      {"a face removed from the mesh", RemovedFace, QorNepDiag::CellOfOtherMesh},
  };
  MeshPtr other = qortest::MakeCube();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._What);
    Host host(qortest::MakeGrid(3, 1));
    QorListPtrQorNepFace faces;
    if (c._Bad != EmptyList) faces = host.FacesAt({0, 1});
    if (c._Bad == NullFace) faces.Append(nullptr);
    if (c._Bad == FaceOfAnotherMesh) faces.Append(qortest::Faces(other.get())[0]);
    if (c._Bad == RemovedFace) {
      QorNepFace* removed = qortest::Faces(host.Mesh())[2];
      faces.Append(removed);
      ASSERT_EQ(QorNepDiag::Success, host.Mesh()->RemoveFace(removed));
      ASSERT_EQ(QorNepDiag::Success, host.Mesh()->Update());
    }
    const Counts before = CountsOf(host.Mesh());
    const std::vector<Point> points = Snapshot(host.Mesh());

    OperatorPtr op = host.MakeOperator();
    op->AddFaces(&faces);
    TraceCapture traces;
    EXPECT_EQ(c._Diag, op->Run());
    EXPECT_EQ(c._Diag, op->GetDiag());
    EXPECT_EQ(RunFailure(c._Diag), traces.Kernel());
    EXPECT_EQ(before, CountsOf(host.Mesh()));
    EXPECT_EQ(points, Snapshot(host.Mesh()));
    EXPECT_EQ(QorNepXtrudeFacesResultType::None, op->GetResultType());
    EXPECT_EQ(nullptr, op->GetResultMesh());
  }
  // No list at all gives no parameter: nothing to do, and a success.
  Host host(qortest::MakeGrid(3, 1));
  OperatorPtr op = host.MakeOperator();
  op->AddFaces(nullptr);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  EXPECT_EQ("", traces.Kernel());
  EXPECT_EQ((Counts(8, 10, 3)), CountsOf(host.Mesh()));
}

// A fill-join-merge that fails after it removed the group's faces (here the
// host's mesh-editing object refuses every face once one was removed, so
// the box that was to fill the inner corner of a step cannot be built): the
// faces to extrude are gone, and the run stops with 17 instead of handing
// them to the N-faces extrusion.
TEST(ExtrudeFacesOperator, AFailedFillThatRemovedAFaceStopsTheRun) {
  MeshPtr step = MakeProfileStrip({{0, 0}, {1, 0}, {1, 1}, {2, 1}});
  ScriptedEditor* editor = new ScriptedEditor(step.get());
  editor->_RefuseFacesAfterRemoval = true;
  Host host(std::move(step), editor);
  QorListPtrQorNepFace corner = host.FacesAt({0, 1});
  OperatorPtr op = host.MakeOperator();
  op->AddFaces(&corner);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, op->Run());
  const std::string text = traces.Kernel();
  const std::string tail = RunFailure(QorNepDiag::CellOfOtherMesh);
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
  EXPECT_NE(std::string::npos, text.find("QorTavExtrudeFillJoinMergeFacesOperatorRv5::RunSingleParameter"));
  EXPECT_EQ(std::string::npos, text.find("QorTavExtrudeNFacesOperatorRv5"));
  EXPECT_EQ(2, editor->_NbFacesRemoved);
  EXPECT_EQ(1, host.Mesh()->GetNbFaces());
}

// Three separate faces with the host's settings on its own parameter (by
// group, length 0.5); the host's mesh-editing object makes five vertices,
// then refuses. The first group is extruded, the second fails half-way and
// its failure ends the run; the third stays in the parameter, and a later
// run of the same parameter extrudes it.
TEST(ExtrudeFacesOperator, AFailedGroupStopsTheRunAndLeavesTheRestInTheParameter) {
  MeshPtr strip = qortest::MakeGrid(5, 1);
  ScriptedEditor* editor = new ScriptedEditor(strip.get());
  editor->_VerticesAllowed = 5;
  Host host(std::move(strip), editor);
  const Counts before = CountsOf(host.Mesh());
  ParameterPtr parameter(new QorTavExtrudeFacesParameter(host.FacesAt({0, 2, 4})));
  parameter->SetPureExtrusion(1);
  parameter->SetLength(0.5);
  {
    OperatorPtr op = host.MakeOperator();
    op->AddParameter(parameter.get());
    TraceCapture traces;
    EXPECT_EQ(QorNepDiag::Failed, op->Run());
    const std::string text = traces.Kernel();
    const std::string tail = RunFailure(QorNepDiag::Failed);
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
    EXPECT_EQ(1u, FacesOnPlane(host.Mesh(), 2, 0.5).size());
  }
  editor->_VerticesAllowed = -1;
  OperatorPtr again = host.MakeOperator();
  again->AddParameter(parameter.get());
  ASSERT_EQ(QorNepDiag::Success, again->Run());
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, again->GetResultType());
  // Faces 0 and 4 extruded, face 2 (taken by the failed group) left alone;
  // the vertex made before the refusal has gone with the update.
  EXPECT_EQ(before + Counts(8, 16, 8), CountsOf(host.Mesh()));
  const std::vector<QorNepFace*> tops = FacesOnPlane(host.Mesh(), 2, 0.5);
  ASSERT_EQ(2u, tops.size());
  EXPECT_EQ(0.0, LowestCoordinate(tops[0], 0));
  EXPECT_EQ(4.0, LowestCoordinate(tops[1], 0));
  EXPECT_EQ("", CheckAfterExtrusion(host));
}

// The parameters run in order and the first failure stops the others: the
// first parameter's face stays extruded, the third is not run, and a second
// Run is refused.
TEST(ExtrudeFacesOperator, AFailingParameterStopsTheOnesAfterIt) {
  Host host(qortest::MakeGrid(5, 1));
  const Counts before = CountsOf(host.Mesh());
  QorListPtrQorNepFace first = host.FacesAt({0});
  QorListPtrQorNepFace empty;
  QorListPtrQorNepFace third = host.FacesAt({4});
  OperatorPtr op = host.MakeOperator();
  op->AddFaces(&first);
  op->AddFaces(&empty);
  op->AddFaces(&third);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::InvalidListSize, op->Run());
  EXPECT_EQ(RunFailure(QorNepDiag::InvalidListSize), traces.Kernel());
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, op->GetResultType());
  EXPECT_EQ(before + Counts(4, 8, 4), CountsOf(host.Mesh()));
  EXPECT_EQ(1u, FacesOnPlane(host.Mesh(), 2, 1.0).size());

  EXPECT_EQ(QorNepDiag::AlreadyRun, op->Run());
  EXPECT_EQ(before + Counts(4, 8, 4), CountsOf(host.Mesh()));
}
