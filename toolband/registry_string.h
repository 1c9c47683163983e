#ifndef SNAPVINE_TOOLBAND_REGISTRY_STRING_H_
#define SNAPVINE_TOOLBAND_REGISTRY_STRING_H_

// The framework's two registry calls: one REG_SZ value under a root key and
// key path ("DisabledCommands", "FirstRun").
//
// Threads: any thread (the registry serialises writers).

#include <string>

#include "platform/registry/registry.h"

// The value's text up to its first NUL; "" when the key or the value is
// missing, the value is not a REG_SZ, or it cannot be read.
std::string ReadRegistryString(HKEY root, const char* key_path, const char* name);

// Creates the key path as needed and writes `text` (null: "") as a REG_SZ
// with its terminating NUL. False when the key cannot be created or opened,
// or the write fails: a text that did not reach the store is never reported
// as written.
bool WriteRegistryString(HKEY root, const char* key_path, const char* name, const char* text);

#endif  // SNAPVINE_TOOLBAND_REGISTRY_STRING_H_
