#include "platform/win/key_state.h"

#include <array>
#include <atomic>

namespace {

std::array<std::atomic<bool>, 256>& Keys() {
  static std::array<std::atomic<bool>, 256> keys{};
  return keys;
}

SHORT StateOf(int virtual_key) {
  if (virtual_key < 0 || virtual_key > 255) return 0;
  return Keys()[static_cast<size_t>(virtual_key)].load() ? static_cast<SHORT>(0x8000) : 0;
}

}  // namespace

SHORT GetKeyState(int virtual_key) { return StateOf(virtual_key); }
SHORT GetAsyncKeyState(int virtual_key) { return StateOf(virtual_key); }

void SetKeyDown(int virtual_key, bool down) {
  if (virtual_key < 0 || virtual_key > 255) return;
  Keys()[static_cast<size_t>(virtual_key)].store(down);
}
