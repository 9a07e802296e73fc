// The unit of work of a face extrusion: its reference count through copies
// and assignments, what a copy carries (its own face list, the options, the
// results), and the options as the extrusion reads them.
#include "ExtrudeTestSupport.h"

#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <vector>

using namespace extrudetest;

namespace {

enum CubeFace { Top = 1 };

// Every option set away from its default, and (after a run) every result.
ParameterPtr MakeTopParameter(const Host& iHost) {
  ParameterPtr parameter(new QorTavExtrudeFacesParameter(iHost.FacesAt({Top})));
  parameter->SetPureExtrusion(1);
  parameter->SetLength(0.5);
  return parameter;
}

QorNepDiag RunParameter(const Host& iHost, QorTavExtrudeFacesParameter* iParameter) {
  qortest::TraceCapture quiet;  // a refusal writes its trace lines
  OperatorPtr op = iHost.MakeOperator();
  op->AddParameter(iParameter);
  return op->Run();
}

}  // namespace

TEST(ExtrudeFacesParameter, FreshParameterReportsNothing) {
  Host host(qortest::MakeCube());
  ParameterPtr parameter(new QorTavExtrudeFacesParameter(host.FacesAt({Top})));
  double length = 0.0;
  unsigned char closed = 9;
  parameter->SetLength(-5.0);
  parameter->GetLength(length);
  parameter->GetCloseXtrude(closed);
  EXPECT_EQ(-1.0, length);
  EXPECT_EQ(0, closed);
  EXPECT_EQ(QorNepXtrudeFacesResultType::None, parameter->GetResultType());
}

// Counts cannot be read; what shows them is when the parameter dies. Each
// object here must survive exactly the Releases its count allows: one too
// many is a use after free, one too few a leak, both caught by the
// sanitizer build.
TEST(ExtrudeFacesParameter, CopyStartsAtOneReferenceAndAssignmentKeepsTheTargetsCount) {
  Host host(qortest::MakeCube());
  QorTavExtrudeFacesParameter* original = new QorTavExtrudeFacesParameter(host.FacesAt({Top}));
  original->AddRef();  // count 2

  QorTavExtrudeFacesParameter* copy = new QorTavExtrudeFacesParameter(*original);
  copy->AddRef();
  copy->Release();
  EXPECT_EQ(QorNepXtrudeFacesResultType::None, copy->GetResultType());
  copy->Release();  // from 1: destroyed

  QorTavExtrudeFacesParameter* target = new QorTavExtrudeFacesParameter(QorListPtrQorNepFace());
  target->AddRef();  // count 2
  *target = *original;
  *target = *target;
  target->Release();
  EXPECT_EQ(QorNepXtrudeFacesResultType::None, target->GetResultType());
  target->Release();  // from 1: destroyed

  original->Release();
  EXPECT_EQ(QorNepXtrudeFacesResultType::None, original->GetResultType());
  original->Release();
}

// A copy holds a list of its own: running the copy extrudes the top face
// with the copied options and empties the copy's list, while the original
// still names the face, which is gone now. After the run, copies and
// assignments carry the results and the emptied list.
TEST(ExtrudeFacesParameter, CopiesCarryTheFacesTheOptionsAndTheResults) {
  Host host(qortest::MakeCube());
  ParameterPtr original = MakeTopParameter(host);
  ParameterPtr copy(new QorTavExtrudeFacesParameter(*original));
  ASSERT_EQ(QorNepDiag::Success, RunParameter(host, copy.get()));
  EXPECT_EQ(1u, FacesOnPlane(host.Mesh(), 2, 1.5).size());
  double length = 0.0;
  copy->GetLength(length);
  EXPECT_EQ(0.5, length);
  EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, copy->GetResultType());

  original->GetLength(length);
  EXPECT_EQ(-1.0, length);
  EXPECT_EQ(QorNepXtrudeFacesResultType::None, original->GetResultType());
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, RunParameter(host, original.get()));

  ParameterPtr later(new QorTavExtrudeFacesParameter(*copy));
  ParameterPtr assigned(new QorTavExtrudeFacesParameter(host.FacesAt({0})));
  *assigned = *copy;
  for (QorTavExtrudeFacesParameter* carried : {later.get(), assigned.get()}) {
    carried->GetLength(length);
    EXPECT_EQ(0.5, length);
    EXPECT_EQ(QorNepXtrudeFacesResultType::ExtrudedByGroup, carried->GetResultType());
    // The run emptied the list they copied.
    EXPECT_EQ(QorNepDiag::InvalidListSize, RunParameter(host, carried));
  }
  EXPECT_EQ((Counts(12, 20, 10)), CountsOf(host.Mesh()));
}

// The automatic-weight flag is 0 or 1, whatever non-zero value is given, on
// the parameter or on the operator. It shows on an old edge of the
// extruded face that was flagged not smooth: the automatic weights make it
// smooth again; without them it keeps its flag. Its top edge takes the flag
// over in every case.
TEST(ExtrudeFacesParameter, AutomaticWeightIsAFlag) {
  struct Case {
    const char* _What;
    bool _OnOperator;
    unsigned char _Value;
    unsigned char _OldEdgeSmoothing;
  } const kCases[] = {
      {"7 on the operator", true, 7, 1},
      {"7 on the parameter", false, 7, 1},
      {"1 on the parameter", false, 1, 1},
      {"0 on the operator", true, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._What);
    Host host(qortest::MakeCube());
    QorNepVertex* a = VertexAt(host.Mesh(), {-1, -1, 1});
    QorNepVertex* b = VertexAt(host.Mesh(), {1, -1, 1});
    QorNepEdge* edge = host.Mesh()->GetEdge(a, b);
    ASSERT_NE(nullptr, edge);
    edge->SetSmoothing(0);

    ParameterPtr parameter = MakeTopParameter(host);
    OperatorPtr op = host.MakeOperator();
    if (!c._OnOperator) parameter->SetAutoWeightOnSelectedVertices(c._Value);
    op->AddParameter(parameter.get());
    if (c._OnOperator) op->SetAutoWeightOnSelectedVertices(c._Value);
    ASSERT_EQ(QorNepDiag::Success, op->Run());

    EXPECT_EQ(edge, host.Mesh()->GetEdge(a, b));
    EXPECT_EQ(c._OldEdgeSmoothing, edge->GetSmoothing());
    QorNepEdge* top =
        host.Mesh()->GetEdge(VertexAt(host.Mesh(), {-1, -1, 1.5}), VertexAt(host.Mesh(), {1, -1, 1.5}));
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(0, top->GetSmoothing());
    EXPECT_EQ("", CheckAfterExtrusion(host));
  }
}
