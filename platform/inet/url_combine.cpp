#include "platform/inet/url_combine.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "platform/base/ascii.h"
#include "platform/inet/percent_escape.h"

namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

constexpr unsigned int kParseFlags = CURLU_NON_SUPPORT_SCHEME;

// Stands in for a host that holds escapes while libcurl parses its URL
// (libcurl would decode them).
constexpr std::string_view kPlaceholderHost = "h";

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char AsciiToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool MustEscape(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`';
}

bool NeedsEscape(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return MustEscape(static_cast<unsigned char>(c)); });
}

// The span of the host in `url`, an absolute URL with an authority
// ("scheme://", user information up to an '@', the host, a ":port"); false
// without an authority, and for an IP literal in brackets.
bool FindHost(std::string_view url, size_t* begin, size_t* end) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || url.compare(colon + 1, 2, "//") != 0) return false;
  const size_t authority = colon + 3;
  const size_t authority_end = std::min(url.find_first_of("/?#", authority), url.size());
  const std::string_view text = url.substr(authority, authority_end - authority);
  const size_t at = text.rfind('@');
  const size_t host = at == std::string_view::npos ? 0 : at + 1;
  if (host < text.size() && text[host] == '[') return false;
  *begin = authority + host;
  *end = authority + std::min(text.find(':', host), text.size());
  return true;
}

// `host` with the hexadecimal digits of its escapes in upper case.
std::string UpperCaseEscapes(std::string_view host) {
  std::string out(host);
  for (size_t i = 0; i + 2 < out.size(); ++i) {
    if (out[i] == '%' && AsciiHexValue(out[i + 1]) >= 0 && AsciiHexValue(out[i + 2]) >= 0) {
      out[i + 1] = AsciiToUpper(out[i + 1]);
      out[i + 2] = AsciiToUpper(out[i + 2]);
    }
  }
  return out;
}

bool SetUrl(CURLU* handle, const std::string& url) {
  return curl_url_set(handle, CURLUPART_URL, url.c_str(), kParseFlags) == CURLUE_OK;
}

bool GetUrl(CURLU* handle, std::string* out) {
  char* text = nullptr;
  if (curl_url_get(handle, CURLUPART_URL, &text, 0) != CURLUE_OK || text == nullptr) {
    return false;
  }
  out->assign(text);
  curl_free(text);
  return true;
}

bool ParseWithCurl(const std::string& url, std::string* out) {
  CurlUrl handle(curl_url());
  return handle && SetUrl(handle.get(), url) && GetUrl(handle.get(), out);
}

// libcurl reads one or three slashes after the scheme as the two that begin
// an authority (file: aside); they are written as two, so that FindHost sees
// the host that libcurl will see.
void WriteAuthorityWithTwoSlashes(std::string* url) {
  const size_t colon = url->find(':');
  if (colon == std::string::npos || EqualsIgnoringAsciiCase(url->substr(0, colon), "file")) return;
  const size_t slashes = url->find_first_not_of('/', colon + 1) - (colon + 1);
  if (slashes == 1 || slashes == 3) url->replace(colon + 1, slashes, "//");
}

// The host of `url` when it holds escapes, which libcurl would decode: taken
// out of *url, with kPlaceholderHost in its place, and returned with the
// digits of its escapes in upper case; "" when there is no such host.
std::string TakeEscapedHost(std::string* url) {
  WriteAuthorityWithTwoSlashes(url);
  size_t begin = 0;
  size_t end = 0;
  if (!FindHost(*url, &begin, &end) || url->find('%', begin) >= end) return {};
  std::string host = UpperCaseEscapes(std::string_view(*url).substr(begin, end - begin));
  url->replace(begin, end - begin, kPlaceholderHost);
  return host;
}

// Puts `host` (from TakeEscapedHost) back in the place of the host of *url,
// which libcurl gave; nothing for an empty `host`. False when *url has no
// host.
bool PutBackHost(const std::string& host, std::string* url) {
  if (host.empty()) return true;
  size_t begin = 0;
  size_t end = 0;
  if (!FindHost(*url, &begin, &end)) return false;
  url->replace(begin, end - begin, host);
  return true;
}

// `url`, an absolute URL, in libcurl's normal form, with a host that holds
// escapes kept as written; false when libcurl cannot parse it.
bool NormalizeAbsolute(std::string url, std::string* out) {
  const std::string host = TakeEscapedHost(&url);
  std::string normal;
  if (!ParseWithCurl(url, &normal) || !PutBackHost(host, &normal)) return false;
  *out = std::move(normal);
  return true;
}

// libcurl's own resolution of a path, query or fragment reference against
// `base` (in normal form), for schemes other than http, https and res; the
// result has the base's host, kept as written.
bool CombineWithCurl(std::string base, std::string_view reference, std::string* combined) {
  const std::string host = TakeEscapedHost(&base);
  CurlUrl handle(curl_url());
  std::string result;
  if (!handle || !SetUrl(handle.get(), base) || !SetUrl(handle.get(), std::string(reference)) ||
      !GetUrl(handle.get(), &result) || !PutBackHost(host, &result)) {
    return false;
  }
  *combined = std::move(result);
  return true;
}

// Appends `path` to *out with its dot segments removed (RFC 3986 section
// 5.2.4); nothing that *out held before is removed.
void AppendWithoutDotSegments(std::string_view path, std::string* out) {
  const size_t floor = out->size();
  // Removes the last segment of the output and the '/' before it.
  auto pop_segment = [out, floor] {
    size_t slash = out->rfind('/');
    out->resize(slash == std::string::npos || slash < floor ? floor : slash);
  };
  while (!path.empty()) {
    if (path.starts_with("../")) {
      path.remove_prefix(3);
    } else if (path.starts_with("./") || path.starts_with("/./")) {
      path.remove_prefix(2);
    } else if (path == "/.") {
      path = "/";
    } else if (path.starts_with("/../")) {
      path.remove_prefix(3);
      pop_segment();
    } else if (path == "/..") {
      path = "/";
      pop_segment();
    } else if (path == "." || path == "..") {
      path = {};
    } else {
      size_t next = path.find('/', 1);
      if (next == std::string_view::npos) next = path.size();
      out->append(path.substr(0, next));
      path.remove_prefix(next);
    }
  }
}

// Appends `rest` ("?query#fragment", either part optional) in normal form:
// an empty query or fragment is left out, with its '?' or '#'.
void AppendQueryAndFragment(std::string_view rest, std::string* out) {
  const size_t hash = std::min(rest.find('#'), rest.size());
  if (hash > 1) out->append(rest.substr(0, hash));
  if (rest.size() - hash > 1) out->append(rest.substr(hash));
}

}  // namespace

std::string EscapeUrlText(std::string_view text) { return PercentEscapeWhere(text, &MustEscape); }

void EscapeUrlTextInPlace(std::string* text) {
  if (NeedsEscape(*text)) *text = EscapeUrlText(*text);
}

bool HasUrlScheme(std::string_view url) {
  if (url.empty() || !IsAsciiAlpha(url[0])) return false;
  for (size_t i = 1; i < url.size(); ++i) {
    char c = url[i];
    if (c == ':') return true;
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

UrlCombiner::UrlCombiner(std::string_view base) {
  std::string normal;
  size_t path = 0;
  if (StartsWithIgnoringAsciiCase(base, "res://")) {
    // A module's resource: what follows "res://" is the module's path and
    // the resource ("res:///usr/lib/x.so/page.htm"), with no host, which
    // libcurl would make of the path's first segment.
    normal = "res://" + EscapeUrlText(base.substr(6));
    path = 6;
  } else {
    if (!HasUrlScheme(base) || !NormalizeAbsolute(EscapeUrlText(base), &normal)) return;
    const size_t colon = normal.find(':');
    if (normal.compare(colon + 1, 2, "//") != 0) return;  // no authority: nothing to merge with
    path = normal.find_first_of("/?#", colon + 3);
    if (path == std::string::npos) path = normal.size();
  }
  size_t path_end = normal.find_first_of("?#", path);
  if (path_end == std::string::npos) path_end = normal.size();
  scheme_ = normal.substr(0, normal.find(':'));
  merged_here_ = scheme_ == "http" || scheme_ == "https" || scheme_ == "res";
  base_ = normal;
  prefix_ = normal.substr(0, path);
  path_ = normal.substr(path, path_end - path);
  if (path_.empty()) path_ = "/";
  if (path_end < normal.size() && normal[path_end] == '?') {
    query_ = normal.substr(path_end, normal.find('#', path_end) - path_end);
  }
  has_base_ = true;
}

bool UrlCombiner::Combine(std::string_view relative, std::string* combined) {
  std::string escaped;
  std::string_view reference = relative;
  if (NeedsEscape(relative)) {
    escaped = EscapeUrlText(relative);
    reference = escaped;
  }
  if (HasUrlScheme(reference)) {
    // Stands alone; only brought to normal form where that can be done.
    std::string normal;
    if (NormalizeAbsolute(std::string(reference), &normal)) {
      *combined = std::move(normal);
    } else {
      combined->assign(reference);
    }
    return true;
  }
  if (!has_base_) return false;
  if (reference.starts_with("//")) {
    std::string normal;
    if (!NormalizeAbsolute(scheme_ + ":" + std::string(reference), &normal)) return false;
    *combined = std::move(normal);
    return true;
  }
  std::string& out = scratch_;
  out.assign(prefix_);
  if (reference.empty() || reference[0] == '#') {
    // The base itself, with the reference's fragment.
    out += path_;
    out += query_;
    out += reference;
    *combined = out;
    return true;
  }
  if (!merged_here_) return CombineWithCurl(base_, reference, combined);
  // A path or a query, and a fragment: merged with the base (section 5.2.2).
  const size_t path_end = std::min(reference.find_first_of("?#"), reference.size());
  const std::string_view path = reference.substr(0, path_end);
  const std::string_view rest = reference.substr(path_end);  // "?query#fragment"
  if (path.empty()) {
    out += path_;
  } else if (path[0] == '/') {
    AppendWithoutDotSegments(path, &out);
  } else {
    // The base's path up to its last '/', then the reference's path; the
    // dot segments go from the whole (the base's own have gone already).
    merged_.assign(path_, 0, path_.rfind('/') + 1);
    merged_ += path;
    AppendWithoutDotSegments(merged_, &out);
  }
  AppendQueryAndFragment(rest, &out);
  *combined = out;
  return true;
}

bool CombineUrl(std::string_view base, std::string_view relative, std::string* combined) {
  return UrlCombiner(base).Combine(relative, combined);
}
