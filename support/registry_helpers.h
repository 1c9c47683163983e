#ifndef SNAPVINE_SUPPORT_REGISTRY_HELPERS_H_
#define SNAPVINE_SUPPORT_REGISTRY_HELPERS_H_

// One REG_DWORD value under a root key and subkey path, for the band's small
// settings ("FitToWindow", "InfoType", "MessageId", "ToolbarMoved"). A
// setting whose value is missing, of another type or unreadable reads as 0,
// so 0 is every such setting's default.
//
// Threads: any thread (the registry serialises writers).

#include "platform/registry/registry.h"

// Creates the subkey path as needed and writes the value; false when the key
// cannot be created or opened, or the write fails.
bool SetRegDword(HKEY root, const char* subkey, const char* name, DWORD value);

// The value, or 0 (see above). Never creates a key.
DWORD GetRegDword(HKEY root, const char* subkey, const char* name);

#endif  // SNAPVINE_SUPPORT_REGISTRY_HELPERS_H_
