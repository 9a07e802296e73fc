/*
 * Checks that joining, copying and assigning QorUnicodeString values gives back the expected 8-bit
 * text, including for null, empty and self-referring arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "QorUnicodeString.h"

namespace {

TEST(VELGROUPUnicodeString, JoinsTextsAndGivesThemBack) {
  struct Case {
    const char* _First;
    const char* _Second;
    const char* _Joined;
  };
  const Case cases[] = {
      {"QorTav", "Operator", "QorTavOperator"},
      {"", "x", "x"},
      {"x", "", "x"},
      {nullptr, "x", "x"},       // a null text counts as empty
      {"x", nullptr, "x"},
      {"caf\xe9", " cr\xe8me", "caf\xe9 cr\xe8me"},  // 8-bit bytes pass unchanged
  };
  for (const Case& c : cases) {
    QorUnicodeString joined = QorUnicodeString(c._First) + c._Second;
    EXPECT_STREQ(c._Joined, joined.ConvertToChar());
    // GetLength must count bytes without the terminator: the accented case joins 4 and 6 bytes
    // into 10.
    EXPECT_EQ(static_cast<int>(std::string(c._Joined).size()), joined.GetLength());
  }
}

TEST(VELGROUPUnicodeString, EmptyStringGivesEmptyText) {
  QorUnicodeString empty;
  // ASSERT ends the test here on null, so the text comparison below runs only on a real pointer.
  ASSERT_NE(nullptr, empty.ConvertToChar());
  EXPECT_STREQ("", empty.ConvertToChar());
  EXPECT_EQ(0, empty.GetLength());
}

TEST(VELGROUPUnicodeString, CopiesAreIndependentAndSelfJoinsWork) {
  QorUnicodeString text("ab");
  QorUnicodeString copy(text);
  text = text + text.ConvertToChar();  // the argument points into the string itself
  EXPECT_STREQ("abab", text.ConvertToChar());
  EXPECT_STREQ("ab", copy.ConvertToChar());
  const QorUnicodeString& alias = copy;
  copy = alias;  // self-assignment
  EXPECT_STREQ("ab", copy.ConvertToChar());
  // The joined temporary lives until the full expression ends, so its pointer stays valid during
  // the comparison; "abab" plus "ab" gives six characters.
  EXPECT_STREQ("ababab", (text + copy).ConvertToChar());
}

}  // namespace
