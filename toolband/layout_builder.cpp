#include "toolband/layout_builder.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/dialogs/message_box.h"
#include "toolband/customized_layout.h"
#include "toolband/item_factories.h"
#include "toolband/layout_xml.h"
#include "toolband/tool_band_ctrl.h"
#include "toolband/tool_band_host.h"
#include "toolband/tool_band_item_container.h"

namespace {

// The item of a record that is no separator, bound to `command`; null for a
// kind outside the seven.
std::unique_ptr<CToolBandItem> CreateBoundItem(const ToolBandLayoutRecord& record,
                                               IToolBandCommand* command) {
  const char* caption = record.caption ? record.caption->c_str() : nullptr;
  switch (record.kind) {
    case kToolBandLabel:
      return CreateLabel(command, caption);
    case kToolBandButton:
      return CreateButton(command, caption);
    case kToolBandEdit:
      return CreateEdit(command);
    case kToolBandReadOnly:
      return CreateReadOnly(command);
    case kToolBandComboBox:
      return CreateComboBox(command);
    case kToolBandMenu:
      return CreateMenu(command, caption);
    default:
      return nullptr;
  }
}

// Whether the builder makes an item of a top-level record.
bool IsBuilt(const ToolBandLayoutRecord& record, IToolBandHost* host) {
  if (record.kind == kToolBandSeparator) return true;
  if (record.kind < kToolBandSeparator || record.kind > kToolBandMenu) return false;
  return host->FindCommand(record.command->c_str()) != nullptr;
}

std::string ErrorText(int error, const std::string& url) {
  const char* format = error == kLayoutErrorNoDocument ? "Can't find XML document %s."
                       : error == kLayoutErrorNoRoot
                           ? "The XML document %s does not contain a toolband tag."
                           : "Unable to parse XML document %s.";
  const std::string text = format;
  const size_t at = text.find("%s");
  return text.substr(0, at) + url + text.substr(at + 2);
}

}  // namespace

bool LoadToolBandLayout(CToolBandCtrl* toolbar, IToolBandHost* host) {
  const std::string url = host->GetLayoutUrl();
  if (url.empty()) return false;
  int error = 0;
  std::optional<ToolBandLayout> document = ReadLayoutXml(url, &error);
  if (!document) {
    MessageBoxA(toolbar->hwnd(), ErrorText(error, url).c_str(), kLayoutErrorCaption, MB_ICONERROR);
    return false;
  }
  std::optional<ToolBandLayout> copy = LoadCustomizedLayout(host);
  if (!copy || !LayoutRecordsEqual(*copy, *document)) {
    SaveCustomizedLayout(*document, host);
    copy = std::move(document);
  }
  size_t cursor = 0;
  return BuildToolBandItems(toolbar, host, *copy, &cursor, nullptr);
}

bool BuildToolBandItems(CToolBandCtrl* toolbar, IToolBandHost* host, const ToolBandLayout& layout,
                        size_t* cursor, CToolBandItem* parent_menu) {
  while (*cursor < layout.size() && !layout[*cursor].IsClosing()) {
    const size_t index = *cursor;
    const ToolBandLayoutRecord& record = layout[index];
    std::unique_ptr<CToolBandItem> item;
    if (record.kind == kToolBandSeparator) {
      item = CreateSeparator();
      if (item != nullptr) item->SetFlags(record.flags);
    } else if (IToolBandCommand* command = host->FindCommand(record.command->c_str())) {
      item = CreateBoundItem(record, command);
      if (item != nullptr) {
        item->SetStyle(record.style);
        item->SetFlags(record.flags);
        item->SetWidth(record.width);
        item->SetImageId(record.image_id);
      }
    }
    if (item == nullptr) {
      *cursor = NextLayoutSibling(layout, index);  // a menu goes with its entries
      continue;
    }
    CToolBandItem* added = item.get();
    const bool taken = parent_menu != nullptr ? parent_menu->GetContainer()->Append(std::move(item))
                                              : toolbar->AddItem(std::move(item));
    if (!taken || record.kind != kToolBandMenu) {
      *cursor = NextLayoutSibling(layout, index);
      continue;
    }
    ++*cursor;
    if (!BuildToolBandItems(toolbar, host, layout, cursor, added)) return false;
    ++*cursor;  // past the menu's closing record
  }
  return true;
}

bool ApplyLayoutVisibility(CToolBandCtrl* toolbar, IToolBandHost* host) {
  std::optional<ToolBandLayout> copy = LoadCustomizedLayout(host);
  if (!copy) return false;
  int layout_index = 0;
  for (size_t i = 0; i < copy->size() && !(*copy)[i].IsClosing(); i = NextLayoutSibling(*copy, i)) {
    const ToolBandLayoutRecord& record = (*copy)[i];
    if (!IsBuilt(record, host)) continue;
    toolbar->SetLayoutItemVisible(layout_index++, !record.IsHidden());
  }
  return true;
}
