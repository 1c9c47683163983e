/*
 * Holds each link as its own heap object, so the pointers given to a ForEach callback stay good
 * when the vector grows.
 */
#include "engine/http/url_list.h"

namespace {
constexpr int kInitialCapacity = 1024;
}  // namespace

CUrlList::CUrlList() : capacity_(kInitialCapacity) { links_.reserve(kInitialCapacity); }

void CUrlList::Add(std::string_view url) {
  if (static_cast<int>(links_.size()) == capacity_) {
    // The 1025th link takes the capacity from 1024 to 2048.
    capacity_ *= 2;
    links_.reserve(static_cast<std::size_t>(capacity_));
  }
  links_.push_back(std::make_unique<CLinkInfo>(url));
}

void CUrlList::ForEach(Callback callback, void* context) const {
  for (const auto& link : links_) callback(link.get(), context);
}
