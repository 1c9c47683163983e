#ifndef SNAPVINE_ENGINE_COMMON_TRACE_H_
#define SNAPVINE_ENGINE_COMMON_TRACE_H_

#include <mutex>
#include <string>
#include <vector>

// The system's one diagnostic sink. Trace formats one line, "%8d " with the
// tick count in milliseconds, then the text formatted from `format` (printf
// conventions), and writes it to the trace file (with a line feed, flushed)
// and to the trace sink, when either is set. User name and password parts of
// URLs ("scheme://user:pass@host") are left out of the line, and control
// characters (and C1 controls in UTF-8) are written as "\xNN", so that text
// from the network never reaches a terminal raw. The trace file starts closed
// and the product never opens it, so Trace is silent and costs no formatting;
// a debugging build may open one. Any thread: each line is written whole.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens (appending, creating) the trace file, closing any open one; false
// when it cannot be opened. The file is closed at CloseTraceFile or when the
// process ends.
bool OpenTraceFile(const char* path);
void CloseTraceFile();

// Where trace lines go besides the trace file.
class ITraceSink {
 public:
  virtual ~ITraceSink() = default;
  // One whole line, prefix included, without its line feed. Called with the
  // trace's lock held, on the tracing thread: it must not call Trace.
  virtual void Write(const std::string& line) = 0;
};

// Sets the process's trace sink (null for none; not owned, and it must
// outlive its time as the sink) and returns the previous one.
ITraceSink* SetTraceSink(ITraceSink* sink);

// For tests: while a TraceCapture lives it is the trace sink, and every
// traced line is kept in it, whether a trace file is open or not. The newest
// capture replaces the sink before it for its lifetime. Lines() may be read
// from any thread at any time.
class TraceCapture : public ITraceSink {
 public:
  TraceCapture();
  ~TraceCapture() override;
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // The lines traced so far, in the order they were written.
  std::vector<std::string> Lines() const;
  void Clear();

  void Write(const std::string& line) override;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;  // guarded by mutex_
  ITraceSink* previous_;
};

#endif  // SNAPVINE_ENGINE_COMMON_TRACE_H_
