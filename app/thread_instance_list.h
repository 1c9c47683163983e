#ifndef SNAPVINE_APP_THREAD_INSTANCE_LIST_H_
#define SNAPVINE_APP_THREAD_INSTANCE_LIST_H_

// A per-thread registry for the band's window-system callbacks (hooks and
// thread timers), which carry no pointer to the band: each user-interface
// thread has at most one entry, holding the object the callback reaches and
// the handle of the hook or timer. Callbacks look their entry up without
// creating one, so a late callback (a tick retrieved before its timer was
// killed, a hook already being removed) finds nothing and does nothing.
//
// An entry keeps its address until its thread removes it, so the thread may
// hold a pointer to it meanwhile.
//
// Threads: any thread, each on its own entry only; the list itself is
// guarded by its own lock, since every browser window's thread adds and
// removes its node.

#include <cstdint>
#include <list>
#include <mutex>

#include "platform/base/kernel.h"

template <class Instance>
class CThreadInstanceList {
 public:
  struct Entry {
    Instance* instance = nullptr;  // not owned; null when none
    uintptr_t handle = 0;          // hook handle or timer id; 0 when none
  };

  CThreadInstanceList() = default;
  CThreadInstanceList(const CThreadInstanceList&) = delete;
  CThreadInstanceList& operator=(const CThreadInstanceList&) = delete;

  // The calling thread's entry, appended zeroed when the thread has none.
  Entry* GetEntry() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Entry* entry = FindLocked()) return entry;
    nodes_.push_back(Node{GetCurrentThreadId(), Entry{}});
    return &nodes_.back().entry;
  }
  // The calling thread's entry, or null; never creates one.
  Entry* FindEntry() {
    std::lock_guard<std::mutex> lock(mutex_);
    return FindLocked();
  }
  // Removes the calling thread's entry, if any; pointers to it die.
  void RemoveEntry() {
    std::lock_guard<std::mutex> lock(mutex_);
    DWORD thread = GetCurrentThreadId();
    nodes_.remove_if([thread](const Node& node) { return node.thread == thread; });
  }
  // When the calling thread's entry belongs to `instance`: removes it and
  // sets *handle to the handle it held; false (nothing changed) otherwise.
  bool Release(Instance* instance, uintptr_t* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = FindLocked();
    if (entry == nullptr || entry->instance != instance) return false;
    *handle = entry->handle;
    DWORD thread = GetCurrentThreadId();
    nodes_.remove_if([thread](const Node& node) { return node.thread == thread; });
    return true;
  }
  // Whether the calling thread's entry holds a handle for `instance`.
  bool IsHeldBy(Instance* instance) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = FindLocked();
    return entry != nullptr && entry->handle != 0 && entry->instance == instance;
  }
  // The number of threads with an entry.
  size_t Size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return nodes_.size();
  }

 private:
  struct Node {
    DWORD thread;
    Entry entry;
  };

  Entry* FindLocked() {
    DWORD thread = GetCurrentThreadId();
    for (Node& node : nodes_) {
      if (node.thread == thread) return &node.entry;
    }
    return nullptr;
  }

  std::mutex mutex_;
  std::list<Node> nodes_;  // guarded by mutex_; a list, so entries keep their address
};

#endif  // SNAPVINE_APP_THREAD_INSTANCE_LIST_H_
