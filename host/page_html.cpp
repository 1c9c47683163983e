/*
 * Turns a parsed document into HTML text, prepares a variant for other browsers, saves that
 * variant, and reports the picture a view page shows. Saving goes through the browser variant,
 * which serializes the document, parses the text into a private copy, edits that copy and
 * serializes again. The picture report stands apart: it reads the live tree and turns a file
 * address into a path.
 */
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
  // Both insertions below need a head; without one the copy goes out with neither charset nor
  // base.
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
    // Goes in at 0 before the charset does, so the later insertion at 0 pushes it to second place.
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

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a file: address, its escapes decoded.
std::string FilePath(const std::string& url) {
  std::string path;
  for (size_t i = 7; i < url.size(); ++i) {
    int high = i + 2 < url.size() ? HexDigit(url[i + 1]) : -1;
    int low = i + 2 < url.size() ? HexDigit(url[i + 2]) : -1;
    if (url[i] == '%' && high >= 0 && low >= 0) {
      path += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      path += url[i];
    }
  }
  return path;
}

}  // namespace

bool DescribeShownPicture(const html::Document& document, std::string* text) {
  const html::Node* picture = nullptr;
  for (const html::Node* image : document.Images()) {
    const std::string* name = image->GetAttribute("name");
    if (picture == nullptr && name != nullptr && *name == "PICTURE") picture = image;
  }
  if (picture == nullptr || picture->Src().rfind("file://", 0) != 0) return false;
  std::string path = FilePath(picture->Src());
  size_t slash = path.rfind('/');
  // "/g/trip/a.gif" gives "/g/trip"; "/a.gif", whose slash is at 0, gives "/" rather than an empty
  // name.
  std::string folder = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  const html::Node* label = document.GetElementById("LABEL");
  *text = "Picture " + path + "\n  gallery " + folder +
          "\n  label \"" + (label != nullptr ? label->InnerText() : "") + "\"";
  return true;
}
