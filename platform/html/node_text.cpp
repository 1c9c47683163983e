// Node's markup and text: InnerHtml and InnerText.

#include <string>
#include <vector>

#include "platform/base/ascii.h"
#include "platform/html/element_kinds.h"
#include "platform/html/node.h"

namespace html {
namespace {

void AppendEscaped(std::string_view text, bool attribute, std::string* out) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '&') {
      *out += "&amp;";
    } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      *out += "&nbsp;";
      ++i;
    } else if (attribute && c == '"') {
      *out += "&quot;";
    } else if (!attribute && c == '<') {
      *out += "&lt;";
    } else if (!attribute && c == '>') {
      *out += "&gt;";
    } else {
      out->push_back(c);
    }
  }
}

// One step of a walk: a node to enter, or the element to close.
struct Step {
  const Node* node;
  bool closing;
};


// Builds a reader's text: blanks collapsed, line breaks between blocks.
class TextWriter {
 public:
  void Text(std::string_view text, bool preformatted) {
    for (char c : text) {
      if (preformatted) {
        Flush();
        if (c == '\n') {
          out_ += "\r\n";
        } else if (c != '\r') {
          out_.push_back(c);
        }
      } else if (IsAsciiSpace(c)) {
        space_ = !out_.empty() && !AtLineStart();
      } else {
        Flush();
        if (space_) out_.push_back(' ');
        space_ = false;
        out_.push_back(c);
      }
    }
  }
  void Break() {
    if (!out_.empty()) line_break_ = true;
    space_ = false;
  }
  void LineBreak() {
    Flush();
    out_ += "\r\n";
    space_ = false;
  }
  void Space() { space_ = space_ || (!out_.empty() && !AtLineStart()); }
  std::string Take() { return std::move(out_); }

 private:
  bool AtLineStart() const { return out_.size() >= 2 && out_.compare(out_.size() - 2, 2, "\r\n") == 0; }
  void Flush() {
    if (line_break_) {
      if (!AtLineStart()) out_ += "\r\n";
      line_break_ = false;
      space_ = false;
    }
  }

  std::string out_;
  bool line_break_ = false;
  bool space_ = false;
};

}  // namespace

std::string Node::InnerHtml() const {
  std::string out;
  std::vector<Step> steps;
  for (size_t i = children_.size(); i-- > 0;) steps.push_back({children_[i].get(), false});
  while (!steps.empty()) {
    Step step = steps.back();
    steps.pop_back();
    const Node& node = *step.node;
    if (step.closing) {
      out += "</" + node.tag_ + ">";
      continue;
    }
    switch (node.type_) {
      case NodeType::kText:
        if (node.parent_ != nullptr && IsRawTextElement(*node.parent_)) {
          out += node.text_;
        } else {
          AppendEscaped(node.text_, false, &out);
        }
        break;
      case NodeType::kComment:
        out += "<!--" + node.text_ + "-->";
        break;
      case NodeType::kElement:
        out += "<" + node.tag_;
        for (const Attribute& attribute : node.attributes_) {
          out += " " + attribute.name + "=\"";
          AppendEscaped(attribute.value, true, &out);
          out += "\"";
        }
        out += ">";
        if (IsVoidElement(node)) break;
        steps.push_back({&node, true});
        for (size_t i = node.children_.size(); i-- > 0;) {
          steps.push_back({node.children_[i].get(), false});
        }
        break;
      case NodeType::kDocument:
        break;
    }
  }
  return out;
}

std::string Node::InnerText() const {
  TextWriter writer;
  std::vector<Step> steps;
  for (size_t i = children_.size(); i-- > 0;) steps.push_back({children_[i].get(), false});
  int preformatted = Is("pre") || Is("textarea") ? 1 : 0;
  while (!steps.empty()) {
    Step step = steps.back();
    steps.pop_back();
    const Node& node = *step.node;
    if (step.closing) {
      if (node.Is("pre") || node.Is("textarea")) --preformatted;
      if (IsBlockElement(node)) writer.Break();
      if (node.Is("td") || node.Is("th")) writer.Space();
      continue;
    }
    if (node.type_ == NodeType::kText) {
      writer.Text(node.text_, preformatted > 0);
      continue;
    }
    if (!node.IsElement() || IsHiddenElement(node)) continue;
    if (node.Is("br")) {
      writer.LineBreak();
      continue;
    }
    if (IsBlockElement(node)) writer.Break();
    if (node.Is("pre") || node.Is("textarea")) ++preformatted;
    steps.push_back({&node, true});
    for (size_t i = node.children_.size(); i-- > 0;) steps.push_back({node.children_[i].get(), false});
  }
  return writer.Take();
}

}  // namespace html
