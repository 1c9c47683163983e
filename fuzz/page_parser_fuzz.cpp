// HTML to a link tree: the input's first line is the page's URL, the rest
// the page as downloaded. Every link of the tree is combined with the URL;
// a combined address must be in its final form, so that combining it again
// (as the crawler does with the links of the page it leads to) changes
// nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/common/link_node.h"
#include "engine/html/page_parser.h"
#include "fuzz/fuzz_support.h"
#include "platform/inet/url_combine.h"

using fuzz_support::Require;

namespace {

CPageParser* parser = nullptr;

void CheckLinks(const CLinkNode* root, const std::string& base) {
  for (const CLinkNode* node = root->GetFirstChild(); node != nullptr; node = node->GetNext()) {
    Require(node->GetFirstChild() == nullptr, "a downloaded page's links have no children");
    Require(!node->IsMarked(), "a downloaded page's links are not marked");
    const LinkKind kind = node->GetKind();
    Require(kind == LinkKind::Link || kind == LinkKind::Picture || kind == LinkKind::Frame,
            "a downloaded page gives links, pictures and frames");
    const std::string url(node->GetLinkInfo().GetUrl());
    std::string again;
    if (HasUrlScheme(url) && CombineUrl(base, url, &again)) {
      // The one difference allowed: a reference "#" keeps its empty fragment
      // as written, which the normal form of an absolute URL leaves out.
      std::string_view kept = url;
      if (kept.ends_with('#') && !again.ends_with('#')) kept.remove_suffix(1);
      fuzz_support::RequireEqual(again, kept, "a combined address combines to itself");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  parser = new CPageParser();
  Require(parser->Init(), "the page parser starts");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_support::Split input = fuzz_support::SplitFirstLine(data, size);
  // Both are cut at a NUL, as the crawler hands them over.
  const std::string url(input.line.substr(0, input.line.find('\0')));
  const std::string html(input.rest);
  std::unique_ptr<CLinkNode> tree;
  std::optional<std::string> text;
  if (!parser->ParsePage(url.c_str(), html.c_str(), &tree, &text)) {
    Require(tree == nullptr && !text, "a page that cannot be loaded gives nothing");
    return 0;
  }
  Require(tree != nullptr, "a loaded page gives a tree");
  Require(tree->GetKind() == LinkKind::Link && tree->GetNext() == nullptr, "the root is one link");
  fuzz_support::RequireEqual(tree->GetLinkInfo().GetUrl(), url, "the root is the page's URL");
  CheckLinks(tree.get(), url);
  Require(!text || !text->empty(), "an empty text is given as none");
  return 0;
}
