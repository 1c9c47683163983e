#ifndef SNAPVINE_ENGINE_COMMON_TRACE_H_
#define SNAPVINE_ENGINE_COMMON_TRACE_H_

#include <mutex>
#include <string>
#include <vector>

// The system's one diagnostic sink. Trace formats one line, "%8d " with the
// tick count in milliseconds, then the text formatted from `format` (printf
// conventions), and writes it with a line feed to the trace file, flushed.
// User name and password parts of URLs ("scheme://user:pass@host") are left
// out of the line. The trace file starts closed and the product never opens
// it, so Trace is silent and costs no formatting; a debugging build may open
// one. Any thread: each line is written whole.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens (appending, creating) the trace file, closing any open one; false
// when it cannot be opened. The file is closed at CloseTraceFile or when the
// process ends.
bool OpenTraceFile(const char* path);
void CloseTraceFile();

// For tests: while a TraceCapture lives, every traced line is also kept in
// it (prefix included, line feed left off), whether a trace file is open or
// not. One capture at a time per process; a newer one replaces the older
// for its lifetime. Lines() may be read from any thread at any time.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // The lines traced so far, in the order they were written.
  std::vector<std::string> Lines() const;
  void Clear();

 private:
  friend struct TraceCaptureAccess;  // Trace's way in
  void Add(std::string line);

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;  // guarded by mutex_
  TraceCapture* previous_;
};

#endif  // SNAPVINE_ENGINE_COMMON_TRACE_H_
