#include "app/ui_task_queue.h"

#include <mutex>
#include <utility>

#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr char kWindowClass[] = "SnapvineTaskWindow";
constexpr UINT kRunTasks = WM_APP + 17;

// Once per process. The class's procedure is the platform's own and each
// window is subclassed with this code's once made, so a class left by a
// copy of this code that was unloaded since serves as well.
void RegisterWindowClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA window_class;
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.lpszClassName = kWindowClass;
    RegisterClassA(&window_class);
  });
}

}  // namespace

CUiTaskQueue::CUiTaskQueue() {
  RegisterWindowClass();
  window_ = CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                            nullptr);
  if (window_ != nullptr) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
  }
}

CUiTaskQueue::~CUiTaskQueue() {
  Close();
  if (window_ != nullptr) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool CUiTaskQueue::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || window_ == nullptr) return false;
  tasks_.push_back(std::move(task));
  if (!wake_posted_) {
    // Posting never blocks, so it may be done under the lock.
    wake_posted_ = PostMessageA(window_, kRunTasks, 0, 0) != FALSE;
  }
  return true;
}

void CUiTaskQueue::Close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    dropped.swap(tasks_);
  }
  // The dropped tasks are destroyed outside the lock: what they captured
  // may post again, which is refused.
}

bool CUiTaskQueue::IsOpen() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !closed_ && window_ != nullptr;
}

void CUiTaskQueue::RunPending() {
  if (running_) return;
  running_ = true;
  // One batch: the tasks queued now. What is posted meanwhile runs after a
  // new wake-up, so the thread's other messages are served in between even
  // while the posters keep going.
  size_t batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch = tasks_.size();
  }
  for (; batch > 0; --batch) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (tasks_.empty()) break;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_posted_ = !tasks_.empty() && !closed_ && PostMessageA(window_, kRunTasks, 0, 0) != FALSE;
  }
  running_ = false;
}

LRESULT CUiTaskQueue::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTasks) {
    auto* queue = reinterpret_cast<CUiTaskQueue*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (queue != nullptr) queue->RunPending();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}
