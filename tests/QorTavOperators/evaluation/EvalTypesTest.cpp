// The evaluation request, location and result: the request's bits and the
// orders-of-derivation constructor, the corner location of a vertex, the
// value list of locations and the result's fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTestMeshes.h"

using qortest::MeshPtr;

namespace {

// Drives the evaluation request, location and result objects directly, without running an
// evaluator. The command tests compare whole masks, so a stray bit fails as surely as a missing
// one. The corner tests share one small mesh built in SetUp and check where the location
// constructor places a vertex in a face's grid. The remaining tests cover value behaviour: copies,
// comparison, list edits and the result's separate fields. Several of them use invented face
// addresses, which they compare but do not dereference.
TEST(EvalTypesCommand, OrdersOfDerivationGiveTheirBitsOnly) {
  // The argument counts orders of derivation: 1 point, 2 first, 4 second,
  // 8 third; the normal and the curvatures cannot be asked for this way.
  struct Case {
    int _Orders;
    unsigned int _Mask;
  };
  // The argument is itself a bit set: 5 is 1 + 4, so it gives the point bit 1 and the
  // second-derivative bit 8, mask 9. 15 gives 1 + 2 + 8 + 32 = 43. 16 has none of the four low
  // bits and gives 0, while -1 has all of them and gives 43 again.
  const Case kCases[] = {
      {0, 0u}, {1, 1u}, {2, 2u}, {4, 8u}, {5, 9u}, {8, 32u}, {15, 43u}, {16, 0u}, {0x7fffffff, 43u}, {-1, 43u},
  };
  for (const Case& c : kCases) {
    const QorTavEvalCommand command(c._Orders);
    EXPECT_EQ(c._Mask, command.GetMask()) << "orders " << c._Orders;
    // Order 4 means second derivatives here, although 4 is also the mask bit of the normal; this
    // catches an argument copied straight into the mask.
    EXPECT_EQ(0, command.IsSetToEvalNormal()) << "orders " << c._Orders;
    EXPECT_EQ(0, command.IsSetToEvalPrincipalCurvatures()) << "orders " << c._Orders;
  }
  // A default command already asks for the point, which is why the tests below call Reset before
  // ordering anything.
  EXPECT_EQ(1u, QorTavEvalCommand().GetMask());
}

TEST(EvalTypesCommand, EachQuantityMapsToTheBitOfItsCommand) {
  using C = QorTavEvalCommand;
  // Indexed by the numeric value of the enumerator, so inserting or reordering an evaluation
  // shifts this table. Derivatives of the same order share a bit: 2 for entries 1 and 2, 8 for 4
  // to 6, 32 for 7 to 10.
  const unsigned int kBits[11] = {1, 2, 2, 4, 8, 8, 8, 32, 32, 32, 32};
  for (int e = 0; e <= 10; ++e) {
    const C::Evaluations evaluation = static_cast<C::Evaluations>(e);
    EXPECT_EQ(kBits[e], static_cast<unsigned int>(C::sFlagsForEval[e])) << "evaluation " << e;
    // 16 is the principal-curvatures bit, which no entry of the table may carry.
    EXPECT_NE(16u, static_cast<unsigned int>(C::sFlagsForEval[e]));
    C command;
    // Without the reset the default point bit would stay set, and evaluation 1 would give mask 3
    // instead of 2.
    command.Reset();
    EXPECT_EQ(0, command.IsSetToEval(evaluation));
    command.OrderEval(evaluation);
    EXPECT_EQ(kBits[e], command.GetMask()) << "evaluation " << e;
    EXPECT_EQ(1, command.IsSetToEval(evaluation));
  }
  // The two first derivatives share one bit.
  C command;
  command.Reset();
  command.OrderEval(C::EvaluationFirstDerivV);
  EXPECT_EQ(1, command.IsSetToEval(C::EvaluationFirstDerivU));
  EXPECT_EQ(1, command.IsSetToEvalFirstDeriv());
  EXPECT_EQ(0, command.IsSetToEval(C::EvaluationPoint));
}

TEST(EvalTypesCommand, NamedOrdersAndQueriesAgreeBitByBit) {
  using C = QorTavEvalCommand;
  // Pairs each ordering method with its query through member pointers, so one loop can check every
  // order against every query.
  struct Case {
    void (C::*_Order)();
    int (C::*_Query)() const;
    unsigned int _Bit;
  };
  const Case kCases[] = {
      {&C::OrderEvalPoint, &C::IsSetToEvalPoint, 1},
      {&C::OrderEvalFirstDeriv, &C::IsSetToEvalFirstDeriv, 2},
      {&C::OrderEvalNormal, &C::IsSetToEvalNormal, 4},
      {&C::OrderEvalSecondDeriv, &C::IsSetToEvalSecondDeriv, 8},
      {&C::OrderEvalPrincipalCurvatures, &C::IsSetToEvalPrincipalCurvatures, 16},
      {&C::OrderEvalThirdDeriv, &C::IsSetToEvalThirdDeriv, 32},
  };
  C all;
  all.Reset();
  for (const Case& c : kCases) {
    C command;
    command.Reset();
    (command.*c._Order)();
    EXPECT_EQ(c._Bit, command.GetMask());
    // Entries are told apart by address, so both loops must iterate by reference; with copies the
    // matching query would be expected to return 0.
    for (const Case& other : kCases) EXPECT_EQ(&other == &c ? 1 : 0, (command.*other._Query)());
    (all.*c._Order)();
  }
  // All six bits together: 1 + 2 + 4 + 8 + 16 + 32.
  EXPECT_EQ(63u, all.GetMask());
  C copy(all);
  EXPECT_EQ(63u, copy.GetMask());
  // Assignment replaces the mask instead of adding to it: 63 becomes 2, the first-derivative bit.
  copy = C(2);
  EXPECT_EQ(2u, copy.GetMask());
  copy.Reset();
  EXPECT_EQ(0u, copy.GetMask());
}

// A quad and a triangle sharing edge (1, 2), plus a vertex on neither.
class EvalTypesCorner : public ::testing::Test {
protected:
  void SetUp() override {
    // The triangle lists the shared edge as 1, 0 where the quad runs 0, 1, so neighbouring faces
    // keep a consistent orientation. The third face gives vertex 5 a face of its own and runs edge
    // 2, 3 backwards for the same reason.
    _Mesh = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, -1, 0}, {3, 3, 0}},
                               {{0, 1, 2, 3}, {1, 0, 4}, {5, 3, 2}});
    // A fatal failure here leaves SetUp at once, before the mesh pointer is used, and the test
    // body is not run.
    ASSERT_TRUE(_Mesh);
    _Vertices = qortest::Vertices(_Mesh.get());
    _Quad = qortest::FindFace(_Mesh.get(), {_Vertices[0], _Vertices[1], _Vertices[2], _Vertices[3]});
    _Triangle = qortest::FindFace(_Mesh.get(), {_Vertices[1], _Vertices[0], _Vertices[4]});
    ASSERT_TRUE(_Quad && _Triangle);
  }

  static void ExpectLocation(const QorTavEvalLocation& iLocation, QorNepFace* iFace, int iLevel, int iU, int iV,
                             int iDaughter) {
    EXPECT_EQ(iFace, iLocation.GetFace());
    EXPECT_EQ(iLevel, iLocation.GetLevel());
    EXPECT_EQ(iU, iLocation.GetU());
    EXPECT_EQ(iV, iLocation.GetV());
    EXPECT_EQ(iDaughter, iLocation.GetDaughter());
  }

  // The raw pointers below refer into this mesh, so it must stay held as long as they are used.
  MeshPtr _Mesh;
  std::vector<QorNepVertex*> _Vertices;
  QorNepFace* _Quad = nullptr;
  QorNepFace* _Triangle = nullptr;
};

TEST_F(EvalTypesCorner, QuadCornersSitAtTheGridCorners) {
  // A quad's grid at level L has 2^L steps a side, so at level 2 the far corners are at 4;
  // likewise 1 at level 0 and 32 at level 5.
  const int kCorners[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (int k = 0; k < 4; ++k)
    ExpectLocation(QorTavEvalLocation(_Quad, _Vertices[k], 2), _Quad, 2, kCorners[k][0], kCorners[k][1], 0);
  ExpectLocation(QorTavEvalLocation(_Quad, _Vertices[2], 0), _Quad, 0, 1, 1, 0);
  ExpectLocation(QorTavEvalLocation(_Quad, _Vertices[1], 5), _Quad, 5, 32, 0, 0);
}

TEST_F(EvalTypesCorner, TriangleCornerIsInItsOwnSonQuad) {
  // Triangle vertex d sits at corner d of son quad d.
  ExpectLocation(QorTavEvalLocation(_Triangle, _Vertices[1], 2), _Triangle, 2, 0, 0, 1);
  // A son quad has half the quad's steps, 2^(L-1), so 2 at level 2. Vertex 0 is the triangle's
  // second corner, hence son quad 2 and its second corner (2, 0).
  ExpectLocation(QorTavEvalLocation(_Triangle, _Vertices[0], 2), _Triangle, 2, 2, 0, 2);
  ExpectLocation(QorTavEvalLocation(_Triangle, _Vertices[4], 2), _Triangle, 2, 2, 2, 3);
  ExpectLocation(QorTavEvalLocation(_Triangle, _Vertices[4], 1), _Triangle, 1, 1, 1, 3);
}

TEST_F(EvalTypesCorner, NoCornerGivesTheAllZeroLocation) {
  const QorTavEvalLocation kCases[] = {
      QorTavEvalLocation(_Quad, _Vertices[4], 2),      // not a corner of the face
      QorTavEvalLocation(_Triangle, _Vertices[2], 3),  // not a corner of the face
      QorTavEvalLocation(nullptr, _Vertices[0], 2),   QorTavEvalLocation(_Quad, nullptr, 2),
      QorTavEvalLocation(_Triangle, _Vertices[0], 0),  // a triangle has no son quad at level 0
  };
  // The level is cleared too: the requests for levels 2 and 3 come back with level 0 and no face.
  for (const QorTavEvalLocation& location : kCases) ExpectLocation(location, nullptr, 0, 0, 0, 0);
}

TEST(EvalTypesLocation, PlainValuesCopiedAndCompared) {
  // An invented address that is only stored and compared; it must not be dereferenced.
  QorNepFace* face = reinterpret_cast<QorNepFace*>(static_cast<std::uintptr_t>(0x1000));
  QorTavEvalLocation location(face, 3, -1, 9, 7);  // stored without any check
  EXPECT_EQ(face, location.GetFace());
  EXPECT_EQ(3, location.GetLevel());
  EXPECT_EQ(-1, location.GetU());
  EXPECT_EQ(9, location.GetV());
  EXPECT_EQ(7, location.GetDaughter());
  QorTavEvalLocation copy(location);
  EXPECT_TRUE(copy == location);
  copy.SetV(8);
  EXPECT_TRUE(copy != location);
  copy = location;
  EXPECT_TRUE(copy == location);
  const QorTavEvalLocation empty;
  EXPECT_EQ(nullptr, empty.GetFace());
  // The OR of the four fields is zero only when each of them is zero.
  EXPECT_EQ(0, empty.GetLevel() | empty.GetU() | empty.GetV() | empty.GetDaughter());
}

// Distinct positive ids give distinct non-null addresses; id 0 would give a null pointer.
QorNepFace* FakeFace(int iId) { return reinterpret_cast<QorNepFace*>(static_cast<std::uintptr_t>(0x1000 * iId)); }

TEST(EvalTypesLocationList, ComparesPositionByPositionOnAllFields) {
  const QorTavEvalLocation a(FakeFace(1), 2, 1, 2, 0);
  const QorTavEvalLocation b(FakeFace(2), 2, 1, 2, 0);
  QorListValQorTavEvalLocation first;
  first.Append(a);
  first.Append(b);
  QorListValQorTavEvalLocation swapped;
  swapped.Append(b);
  swapped.Append(a);
  EXPECT_TRUE(first != swapped);
  EXPECT_FALSE(first == swapped);
  EXPECT_TRUE(first == first);
  EXPECT_FALSE(first != first);

  QorListValQorTavEvalLocation same(first);
  EXPECT_TRUE(same == first);
  // One field differing at one position is enough.
  const QorTavEvalLocation fields[] = {
      QorTavEvalLocation(FakeFace(3), 2, 1, 2, 0), QorTavEvalLocation(FakeFace(2), 3, 1, 2, 0),
      QorTavEvalLocation(FakeFace(2), 2, 0, 2, 0), QorTavEvalLocation(FakeFace(2), 2, 1, 3, 0),
      QorTavEvalLocation(FakeFace(2), 2, 1, 2, 1)};
  // Each variant differs from b, the second element, in exactly one field, so a field left out of
  // the comparison fails its own case.
  for (const QorTavEvalLocation& changed : fields) {
    QorListValQorTavEvalLocation other(first);
    // Positions count from 1, so this replaces the last element.
    other[2] = changed;
    EXPECT_TRUE(other != first);
  }
  QorListValQorTavEvalLocation shorter(first);
  // What remains is a matching prefix of first, so the comparison has to take the sizes into
  // account.
  shorter.RemovePosition(2);
  EXPECT_TRUE(shorter != first);
  // The constructor arguments do not add elements: both lists are empty and therefore equal.
  EXPECT_TRUE(QorListValQorTavEvalLocation() == QorListValQorTavEvalLocation(5, 7));
}

TEST(EvalTypesLocationList, HoldsCopiesAndSurvivesSelfAssignment) {
  QorListValQorTavEvalLocation list(4);
  EXPECT_EQ(0, list.Size());
  for (int i = 1; i <= 3; ++i) list.Append(QorTavEvalLocation(FakeFace(i), i, i, i, 0));
  // Inserting at 2 pushes the later elements back, giving faces 1, 9, 2, 3.
  list.InsertAt(2, QorTavEvalLocation(FakeFace(9), 9, 9, 9, 1));
  ASSERT_EQ(4, list.Size());
  EXPECT_EQ(FakeFace(1), list[1].GetFace());
  EXPECT_EQ(FakeFace(9), list[2].GetFace());
  EXPECT_EQ(FakeFace(3), list[4].GetFace());

  QorListValQorTavEvalLocation* self = &list;
  // Self-assignment must keep the four elements; emptying the target before reading the source
  // would lose them.
  list = *self;
  ASSERT_EQ(4, list.Size());
  EXPECT_EQ(FakeFace(9), list[2].GetFace());
  EXPECT_EQ(1, list[2].GetDaughter());

  QorListValQorTavEvalLocation copy;
  // Gives the target an old element, which the assignment has to drop for the lists to compare
  // equal.
  copy.Append(QorTavEvalLocation(FakeFace(5), 0, 0, 0, 0));
  copy = list;
  EXPECT_TRUE(copy == list);
  // The copy holds its own elements.
  copy[1].SetLevel(42);
  EXPECT_EQ(1, list[1].GetLevel());

  list.RemovePosition(2);
  ASSERT_EQ(3, list.Size());
  EXPECT_EQ(FakeFace(2), list[2].GetFace());
  list.RemoveAll(QorCollec::FreeMemory);
  EXPECT_EQ(0, list.Size());
  EXPECT_EQ(4, copy.Size());
}

TEST(EvalTypesResult, StartsAtZeroAndCopiesEveryField) {
  QorTavEvalResult result;
  // Starts away from zero, like the array of nines below, so the zeros read back prove that the
  // getter wrote them.
  QorMathPoint point(1, 1, 1);
  result.GetPoint(point);
  EXPECT_EQ(0.0, point.X());
  EXPECT_EQ(0.0, point.Y());
  EXPECT_EQ(0.0, point.Z());
  QorMathDirection2D directions[2];
  double values[4] = {9, 9, 9, 9};
  result.GetPrincipalCurvatures(directions, values);
  for (double value : values) EXPECT_EQ(0.0, value);
  EXPECT_EQ(QorNepDiag::Success, result.GetDiag());

  // Every vector field holds its own value.
  using R = QorTavEvalResult;
  struct Field {
    void (R::*_Set)(const QorMathVector&);
    void (R::*_Get)(QorMathVector&) const;
  };
  const Field kConstFields[] = {
      {&R::SetFirstDerivU, &R::GetFirstDerivU},
      {&R::SetFirstDerivV, &R::GetFirstDerivV},
      {&R::SetNormal, &R::GetNormal},
      {&R::SetSecondDerivU2, &R::GetSecondDerivU2},
      {&R::SetSecondDerivUV, &R::GetSecondDerivUV},
      {&R::SetSecondDerivV2, &R::GetSecondDerivV2},
  };
  // The third-derivative getters are not const, so their member pointers need a separate type and
  // table.
  struct ThirdField {
    void (R::*_Set)(const QorMathVector&);
    void (R::*_Get)(QorMathVector&);
  };
  const ThirdField kThirdFields[] = {
      {&R::SetThirdDerivU3, &R::GetThirdDerivU3},
      {&R::SetThirdDerivU2V, &R::GetThirdDerivU2V},
      {&R::SetThirdDerivUV2, &R::GetThirdDerivUV2},
      {&R::SetThirdDerivV3, &R::GetThirdDerivV3},
  };
  result.SetPoint(QorMathPoint(-1, 2, -3));
  // The tag numbers the fields 1 to 10 across both tables, so two setters sharing storage would
  // show. SecondDerivUV is fifth and holds (5, 10, 15).
  double tag = 1.0;
  for (const Field& field : kConstFields) {
    (result.*field._Set)(QorMathVector(tag, 2 * tag, 3 * tag));
    tag += 1.0;
  }
  for (const ThirdField& field : kThirdFields) {
    (result.*field._Set)(QorMathVector(tag, 2 * tag, 3 * tag));
    tag += 1.0;
  }
  const double curvatures[4] = {-1.0, 2.0, -2.0, 0.5};
  result.SetPrincipalCurvatures(directions, curvatures);

  QorTavEvalResult copy;
  copy = result;
  // One element comes from copy construction and the other from assignment, so both paths are
  // checked field by field.
  QorTavEvalResult copies[] = {QorTavEvalResult(result), copy};
  for (QorTavEvalResult& c : copies) {
    c.GetPoint(point);
    EXPECT_EQ(-1.0, point.X());
    EXPECT_EQ(2.0, point.Y());
    EXPECT_EQ(-3.0, point.Z());
    // The tag restarts for each copy, and the tables must be walked in the order used when
    // setting.
    tag = 1.0;
    for (const Field& field : kConstFields) {
      QorMathVector vector;
      (c.*field._Get)(vector);
      EXPECT_EQ(tag, vector.X());
      EXPECT_EQ(3 * tag, vector.Z());
      tag += 1.0;
    }
    for (const ThirdField& field : kThirdFields) {
      QorMathVector vector;
      (c.*field._Get)(vector);
      EXPECT_EQ(tag, vector.X());
      EXPECT_EQ(2 * tag, vector.Y());
      tag += 1.0;
    }
    double out[4] = {0, 0, 0, 0};
    c.GetPrincipalCurvatures(directions, out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(curvatures[i], out[i]);
  }
}

}  // namespace
