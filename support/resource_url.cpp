#include "support/resource_url.h"

#include "platform/base/ascii.h"
#include "platform/browser/browser_calls.h"
#include "platform/inet/percent_escape.h"
#include "support/browser_document.h"

namespace {

// The text a res: URL stands for, rebuilt as BuildResourceUrl builds it from
// the URL's decoded host and path; false when `url` is not a res: URL.
bool ActualText(const std::string& url, std::string* text) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || AsciiLowercase(url.substr(0, colon)) != "res") return false;
  if (url.compare(colon + 1, 2, "//") != 0) return false;
  size_t host_start = colon + 3;
  size_t slash = url.find('/', host_start);
  std::string host = PercentUnescape(url.substr(host_start, slash - host_start));
  std::string path = slash == std::string::npos ? "" : PercentUnescape(url.substr(slash));
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  *text = BuildResourceUrl(host, path.c_str());
  return true;
}

}  // namespace

std::string BuildResourceUrl(const std::string& module_path, const char* resource) {
  return AsciiLowercase("res://" + module_path + "/" + (resource != nullptr ? resource : ""));
}

bool IsResourceUrl(const std::string& module_path, const char* resource, const std::string& url) {
  std::string actual;
  return ActualText(url, &actual) && actual == BuildResourceUrl(module_path, resource);
}

bool StartsWithResourceUrl(const std::string& module_path, const char* resource,
                           const std::string& url, DWORD* prefix_length) {
  if (prefix_length != nullptr) *prefix_length = 0;
  std::string actual;
  if (!ActualText(url, &actual)) return false;
  std::string expected = BuildResourceUrl(module_path, resource);
  if (actual.compare(0, expected.size(), expected) != 0) return false;
  if (prefix_length != nullptr) *prefix_length = static_cast<DWORD>(expected.size());
  return true;
}

bool NavigateToResource(IWebBrowser2* browser, const std::string& module_path,
                        const char* resource) {
  if (browser == nullptr) return false;
  ComPtr<IWebBrowser2> held(browser);
  if (FAILED(NavigateTo(held.get(), BuildResourceUrl(module_path, resource).c_str()))) return false;
  WaitForDocumentComplete(browser);
  return true;
}
