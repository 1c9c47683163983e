#ifndef SNAPVINE_TOOLBAND_FRAMEWORK_TRACE_H_
#define SNAPVINE_TOOLBAND_FRAMEWORK_TRACE_H_

// The framework's diagnostic lines (a plug-in refused or not loaded). The
// framework uses no other subsystem, so the band application hands it the
// sink that writes the system's trace; without one the lines go nowhere.
//
// Threads: the sink is set before any band exists (and, in tests, while
// none runs); lines may be traced from any thread.

// Receives one line, without a line feed.
using ToolBandTraceSink = void (*)(const char* line);

// Null silences the trace. Returns the sink it replaced.
ToolBandTraceSink SetToolBandTraceSink(ToolBandTraceSink sink);

// Formats one line (printf conventions) and hands it to the sink.
void ToolBandTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif  // SNAPVINE_TOOLBAND_FRAMEWORK_TRACE_H_
