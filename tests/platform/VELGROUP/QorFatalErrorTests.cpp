/*
 * Checks that a fatal error call records its text, arguments, file and line in a shared log and
 * then returns to its caller. The log counts the calls, but its getters describe only the last
 * one. Because the log outlives a test, each test resets it at the start and again at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "QorFatalError.h"

namespace {

TEST(VELGROUPFatalError, RecordsTheCallAndReturns) {
  QorFatalErrorLog::Reset();
  EXPECT_EQ(0, QorFatalErrorLog::GetCount());
  EXPECT_STREQ("", QorFatalErrorLog::GetLastText());

  int after = 0;
  QorFatalError("AssertionFailed:IndexNeighbourFace>0", nullptr, nullptr, nullptr,
                "QorNepVisu.m/src/QorNepVisuCreatorMultiRes.cpp", 595);
  after = 1;  // reached: the call returned
  EXPECT_EQ(1, after);
  EXPECT_EQ(1, QorFatalErrorLog::GetCount());
  EXPECT_STREQ("AssertionFailed:IndexNeighbourFace>0", QorFatalErrorLog::GetLastText());
  EXPECT_STREQ("QorNepVisu.m/src/QorNepVisuCreatorMultiRes.cpp", QorFatalErrorLog::GetLastFile());
  EXPECT_EQ(595, QorFatalErrorLog::GetLastLine());
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(nullptr, QorFatalErrorLog::GetLastArgument(i));

  int marker = 0;
  QorFatalError("AssertionFailed:0", &marker, nullptr, nullptr, "QorTavBEOVertexAttribute.cpp", 257);
  EXPECT_EQ(2, QorFatalErrorLog::GetCount());
  EXPECT_STREQ("AssertionFailed:0", QorFatalErrorLog::GetLastText());
  EXPECT_EQ(&marker, QorFatalErrorLog::GetLastArgument(1));
  // Arguments are numbered from 1 to 3, and a number outside that range gives null.
  EXPECT_EQ(nullptr, QorFatalErrorLog::GetLastArgument(0));
  EXPECT_EQ(nullptr, QorFatalErrorLog::GetLastArgument(4));
  EXPECT_EQ(257, QorFatalErrorLog::GetLastLine());

  QorFatalErrorLog::Reset();
  EXPECT_EQ(0, QorFatalErrorLog::GetCount());
}

TEST(VELGROUPFatalError, TakesNullAndOverlongTexts) {
  QorFatalErrorLog::Reset();
  // Null text and file read back as empty strings, and the call is still counted.
  QorFatalError(nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(1, QorFatalErrorLog::GetCount());
  EXPECT_STREQ("", QorFatalErrorLog::GetLastText());
  EXPECT_STREQ("", QorFatalErrorLog::GetLastFile());

  // The length must stay above MaxTextLength, or the cut checked below would not take place.
  std::string longText(5000, 'x');
  QorFatalError(longText.c_str(), nullptr, nullptr, nullptr, "f.cpp", 1);
  EXPECT_EQ(std::string(QorFatalErrorLog::MaxTextLength, 'x'), QorFatalErrorLog::GetLastText());
  QorFatalErrorLog::Reset();
}

}  // namespace
