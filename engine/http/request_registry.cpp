/*
 * Maps ids to requests and lends each request to one thread at a time. A lookup is counted in
 * under the gate, finds its entry, waits for the entry's mutex and is counted out; Unlock and
 * Unregister are counted in the same way under the release lock. Register and the purge hold the
 * gate and wait for both counts to reach 0, which is why FindEntry can read the map without a
 * lock. Each successful Lock needs one Unlock or Unregister on the same thread, as the mutex
 * belongs to that thread.
 */
#include "engine/http/request_registry.h"

#include "engine/http/web_request.h"

namespace {
constexpr int kPurgeThreshold = 50;

std::atomic<CRequestRegistry*> test_registry{nullptr};
std::mutex process_registry_lock;
CRequestRegistry* process_registry = nullptr;  // made on first use; guarded by the lock
}  // namespace

CRequestRegistry& GetRequestRegistry() {
  if (CRequestRegistry* registry = test_registry.load()) return *registry;
  std::lock_guard<std::mutex> lock(process_registry_lock);
  if (process_registry == nullptr) process_registry = new CRequestRegistry;
  return *process_registry;
}

void FreeProcessRequestRegistry() {
  std::lock_guard<std::mutex> lock(process_registry_lock);
  delete process_registry;
  process_registry = nullptr;
}

void SetRequestRegistryForTesting(CRequestRegistry* registry) { test_registry = registry; }

std::unique_lock<std::mutex> CRequestRegistry::Quiesce() {
  {
    // No lookup starts while the gate is held: the count only falls.
    std::unique_lock<std::mutex> lookups(lookups_mutex_);
    lookups_ended_.wait(lookups, [this] { return lookups_in_flight_.load() == 0; });
  }
  // Taken only after the lookups have ended: one of them may be waiting for a mutex whose holder
  // must still pass BeginRelease to give it up. The lock is returned held, which keeps new
  // releases out during the change.
  std::unique_lock<std::mutex> release(release_lock_);
  releases_ended_.wait(release, [this] { return releases_in_flight_.load() == 0; });
  return release;
}

void CRequestRegistry::EndLookup() {
  if (--lookups_in_flight_ == 0) {
    // Under the waiter's mutex, so that the wake-up cannot slip in between
    // its test and its wait.
    std::lock_guard<std::mutex> lookups(lookups_mutex_);
    lookups_ended_.notify_all();
  }
}

void CRequestRegistry::BeginRelease() {
  std::lock_guard<std::mutex> release(release_lock_);
  ++releases_in_flight_;
}

void CRequestRegistry::EndRelease() {
  if (--releases_in_flight_ == 0) {
    std::lock_guard<std::mutex> release(release_lock_);
    releases_ended_.notify_all();
  }
}

void CRequestRegistry::Register(CWebRequest* request) {
  std::lock_guard<std::mutex> gate(gate_);
  std::unique_lock<std::mutex> release = Quiesce();
  // After a wrap, ids still in the table are skipped so that no live
  // request's id is handed out again.
  do {
    // From 0xFFFFFFFF the increment gives 0, which becomes 1; if 1 is still in the table, the next
    // turn tries 2.
    if (++next_id_ == 0) next_id_ = 1;
  } while (table_.count(next_id_) != 0);
  request->context_id = next_id_;
  auto entry = std::make_shared<Entry>();
  entry->request = request;
  table_[next_id_] = std::move(entry);
}

std::shared_ptr<CRequestRegistry::Entry> CRequestRegistry::FindEntry(DWORD id) {
  auto it = table_.find(id);
  return it == table_.end() ? nullptr : it->second;
}

CWebRequest* CRequestRegistry::Lock(DWORD id) {
  if (id == 0) return nullptr;
  {
    std::lock_guard<std::mutex> gate(gate_);
    // Tested under the gate, so threads queued behind a purge find the count back at 0.
    if (closed_count_.load() > kPurgeThreshold) {
      std::unique_lock<std::mutex> release = Quiesce();
      for (auto it = table_.begin(); it != table_.end();) {
        it = it->second->closed ? table_.erase(it) : std::next(it);
      }
      closed_count_ = 0;
    }
    // Counted before the gate opens, so that the next change of the table sees this lookup and
    // waits for it.
    ++lookups_in_flight_;
  }
  std::shared_ptr<Entry> entry = FindEntry(id);
  if (!entry) {
    EndLookup();
    return nullptr;
  }
  entry->mu.lock();
  // Tested only with the mutex held, since the request may have been closed during the wait for
  // it.
  if (entry->closed) {
    entry->mu.unlock();
    EndLookup();
    return nullptr;
  }
  EndLookup();
  return entry->request;
}

void CRequestRegistry::Unlock(DWORD id) {
  BeginRelease();
  if (id != 0) {
    if (std::shared_ptr<Entry> entry = FindEntry(id)) entry->mu.unlock();
  }
  EndRelease();
}

void CRequestRegistry::Unregister(CWebRequest* request, DWORD code) {
  BeginRelease();
  if (request != nullptr) {
    if (std::shared_ptr<Entry> entry = FindEntry(request->context_id)) {
      ++closed_count_;
      // Set before the unlock, so that a thread waiting in Lock finds the entry closed when it
      // gets the mutex.
      entry->closed = true;
      entry->mu.unlock();
    }
  }
  EndRelease();
}

std::size_t CRequestRegistry::EntryCountForTesting() {
  std::lock_guard<std::mutex> gate(gate_);
  std::unique_lock<std::mutex> release = Quiesce();
  return table_.size();
}
