#include "engine/common/link_node.h"

CLinkNode::CLinkNode(LinkKind kind, std::string_view url, bool marked)
    : link_(url), kind_(kind), marked_(marked) {}

CLinkNode::~CLinkNode() {
  // Unhook each sibling from its successor before it goes, so that no
  // destructor call nests for the next sibling. The children are destroyed
  // with first_child_, one level deeper.
  std::unique_ptr<CLinkNode> sibling = std::move(next_);
  while (sibling) {
    std::unique_ptr<CLinkNode> following = std::move(sibling->next_);
    sibling.reset();
    sibling = std::move(following);
  }
}

CLinkNode* CLinkNode::LastOfChain(CLinkNode* node) {
  while (node->next_) node = node->next_.get();
  return node;
}

void CLinkNode::AppendSibling(std::unique_ptr<CLinkNode> node) {
  if (!node) return;
  LastOfChain(this)->next_ = std::move(node);
}

void CLinkNode::AddChild(std::unique_ptr<CLinkNode> node) {
  if (!node) return;
  if (!first_child_) {
    first_child_ = std::move(node);
    child_tail_hint_ = first_child_.get();
    return;
  }
  // Nodes are never unhooked from a chain while the tree lives, so the hint
  // is still in the chain; siblings appended to it directly are walked over.
  CLinkNode* last = LastOfChain(child_tail_hint_);
  last->next_ = std::move(node);
  child_tail_hint_ = last->next_.get();
}

bool CLinkNode::AnyMarked() const {
  for (const CLinkNode* node = this; node != nullptr; node = node->next_.get()) {
    if (node->marked_) return true;
    if (node->first_child_ && node->first_child_->AnyMarked()) return true;
  }
  return false;
}

void CLinkNode::MarkAll() {
  for (CLinkNode* node = this; node != nullptr; node = node->next_.get()) {
    node->marked_ = true;
    if (node->first_child_) node->first_child_->MarkAll();
  }
}
