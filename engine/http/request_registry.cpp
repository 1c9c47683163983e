#include "engine/http/request_registry.h"

#include "engine/http/web_request.h"
#include "platform/base/kernel.h"

namespace {
constexpr int kPurgeThreshold = 50;
constexpr DWORD kPauseMs = 20;
}  // namespace

CRequestRegistry& CRequestRegistry::Instance() {
  static auto* registry = new CRequestRegistry;
  return *registry;
}

std::unique_lock<std::mutex> CRequestRegistry::Quiesce() {
  while (lookups_in_flight_.load() != 0) Sleep(kPauseMs);
  std::unique_lock<std::mutex> release(release_lock_);
  while (releases_in_flight_.load() != 0) {
    release.unlock();
    Sleep(kPauseMs);
    release.lock();
  }
  return release;
}

void CRequestRegistry::Register(CWebRequest* request) {
  std::lock_guard<std::mutex> gate(gate_);
  std::unique_lock<std::mutex> release = Quiesce();
  // After a wrap, ids still in the table are skipped so that no live
  // request's id is handed out again.
  do {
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
    if (closed_count_.load() > kPurgeThreshold) {
      std::unique_lock<std::mutex> release = Quiesce();
      for (auto it = table_.begin(); it != table_.end();) {
        it = it->second->closed ? table_.erase(it) : std::next(it);
      }
      closed_count_ = 0;
    }
    ++lookups_in_flight_;
  }
  std::shared_ptr<Entry> entry = FindEntry(id);
  if (!entry) {
    --lookups_in_flight_;
    return nullptr;
  }
  entry->mu.lock();
  if (entry->closed) {
    entry->mu.unlock();
    --lookups_in_flight_;
    return nullptr;
  }
  --lookups_in_flight_;
  return entry->request;
}

void CRequestRegistry::Unlock(DWORD id) {
  {
    std::lock_guard<std::mutex> release(release_lock_);
    ++releases_in_flight_;
  }
  if (id != 0) {
    if (std::shared_ptr<Entry> entry = FindEntry(id)) entry->mu.unlock();
  }
  --releases_in_flight_;
}

void CRequestRegistry::Unregister(CWebRequest* request, DWORD code) {
  {
    std::lock_guard<std::mutex> release(release_lock_);
    ++releases_in_flight_;
  }
  if (request != nullptr) {
    if (std::shared_ptr<Entry> entry = FindEntry(request->context_id)) {
      ++closed_count_;
      entry->closed = true;
      entry->mu.unlock();
    }
  }
  --releases_in_flight_;
}

std::size_t CRequestRegistry::EntryCountForTesting() {
  std::lock_guard<std::mutex> gate(gate_);
  std::unique_lock<std::mutex> release = Quiesce();
  return table_.size();
}
