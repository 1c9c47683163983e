#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_LIST_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_LIST_H_

// The owned, ordered items of a container (the toolbar's items, a menu's
// entries), with the look-ups both containers offer.
//
// Threads: the user-interface thread.

#include <memory>
#include <vector>

#include "toolband/tool_band_item.h"

class CToolBandItemList {
 public:
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  CToolBandItem* at(size_t index) const { return items_[index].get(); }
  // The position of `item`, or size() when it is not in the list.
  size_t IndexOf(const CToolBandItem* item) const;

  // Before item `position` (at the end when past it); answers the item.
  CToolBandItem* Insert(std::unique_ptr<CToolBandItem> item, size_t position);
  // Takes item `index` out of the list and hands it to the caller.
  std::unique_ptr<CToolBandItem> Take(size_t index);

  // The first item that is, or holds, the entry of command id `id`.
  CToolBandItem* FindById(int id) const;
  // In list order. A command is named only when it is a CToolBandCommand.
  std::vector<CToolBandItem*> FindByCommandName(const char* name) const;
  std::vector<CToolBandItem*> FindByCaption(const char* caption) const;
  std::vector<CToolBandItem*> FindByImageId(int image_id) const;
  std::vector<CToolBandItem*> GetAll() const;

 private:
  template <typename Match>
  std::vector<CToolBandItem*> Where(Match match) const;

  std::vector<std::unique_ptr<CToolBandItem>> items_;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_LIST_H_
