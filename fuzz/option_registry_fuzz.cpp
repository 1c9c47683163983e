// Option values read from the registry: the input is the raw bytes that a
// registry value of an option may hold, whatever wrote them. Its first byte
// chooses the stored type; the rest, split at its first 0xFF byte, is the
// value itself and the Off half of a list pair. Every kind of value loads
// from those bytes without reading past them, and what it then saves loads
// back to the same value.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/number_text.h"
#include "app/option_registry.h"
#include "app/option_value.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr char kKey[] = "Software\\Fuzz\\Options";

void Require(bool condition, const char* message) {
  if (condition) return;
  fprintf(stderr, "option registry: %s\n", message);
  abort();
}

// False when the registry holds no such value (a REG_DWORD of another
// size than four bytes, say): then nothing can read it either.
bool Store(const std::string& name, DWORD type, std::string_view bytes) {
  return RegWriteValue(kKey, name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The value as text, for comparing one load with the next.
std::string Text(const COptionValue& value) {
  switch (value.type()) {
    case OptionValueType::kBool:
      return value.GetBool() ? "true" : "false";
    case OptionValueType::kInt:
      return FormatInt(value.GetInt());
    case OptionValueType::kDouble:
      return FormatDouble(value.GetDouble());
    case OptionValueType::kString:
      return value.GetString();
    default: {
      const TerminatedStringList on = *value.GetList();
      const TerminatedStringList off = *value.GetOffList();
      std::string text;
      for (const std::string& item : on.items()) text += item + '\n';
      text += "|\n";
      for (const std::string& item : off.items()) text += item + '\n';
      return text;
    }
  }
}

void Check(COptionValue value, size_t size) {
  if (!value.LoadFromRegistry(kKey, "Value")) return;
  std::string loaded = Text(value);
  if (value.type() == OptionValueType::kString) {
    Require(loaded.size() <= size && loaded.find('\0') == std::string::npos,
            "a text holds what was stored up to its first NUL");
  }
  if (value.type() == OptionValueType::kOnOffList) {
    const TerminatedStringList on = *value.GetList();
    for (const std::string& item : on.items()) {
      Require(!item.empty() && item.find('\0') == std::string::npos, "list items are texts");
    }
  }
  Require(value.SaveToRegistry(kKey, "Saved"), "a loaded value saves");
  Require(value.LoadFromRegistry(kKey, "Saved"), "a saved value loads");
  Require(Text(value) == loaded, "a saved value loads back as it was");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("SNAPVINE_REGISTRY_DIR", fuzz_support::ProcessTempDir().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const DWORD kTypes[] = {REG_SZ, REG_MULTI_SZ, REG_DWORD, REG_BINARY};
  const DWORD type = kTypes[data[0] % 4];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t split = rest.find('\xFF');
  std::string_view value = rest.substr(0, split);
  std::string_view off = split == std::string_view::npos ? "" : rest.substr(split + 1);
  if (!Store("Value", type, value) || !Store("ValueOff", type, off)) return 0;
  Check(MakeBoolValue(false), value.size());
  Check(MakeIntValue(7), value.size());
  Check(MakeDoubleValue(1.5), value.size());
  Check(MakeStringValue("held"), value.size());
  Check(MakeOnOffListValue({"bmp"}, {}), value.size());
  return 0;
}
