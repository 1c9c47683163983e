#ifndef SNAPVINE_ENGINE_CRAWLER_SITE_TABLE_H_
#define SNAPVINE_ENGINE_CRAWLER_SITE_TABLE_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawler/site.h"

// Sites by host name (byte-wise order); one name may have several sites.
// The table owns its sites. Crawling thread only.
class CSiteTable {
 public:
  void Add(std::unique_ptr<CSite> site);
  // Takes that one site out of the table and hands it over; null when it is
  // not in the table.
  std::unique_ptr<CSite> Remove(CSite* site);
  // Appends every site of `name`, in the order they were added.
  void FindAll(const std::string& name, std::vector<CSite*>* sites) const;
  // Every site in name order.
  void ForEach(const std::function<void(CSite*)>& visitor) const;
  int Count() const { return static_cast<int>(sites_.size()); }

 private:
  std::multimap<std::string, std::unique_ptr<CSite>> sites_;
};

#endif  // SNAPVINE_ENGINE_CRAWLER_SITE_TABLE_H_
