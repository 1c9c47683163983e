#include "platform/registry/registry.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry/registry_hive.h"

// An open key: which hive, its canonical path and the rights it was opened with.
struct RegistryKey {
  bool machine = false;  // HKEY_LOCAL_MACHINE's file, else HKEY_CURRENT_USER's
  std::string path;      // canonical, "" for the hive's root
  std::string path_lc;
  REGSAM access = 0;
};

namespace {

RegistryKey* Predefined(std::uintptr_t value) { return reinterpret_cast<RegistryKey*>(value); }

}  // namespace

const HKEY HKEY_CLASSES_ROOT = Predefined(0x80000000u);
const HKEY HKEY_CURRENT_USER = Predefined(0x80000001u);
const HKEY HKEY_LOCAL_MACHINE = Predefined(0x80000002u);

namespace {

bool IsPredefined(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

// What a handle names, predefined or opened.
struct KeyRef {
  bool machine;
  std::string path;
  REGSAM access;
};

bool Resolve(HKEY key, KeyRef* ref) {
  if (key == HKEY_CURRENT_USER) {
    *ref = KeyRef{false, "", KEY_ALL_ACCESS};
  } else if (key == HKEY_LOCAL_MACHINE) {
    *ref = KeyRef{true, "", KEY_ALL_ACCESS};
  } else if (key == HKEY_CLASSES_ROOT) {
    *ref = KeyRef{true, "Software\\Classes", KEY_ALL_ACCESS};
  } else if (key != nullptr) {
    *ref = KeyRef{key->machine, key->path, key->access};
  } else {
    return false;
  }
  return true;
}

std::string RegistryFolder() {
  if (const char* dir = std::getenv("SNAPVINE_REGISTRY_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    return std::string(config) + "/snapvine";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/snapvine";
}

// The open hives of this process by file name. A child made by fork opens
// its own connections: SQLite connections must not cross a fork.
std::shared_ptr<RegistryHive> HiveFor(bool machine) {
  static std::mutex* lock = new std::mutex;  // guards hives and owner
  static auto* hives = new std::map<std::string, std::shared_ptr<RegistryHive>>;
  static pid_t owner = 0;
  std::string file = RegistryFolder() + (machine ? "/hklm.db" : "/hkcu.db");
  std::lock_guard<std::mutex> guard(*lock);
  if (owner != getpid()) {
    // Leak the parent's connections rather than close them in the child.
    for (auto& entry : *hives) new std::shared_ptr<RegistryHive>(std::move(entry.second));
    hives->clear();
    owner = getpid();
  }
  auto& hive = (*hives)[file];
  if (hive == nullptr) hive = RegistryHive::Open(file);
  return hive;
}

// The hive of `key`. HKEY_CLASSES_ROOT's key is made on first use, so that
// it behaves as a predefined key that always exists.
std::shared_ptr<RegistryHive> HiveForKey(HKEY key, const KeyRef& ref) {
  auto hive = HiveFor(ref.machine);
  if (hive != nullptr && key == HKEY_CLASSES_ROOT) {
    std::string stored;
    bool created = false;
    if (hive->FindKey(RegistryLower(ref.path), &stored) == ERROR_FILE_NOT_FOUND &&
        hive->CreateKey(ref.path, &created) != ERROR_SUCCESS) {
      return nullptr;
    }
  }
  return hive;
}

// Joins `base` and the '\'-separated `subkey` into a canonical path; false
// for an empty or over-long segment.
bool JoinPath(const std::string& base, const char* subkey, std::string* path) {
  *path = base;
  if (subkey == nullptr || *subkey == '\0') return true;
  std::string rest = subkey;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    size_t length = end - start;
    if (length == 0) {
      // A single trailing '\' is allowed, as Win32 allows it.
      if (end == rest.size() && start > 0) break;
      return false;
    }
    if (length > kMaxRegistryKeyName) return false;
    if (!path->empty()) *path += '\\';
    path->append(rest, start, length);
    start = end + 1;
  }
  return true;
}

bool ValueNameOk(const char* name) {
  return name == nullptr || std::strlen(name) <= kMaxRegistryValueName;
}

// Copies `name` into a caller's buffer of *size bytes as Win32 does.
LONG CopyName(const std::string& name, char* buffer, DWORD* size) {
  if (buffer == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *size) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subkey, DWORD options, REGSAM access, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  KeyRef base;
  if (!Resolve(key, &base)) return ERROR_INVALID_HANDLE;
  std::string path;
  if (!JoinPath(base.path, subkey, &path)) return ERROR_FILE_NOT_FOUND;
  auto hive = HiveForKey(key, base);
  if (hive == nullptr) return ERROR_ACCESS_DENIED;
  std::string stored;
  DWORD error = hive->FindKey(RegistryLower(path), &stored);
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  *result = new RegistryKey{base.machine, stored, RegistryLower(stored), access};
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* subkey, DWORD reserved, char* key_class, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  KeyRef base;
  if (!Resolve(key, &base)) return ERROR_INVALID_HANDLE;
  std::string path;
  if (!JoinPath(base.path, subkey, &path)) return ERROR_BAD_PATHNAME;
  auto hive = HiveForKey(key, base);
  if (hive == nullptr) return ERROR_ACCESS_DENIED;
  std::string stored;
  DWORD error = hive->FindKey(RegistryLower(path), &stored);
  bool created = false;
  if (error == ERROR_FILE_NOT_FOUND) {
    if ((base.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    error = hive->CreateKey(path, &created);
    if (error == ERROR_SUCCESS) error = hive->FindKey(RegistryLower(path), &stored);
  }
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  if (disposition != nullptr) {
    *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  }
  *result = new RegistryKey{base.machine, stored, RegistryLower(stored), access};
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if (!IsPredefined(key)) delete key;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  if (!ValueNameOk(name)) return ERROR_FILE_NOT_FOUND;
  auto hive = HiveForKey(key, ref);
  if (hive == nullptr) return ERROR_ACCESS_DENIED;
  RegistryHive::Value value;
  DWORD error = hive->QueryValue(RegistryLower(ref.path), name != nullptr ? name : "", &value);
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  if (type != nullptr) *type = value.type;
  if (size == nullptr) return ERROR_SUCCESS;
  DWORD stored = static_cast<DWORD>(value.data.size());
  if (data != nullptr) {
    if (*size < stored) {
      *size = stored;
      return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.data.data(), stored);
  }
  *size = stored;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  if ((ref.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (!ValueNameOk(name) || (data == nullptr && size != 0) || size > kMaxRegistryValueSize) {
    return ERROR_INVALID_PARAMETER;
  }
  if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
  auto hive = HiveForKey(key, ref);
  if (hive == nullptr) return ERROR_ACCESS_DENIED;
  std::string bytes(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size);
  return static_cast<LONG>(
      hive->SetValue(RegistryLower(ref.path), name != nullptr ? name : "", type, bytes));
}

LONG RegDeleteValueA(HKEY key, const char* name) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  if ((ref.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (!ValueNameOk(name)) return ERROR_FILE_NOT_FOUND;
  auto hive = HiveForKey(key, ref);
  if (hive == nullptr) return ERROR_ACCESS_DENIED;
  return static_cast<LONG>(hive->DeleteValue(RegistryLower(ref.path), name != nullptr ? name : ""));
}

namespace {

LONG DeleteKey(HKEY key, const char* subkey, bool tree) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  std::string path;
  if (!JoinPath(ref.path, subkey, &path)) return ERROR_FILE_NOT_FOUND;
  if (path.empty() && !tree) return ERROR_ACCESS_DENIED;  // a hive's root stays
  auto hive = HiveForKey(key, ref);
  if (hive == nullptr) return ERROR_ACCESS_DENIED;
  return static_cast<LONG>(hive->DeleteKey(RegistryLower(path), tree));
}

}  // namespace

LONG RegDeleteKeyA(HKEY key, const char* subkey) {
  if (subkey == nullptr) return ERROR_INVALID_PARAMETER;
  return DeleteKey(key, subkey, false);
}

LONG RegDeleteTreeA(HKEY key, const char* subkey) { return DeleteKey(key, subkey, true); }

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD* reserved,
                   char* key_class, DWORD* class_size, void* last_write_time) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  auto hive = HiveForKey(key, ref);
  if (hive == nullptr) return ERROR_ACCESS_DENIED;
  std::vector<std::string> names;
  DWORD error = hive->Subkeys(RegistryLower(ref.path), &names);
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  return CopyName(names[index], name, name_size);
}

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* size) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  auto hive = HiveForKey(key, ref);
  if (hive == nullptr) return ERROR_ACCESS_DENIED;
  std::vector<RegistryHive::Value> values;
  DWORD error = hive->Values(RegistryLower(ref.path), &values);
  if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  const RegistryHive::Value& value = values[index];
  LONG copied = CopyName(value.name, name, name_size);
  if (copied != ERROR_SUCCESS) return copied;
  if (type != nullptr) *type = value.type;
  if (size != nullptr) {
    DWORD stored = static_cast<DWORD>(value.data.size());
    if (data != nullptr && *size < stored) {
      *size = stored;
      return ERROR_MORE_DATA;
    }
    if (data != nullptr) std::memcpy(data, value.data.data(), stored);
    *size = stored;
  }
  return ERROR_SUCCESS;
}
