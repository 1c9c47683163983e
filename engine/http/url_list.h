#ifndef SNAPVINE_ENGINE_HTTP_URL_LIST_H_
#define SNAPVINE_ENGINE_HTTP_URL_LIST_H_

// The links of one crawl page, in the order added. Room for 1024 entries at
// first, doubling whenever it is full. One thread at a time.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/common/link_info.h"

class CUrlList {
 public:
  using Callback = void (*)(const CLinkInfo* link, void* context);

  CUrlList();
  void Add(std::string_view url);
  // Calls `callback` for every entry in order.
  void ForEach(Callback callback, void* context) const;
  int GetCount() const { return static_cast<int>(links_.size()); }
  int GetCapacity() const { return capacity_; }

 private:
  std::vector<std::unique_ptr<CLinkInfo>> links_;
  int capacity_;
};

#endif  // SNAPVINE_ENGINE_HTTP_URL_LIST_H_
