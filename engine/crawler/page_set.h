#ifndef SNAPVINE_ENGINE_CRAWLER_PAGE_SET_H_
#define SNAPVINE_ENGINE_CRAWLER_PAGE_SET_H_

#include <set>

class CCrawlPage;

// An ordered set of pages (by address), walked with First and Next, which
// answer null at the end. Not thread-safe; the pages are not owned.
class CPageSet {
 public:
  void Add(CCrawlPage* page) { pages_.insert(page); }
  void Remove(CCrawlPage* page) { pages_.erase(page); }
  bool Contains(CCrawlPage* page) const { return pages_.count(page) != 0; }
  int Count() const { return static_cast<int>(pages_.size()); }
  CCrawlPage* First() const { return pages_.empty() ? nullptr : *pages_.begin(); }
  // The page after `page` in address order, or null.
  CCrawlPage* Next(CCrawlPage* page) const {
    auto it = pages_.upper_bound(page);
    return it == pages_.end() ? nullptr : *it;
  }

 private:
  std::set<CCrawlPage*> pages_;
};

#endif  // SNAPVINE_ENGINE_CRAWLER_PAGE_SET_H_
