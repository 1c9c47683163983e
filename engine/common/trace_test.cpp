#include "engine/common/trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/kernel.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// "%8d " with the tick count, then the text.
testing::AssertionResult IsTraceLine(const std::string& line, const std::string& text) {
  std::string field = line.substr(0, 8);
  size_t digits = field.find_first_not_of(' ');
  if (line.size() < 9 || line[8] != ' ' || line.substr(9) != text || digits == std::string::npos ||
      field.find_first_not_of("0123456789", digits) != std::string::npos) {
    return testing::AssertionFailure() << "\"" << line << "\" is not a trace line of \"" << text
                                       << "\"";
  }
  return testing::AssertionSuccess();
}

TEST(Trace, SilentWithoutDestination) {
  // Nothing to observe but that it returns; a capture made afterwards sees
  // nothing of it.
  Trace("DOWNLOADING: %s (%d)", "http://h/a.jpg", 3);
  TraceCapture capture;
  EXPECT_TRUE(capture.Lines().empty());
}

struct LineCase {
  std::string expected;
  std::function<void()> trace;
};

class TraceLines : public testing::TestWithParam<LineCase> {};

TEST_P(TraceLines, Format) {
  TraceCapture capture;
  GetParam().trace();
  std::vector<std::string> lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(IsTraceLine(lines[0], GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceLines,
    testing::Values(
        LineCase{"BUFFERING: http://h/a.htm (2)", [] { Trace("BUFFERING: %s (%d)", "http://h/a.htm", 2); }},
        LineCase{"-->Error 12    : http://h/x", [] { Trace("-->Error %-4d  : %s", 12, "http://h/x"); }},
        LineCase{"", [] { Trace("%s", ""); }},
        // A URL's user name and password never reach a trace destination.
        LineCase{"SKIPPING: http://host/p@x (REASON=Robots)",
                 [] { Trace("SKIPPING: %s (REASON=%s)", "http://user:secret@host/p@x", "Robots"); }},
        LineCase{"A https://h/ and http://g?q=a@b",
                 [] { Trace("A %s and %s", "https://me@h/", "http://u:p@g?q=a@b"); }},
        LineCase{"mailto:a@b.c", [] { Trace("%s", "mailto:a@b.c"); }}));

TEST(Trace, TickCountIsRightAlignedInEightPlaces) {
  TraceCapture capture;
  Trace("x");
  std::string line = capture.Lines().at(0);
  EXPECT_TRUE(IsTraceLine(line, "x"));
  // The tick count of the line, within the tick counts around the call.
  DWORD before = GetTickCount();
  Trace("y");
  DWORD after = GetTickCount();
  DWORD traced = static_cast<DWORD>(std::stoll(capture.Lines().at(1).substr(0, 8)));
  EXPECT_LE(before, traced);
  EXPECT_LE(traced, after);
}

TEST(Trace, FileGetsOneFlushedLinePerCall) {
  TempDir dir;
  std::string path = dir.Join("trace.log");
  ASSERT_TRUE(OpenTraceFile(path.c_str()));
  Trace("PARSING HTML: %s", "http://h/");
  // Flushed: readable while the file is still open.
  std::string text = dir.ReadFile("trace.log");
  Trace("%d/%d", 1, 2);
  CloseTraceFile();
  Trace("after close");
  std::string all = dir.ReadFile("trace.log");

  ASSERT_EQ(text.size(), 9 + std::string("PARSING HTML: http://h/\n").size());
  EXPECT_TRUE(IsTraceLine(text.substr(0, text.size() - 1), "PARSING HTML: http://h/"));
  EXPECT_EQ(text.back(), '\n');
  ASSERT_EQ(all.size(), text.size() + 9 + 4);
  EXPECT_TRUE(IsTraceLine(all.substr(text.size(), 12), "1/2"));
  EXPECT_FALSE(OpenTraceFile(dir.Join("missing/trace.log").c_str()));
}

TEST(Trace, NewerCaptureReplacesTheOlderForItsLifetime) {
  TraceCapture outer;
  {
    TraceCapture inner;
    Trace("inner");
    EXPECT_EQ(inner.Lines().size(), 1u);
  }
  Trace("outer");
  ASSERT_EQ(outer.Lines().size(), 1u);
  EXPECT_TRUE(IsTraceLine(outer.Lines()[0], "outer"));
  outer.Clear();
  EXPECT_TRUE(outer.Lines().empty());
}

TEST(TraceThreaded, LinesFromManyThreadsStayWhole) {
  TraceCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) Trace("thread %d line %d", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<std::string> lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1600u);
  std::vector<int> next(8, 0);
  for (const std::string& line : lines) {
    int t = -1;
    int i = -1;
    ASSERT_EQ(sscanf(line.c_str() + 9, "thread %d line %d", &t, &i), 2) << line;
    ASSERT_TRUE(t >= 0 && t < 8);
    EXPECT_EQ(i, next[t]++) << "lines of one thread keep their order";
  }
}

}  // namespace
