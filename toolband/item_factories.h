#ifndef SNAPVINE_TOOLBAND_ITEM_FACTORIES_H_
#define SNAPVINE_TOOLBAND_ITEM_FACTORIES_H_

// One factory per item kind, for whoever builds toolbar items (the layout
// loader, plug-ins). Each answers a new item, not yet attached, listening to
// `command` (not owned; it must outlive the item; may be null), or null
// when memory is exhausted. `caption` may be null.

#include <memory>

#include "toolband/tool_band_command.h"
#include "toolband/tool_band_item.h"

std::unique_ptr<CToolBandItem> CreateSeparator();
std::unique_ptr<CToolBandItem> CreateLabel(IToolBandCommand* command, const char* caption);
std::unique_ptr<CToolBandItem> CreateButton(IToolBandCommand* command, const char* caption);
std::unique_ptr<CToolBandItem> CreateEdit(IToolBandCommand* command);
std::unique_ptr<CToolBandItem> CreateReadOnly(IToolBandCommand* command);
std::unique_ptr<CToolBandItem> CreateComboBox(IToolBandCommand* command);
std::unique_ptr<CToolBandItem> CreateMenu(IToolBandCommand* command, const char* caption);

#endif  // SNAPVINE_TOOLBAND_ITEM_FACTORIES_H_
