#include "toolband/tool_band_item_list.h"

#include <algorithm>
#include <cstring>

size_t CToolBandItemList::IndexOf(const CToolBandItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return i;
  }
  return items_.size();
}

CToolBandItem* CToolBandItemList::Insert(std::unique_ptr<CToolBandItem> item, size_t position) {
  position = std::min(position, items_.size());
  CToolBandItem* inserted = item.get();
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  return inserted;
}

std::unique_ptr<CToolBandItem> CToolBandItemList::Take(size_t index) {
  std::unique_ptr<CToolBandItem> taken = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return taken;
}

CToolBandItem* CToolBandItemList::FindById(int id) const {
  for (const auto& item : items_) {
    if (CToolBandItem* found = item->FindById(id)) return found;
  }
  return nullptr;
}

template <typename Match>
std::vector<CToolBandItem*> CToolBandItemList::Where(Match match) const {
  std::vector<CToolBandItem*> found;
  for (const auto& item : items_) {
    if (match(item.get())) found.push_back(item.get());
  }
  return found;
}

std::vector<CToolBandItem*> CToolBandItemList::FindByCommandName(const char* name) const {
  if (name == nullptr) return {};
  return Where([name](CToolBandItem* item) {
    auto* command = dynamic_cast<CToolBandCommand*>(item->GetCommand());
    return command != nullptr && std::strcmp(command->GetName(), name) == 0;
  });
}

std::vector<CToolBandItem*> CToolBandItemList::FindByCaption(const char* caption) const {
  if (caption == nullptr) return {};
  return Where([caption](CToolBandItem* item) {
    const char* own = item->GetCaption();
    return own != nullptr && std::strcmp(own, caption) == 0;
  });
}

std::vector<CToolBandItem*> CToolBandItemList::FindByImageId(int image_id) const {
  return Where([image_id](CToolBandItem* item) { return item->GetImageId() == image_id; });
}

std::vector<CToolBandItem*> CToolBandItemList::GetAll() const {
  return Where([](CToolBandItem*) { return true; });
}
