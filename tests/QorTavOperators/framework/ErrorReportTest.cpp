// The error-report functions: the exact lines they write and the values
// they return.
#include "QorTavErrorReport.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

using qortest::TraceCapture;

// Both cases pass the same code and expect it back unchanged. A null place drops the whole "found
// in ... at line ..." tail, even though the first case gives a line number, 12. The text must
// reach the modeler stream and leave the kernel stream empty.
TEST(ErrorReport, ReturnErrorDiag) {
  struct Case {
    const char* place;
    int line;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, 12, "*** ErrorDiag QorNepDiag::Failed\n"},
      {"QorTavX::Run", 171, "*** ErrorDiag QorNepDiag::Failed found in QorTavX::Run at line 171\n"},
  };
  for (const Case& c : cases) {
    TraceCapture traces;
    EXPECT_EQ(QorNepDiag::Failed, ReturnErrorDiag(c.place, c.line, QorNepDiag::Failed));
    EXPECT_EQ(c.expected, traces.Modeler());
    EXPECT_EQ("", traces.Kernel());
  }
}

// One table drives both functions: nullPointer picks which one is called, and the rows that set it
// leave message null because that function takes none. A null message writes nothing, even with a
// place and a line.
TEST(ErrorReport, ReturnTavErrorCodeAndNullPointer) {
  struct Case {
    bool nullPointer;
    int code;
    const char* message;
    const char* place;
    int line;
    const char* expected;
  };
  const Case cases[] = {
      {false, 7, nullptr, "Place", 3, ""},
      {false, 7, "Bad value", nullptr, 0, "Bad value\n"},
      {false, 7, "Bad value", "QorTavY::Set", 0, "Bad value in QorTavY::Set\n"},
      {false, 7, "Bad value", "QorTavY::Set", 42, "Bad value in QorTavY::Set at line  42\n"},
      {true, 5, nullptr, nullptr, 0, "ERROR :Ptr NULL Found\n"},
      {true, 5, nullptr, "QorTavZ::Get", 9, "ERROR :Ptr NULL Found in QorTavZ::Get at line  9\n"},
  };
  for (const Case& c : cases) {
    TraceCapture traces;
    const int result = c.nullPointer ? ReturnTavErrorNullPointer(c.code, c.place, c.line)
                                     : ReturnTavErrorCode(c.code, c.message, c.place, c.line);
    EXPECT_EQ(c.code, result);
    EXPECT_EQ(c.expected, traces.Modeler());
  }
}
