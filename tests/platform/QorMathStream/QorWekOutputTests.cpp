/*
 * Checks the shared output stream byte for byte against what a capture collected. Most tests open
 * a capture, write through GetOut and compare the text; one swaps the buffer of std::clog instead,
 * to see where output goes while no capture is alive. Since the tests share one stream, each
 * redirection has to end with its test.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "QorWekOutput.h"
#include "QorWekOutputCapture.h"

namespace {

// Uses the reported length, so a zero byte in the text counts as content instead of ending the
// string.
std::string Captured(const QorWekOutputCapture& iCapture) {
  return std::string(iCapture.GetText(), static_cast<size_t>(iCapture.GetLength()));
}

TEST(QorMathStreamWekOutput, IsOneStream) { EXPECT_EQ(&QorWekOutput::GetOut(), &QorWekOutput::GetOut()); }

TEST(QorMathStreamWekOutput, WritesEachTypeAsStandardStreamsDoWithNothingAdded) {
  struct Case {
    const char* _Name;
    void (*_Write)(std::ostream&);
    std::string _Bytes;
  };
  const Case cases[] = {
      {"text", [](std::ostream& o) { o << "@@@@ Erreur dans "; }, "@@@@ Erreur dans "},
      {"latin-1 text", [](std::ostream& o) { o << "d\xe9sactiv\xe9s"; }, "d\xe9sactiv\xe9s"},
      {"int", [](std::ostream& o) { o << -171; }, "-171"},
      {"unsigned int", [](std::ostream& o) { o << 7u << ' ' << 4294967295u; }, "7 4294967295"},
      {"short", [](std::ostream& o) { o << static_cast<short>(32767) << static_cast<short>(-32768); }, "32767-32768"},
      {"unsigned char is the byte it holds",
       [](std::ostream& o) { o << static_cast<unsigned char>(0xE9) << static_cast<unsigned char>('A'); },
       "\xe9" "A"},
      {"unsigned char zero is a zero byte", [](std::ostream& o) { o << static_cast<unsigned char>(0); },
       std::string(1, '\0')},
      {"double", [](std::ostream& o) { o << 2.5 << ' ' << -0.125 << ' ' << 1e-7; }, "2.5 -0.125 1e-07"},
      {"a trace line", [](std::ostream& o) { o << "*** ErrorDiag " << 50 << " at line " << 175 << "\n"; },
       "*** ErrorDiag 50 at line 175\n"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the bytes of earlier cases out of the comparison.
    QorWekOutputCapture capture;
    ASSERT_TRUE(capture.IsActive());
    c._Write(QorWekOutput::GetOut());
    EXPECT_EQ(c._Bytes, Captured(capture)) << c._Name;
  }
}

TEST(QorMathStreamWekOutput, CapturesNestAndRestoreTheirSink) {
  QorWekOutputCapture outer;
  QorWekOutput::GetOut() << "a";
  {
    QorWekOutputCapture inner;
    QorWekOutput::GetOut() << "b";
    EXPECT_EQ("b", Captured(inner));
    inner.Clear();
    QorWekOutput::GetOut() << "c";
    EXPECT_EQ("c", Captured(inner));
  }
  QorWekOutput::GetOut() << "d";
  // "b" and "c" went to the inner capture alone, and clearing it left the "a" held here untouched.
  EXPECT_EQ("ad", Captured(outer));
}

TEST(QorMathStreamWekOutput, GoesToStandardLogByDefault) {
  std::ostringstream log;
  std::streambuf* previous = std::clog.rdbuf(log.rdbuf());
  QorWekOutput::GetOut() << "INFO: " << 3 << "\n";
  // Put back before the check, because log is local and std::clog must not keep a pointer to its
  // buffer after the test.
  std::clog.rdbuf(previous);
  EXPECT_EQ("INFO: 3\n", log.str());
}

TEST(QorMathStreamWekOutput, AFailedWriteDoesNotSilenceLaterOnes) {
  QorWekOutputCapture capture;
  // A standard stream with badbit set drops insertions, so the text below arrives only if the
  // state is cleared first.
  QorWekOutput::GetOut().setstate(std::ios::badbit);
  QorWekOutput::GetOut() << "still here";
  EXPECT_EQ("still here", Captured(capture));
}

TEST(QorMathStreamWekOutput, CapturesLongOutputWhole) {
  QorWekOutputCapture capture;
  std::string expected;
  // The numbers and separators add up to 20 + 270 + 3600 + 45000 = 48890 bytes.
  for (int i = 0; i < 10000; ++i) {
    QorWekOutput::GetOut() << i << ";";
    expected += std::to_string(i) + ";";
  }
  EXPECT_EQ(expected, Captured(capture));
}

}  // namespace
