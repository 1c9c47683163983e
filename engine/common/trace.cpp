#include "engine/common/trace.h"

#include <stdarg.h>
#include <stdio.h>

#include <atomic>

#include "platform/base/kernel.h"

namespace {

// The destinations of trace lines. The trace file is closed when the
// process ends.
struct TraceState {
  ~TraceState() {
    if (file != nullptr) fclose(file);
  }
  std::mutex mutex;
  FILE* file = nullptr;        // guarded by mutex
  ITraceSink* sink = nullptr;  // guarded by mutex
  // Whether any destination is set; read without the lock, so that a silent
  // Trace costs no formatting.
  std::atomic<bool> active{false};
};

TraceState& State() {
  static TraceState state;
  return state;
}

// Call with the lock held.
void UpdateActive(TraceState& state) { state.active = state.file != nullptr || state.sink != nullptr; }

// Leaves out the "user:password@" of every "scheme://user:password@host".
void RemoveUserInfo(std::string* text) {
  size_t from = 0;
  while ((from = text->find("://", from)) != std::string::npos) {
    size_t start = from + 3;
    size_t end = text->find_first_of("/?# \t\r\n\"'<>", start);
    if (end == std::string::npos) end = text->size();
    size_t at = text->rfind('@', end == start ? start : end - 1);
    if (at != std::string::npos && at >= start) text->erase(start, at + 1 - start);
    from = start;
  }
}

void AppendEscape(std::string* out, unsigned char byte) {
  static const char kHex[] = "0123456789abcdef";
  out->append("\\x");
  out->push_back(kHex[byte >> 4]);
  out->push_back(kHex[byte & 15]);
}

// Control characters as "\xNN": C0 and DEL, and C1 (U+0080..U+009F) as
// UTF-8 writes them, which terminals also act on.
std::string EscapeControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      AppendEscape(&out, c);
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      AppendEscape(&out, c);
      AppendEscape(&out, static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

void Trace(const char* format, ...) {
  TraceState& state = State();
  if (!state.active.load(std::memory_order_relaxed)) return;

  char prefix[16];
  snprintf(prefix, sizeof prefix, "%8d ", static_cast<int>(GetTickCount()));
  std::string line = prefix;

  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  int length = vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
    RemoveUserInfo(&text);
    line += EscapeControls(text);
  }
  va_end(again);

  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.file != nullptr) {
    fputs(line.c_str(), state.file);
    fputc('\n', state.file);
    fflush(state.file);
  }
  if (state.sink != nullptr) state.sink->Write(line);
}

bool OpenTraceFile(const char* path) {
  FILE* file = fopen(path, "ae");
  if (file == nullptr) return false;
  TraceState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.file != nullptr) fclose(state.file);
  state.file = file;
  UpdateActive(state);
  return true;
}

void CloseTraceFile() {
  TraceState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.file != nullptr) fclose(state.file);
  state.file = nullptr;
  UpdateActive(state);
}

ITraceSink* SetTraceSink(ITraceSink* sink) {
  TraceState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  ITraceSink* previous = state.sink;
  state.sink = sink;
  UpdateActive(state);
  return previous;
}

TraceCapture::TraceCapture() : previous_(SetTraceSink(this)) {}

TraceCapture::~TraceCapture() {
  TraceState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.sink == this) state.sink = previous_;
  UpdateActive(state);
}

std::vector<std::string> TraceCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void TraceCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

void TraceCapture::Write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(line);
}
