#ifndef SNAPVINE_ENGINE_HTTP_REQUEST_REGISTRY_H_
#define SNAPVINE_ENGINE_HTTP_REQUEST_REGISTRY_H_

// The process's table of HTTP requests by context id. The crawl thread, the
// HTTP status callback and the reader threads keep only a request's id; a
// thread that wants the request looks it up and gets it with the request's
// own (recursive) mutex held, or null once the request is unknown or closed.
// Closed entries stay until a later Lock purges them, once more than 50 have
// piled up, while no other lookup or release runs.
//
// Locking: `gate_` admits lookups and is held for every change of the table;
// `release_lock_` admits Unlock and Unregister. Lock order: gate, then the
// release lock; an entry's mutex is taken only after the gate is released,
// and nobody holding an entry's mutex calls Lock for another request. A
// change of the table waits for the lookups and releases in flight to end,
// woken by the last of them.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/types.h"

class CWebRequest;

class CRequestRegistry {
 public:
  CRequestRegistry() = default;
  CRequestRegistry(const CRequestRegistry&) = delete;
  CRequestRegistry& operator=(const CRequestRegistry&) = delete;

  // Gives the request the next id (never 0, never one still in the table)
  // and enters it. Stores the id in the request's context id.
  void Register(CWebRequest* request);
  // The request with its mutex held by the caller, or null for id 0, an
  // unknown id or a closed request. Waits without limit for the mutex.
  CWebRequest* Lock(DWORD id);
  // Releases the mutex that Lock took for `id`.
  void Unlock(DWORD id);
  // Marks the request's entry closed and releases its mutex, which the
  // caller holds. `code` is unused (0 in every call).
  void Unregister(CWebRequest* request, DWORD code);

  // Test seams: the id the next Register continues from, and the number of
  // entries in the table (closed ones included).
  void SetLastIdForTesting(DWORD id) { next_id_ = id; }
  std::size_t EntryCountForTesting();

 private:
  struct Entry {
    std::recursive_mutex mu;
    CWebRequest* request = nullptr;  // not owned
    std::atomic<bool> closed{false};  // set by Unregister under mu
  };

  // Waits until no lookup is in flight, then takes the release lock and
  // waits until no release is. Caller holds gate_.
  std::unique_lock<std::mutex> Quiesce();
  std::shared_ptr<Entry> FindEntry(DWORD id);
  void EndLookup();
  void BeginRelease();
  void EndRelease();

  // Changed only while gate_ is held and nothing is in flight; read by
  // lookups and releases side by side.
  std::map<DWORD, std::shared_ptr<Entry>> table_;
  DWORD next_id_ = 0;  // guarded by gate_
  std::mutex gate_;
  std::atomic<int> lookups_in_flight_{0};  // counted up under gate_
  std::mutex lookups_mutex_;               // for lookups_ended_
  std::condition_variable lookups_ended_;  // the count reached 0
  std::mutex release_lock_;
  std::atomic<int> releases_in_flight_{0};  // counted up under release_lock_
  std::condition_variable releases_ended_;  // the count reached 0; with release_lock_
  std::atomic<int> closed_count_{0};
};

// The registry every request of the process is entered in: the process's
// own, which lives until the process ends (or FreeProcessRequestRegistry),
// or the one a test set (null sets the process's own
// again). Set it only while no request exists; the library's threads may
// still look closed requests up in a registry for a while after it was
// replaced, so a test's registry is best never destroyed.
CRequestRegistry& GetRequestRegistry();
void SetRequestRegistryForTesting(CRequestRegistry* registry);

// Frees the process's registry for a library holding this code that is
// being unloaded: none of its threads may run any more, and no request may
// be left. A later use makes a new registry.
void FreeProcessRequestRegistry();

// Holds one request's lock for a scope: Lock(id) at construction, Unlock at
// destruction unless nothing was found or Release() was called (after
// Unregister, which already released the mutex).
class CRequestLock {
 public:
  explicit CRequestLock(DWORD id, CRequestRegistry& registry = GetRequestRegistry())
      : registry_(registry), id_(id), request_(registry.Lock(id)) {}
  ~CRequestLock() {
    if (request_ != nullptr) registry_.Unlock(id_);
  }
  // A moved-from lock holds nothing.
  CRequestLock(CRequestLock&& other) noexcept
      : registry_(other.registry_), id_(other.id_), request_(other.request_) {
    other.request_ = nullptr;
  }
  CRequestLock(const CRequestLock&) = delete;
  CRequestLock& operator=(const CRequestLock&) = delete;

  CWebRequest* get() const { return request_; }
  CWebRequest* operator->() const { return request_; }
  explicit operator bool() const { return request_ != nullptr; }
  // Unregisters the request, which releases the lock.
  void Unregister() {
    registry_.Unregister(request_, 0);
    request_ = nullptr;
  }

 private:
  CRequestRegistry& registry_;
  DWORD id_;
  CWebRequest* request_;
};

#endif  // SNAPVINE_ENGINE_HTTP_REQUEST_REGISTRY_H_
