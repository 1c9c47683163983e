#ifndef SNAPVINE_TOOLBAND_CUSTOMIZED_LAYOUT_H_
#define SNAPVINE_TOOLBAND_CUSTOMIZED_LAYOUT_H_

// The user's customized copy of the toolbar's layout: a layout string
// (layout_record.h) in a REG_SZ value at the place the host names (the
// product keeps it in "DisabledCommands" under its key of
// HKEY_CURRENT_USER). The user may have edited it, so it is read as outside
// input: a copy that does not parse as a layout counts as missing.
//
// Threads: any thread.

#include <optional>

#include "platform/registry/registry.h"
#include "toolband/layout_record.h"

class IToolBandHost;

// Writes FormatLayoutString(layout) as the copy; false when it was not
// written.
bool SaveCustomizedLayout(const ToolBandLayout& layout, HKEY root, const char* key_path,
                          const char* name);

// The copy, or none when it is missing, empty or malformed.
std::optional<ToolBandLayout> LoadCustomizedLayout(HKEY root, const char* key_path,
                                                   const char* name);

// The same, at the place `host` names (GetLayoutRegistryLocation).
bool SaveCustomizedLayout(const ToolBandLayout& layout, IToolBandHost* host);
std::optional<ToolBandLayout> LoadCustomizedLayout(IToolBandHost* host);

#endif  // SNAPVINE_TOOLBAND_CUSTOMIZED_LAYOUT_H_
