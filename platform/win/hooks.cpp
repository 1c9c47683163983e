#include "platform/win/hooks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/kernel.h"

struct HookHandle {
  int kind;
  HOOKPROC procedure;
  DWORD thread_id;
};

namespace {

using Chain = std::vector<std::shared_ptr<HookHandle>>;  // newest first

struct HookTable {
  std::mutex lock;  // guards chains
  std::map<std::pair<int, DWORD>, Chain> chains;
};

HookTable& Table() {
  static auto* table = new HookTable;
  return *table;
}

Chain Snapshot(int kind, DWORD thread_id) {
  HookTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.chains.find({kind, thread_id});
  return found == table.chains.end() ? Chain() : found->second;
}

// Calls the first hook of `chain` from position `start`.
LRESULT CallFrom(const Chain& chain, size_t start, int code, WPARAM wparam, LPARAM lparam) {
  if (start >= chain.size()) return 0;
  return chain[start]->procedure(code, wparam, lparam);
}

}  // namespace

HHOOK SetWindowsHookExA(int kind, HOOKPROC procedure, HINSTANCE module, DWORD thread_id) {
  if ((kind != WH_KEYBOARD && kind != WH_CBT) || procedure == nullptr || thread_id == 0) {
    return nullptr;
  }
  auto hook = std::make_shared<HookHandle>(HookHandle{kind, procedure, thread_id});
  HookTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  Chain& chain = table.chains[{kind, thread_id}];
  chain.insert(chain.begin(), hook);
  return hook.get();
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  if (hook == nullptr) return FALSE;
  HookTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  for (auto& [key, chain] : table.chains) {
    auto found = std::find_if(chain.begin(), chain.end(),
                              [hook](const auto& entry) { return entry.get() == hook; });
    if (found != chain.end()) {
      chain.erase(found);
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  if (hook == nullptr) return 0;
  // `hook` is only compared, never dereferenced: it may have been removed.
  for (int kind : {WH_KEYBOARD, WH_CBT}) {
    Chain chain = Snapshot(kind, GetCurrentThreadId());
    for (size_t i = 0; i < chain.size(); ++i) {
      if (chain[i].get() == hook) return CallFrom(chain, i + 1, code, wparam, lparam);
    }
  }
  return 0;
}

LRESULT RunThreadHooks(int kind, int code, WPARAM wparam, LPARAM lparam) {
  return CallFrom(Snapshot(kind, GetCurrentThreadId()), 0, code, wparam, lparam);
}
