#include "support/registry_helpers.h"

bool SetRegDword(HKEY root, const char* subkey, const char* name, DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The write's own result counts too: a setting that did not reach the
  // store is not reported as saved.
  LONG written =
      RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}

DWORD GetRegDword(HKEY root, const char* subkey, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    RegCloseKey(key);
    return 0;
  }
  DWORD value = 0;
  size = sizeof(value);
  LONG read = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && size == sizeof(value) ? value : 0;
}
