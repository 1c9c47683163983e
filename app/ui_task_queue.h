#ifndef SNAPVINE_APP_UI_TASK_QUEUE_H_
#define SNAPVINE_APP_UI_TASK_QUEUE_H_

// Work handed to one user-interface thread from any thread: the band's
// download listeners post here from a job's worker thread, and the tasks run
// on the owner's thread, one after the other in the order they were posted,
// while that thread dispatches its messages (a hidden window of the queue's
// own receives the wake-up message). Closing the queue drops what is still
// queued and refuses what comes later, so no task runs after the objects it
// names are gone.
//
// Threads: the queue is made, closed and destroyed on its owner's thread,
// where the tasks run; Post from any thread. mutex_ guards the tasks, the
// closed flag and the wake-up flag. No lock is held while a task runs, and a
// task may post further tasks or dispatch messages (a task posted meanwhile
// waits for the running one). Each wake-up runs one batch, the tasks queued
// when it came, so posters that keep going never hold the thread.

#include <deque>
#include <functional>
#include <mutex>

#include "platform/win/win_types.h"

class CUiTaskQueue {
 public:
  // Makes the queue's window on the calling thread; a queue without one
  // (IsOpen false) refuses every task.
  CUiTaskQueue();
  // Closes the queue and destroys its window.
  ~CUiTaskQueue();
  CUiTaskQueue(const CUiTaskQueue&) = delete;
  CUiTaskQueue& operator=(const CUiTaskQueue&) = delete;

  // Queues `task` to run on the owner's thread; false (the task dropped)
  // once the queue is closed.
  bool Post(std::function<void()> task);
  // Drops every queued task and refuses new ones. Owner's thread; a task
  // running now finishes.
  void Close();
  bool IsOpen();

  // Runs the tasks queued now, in order; those posted meanwhile follow at
  // the next wake-up. Owner's thread; the window does this when woken.
  void RunPending();

 private:
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;  // guarded by mutex_
  bool closed_ = false;                      // guarded by mutex_
  bool wake_posted_ = false;                 // guarded by mutex_
  bool running_ = false;                     // owner's thread only
  HWND window_ = nullptr;
};

#endif  // SNAPVINE_APP_UI_TASK_QUEUE_H_
