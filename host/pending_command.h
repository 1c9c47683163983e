#ifndef SNAPVINE_HOST_PENDING_COMMAND_H_
#define SNAPVINE_HOST_PENDING_COMMAND_H_

// A command that runs on a window's thread and is waited for on the command
// thread: whatever the command set off finishes it, once, with its outcome
// and the text to print.
//
// Threads: Finish from any thread; the getters from any thread.

#include <functional>
#include <mutex>
#include <string>

class PendingCommand {
 public:
  // `wake` runs (on the finishing thread) when the command finishes.
  explicit PendingCommand(std::function<void()> wake) : wake_(std::move(wake)) {}
  PendingCommand(const PendingCommand&) = delete;
  PendingCommand& operator=(const PendingCommand&) = delete;

  // The first call counts; later ones change nothing.
  void Finish(bool ok, const std::string& text) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (done_) return;
      done_ = true;
      ok_ = ok;
      text_ = text;
    }
    wake_();
  }
  bool done() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return done_;
  }
  bool ok() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return ok_;
  }
  std::string text() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return text_;
  }

 private:
  const std::function<void()> wake_;
  mutable std::mutex mutex_;
  bool done_ = false;  // guarded by mutex_
  bool ok_ = false;    // guarded by mutex_
  std::string text_;   // guarded by mutex_
};

#endif  // SNAPVINE_HOST_PENDING_COMMAND_H_
