#include "toolband/registry_string.h"

#include <cstring>

std::string ReadRegistryString(HKEY root, const char* key_path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, key_path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return "";
  DWORD type = REG_NONE;
  DWORD size = 0;
  std::string text;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ && size <= data.size()) {
      text.assign(data.c_str(), strnlen(data.c_str(), size));
    }
  }
  RegCloseKey(key);
  return text;
}

bool WriteRegistryString(HKEY root, const char* key_path, const char* name, const char* text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, key_path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const char* value = text != nullptr ? text : "";
  const LONG written = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                      static_cast<DWORD>(strlen(value) + 1));
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}
