#include "engine/common/link_info.h"

#include "platform/base/ascii.h"

bool SplitUrl(std::string_view url, std::optional<std::string>* host,
              std::optional<std::string>* path, std::optional<std::string>* query) {
  host->reset();
  path->reset();
  if (query != nullptr) query->reset();

  std::string_view rest;
  if (StartsWithIgnoringAsciiCase(url, "http://")) {
    rest = url.substr(7);
  } else if (StartsWithIgnoringAsciiCase(url, "https://")) {
    rest = url.substr(8);
  } else {
    return false;
  }

  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) {
    host->emplace(rest);
    path->emplace();
    return true;
  }
  host->emplace(rest.substr(0, slash));
  std::string_view after = rest.substr(slash + 1);
  size_t mark = query != nullptr ? after.find('?') : std::string_view::npos;
  if (mark != std::string_view::npos) {
    path->emplace(after.substr(0, mark));
    query->emplace(after.substr(mark + 1));
  } else {
    path->emplace(after);
  }
  return true;
}

CLinkInfo::CLinkInfo(std::string_view url) : url_(url) { SplitUrl(url_, &host_, &path_, &query_); }
