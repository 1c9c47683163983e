#include "galleries/gallery_name.h"

#include <string_view>

#include "engine/common/link_info.h"
#include "galleries/gallery_format.h"
#include "galleries/safe_name.h"
#include "platform/base/ascii.h"

namespace {

constexpr size_t kMaxNameSource = 64;

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '@';
}

std::string NameFromText(std::string_view text) {
  if (text.size() > kMaxNameSource) text = text.substr(text.size() - kMaxNameSource);
  const size_t slash = text.rfind('/');
  const size_t dot = text.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    text = text.substr(0, dot);
  }
  std::string name(text);
  for (char& c : name) {
    if (!IsNameChar(c)) c = '-';
  }
  return name;
}

}  // namespace

std::string HostWithoutUserInfo(const char* host) {
  if (host == nullptr) return "";
  std::string_view h(host);
  // The authority ends at a query or fragment that follows it directly.
  const size_t at = h.substr(0, h.find_first_of("?#")).rfind('@');
  if (at != std::string_view::npos) h = h.substr(at + 1);
  return std::string(h);
}

std::string GalleryNameFromParts(const char* host, const char* path) {
  const std::string bare_host = HostWithoutUserInfo(host);
  if (path != nullptr && *path != '\0') {
    std::string name = NameFromText(path);
    if (IsSafeGalleryName(name)) return name;
  }
  std::string name = NameFromText(bare_host);
  return IsSafeGalleryName(name) ? name : std::string();
}

std::string GalleryNameFromUrl(const char* url) {
  if (url == nullptr) return "";
  const CLinkInfo link(url);
  return GalleryNameFromParts(link.GetHost(), link.GetPath());
}

std::string RemoveUrlUserInfo(const std::string& url) {
  size_t start;
  if (StartsWithIgnoringAsciiCase(url, "http://")) {
    start = 7;
  } else if (StartsWithIgnoringAsciiCase(url, "https://")) {
    start = 8;
  } else {
    return url;
  }
  const size_t end = url.find_first_of("/?#", start);
  const size_t authority_end = end == std::string::npos ? url.size() : end;
  const size_t at = url.rfind('@', authority_end == 0 ? 0 : authority_end - 1);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

std::string RecordableUrl(const std::string& url) {
  return EscapeUrlControls(RemoveUrlUserInfo(url));
}
