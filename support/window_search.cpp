#include "support/window_search.h"

#include <vector>

namespace {

struct DirectChildren {
  HWND parent;
  std::vector<HWND> found;
};

BOOL CollectDirectChild(HWND window, LPARAM state) {
  auto* children = reinterpret_cast<DirectChildren*>(state);
  if (GetParent(window) == children->parent) children->found.push_back(window);
  return TRUE;
}

}  // namespace

HWND FindDescendantWindow(HWND parent, const char* class_name, const char* title, int depth) {
  if (parent == nullptr) return nullptr;
  if (HWND direct = FindWindowExA(parent, nullptr, class_name, title)) return direct;
  if (depth - 1 <= 0) return nullptr;
  DirectChildren children{parent, {}};
  EnumChildWindows(parent, CollectDirectChild, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children.found) {
    if (HWND found = FindDescendantWindow(child, class_name, title, depth - 1)) return found;
  }
  return nullptr;
}
