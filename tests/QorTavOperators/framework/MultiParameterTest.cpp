// The multi-parameter mechanism: the references it takes and gives back,
// the order of its parameters, the hand-over of a caller's vector, and the
// run of one step per parameter that stops at the first failure.
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMultiParameterOperator.h"
#include "QorTavSubdivisionMeshOperator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using qortest::MeshPtr;
using qortest::TraceCapture;

namespace {

// A unit of work as the operators' parameter classes are: created with one
// reference (its creator's), destroyed by the Release that takes the count
// from 1 to 0, never deleted directly. It records its destruction in a log
// shared by the test.
class CountedParameter {
public:
  static CountedParameter* Create(int iId, std::vector<int>* iDestroyed, QorNepDiag iResult = QorNepDiag::Success) {
    return new CountedParameter(iId, iDestroyed, iResult);
  }
  void AddRef() { ++_NbRef; }
  void Release() {
    if (--_NbRef == 0) delete this;
  }
  unsigned int GetNbRef() const { return _NbRef; }

  const int _Id;
  const QorNepDiag _Result;  // what the step answers for this unit
  int _NbSteps = 0;          // a result the step writes back

private:
  CountedParameter(int iId, std::vector<int>* iDestroyed, QorNepDiag iResult)
      : _Id(iId), _Result(iResult), _Destroyed(iDestroyed) {}
  ~CountedParameter() { _Destroyed->push_back(_Id); }

  unsigned int _NbRef = 1;
  std::vector<int>* _Destroyed;
};

// The public face of an operator that takes its work as parameters: the
// three operations are pure here, at the public class's own places.
class ProbeMultiOperator : public QorTavSubdivisionMeshOperator {
public:
  virtual void AddParameter(CountedParameter* iParameter) = 0;
  virtual void TakeParameters(std::vector<CountedParameter*>& ioParameters) = 0;
  virtual void AddParameters(const std::vector<CountedParameter*>& iParameters) = 0;

  using QorTavSubdivisionMeshOperator::SetMultiRunOperator;

protected:
  ProbeMultiOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModif) {}
};

// The implementation, as the library's operators build theirs. Its step
// lifts vertex number _Id of the mesh by 10 in z through the mesh-editing
// object, logs the unit and answers the unit's result.
class ProbeMultiOperatorImpl : public ProbeMultiOperator, public QorTavMultiParameterOperator<CountedParameter> {
  typedef QorTavMultiParameterOperator<CountedParameter> Parameters;

public:
  ProbeMultiOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif)
      : ProbeMultiOperator(iMesh, iTopoModif) {}

  void AddParameter(CountedParameter* iParameter) override {
    if (Parameters::AddParameter(iParameter) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
  }
  void TakeParameters(std::vector<CountedParameter*>& ioParameters) override {
    if (Parameters::TakeParameters(ioParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
  }
  void AddParameters(const std::vector<CountedParameter*>& iParameters) override {
    if (Parameters::AddParameters(iParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
  }

  // What a derived class could do by mistake: hand the operator its own
  // vector.
  QorNepDiag TakeOwnParameters() { return Parameters::TakeParameters(_Parameters); }
  QorNepDiag AddOwnParameters() { return Parameters::AddParameters(_Parameters); }

  const std::vector<CountedParameter*>& GetParameters() const { return _Parameters; }
  std::vector<int> _StepLog;

protected:
  QorNepDiag RunOperator() override {
    return RunEachParameter([this](CountedParameter* iParameter) { return RunSingleParameter(iParameter); },
                            "ProbeMultiOperatorImpl::RunSingleParameter", 186);
  }

private:
  QorNepDiag RunSingleParameter(CountedParameter* iParameter) {
    _StepLog.push_back(iParameter->_Id);
    ++iParameter->_NbSteps;
    QorNepVertex* vertex = qortest::Vertices(_CurrentMesh)[static_cast<std::size_t>(iParameter->_Id)];
    const double* xyz = vertex->GetCoordinates();
    const QorNepDiag diag = _TopoModifOperator->SetVertexCoordinates(vertex, xyz[0], xyz[1], xyz[2] + 10.0);
    if (diag != QorNepDiag::Success) return diag;
    return iParameter->_Result;
  }
};

// A cube and the library's mesh-editing object on it, and a way to make
// operators on both.
class MultiParameterFixture : public ::testing::Test {
protected:
  void SetUp() override {
    _Mesh = qortest::MakeCube();
    _TopoModif = QorTavCreateMeshTopoModifOperator(_Mesh.get());
    ASSERT_NE(nullptr, _TopoModif);
  }
  void TearDown() override {
    if (_TopoModif) _TopoModif->Release();
  }

  std::unique_ptr<ProbeMultiOperatorImpl> MakeOperator() {
    return std::unique_ptr<ProbeMultiOperatorImpl>(new ProbeMultiOperatorImpl(_Mesh.get(), _TopoModif));
  }
  CountedParameter* Make(int iId, QorNepDiag iResult = QorNepDiag::Success) {
    return CountedParameter::Create(iId, &_Destroyed, iResult);
  }
  double Z(int iVertex) const {
    return qortest::Vertices(_Mesh.get())[static_cast<std::size_t>(iVertex)]->GetCoordinates()[2];
  }

  MeshPtr _Mesh;
  QorTavMeshTopoModifOperator* _TopoModif = nullptr;
  std::vector<int> _Destroyed;
};

std::string KernelErrorLine(const char* iPlace, QorNepDiag iDiag, int iLine) {
  return std::string("@@@@ Erreur dans ") + iPlace + ", Diag = " + ToString(iDiag) + ", Line = " +
         std::to_string(iLine) + "\n";
}

}  // namespace

// ---------------------------------------------------------------------------
// Adding

TEST_F(MultiParameterFixture, NullsAndEmptyVectorsChangeNothingAndAnEmptyRunSucceeds) {
  std::unique_ptr<ProbeMultiOperatorImpl> impl = MakeOperator();
  ProbeMultiOperator& op = *impl;
  op.AddParameter(nullptr);
  op.AddParameters({});
  op.AddParameters({nullptr, nullptr});
  EXPECT_TRUE(impl->GetParameters().empty());
  EXPECT_EQ(QorNepDiag::Success, op.GetDiag());

  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Success, op.Run());
  EXPECT_TRUE(impl->_StepLog.empty());
  for (int v = 0; v < 8; ++v) EXPECT_EQ(v < 4 ? -1.0 : 1.0, Z(v)) << "vertex " << v;
  EXPECT_EQ("", traces.Kernel());
}

TEST_F(MultiParameterFixture, AddingTakesOneReferencePerElementInOrder) {
  CountedParameter* p1 = Make(1);
  CountedParameter* p2 = Make(2);
  CountedParameter* p3 = Make(3);
  {
    std::unique_ptr<ProbeMultiOperatorImpl> impl = MakeOperator();
    ProbeMultiOperator& op = *impl;
    op.AddParameter(p1);
    const std::vector<CountedParameter*> mine = {p2, nullptr, p3};
    op.AddParameters(mine);
    EXPECT_EQ((std::vector<CountedParameter*>{p1, p2, p3}), impl->GetParameters());
    EXPECT_EQ((std::vector<CountedParameter*>{p2, nullptr, p3}), mine);
    EXPECT_EQ(2u, p1->GetNbRef());
    EXPECT_EQ(2u, p2->GetNbRef());
    EXPECT_EQ(2u, p3->GetNbRef());

    // Calls accumulate; the same parameter twice holds two references.
    op.AddParameters({p1});
    EXPECT_EQ((std::vector<CountedParameter*>{p1, p2, p3, p1}), impl->GetParameters());
    EXPECT_EQ(3u, p1->GetNbRef());

    // A derived class adding its own vector doubles it without losing
    // track of the storage it reads from.
    EXPECT_EQ(QorNepDiag::Success, impl->AddOwnParameters());
    EXPECT_EQ((std::vector<CountedParameter*>{p1, p2, p3, p1, p1, p2, p3, p1}), impl->GetParameters());
    EXPECT_EQ(5u, p1->GetNbRef());
    EXPECT_EQ(3u, p2->GetNbRef());
  }
  EXPECT_TRUE(_Destroyed.empty());
  EXPECT_EQ(1u, p1->GetNbRef());
  EXPECT_EQ(1u, p2->GetNbRef());
  EXPECT_EQ(1u, p3->GetNbRef());
  p1->Release();
  p2->Release();
  p3->Release();
  EXPECT_EQ((std::vector<int>{1, 2, 3}), _Destroyed);
}

// The typical order of a caller that builds its own parameter, with the
// parameter shared by two operators: it outlives the first one and dies with
// the last reference.
TEST_F(MultiParameterFixture, ASharedParameterLivesUntilTheLastRelease) {
  CountedParameter* shared = Make(5);
  std::unique_ptr<ProbeMultiOperatorImpl> first = MakeOperator();
  std::unique_ptr<ProbeMultiOperatorImpl> second = MakeOperator();
  first->AddParameter(shared);
  second->AddParameter(shared);
  EXPECT_EQ(3u, shared->GetNbRef());

  EXPECT_EQ(QorNepDiag::Success, first->Run());
  EXPECT_EQ(1, shared->_NbSteps);  // the result is read from the parameter
  shared->Release();
  first.reset();
  EXPECT_TRUE(_Destroyed.empty());
  EXPECT_EQ(1u, shared->GetNbRef());

  EXPECT_EQ(QorNepDiag::Success, second->Run());
  EXPECT_EQ(2, shared->_NbSteps);
  EXPECT_EQ(21.0, Z(5));
  second.reset();
  EXPECT_EQ((std::vector<int>{5}), _Destroyed);
}

// The operator's destruction releases its elements first to last.
TEST_F(MultiParameterFixture, DestructionReleasesInInsertionOrder) {
  {
    std::unique_ptr<ProbeMultiOperatorImpl> op = MakeOperator();
    std::vector<CountedParameter*> mine = {Make(3), Make(1), nullptr, Make(2)};
    op->TakeParameters(mine);
  }
  EXPECT_EQ((std::vector<int>{3, 1, 2}), _Destroyed);
}

// ---------------------------------------------------------------------------
// Taking over

TEST_F(MultiParameterFixture, TakeIntoAnEmptyOperatorExchangesTheVectors) {
  CountedParameter* p1 = Make(1);
  CountedParameter* p2 = Make(2);
  std::unique_ptr<ProbeMultiOperatorImpl> impl = MakeOperator();
  std::vector<CountedParameter*> mine = {p1, nullptr, p2};
  CountedParameter* const* storage = mine.data();
  static_cast<ProbeMultiOperator&>(*impl).TakeParameters(mine);
  EXPECT_TRUE(mine.empty());
  EXPECT_EQ((std::vector<CountedParameter*>{p1, nullptr, p2}), impl->GetParameters());
  EXPECT_EQ(storage, impl->GetParameters().data());
  EXPECT_EQ(1u, p1->GetNbRef());
  EXPECT_EQ(1u, p2->GetNbRef());

  // The null taken over is skipped by the run (and by the destructor).
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Success, impl->Run());
  EXPECT_EQ((std::vector<int>{1, 2}), impl->_StepLog);
  impl.reset();
  EXPECT_EQ((std::vector<int>{1, 2}), _Destroyed);
}

TEST_F(MultiParameterFixture, TakeIntoANonEmptyOperatorAppendsInTheCallersOrder) {
  CountedParameter* p1 = Make(1);
  CountedParameter* p2 = Make(2);
  CountedParameter* p3 = Make(3);
  std::unique_ptr<ProbeMultiOperatorImpl> impl = MakeOperator();
  ProbeMultiOperator& op = *impl;
  op.AddParameter(p1);
  p1->Release();
  std::vector<CountedParameter*> mine = {p3, nullptr, p2};
  const std::size_t capacity = mine.capacity();
  op.TakeParameters(mine);
  EXPECT_EQ((std::vector<CountedParameter*>{p1, p3, nullptr, p2}), impl->GetParameters());
  EXPECT_EQ(0u, mine.size());
  EXPECT_EQ(capacity, mine.capacity());
  EXPECT_EQ(1u, p1->GetNbRef());
  EXPECT_EQ(1u, p2->GetNbRef());
  EXPECT_EQ(1u, p3->GetNbRef());

  // Handing the operator its own vector must neither drop nor repeat
  // anything.
  EXPECT_EQ(QorNepDiag::Success, impl->TakeOwnParameters());
  EXPECT_EQ((std::vector<CountedParameter*>{p1, p3, nullptr, p2}), impl->GetParameters());

  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Success, op.Run());
  EXPECT_EQ((std::vector<int>{1, 3, 2}), impl->_StepLog);
  impl.reset();
  EXPECT_EQ((std::vector<int>{1, 3, 2}), _Destroyed);
}

// ---------------------------------------------------------------------------
// Run

TEST_F(MultiParameterFixture, TheFirstFailingStepStopsTheRun) {
  std::unique_ptr<ProbeMultiOperatorImpl> impl = MakeOperator();
  ProbeMultiOperator& op = *impl;
  std::vector<CountedParameter*> mine = {Make(1), Make(2, QorNepDiag::InvalidCount), Make(3)};
  op.TakeParameters(mine);

  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::InvalidCount, op.Run());
  EXPECT_EQ(QorNepDiag::InvalidCount, op.GetDiag());
  EXPECT_EQ((std::vector<int>{1, 2}), impl->_StepLog);
  // What the first step did stays; the third never ran.
  EXPECT_EQ(9.0, Z(1));
  EXPECT_EQ(9.0, Z(2));
  EXPECT_EQ(-1.0, Z(3));
  EXPECT_EQ(KernelErrorLine("ProbeMultiOperatorImpl::RunSingleParameter", QorNepDiag::InvalidCount, 186) +
                KernelErrorLine("QorTavSubdivisionMeshOperator::Run", QorNepDiag::InvalidCount, 171),
            traces.Kernel());
  EXPECT_EQ("", traces.Modeler());
}

TEST_F(MultiParameterFixture, AMultiRunOperatorRunsEveryParameterAgain) {
  std::unique_ptr<ProbeMultiOperatorImpl> impl = MakeOperator();
  ProbeMultiOperator& op = *impl;
  op.SetMultiRunOperator(1);
  CountedParameter* p0 = Make(0);
  CountedParameter* p4 = Make(4);
  op.AddParameter(p0);
  EXPECT_EQ(QorNepDiag::Success, op.Run());
  op.AddParameter(p4);
  EXPECT_EQ(QorNepDiag::Success, op.Run());
  EXPECT_EQ((std::vector<int>{0, 0, 4}), impl->_StepLog);
  EXPECT_EQ(19.0, Z(0));
  EXPECT_EQ(11.0, Z(4));
  p0->Release();
  p4->Release();
}
