/*
 * Filters a referring URL step by step: control characters go first, then the fragment, then the
 * credentials, and the length limit applies to what is left.
 */
#include "engine/http/referer.h"

#include <strings.h>

namespace {

constexpr std::size_t kMaxRefererLength = 1000;

}  // namespace

std::optional<std::string> RefererToSend(const char* referer, bool secure_request) {
  if (referer == nullptr || *referer == '\0') return std::nullopt;
  std::string text;
  for (const char* p = referer; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c != 0x7F) text.push_back(*p);
  }
  // Without a '#', find gives npos, the largest size, and the whole text stays.
  text.resize(std::min(text.size(), text.find('#')));
  std::size_t scheme_end = text.find("://");
  if (scheme_end != std::string::npos) {
    if (!secure_request && scheme_end == 5 && strncasecmp(text.c_str(), "https", 5) == 0) {
      return std::nullopt;
    }
    std::size_t authority = scheme_end + 3;
    std::size_t authority_end = std::min(text.size(), text.find_first_of("/?", authority));
    // The last '@' before the path or query counts, so a password containing '@' goes whole.
    std::size_t at = text.rfind('@', authority_end);
    if (at != std::string::npos && at >= authority) text.erase(authority, at + 1 - authority);
  }
  if (text.empty() || text.size() >= kMaxRefererLength) return std::nullopt;
  return text;
}
