#include "platform/html/element_kinds.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/base/ascii.h"
#include "platform/html/node.h"

namespace html {
namespace {

bool HtmlTagIn(const Node& node, std::initializer_list<std::string_view> tags) {
  return node.IsElement() && node.ns() == Namespace::kHtml &&
         std::find(tags.begin(), tags.end(), node.tag()) != tags.end();
}


}  // namespace

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (IsAsciiSpace(c)) {
      blank = !out.empty();
    } else {
      if (blank) out.push_back(' ');
      blank = false;
      out.push_back(c);
    }
  }
  return out;
}

bool IsVoidElement(const Node& node) {
  return HtmlTagIn(node, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame",
                          "hr", "img", "input", "keygen", "link", "meta", "param", "source",
                          "track", "wbr"});
}

bool IsRawTextElement(const Node& node) {
  return HtmlTagIn(node, {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext"});
}

bool IsBlockElement(const Node& node) {
  return HtmlTagIn(node, {"address", "article", "aside", "blockquote", "body", "caption",
                          "center", "dd", "details", "dialog", "dir", "div", "dl", "dt",
                          "fieldset", "figcaption", "figure", "footer", "form", "frameset", "h1",
                          "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "html", "legend", "li",
                          "listing", "main", "menu", "nav", "ol", "p", "pre", "section", "summary",
                          "table", "tbody", "tfoot", "thead", "tr", "ul", "xmp"});
}

bool IsPictureLikeElement(const Node& node) {
  return HtmlTagIn(node, {"img", "area", "input", "br", "hr", "frame", "iframe", "embed",
                          "object", "select", "textarea", "video", "audio", "canvas"});
}

bool IsHiddenElement(const Node& node) {
  return HtmlTagIn(node, {"head", "script", "style", "template", "title"});
}

}  // namespace html
