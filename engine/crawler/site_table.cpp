#include "engine/crawler/site_table.h"

void CSiteTable::Add(std::unique_ptr<CSite> site) {
  std::string name = site->GetName();
  sites_.emplace(std::move(name), std::move(site));
}

std::unique_ptr<CSite> CSiteTable::Remove(CSite* site) {
  auto [begin, end] = sites_.equal_range(site->GetName());
  for (auto it = begin; it != end; ++it) {
    if (it->second.get() != site) continue;
    std::unique_ptr<CSite> taken = std::move(it->second);
    sites_.erase(it);
    return taken;
  }
  return nullptr;
}

void CSiteTable::FindAll(const std::string& name, std::vector<CSite*>* sites) const {
  auto [begin, end] = sites_.equal_range(name);
  for (auto it = begin; it != end; ++it) sites->push_back(it->second.get());
}

void CSiteTable::ForEach(const std::function<void(CSite*)>& visitor) const {
  for (const auto& [name, site] : sites_) visitor(site.get());
}
