/*
 * Checks the list classes for points, vectors and unsigned integers, whose positions run from 1 to
 * Size(). The point and vector lists hold their elements by value, so later changes to a source
 * object or to another list do not show through. Reading outside the valid positions gives a zero
 * value instead of failing. The tests build up one list step by step, so each expectation depends
 * on the calls before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QorListValQorMathPoint.h"
#include "QorListValQorMathVector.h"
#include "QorRawCollQorULONG32.h"

namespace {

std::vector<double> Xs(const QorListValQorMathPoint& iList) {
  std::vector<double> xs;
  for (int i = 1; i <= iList.Size(); ++i) xs.push_back(iList[i].X());
  return xs;
}

TEST(QorMathematicsListValPoint, HoldsCopiesAtOneBasedPositions) {
  QorListValQorMathPoint list;
  QorMathPoint p(1, 0, 0);
  EXPECT_EQ(1, list.Append(p));
  p.SetX(99);  // the list holds a copy
  EXPECT_EQ(2, list.Append(QorMathPoint(2, 0, 0)));
  // InsertAt returns the new size, 3, and not the position 1 it was given; Append follows the same
  // rule.
  EXPECT_EQ(3, list.InsertAt(1, QorMathPoint(0, 0, 0)));
  EXPECT_EQ((std::vector<double>{0, 1, 2}), Xs(list));
  EXPECT_EQ(1, list.RemovePosition(2));
  EXPECT_EQ((std::vector<double>{0, 2}), Xs(list));
  EXPECT_EQ(0, list.RemovePosition(3));
  // The list holds two elements, so position 4 would leave a gap at 3; the 0 reports the refusal.
  EXPECT_EQ(0, list.InsertAt(4, QorMathPoint()));

  QorListValQorMathPoint copy(list);
  list[1].SetX(-5);
  EXPECT_EQ(0.0, copy[1].X());
  QorListValQorMathPoint assigned;
  assigned = list;
  EXPECT_EQ((std::vector<double>{-5, 2}), Xs(assigned));

  // Outside 1..Size(): a spare point at the origin, no element touched.
  EXPECT_EQ(0.0, list[0].DistanceTo(QorMathPoint()));
  list[3] = QorMathPoint(7, 7, 7);
  EXPECT_EQ(0.0, list[3].X());
  EXPECT_EQ(2, list.Size());
  list.RemoveAll();
  EXPECT_EQ(0, list.Size());
}

TEST(QorMathematicsListValPoint, AppendsAnElementOfItsOwnAcrossGrowth) {
  QorListValQorMathPoint list;
  list.Append(QorMathPoint(1, 0, 0));
  for (int i = 0; i < 40; ++i) list.Append(list[list.Size()] + QorMathVector(1, 0, 0));  // a reference into the list
  ASSERT_EQ(41, list.Size());
  EXPECT_EQ(41.0, list[41].X());
  // The argument refers to an element of the list being changed, so its value must survive the
  // shift of the elements. Position 41 holds x = 41, which must arrive at position 1 and push the
  // old x = 1 to position 2.
  list.InsertAt(1, list[41]);
  EXPECT_EQ(41.0, list[1].X());
  EXPECT_EQ(1.0, list[2].X());
  list.InsertAt(3, list[1]);
  EXPECT_EQ(41.0, list[3].X());
  EXPECT_EQ(2.0, list[4].X());
}

TEST(QorMathematicsListValVector, HoldsCopiesAtOneBasedPositions) {
  // The 2 creates no elements: two appends and one insertion give a size of 3.
  QorListValQorMathVector list(2);
  list.Append(QorMathVector(0, 0, 1));
  list.Append(QorMathVector(0, 1, 0));
  list.InsertAt(2, QorMathVector(1, 0, 0));
  ASSERT_EQ(3, list.Size());
  EXPECT_EQ(1.0, list[1].Z());
  EXPECT_EQ(1.0, list[2].X());
  EXPECT_EQ(1.0, list[3].Y());
  const QorListValQorMathVector& constant = list;
  EXPECT_EQ(0.0, constant[4].Norm());
  list.RemoveAll(QorCollec::FreeMemory);
  EXPECT_EQ(0, list.Size());
}

TEST(QorMathematicsRawCollULONG32, FollowsTheRawArrayRules) {
  QorRawCollQorULONG32 tags;
  for (unsigned int tag : {7u, 0xFFFFFFFFu, 7u, 0u, 3u, 0xFFFFFFFFu}) tags.Append(tag);
  // The value 7 sits at positions 1 and 3; a search starting at 2 skips the first.
  EXPECT_EQ(3, tags.Locate(7u, 2));
  EXPECT_EQ(0, tags.Locate(8u));
  QorRawCollQorULONG32 replaced;
  replaced.Append(1u);
  replaced = tags;  // assignment replaces the content
  EXPECT_EQ(6, replaced.Size());
  // The result counts the removed elements, the second 7 and the second 0xFFFFFFFF. First
  // occurrences keep their order.
  EXPECT_EQ(2, replaced.RemoveDuplicates());
  ASSERT_EQ(4, replaced.Size());
  const unsigned int unique[] = {7u, 0xFFFFFFFFu, 0u, 3u};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(unique[i], replaced[i + 1]);
  tags.QuickSort();  // unsigned order: the largest value last
  const unsigned int sorted[] = {0u, 3u, 7u, 7u, 0xFFFFFFFFu, 0xFFFFFFFFu};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sorted[i], tags[i + 1]);
  // In the sorted order 0, 3, 7, 7 the first 7 is at position 3, which is what the call returns.
  EXPECT_EQ(3, tags.RemoveValue(7u));
  EXPECT_EQ(1, tags.InsertAt(1, 5u) > 0);
  EXPECT_EQ(5u, tags[1]);
  EXPECT_EQ(1, tags.RemovePosition(1));
  EXPECT_EQ(0u, tags[0]);
  tags.RemoveAll();
  EXPECT_EQ(0, tags.Size());
}

}  // namespace
