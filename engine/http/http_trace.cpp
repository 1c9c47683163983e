/*
 * Formats a diagnostic line and hands it to one process-wide sink, with a single mutex covering
 * both the call and any replacement.
 */
#include "engine/http/http_trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::mutex& SinkLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::function<void(const std::string&)>& Sink() {  // guarded by SinkLock()
  static auto* sink = new std::function<void(const std::string&)>;
  return *sink;
}
}  // namespace

void HttpTrace(const char* format, ...) {
  // Held while the sink runs, so a sink must not call HttpTrace or replace itself.
  std::lock_guard<std::mutex> lock(SinkLock());
  if (!Sink()) return;
  char line[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Sink()(line);
}

void SetHttpTraceSinkForTesting(std::function<void(const std::string& line)> sink) {
  std::lock_guard<std::mutex> lock(SinkLock());
  Sink() = std::move(sink);
}
