#include "toolband/framework_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

std::atomic<ToolBandTraceSink> g_sink{nullptr};

}  // namespace

ToolBandTraceSink SetToolBandTraceSink(ToolBandTraceSink sink) { return g_sink.exchange(sink); }

void ToolBandTrace(const char* format, ...) {
  ToolBandTraceSink sink = g_sink.load();
  if (sink == nullptr) return;
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length >= 0) {
    std::string line(static_cast<size_t>(length), '\0');
    vsnprintf(line.data(), line.size() + 1, format, args);
    sink(line.c_str());
  }
  va_end(args);
}
