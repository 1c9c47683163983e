#include "toolband/window_subclass.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

// The subclassed windows: each window's procedure before the first object
// subclassed it, and its objects, the oldest first.
struct Chain {
  WNDPROC original = nullptr;
  std::vector<CWindowSubclass*> objects;
};

std::mutex g_mutex;
std::map<HWND, Chain>& Chains() {
  static std::map<HWND, Chain> chains;  // guarded by g_mutex
  return chains;
}

}  // namespace

CWindowSubclass::~CWindowSubclass() { UnsubclassWindow(); }

bool CWindowSubclass::SubclassWindow(HWND window) {
  if (hwnd_ != nullptr || !IsWindow(window)) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto [found, fresh] = Chains().try_emplace(window);
  if (fresh) {
    found->second.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  // On top of the chain, which may itself lie under someone else's subclass.
  found->second.objects.push_back(this);
  hwnd_ = window;
  return true;
}

void CWindowSubclass::UnsubclassWindow() {
  if (hwnd_ == nullptr) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto found = Chains().find(hwnd_);
  if (found != Chains().end()) {
    std::erase(found->second.objects, this);
    // The procedure goes back only when nobody subclassed the window on top
    // of the chain; otherwise the chain stays in place and passes messages
    // through to the original procedure.
    if (found->second.objects.empty() &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd_, GWLP_WNDPROC)) == &Procedure) {
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.original));
      Chains().erase(found);
    }
  }
  hwnd_ = nullptr;
}

void CWindowSubclass::DestroySubclassedWindow() {
  HWND window = hwnd_;
  UnsubclassWindow();
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

LRESULT CWindowSubclass::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefaultHandling(message, wparam, lparam);
}

LRESULT CWindowSubclass::DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = hwnd_;
  CWindowSubclass* next = nullptr;
  WNDPROC original = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto found = Chains().find(window);
    if (found == Chains().end()) return DefWindowProcA(window, message, wparam, lparam);
    const std::vector<CWindowSubclass*>& objects = found->second.objects;
    auto self = std::find(objects.begin(), objects.end(), this);
    if (self != objects.end() && self != objects.begin()) next = *(self - 1);
    original = found->second.original;
  }
  if (next != nullptr) return next->OnMessage(message, wparam, lparam);
  return CallWindowProcA(original, window, message, wparam, lparam);
}

LRESULT CWindowSubclass::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CWindowSubclass* top = nullptr;
  WNDPROC original = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto found = Chains().find(window);
    if (found == Chains().end()) return DefWindowProcA(window, message, wparam, lparam);
    if (!found->second.objects.empty()) top = found->second.objects.back();
    original = found->second.original;
  }
  LRESULT result = top != nullptr ? top->OnMessage(message, wparam, lparam)
                                  : CallWindowProcA(original, window, message, wparam, lparam);
  if (message == WM_NCDESTROY) FinishWindow(window);
  return result;
}

void CWindowSubclass::FinishWindow(HWND window) {
  // One object at a time, the newest first, each taken out of the chain
  // before it is told: a final message may delete other objects of the
  // chain, which then leave it by themselves.
  while (true) {
    CWindowSubclass* object = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      auto found = Chains().find(window);
      if (found == Chains().end()) return;
      if (found->second.objects.empty()) {
        Chains().erase(found);
        return;
      }
      object = found->second.objects.back();
      found->second.objects.pop_back();
      object->hwnd_ = nullptr;
    }
    object->OnFinalMessage();  // may delete the object
  }
}
