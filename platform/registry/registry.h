#ifndef SNAPVINE_PLATFORM_REGISTRY_REGISTRY_H_
#define SNAPVINE_PLATFORM_REGISTRY_REGISTRY_H_

// The registry in the Win32 shape, kept in one SQLite database per hive:
// "hkcu.db" for HKEY_CURRENT_USER and "hklm.db" for HKEY_LOCAL_MACHINE
// (HKEY_CLASSES_ROOT is its key Software\Classes), in $SNAPVINE_REGISTRY_DIR
// when set, else $XDG_CONFIG_HOME/snapvine (default ~/.config/snapvine). The
// folder is made 0700 and the databases 0600. The folder is looked up on
// every call, so a test can move the store by setting the variable.
//
// Contracts kept from Win32:
// - Key paths are '\'-separated; key and value names are case-insensitive
//   (ASCII) and case-preserving. The default value has the name "" (or null).
// - Values are (type, bytes) pairs stored and returned byte for byte: no
//   terminator is added or removed (a REG_MULTI_SZ of one NUL stays one byte).
// - RegQueryValueExA: with data null, succeeds and sets *size to the stored
//   size; when *size is smaller than the stored size, ERROR_MORE_DATA with
//   *size set to the size needed and the data untouched; a missing value gives
//   ERROR_FILE_NOT_FOUND and leaves *type and *size alone.
// - RegOpenKeyExA never creates; RegCreateKeyExA creates every missing key
//   along the path in one transaction.
// - A write through a handle opened without the right for it gives
//   ERROR_ACCESS_DENIED; any call through a handle whose key was deleted
//   gives ERROR_KEY_DELETED.
//
// Durability: every write is one SQLite transaction (write-ahead log,
// synchronous commits), so a process killed mid-write leaves every committed
// value and no torn one. Writers in several processes and threads serialise
// on the database lock with a busy time-out.
//
// Threads: every call may be made from any thread. A handle from
// RegOpenKeyExA or RegCreateKeyExA is closed with RegCloseKey, once.

#include "platform/base/errors.h"
#include "platform/base/types.h"

struct RegistryKey;
using HKEY = RegistryKey*;
using REGSAM = DWORD;

// Predefined keys: never closed (RegCloseKey on them succeeds and does nothing).
extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key name (one path segment) and value name, in bytes.
constexpr DWORD kMaxRegistryKeyName = 255;
constexpr DWORD kMaxRegistryValueName = 16383;
// Largest value, in bytes: settings are small; a bigger write is refused
// (ERROR_INVALID_PARAMETER) rather than handed to the database.
constexpr DWORD kMaxRegistryValueSize = 1u << 24;

LONG RegOpenKeyExA(HKEY key, const char* subkey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subkey, DWORD reserved, char* key_class, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegDeleteValueA(HKEY key, const char* name);

// Deletes the key `subkey` below `key`, which must have no subkeys
// (ERROR_ACCESS_DENIED otherwise), with its values.
LONG RegDeleteKeyA(HKEY key, const char* subkey);
// Deletes `subkey` (or, when null, everything below `key` and its values)
// with all its subkeys, in one transaction.
LONG RegDeleteTreeA(HKEY key, const char* subkey);

// Enumeration: subkeys in the order of their lower-cased names, values in the
// order they were first set. ERROR_NO_MORE_ITEMS past the end. *name_size is
// the buffer size in, the name's length without its NUL out; a buffer too
// small gives ERROR_MORE_DATA. The class and time arguments must be null.
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD* reserved,
                   char* key_class, DWORD* class_size, void* last_write_time);
LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* size);

#endif  // SNAPVINE_PLATFORM_REGISTRY_REGISTRY_H_
