#ifndef SNAPVINE_ENGINE_HTTP_HTTP_TRACE_H_
#define SNAPVINE_ENGINE_HTTP_HTTP_TRACE_H_

// The HTTP client's diagnostic lines. Silent unless a sink is installed.
// Any thread; a line is delivered whole.

#include <functional>
#include <string>

void HttpTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs (or, with an empty function, removes) the receiver of every line.
void SetHttpTraceSinkForTesting(std::function<void(const std::string& line)> sink);

#endif  // SNAPVINE_ENGINE_HTTP_HTTP_TRACE_H_
