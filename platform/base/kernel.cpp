#include "platform/base/kernel.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct KernelObject {
  enum class Kind { kEvent, kSemaphore, kThread };
  explicit KernelObject(Kind k) : kind(k) {}

  const Kind kind;
  int references = 1;  // open handles, waits under way and a running thread

  // kEvent
  bool manual_reset = false;
  bool signalled = false;
  // kSemaphore
  LONG count = 0;
  LONG maximum = 0;
  // kThread: `signalled` once the body has returned.
  DWORD exit_code = STILL_ACTIVE;
};

namespace {

// The kernel lock guards every field of every KernelObject. Both are never
// destroyed: detached threads may still signal while the process exits.
std::mutex& KernelLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::condition_variable& KernelCondition() {
  static auto* condition = new std::condition_variable;
  return *condition;
}

// Caller holds the kernel lock.
void Unreference(KernelObject* object) {
  if (--object->references == 0) delete object;
}

bool IsReady(const KernelObject* object) {
  switch (object->kind) {
    case KernelObject::Kind::kEvent:
    case KernelObject::Kind::kThread:
      return object->signalled;
    case KernelObject::Kind::kSemaphore:
      return object->count > 0;
  }
  return false;
}

// Takes what a satisfied wait consumes. Caller holds the kernel lock.
void Consume(KernelObject* object) {
  if (object->kind == KernelObject::Kind::kEvent && !object->manual_reset) {
    object->signalled = false;
  } else if (object->kind == KernelObject::Kind::kSemaphore) {
    --object->count;
  }
}

// The common wait. `also_ready` may be empty.
DWORD Wait(DWORD count, const HANDLE* objects, bool wait_all, DWORD timeout_ms,
           const std::function<bool()>* also_ready) {
  if ((count == 0 && also_ready == nullptr) || count > MAXIMUM_WAIT_OBJECTS) return WAIT_FAILED;
  for (DWORD i = 0; i < count; ++i) {
    if (objects[i] == nullptr) return WAIT_FAILED;
  }
  std::unique_lock<std::mutex> lock(KernelLock());
  for (DWORD i = 0; i < count; ++i) ++objects[i]->references;

  DWORD result = WAIT_TIMEOUT;
  auto satisfied = [&]() {
    if (wait_all) {
      for (DWORD i = 0; i < count; ++i) {
        if (!IsReady(objects[i])) return false;
      }
      for (DWORD i = 0; i < count; ++i) Consume(objects[i]);
      result = WAIT_OBJECT_0;
      return true;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (IsReady(objects[i])) {
        Consume(objects[i]);
        result = WAIT_OBJECT_0 + i;
        return true;
      }
    }
    if (also_ready != nullptr && (*also_ready)()) {
      result = WAIT_OBJECT_0 + count;
      return true;
    }
    return false;
  };

  if (timeout_ms == INFINITE) {
    KernelCondition().wait(lock, satisfied);
  } else {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    KernelCondition().wait_until(lock, deadline, satisfied);
  }
  for (DWORD i = 0; i < count; ++i) Unreference(objects[i]);
  return result;
}

}  // namespace

HANDLE CreateEvent(bool manual_reset, bool initially_signalled) {
  auto* event = new KernelObject(KernelObject::Kind::kEvent);
  event->manual_reset = manual_reset;
  event->signalled = initially_signalled;
  return event;
}

BOOL SetEvent(HANDLE event) {
  if (event == nullptr || event->kind != KernelObject::Kind::kEvent) return FALSE;
  {
    std::lock_guard<std::mutex> lock(KernelLock());
    event->signalled = true;
  }
  KernelCondition().notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  if (event == nullptr || event->kind != KernelObject::Kind::kEvent) return FALSE;
  std::lock_guard<std::mutex> lock(KernelLock());
  event->signalled = false;
  return TRUE;
}

HANDLE CreateSemaphore(LONG initial_count, LONG maximum_count) {
  if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) return nullptr;
  auto* semaphore = new KernelObject(KernelObject::Kind::kSemaphore);
  semaphore->count = initial_count;
  semaphore->maximum = maximum_count;
  return semaphore;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LONG* previous_count) {
  if (semaphore == nullptr || semaphore->kind != KernelObject::Kind::kSemaphore ||
      release_count <= 0) {
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(KernelLock());
    if (release_count > semaphore->maximum - semaphore->count) return FALSE;
    if (previous_count != nullptr) *previous_count = semaphore->count;
    semaphore->count += release_count;
  }
  KernelCondition().notify_all();
  return TRUE;
}

HANDLE CreateThread(std::function<DWORD()> body, DWORD* thread_id) {
  auto* thread = new KernelObject(KernelObject::Kind::kThread);
  thread->references = 2;  // the caller's handle and the running thread
  std::mutex started_lock;
  std::condition_variable started;
  DWORD id = 0;
  std::thread([thread, body = std::move(body), &started_lock, &started, &id]() {
    {
      // Notify under the lock: the creator's condition variable and lock
      // live on its stack and go as soon as it sees the id.
      std::lock_guard<std::mutex> lock(started_lock);
      id = GetCurrentThreadId();
      started.notify_one();
    }
    DWORD code = body ? body() : 0;
    {
      std::lock_guard<std::mutex> lock(KernelLock());
      thread->exit_code = code;
      thread->signalled = true;
      Unreference(thread);
    }
    KernelCondition().notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(started_lock);
  started.wait(lock, [&]() { return id != 0; });
  if (thread_id != nullptr) *thread_id = id;
  return thread;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code) {
  if (thread == nullptr || thread->kind != KernelObject::Kind::kThread || exit_code == nullptr) {
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(KernelLock());
  *exit_code = thread->exit_code;
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  if (object == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(KernelLock());
  Unreference(object);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD timeout_ms) {
  return Wait(1, &object, false, timeout_ms, nullptr);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, bool wait_all, DWORD timeout_ms) {
  return Wait(count, objects, wait_all, timeout_ms, nullptr);
}

DWORD WaitForObjectsOr(DWORD count, const HANDLE* objects, DWORD timeout_ms,
                       const std::function<bool()>& also_ready) {
  return Wait(count, objects, false, timeout_ms, &also_ready);
}

void WakeKernelWaiters() {
  { std::lock_guard<std::mutex> lock(KernelLock()); }
  KernelCondition().notify_all();
}

DWORD GetCurrentThreadId() {
  thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

DWORD GetTickCount() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Sleep(DWORD milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
