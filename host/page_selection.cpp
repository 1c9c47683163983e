#include "host/page_selection.h"

#include <utility>
#include <vector>

#include "platform/base/ascii.h"
#include "platform/html/document.h"
#include "platform/html/element_kinds.h"

namespace {

// The shown text of a document with blanks collapsed, and for each of its
// bytes the text node and offset it came from (a blank that stands for a
// block break has no node). `begin` and `end` are where the text of the
// elements `first` and `last` (when given) begins and ends.
struct ShownText {
  std::string text;
  std::vector<html::Position> from;
  size_t begin = 0;
  size_t end = 0;
};

void AddBlank(ShownText* shown) {
  if (!shown->text.empty() && shown->text.back() != ' ') {
    shown->text += ' ';
    shown->from.push_back(html::Position());
  }
}

ShownText ReadShownText(const html::Document& document, const html::Node* first = nullptr,
                        const html::Node* last = nullptr) {
  ShownText shown;
  // Depth first in document order, without recursion: the page may nest
  // deeply. Each element comes back once more, as `leaving`, after its
  // children.
  struct Step {
    const html::Node* node;
    bool leaving;
  };
  std::vector<Step> stack = {{document.root(), false}};
  while (!stack.empty()) {
    Step step = stack.back();
    stack.pop_back();
    const html::Node* node = step.node;
    bool block = node->IsElement() && (node->kinds() & html::kBlockKind) != 0;
    if (step.leaving) {
      if (block) AddBlank(&shown);
      if (node == last) shown.end = shown.text.size();
      continue;
    }
    if (node == first) shown.begin = shown.text.size();
    if (node->type() == html::NodeType::kText) {
      const std::string& text = node->text();
      for (size_t i = 0; i < text.size(); ++i) {
        if (IsAsciiSpace(text[i])) {
          AddBlank(&shown);
        } else {
          shown.text += text[i];
          shown.from.push_back(html::Position{node, i});
        }
      }
      if (node == last) shown.end = shown.text.size();
      continue;
    }
    if (node->IsElement() && (node->kinds() & html::kHiddenKind) != 0) {
      if (node == last) shown.end = shown.text.size();
      continue;
    }
    if (block) AddBlank(&shown);
    stack.push_back({node, true});
    const auto& children = node->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      stack.push_back({child->get(), false});
    }
  }
  return shown;
}

}  // namespace

bool SelectBetweenElements(html::Document* document, const std::string& from, const std::string& to,
                           std::string* selected, std::string* error) {
  html::Node* first = document->GetElementById(from);
  html::Node* last = document->GetElementById(to);
  for (const auto& [node, id] : {std::pair{first, &from}, std::pair{last, &to}}) {
    if (node == nullptr) {
      *error = "the page has no element with the id \"" + *id + "\"";
      return false;
    }
  }
  std::optional<html::TextRange> first_range = document->ElementRange(first);
  std::optional<html::TextRange> last_range = document->ElementRange(last);
  if (first_range && last_range && last_range->begin < first_range->begin) std::swap(first, last);
  ShownText shown = ReadShownText(*document, first, last);
  *selected = shown.end > shown.begin
                  ? html::CollapseBlanks(shown.text.substr(shown.begin, shown.end - shown.begin))
                  : "";
  document->SetSelection(html::Position{first->parent(), first->IndexInParent()},
                         html::Position{last->parent(), last->IndexInParent() + 1});
  return true;
}

bool SelectWords(html::Document* document, const std::string& words, std::string* selected,
                 std::string* error) {
  std::string wanted = html::CollapseBlanks(words);
  if (wanted.empty()) {
    *error = "no words to select";
    return false;
  }
  ShownText shown = ReadShownText(*document);
  const std::string& text = shown.text;
  for (size_t at = 0; at + wanted.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < wanted.size() && AsciiToLower(text[at + i]) == AsciiToLower(wanted[i])) ++i;
    if (i < wanted.size()) continue;
    // Neither end is a blank (the words are trimmed), so both have a node.
    html::Position start = shown.from[at];
    html::Position end = shown.from[at + wanted.size() - 1];
    ++end.offset;
    document->SetSelection(start, end);
    *selected = text.substr(at, wanted.size());
    return true;
  }
  *error = "the page does not read \"" + wanted + "\"";
  return false;
}
