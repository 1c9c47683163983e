#ifndef SNAPVINE_HOST_HOST_OUTPUT_H_
#define SNAPVINE_HOST_HOST_OUTPUT_H_

// Where the host writes what a person reads: command results from the
// command thread, dialogs from the windows' threads, one whole text at a
// time so that lines of two threads never mix.
//
// Threads: any.

#include <cstdio>
#include <mutex>
#include <string>

class HostOutput {
 public:
  // `out` is not owned and must outlive the object.
  explicit HostOutput(FILE* out) : out_(out) {}
  HostOutput(const HostOutput&) = delete;
  HostOutput& operator=(const HostOutput&) = delete;

  // Writes `text`, ending it with a line break when it has none; nothing
  // for "".
  void Print(const std::string& text);
  // Writes `text` as it is (a prompt) and flushes.
  void Prompt(const std::string& text);

 private:
  std::mutex mutex_;
  FILE* const out_;  // written under mutex_
};

#endif  // SNAPVINE_HOST_HOST_OUTPUT_H_
