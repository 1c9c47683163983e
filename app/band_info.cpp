// The band controller's Info box and Go: where the current picture came
// from, and opening it.

#include <cstdint>
#include <string>

#include "app/band_controller.h"
#include "app/band_options.h"
#include "app/picture_info.h"
#include "app/product_commands.h"
#include "galleries/picture.h"
#include "galleries/picture_navigator.h"
#include "platform/browser/browser_calls.h"
#include "support/registry_helpers.h"

namespace {

constexpr char kInfoType[] = "InfoType";

// The user's choice of entry; a value stored outside 0 to 3 (only an edited
// registry holds one) selects nothing.
int32_t StoredInfoType() {
  return static_cast<int32_t>(GetRegDword(HKEY_CURRENT_USER, kProductKey, kInfoType));
}

}  // namespace

void CBandController::UpdateInfo() {
  if (commands_.info == nullptr) return;
  commands_.info->ClearItems();
  CPicture* picture = navigator_ != nullptr ? navigator_->GetCurrentPicture() : nullptr;
  if (GetPlayState() == kPlayIdle || picture == nullptr) return;
  for (const std::string& entry : InfoEntries(picture)) {
    commands_.info->InsertItem(entry.c_str(), -1);
  }
  commands_.info->SelectItem(StoredInfoType());
}

void CBandController::SetInfoType(const char* text) {
  const int info_type = InfoTypeOfEntry(text);
  if (info_type >= 0) {
    SetRegDword(HKEY_CURRENT_USER, kProductKey, kInfoType, static_cast<DWORD>(info_type));
  }
}

void CBandController::GoToInfo() {
  CPicture* picture = navigator_ != nullptr ? navigator_->GetCurrentPicture() : nullptr;
  if (GetPlayState() == kPlayIdle || picture == nullptr) return;
  const std::string target = GoTarget(picture, StoredInfoType());
  if (!target.empty()) NavigateTo(GetBrowser(), target.c_str());
}
