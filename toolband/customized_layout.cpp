#include "toolband/customized_layout.h"

#include <string>

#include "toolband/registry_string.h"
#include "toolband/tool_band_host.h"

namespace {

// Where a host keeps the customized copy.
struct CopyLocation {
  HKEY root = nullptr;
  const char* key_path = nullptr;
  const char* value_name = nullptr;
};

CopyLocation LocationOf(IToolBandHost* host) {
  CopyLocation location;
  host->GetLayoutRegistryLocation(&location.root, &location.key_path, &location.value_name);
  return location;
}

}  // namespace

bool SaveCustomizedLayout(const ToolBandLayout& layout, HKEY root, const char* key_path,
                          const char* name) {
  return WriteRegistryString(root, key_path, name, FormatLayoutString(layout).c_str());
}

std::optional<ToolBandLayout> LoadCustomizedLayout(HKEY root, const char* key_path,
                                                   const char* name) {
  const std::string text = ReadRegistryString(root, key_path, name);
  if (text.empty()) return std::nullopt;
  return ParseLayoutString(text);
}

bool SaveCustomizedLayout(const ToolBandLayout& layout, IToolBandHost* host) {
  const CopyLocation location = LocationOf(host);
  return SaveCustomizedLayout(layout, location.root, location.key_path, location.value_name);
}

std::optional<ToolBandLayout> LoadCustomizedLayout(IToolBandHost* host) {
  const CopyLocation location = LocationOf(host);
  return LoadCustomizedLayout(location.root, location.key_path, location.value_name);
}
