#include "platform/inet/url_combine.h"

#include <curl/curl.h>

#include <memory>

#include "platform/base/ascii.h"
#include "platform/inet/percent_escape.h"

namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

constexpr unsigned int kParseFlags = CURLU_NON_SUPPORT_SCHEME;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool MustEscape(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`';
}

// Parses `url` (NUL-terminated) as an absolute URL, or into the handle given.
bool SetUrl(CURLU* handle, const std::string& url) {
  return curl_url_set(handle, CURLUPART_URL, url.c_str(), kParseFlags) == CURLUE_OK;
}

bool GetUrl(CURLU* handle, std::string* out) {
  char* text = nullptr;
  if (curl_url_get(handle, CURLUPART_URL, &text, 0) != CURLUE_OK || text == nullptr) return false;
  out->assign(text);
  curl_free(text);
  return true;
}

}  // namespace

std::string EscapeUrlText(std::string_view text) { return PercentEscapeWhere(text, &MustEscape); }

bool HasUrlScheme(std::string_view url) {
  if (url.empty() || !IsAsciiAlpha(url[0])) return false;
  for (size_t i = 1; i < url.size(); ++i) {
    char c = url[i];
    if (c == ':') return true;
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

bool CombineUrl(std::string_view base, std::string_view relative, std::string* combined) {
  std::string reference = EscapeUrlText(relative);
  CurlUrl handle(curl_url());
  if (!handle) return false;

  if (HasUrlScheme(reference)) {
    // Stands alone; libcurl only brings it to normal form where it can.
    std::string normal;
    if (SetUrl(handle.get(), reference) && GetUrl(handle.get(), &normal)) {
      *combined = std::move(normal);
    } else {
      *combined = std::move(reference);
    }
    return true;
  }

  if (!SetUrl(handle.get(), EscapeUrlText(base))) return false;
  std::string result;
  if (reference.empty() || reference[0] == '#') {
    // libcurl drops the base's last segment and query here, which RFC 3986
    // keeps: only the fragment is replaced.
    if (curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) return false;
    if (!GetUrl(handle.get(), &result)) return false;
    result += reference;
  } else {
    if (!SetUrl(handle.get(), reference) || !GetUrl(handle.get(), &result)) return false;
  }
  *combined = std::move(result);
  return true;
}
