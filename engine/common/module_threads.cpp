#include "engine/common/module_threads.h"

#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct ModuleThread {
  std::thread thread;
  bool ended = false;
};

struct ModuleThreadTable {
  std::mutex mutex;
  std::list<ModuleThread> threads;  // nodes stay put while their thread runs; guarded by mutex
  int running = 0;                  // guarded by mutex
};

ModuleThreadTable* g_table = new ModuleThreadTable;

// When the library goes (or the process ends), the ended threads are joined
// and the table freed. A thread still running a body then (the process is
// ending under it) keeps the table, which it still uses.
struct ModuleThreadTableOwner {
  ~ModuleThreadTableOwner() {
    if (!JoinEndedModuleThreads()) {
      std::lock_guard<std::mutex> lock(g_table->mutex);
      for (ModuleThread& entry : g_table->threads) {
        if (entry.thread.joinable()) entry.thread.detach();
      }
      return;
    }
    delete g_table;
    g_table = nullptr;
  }
} g_table_owner;

void RunModuleThread(ModuleThread* entry, std::function<void()> body) {
  body();
  body = nullptr;
  std::lock_guard<std::mutex> lock(g_table->mutex);
  entry->ended = true;
  --g_table->running;
}

}  // namespace

bool StartModuleThread(std::function<void()> body) {
  // Threads that ended are reaped here, so they never pile up.
  JoinEndedModuleThreads();
  std::lock_guard<std::mutex> lock(g_table->mutex);
  ModuleThread& entry = g_table->threads.emplace_back();
  try {
    entry.thread = std::thread(RunModuleThread, &entry, std::move(body));
  } catch (const std::system_error&) {
    g_table->threads.pop_back();
    return false;
  }
  ++g_table->running;
  return true;
}

int RunningModuleThreads() {
  std::lock_guard<std::mutex> lock(g_table->mutex);
  return g_table->running;
}

bool JoinEndedModuleThreads() {
  std::list<ModuleThread> ended;
  bool none_running = false;
  {
    std::lock_guard<std::mutex> lock(g_table->mutex);
    for (auto it = g_table->threads.begin(); it != g_table->threads.end();) {
      auto next = std::next(it);
      if (it->ended) ended.splice(ended.end(), g_table->threads, it);
      it = next;
    }
    none_running = g_table->running == 0;
  }
  for (ModuleThread& entry : ended) entry.thread.join();
  return none_running;
}
