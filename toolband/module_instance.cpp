#include "toolband/module_instance.h"

#include <atomic>

#include "platform/win/module_resources.h"

namespace {

std::atomic<HINSTANCE> g_testing_module{nullptr};

}  // namespace

HINSTANCE ToolBandModuleInstance() {
  HINSTANCE module = g_testing_module.load();
  if (module != nullptr) return module;
  return ModuleInstanceOf(reinterpret_cast<const void*>(&ToolBandModuleInstance));
}

void SetToolBandModuleInstanceForTesting(HINSTANCE module) { g_testing_module.store(module); }
