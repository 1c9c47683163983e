#include "engine/common/link_node.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CLinkNode> Node(const std::string& url, bool marked = false,
                                LinkKind kind = LinkKind::Link) {
  return std::make_unique<CLinkNode>(kind, url, marked);
}

// URLs of a chain, each followed by its children in brackets.
std::string Shape(const CLinkNode* node) {
  std::string text;
  for (; node != nullptr; node = node->GetNext()) {
    if (!text.empty()) text += ' ';
    text += node->GetLinkInfo().GetUrl();
    if (node->IsMarked()) text += '*';
    if (node->GetFirstChild() != nullptr) {
      text += '[';
      text += Shape(node->GetFirstChild());
      text += ']';
    }
  }
  return text;
}

TEST(LinkNode, ConstructionKeepsKindUrlAndMark) {
  CLinkNode node(LinkKind::LinkAroundPicture, "http://h/a.htm", true);
  EXPECT_EQ(node.GetKind(), LinkKind::LinkAroundPicture);
  EXPECT_STREQ(node.GetLinkInfo().GetHost(), "h");
  EXPECT_TRUE(node.IsMarked());
  EXPECT_EQ(node.GetNext(), nullptr);
  EXPECT_EQ(node.GetFirstChild(), nullptr);
}

TEST(LinkNode, ChildrenAndSiblingsKeepTheirOrder) {
  auto root = Node("r");
  root->AddChild(Node("a"));
  root->AddChild(Node("b"));
  // Appended straight to the first child's chain, then AddChild again.
  root->GetFirstChild()->AppendSibling(Node("c"));
  root->AddChild(Node("d"));
  root->GetFirstChild()->GetNext()->AddChild(Node("b1"));
  root->AppendSibling(Node("frame", false, LinkKind::Frame));
  EXPECT_EQ(Shape(root.get()), "r[a b[b1] c d] frame");
}

struct MarkCase {
  const char* name;
  // Builds root r with children a (with child a1) and b, then a frame
  // sibling f with child f1; marks the nodes named.
  std::vector<std::string> marked;
  bool root_any_marked;
  bool a_any_marked;  // AnyMarked of a: a, its child and its sibling b
};

class LinkNodeAnyMarked : public testing::TestWithParam<MarkCase> {};

TEST_P(LinkNodeAnyMarked, LooksAtSiblingsAndDescendants) {
  const MarkCase& c = GetParam();
  auto is_marked = [&](const std::string& url) {
    return std::find(c.marked.begin(), c.marked.end(), url) != c.marked.end();
  };
  auto root = Node("r", is_marked("r"));
  auto a = Node("a", is_marked("a"));
  a->AddChild(Node("a1", is_marked("a1")));
  root->AddChild(std::move(a));
  root->AddChild(Node("b", is_marked("b")));
  auto frame = Node("f", is_marked("f"), LinkKind::Frame);
  frame->AddChild(Node("f1", is_marked("f1")));
  root->AppendSibling(std::move(frame));
  EXPECT_EQ(root->AnyMarked(), c.root_any_marked) << c.name;
  EXPECT_EQ(root->GetFirstChild()->AnyMarked(), c.a_any_marked) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkNodeAnyMarked,
    testing::Values(MarkCase{"none", {}, false, false}, MarkCase{"grandchild", {"a1"}, true, true},
                    MarkCase{"later sibling", {"b"}, true, true},
                    MarkCase{"only the root", {"r"}, true, false},
                    MarkCase{"frame subtree", {"f1"}, true, false}));

TEST(LinkNode, MarkAllMarksChainAndSubtrees) {
  auto root = Node("r");
  auto a = Node("a");
  a->AddChild(Node("a1"));
  root->AddChild(std::move(a));
  root->AddChild(Node("b"));
  root->AppendSibling(Node("s"));
  root->GetFirstChild()->GetNext()->MarkAll();
  EXPECT_EQ(Shape(root.get()), "r[a[a1] b*] s");
  root->MarkAll();
  EXPECT_EQ(Shape(root.get()), "r*[a*[a1*] b*] s*");
}

// Runs `body` on a thread with a small stack, so that recursion per sibling
// would overflow it.
bool RunOnSmallStack(const std::function<void()>& body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  auto entry = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  bool started = pthread_create(&thread, &attributes, entry,
                                const_cast<std::function<void()>*>(&body)) == 0;
  pthread_attr_destroy(&attributes);
  if (started) pthread_join(thread, nullptr);
  return started;
}

TEST(LinkNode, LongSiblingChainsAreBuiltWalkedAndFreedWithoutDeepNesting) {
  // 200,000 siblings: a destructor, AnyMarked or MarkAll that recursed per
  // sibling would need far more than the 256 KiB stack of this thread.
  constexpr int kSiblings = 200000;
  bool any_marked = true;
  bool last_marked = false;
  ASSERT_TRUE(RunOnSmallStack([&] {
    auto root = Node("http://h/");
    for (int i = 0; i < kSiblings; ++i) root->AddChild(Node("http://h/" + std::to_string(i)));
    any_marked = root->AnyMarked();
    root->MarkAll();
    const CLinkNode* last = root->GetFirstChild();
    while (last->GetNext() != nullptr) last = last->GetNext();
    last_marked = last->IsMarked();
    root.reset();
    auto chain = Node("s");
    for (int i = 0; i < 10000; ++i) chain->AppendSibling(Node("t"));
  }));
  EXPECT_FALSE(any_marked);
  EXPECT_TRUE(last_marked);
}

}  // namespace
