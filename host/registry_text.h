#ifndef SNAPVINE_HOST_REGISTRY_TEXT_H_
#define SNAPVINE_HOST_REGISTRY_TEXT_H_

// The registry as the host reads and shows it: key paths written as a person
// writes them ("HKCU\Software\Vododu"), texts, the value names of a key, and
// a dump of a whole tree.
//
// Threads: any thread (the registry serialises its writers).

#include <string>
#include <vector>

#include "platform/registry/registry.h"

// "HKCU\Software\X", "HKEY_LOCAL_MACHINE/Software", "HKCR" ... : the root, its
// full name ("HKEY_CURRENT_USER") and the path below it ('/' or '\' between
// keys). False for an unknown root.
bool ParseRegistryPath(const std::string& text, HKEY* root, std::string* root_name,
                       std::string* path);

// A value's type and bytes, exactly as stored; false when it is missing.
bool ReadRegistryValue(HKEY root, const std::string& path, const std::string& name, DWORD* type,
                       std::string* bytes);
// Writes a value of `type` with exactly `bytes`, creating the keys; false on
// failure.
bool WriteRegistryValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
                        const std::string& bytes);
// A REG_SZ or REG_EXPAND_SZ value without its terminating NUL; false when
// the value is missing or of another type.
bool ReadRegistryString(HKEY root, const std::string& path, const std::string& name,
                        std::string* text);
// Writes a REG_SZ value (with its NUL), creating the keys; false on failure.
bool WriteRegistryString(HKEY root, const std::string& path, const std::string& name,
                         const std::string& text);

// The names of the values of a key, in the order they were first set;
// empty when the key does not exist.
std::vector<std::string> RegistryValueNames(HKEY root, const std::string& path);

// The key `path` below `root` (shown as `root_name`) with its values and
// every key below it, one line per key and one indented line per value:
//   HKEY_CURRENT_USER\Software\Vododu\...
//     GalleryLocation = REG_SZ "/home/u/Pictures"
// A key that does not exist gives one line saying so.
std::string DumpRegistry(HKEY root, const std::string& root_name, const std::string& path);

#endif  // SNAPVINE_HOST_REGISTRY_TEXT_H_
