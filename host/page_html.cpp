#include "host/page_html.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/base/ascii.h"
#include "platform/html/document.h"
#include "support/xml_helpers.h"

std::string PageHtml(const html::Document& document) {
  return "<!DOCTYPE html>\n" + document.root()->InnerHtml() + "\n";
}

std::string PageHtmlForBrowser(const html::Document& document) {
  html::Document copy(document.url());
  copy.Load(PageHtml(document));
  html::Node* head = copy.Head();
  if (head == nullptr) return PageHtml(copy);
  const std::string& url = document.url();
  bool addressed = StartsWithIgnoringAsciiCase(url, "http:") ||
                   StartsWithIgnoringAsciiCase(url, "https:") ||
                   StartsWithIgnoringAsciiCase(url, "file:");
  bool has_base = false;
  for (const html::Node* element : copy.All()) has_base = has_base || element->Is("base");
  if (addressed && !has_base) {
    std::unique_ptr<html::Node> base = copy.CreateElement("base");
    base->SetAttribute("href", url);
    head->InsertChild(0, std::move(base));
  }
  // First in the head, where a browser looks for the charset before any
  // other the page names.
  std::unique_ptr<html::Node> charset = copy.CreateElement("meta");
  charset->SetAttribute("charset", "utf-8");
  head->InsertChild(0, std::move(charset));
  return PageHtml(copy);
}

bool SavePage(const html::Document& document, const std::string& path, std::string* error) {
  if (path.empty()) {
    *error = "no file name";
    return false;
  }
  if (!WriteXmlFile(path, PageHtmlForBrowser(document))) {
    *error = "cannot write " + path + ": " + strerror(errno);
    return false;
  }
  return true;
}
