#include "engine/common/trace.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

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

// What the process writes to one of its descriptors (1, 2) while it lives.
class DescriptorCapture {
 public:
  explicit DescriptorCapture(int fd) : fd_(fd), saved_(dup(fd)) {
    fflush(nullptr);
    file_ = tmpfile();
    dup2(fileno(file_), fd_);
  }
  ~DescriptorCapture() {
    fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
    fclose(file_);
  }
  std::string Text() {
    fflush(nullptr);
    std::string text;
    rewind(file_);
    for (int c; (c = fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  int fd_;
  int saved_;
  FILE* file_;
};

TEST(Trace, SilentWithoutDestination) {
  ITraceSink* before = SetTraceSink(nullptr);
  ASSERT_EQ(before, nullptr);
  int formatted = -1;
  {
    DescriptorCapture out(1);
    DescriptorCapture err(2);
    Trace("DOWNLOADING: %s (%d)%n", "http://h/a.jpg", 3, &formatted);
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(err.Text(), "");
  }
  // Not even formatted: "%n" would have stored the length.
  EXPECT_EQ(formatted, -1);
  // The same call with a destination is formatted, so the check above can see it.
  TraceCapture capture;
  Trace("DOWNLOADING: %s (%d)%n", "http://h/a.jpg", 3, &formatted);
  EXPECT_EQ(formatted, 31);
  EXPECT_EQ(capture.Lines().size(), 1u);
}

// A sink a program gives: it gets the lines, and the one before comes back.
TEST(Trace, SinkOfTheProcessCanBeReplaced) {
  struct Counting : ITraceSink {
    void Write(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
  } sink;
  ITraceSink* before = SetTraceSink(&sink);
  Trace("one %d", 1);
  EXPECT_EQ(SetTraceSink(before), &sink);
  Trace("two");
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_TRUE(IsTraceLine(sink.lines[0], "one 1"));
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
        LineCase{"mailto:a@b.c", [] { Trace("%s", "mailto:a@b.c"); }},
        // Control characters from the network never reach a terminal raw.
        LineCase{"Actual URL: http://h/\\x1b[2J\\x07x\\x0d\\x0a",
                 [] { Trace("Actual URL: %s", "http://h/\x1b[2J\ax\r\n"); }},
        LineCase{"C1 \\xc2\\x9b1m, not \xc2\xa0 or \xc3\xa9",
                 [] { Trace("C1 %s", "\xc2\x9b" "1m, not \xc2\xa0 or \xc3\xa9"); }},
        LineCase{"tab\\x09and del\\x7f", [] { Trace("tab\tand del\x7f"); }}));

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
