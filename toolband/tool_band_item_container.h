#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_CONTAINER_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_CONTAINER_H_

// An ordered container of toolbar items: the toolbar's own items, or the
// entries of a menu. Hosts and plug-ins add, remove and find items through
// it.
//
// Ownership: the container owns its items. An item handed to it and taken
// (the answer is true) is the container's until it is removed; an item it
// refuses is deleted before the call returns, so it stops listening to its
// command. Pointers to items stay valid until the item is removed.
//
// Threads: the user-interface thread.

#include <memory>
#include <vector>

class CToolBandItem;

class IToolBandItemContainer {
 public:
  // At the end.
  virtual bool Append(std::unique_ptr<CToolBandItem> item) = 0;
  // Before or after `existing`; refused when `existing` is not in the
  // container.
  virtual bool InsertBefore(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) = 0;
  virtual bool InsertAfter(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) = 0;
  // Removes and deletes every item.
  virtual void RemoveAll() = 0;
  // Removes and deletes `item`; false, and nothing changes, when it is not
  // in the container.
  virtual bool Remove(CToolBandItem* item) = 0;
  // The items, in order, whose command is named `name` (byte for byte; null
  // matches nothing), whose caption is `caption` (null matches nothing),
  // whose image id is `image_id`; and every item.
  virtual std::vector<CToolBandItem*> FindByCommandName(const char* name) = 0;
  virtual std::vector<CToolBandItem*> FindByCaption(const char* caption) = 0;
  virtual std::vector<CToolBandItem*> FindByImageId(int image_id) = 0;
  virtual std::vector<CToolBandItem*> GetAll() = 0;

 protected:
  // Never deleted through this interface.
  ~IToolBandItemContainer() = default;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_ITEM_CONTAINER_H_
