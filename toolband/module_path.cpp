#include "toolband/module_path.h"

namespace {

std::string g_module_path;
std::string g_module_folder;

}  // namespace

void SetModulePath(const char* path) {
  g_module_path = path != nullptr ? path : "";
  g_module_folder.clear();
  const size_t slash = g_module_path.rfind('/');
  if (g_module_path.empty() || g_module_path[0] != '/' || slash == std::string::npos) return;
  g_module_folder = slash == 0 ? "/" : g_module_path.substr(0, slash);
}

const std::string& GetModulePath() { return g_module_path; }

const std::string& GetModuleFolder() { return g_module_folder; }
