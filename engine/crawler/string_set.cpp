#include "engine/crawler/string_set.h"

#include <strings.h>

bool CStringSet::IsPrefixListed(std::string_view text) const {
  for (const std::string& entry : entries_) {
    if (entry.size() > text.size()) continue;
    if (strncasecmp(entry.data(), text.data(), entry.size()) != 0) continue;
    if (entry.size() == text.size() || text[entry.size()] == '/') return true;
  }
  return false;
}
