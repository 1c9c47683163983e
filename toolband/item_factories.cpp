#include "toolband/item_factories.h"

#include <new>

#include "toolband/tool_band_button.h"
#include "toolband/tool_band_combo_box.h"
#include "toolband/tool_band_edit.h"
#include "toolband/tool_band_label.h"
#include "toolband/tool_band_menu.h"
#include "toolband/tool_band_read_only.h"
#include "toolband/tool_band_separator.h"

std::unique_ptr<CToolBandItem> CreateSeparator() {
  return std::unique_ptr<CToolBandItem>(new (std::nothrow) CToolBandSeparator());
}

std::unique_ptr<CToolBandItem> CreateLabel(IToolBandCommand* command, const char* caption) {
  return std::unique_ptr<CToolBandItem>(new (std::nothrow) CToolBandLabel(command, caption));
}

std::unique_ptr<CToolBandItem> CreateButton(IToolBandCommand* command, const char* caption) {
  return std::unique_ptr<CToolBandItem>(new (std::nothrow) CToolBandButton(command, caption));
}

std::unique_ptr<CToolBandItem> CreateEdit(IToolBandCommand* command) {
  return std::unique_ptr<CToolBandItem>(new (std::nothrow) CToolBandEdit(command));
}

std::unique_ptr<CToolBandItem> CreateReadOnly(IToolBandCommand* command) {
  return std::unique_ptr<CToolBandItem>(new (std::nothrow) CToolBandReadOnly(command));
}

std::unique_ptr<CToolBandItem> CreateComboBox(IToolBandCommand* command) {
  return std::unique_ptr<CToolBandItem>(new (std::nothrow) CToolBandComboBox(command));
}

std::unique_ptr<CToolBandItem> CreateMenu(IToolBandCommand* command, const char* caption) {
  return std::unique_ptr<CToolBandItem>(new (std::nothrow) CToolBandMenu(command, caption));
}
