#ifndef SNAPVINE_PLATFORM_REGISTRY_REGISTRY_HIVE_H_
#define SNAPVINE_PLATFORM_REGISTRY_REGISTRY_HIVE_H_

// One hive of the registry: an SQLite database file holding keys and typed
// values. Key paths given to it are canonical: segments joined by '\', no
// empty segment, "" for the hive's root; `path_lc` is the same path in ASCII
// lower case, which identifies the key.
//
// Every operation runs in one transaction (writes take the database's write
// lock first, BEGIN IMMEDIATE, and wait for other writers up to a time-out).
// Results are Win32 error numbers.
//
// Threads: one object per file and process, shared by all threads; its own
// mutex serialises the calls on its connection.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct sqlite3;

class RegistryHive {
 public:
  struct Value {
    std::string name;
    DWORD type = 0;
    std::string data;
  };

  // The hive kept in `file` (created with its folder when missing), or null
  // when it cannot be opened.
  static std::shared_ptr<RegistryHive> Open(const std::string& file);

  ~RegistryHive();
  RegistryHive(const RegistryHive&) = delete;
  RegistryHive& operator=(const RegistryHive&) = delete;

  // ERROR_SUCCESS when the key exists, else ERROR_FILE_NOT_FOUND.
  DWORD FindKey(const std::string& path_lc, std::string* path);
  // Creates `path` and every missing key above it; *created tells whether
  // the last key is new.
  DWORD CreateKey(const std::string& path, bool* created);
  // ERROR_KEY_DELETED when the key is gone, ERROR_FILE_NOT_FOUND when the
  // value is missing.
  DWORD QueryValue(const std::string& key_lc, const std::string& name, Value* value);
  DWORD SetValue(const std::string& key_lc, const std::string& name, DWORD type,
                 const std::string& data);
  DWORD DeleteValue(const std::string& key_lc, const std::string& name);
  // Deletes the key; with `tree`, also its subkeys, else it must have none
  // (ERROR_ACCESS_DENIED). The root is never deleted, only emptied.
  DWORD DeleteKey(const std::string& key_lc, bool tree);
  // Names of the direct subkeys, in the order of their lower-cased names.
  DWORD Subkeys(const std::string& key_lc, std::vector<std::string>* names);
  // Values in the order they were first set.
  DWORD Values(const std::string& key_lc, std::vector<Value>* values);

 private:
  class Transaction;

  explicit RegistryHive(sqlite3* db) : db_(db) {}
  bool KeyRowExists(const std::string& key_lc, bool* exists);
  // ERROR_SUCCESS when `transaction` began and the key exists; else `fault`
  // or, for a missing key, `missing`.
  DWORD Begin(const Transaction& transaction, const std::string& key_lc, DWORD missing,
              DWORD fault);

  std::mutex mutex_;  // guards every use of db_
  sqlite3* const db_;
};

// ASCII lower case of `text`; other bytes unchanged.
std::string RegistryLower(const std::string& text);

#endif  // SNAPVINE_PLATFORM_REGISTRY_REGISTRY_HIVE_H_
