#ifndef SNAPVINE_ENGINE_COMMON_LINK_NODE_H_
#define SNAPVINE_ENGINE_COMMON_LINK_NODE_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/common/link_info.h"

// What kind of element a link came from. Kinds Link and LinkAroundPicture
// cost one step of link distance; Picture and Frame cost none.
enum class LinkKind : int32_t {
  Link = 0,               // an anchor's or an image-map area's href
  Picture = 1,            // an img element's src
  LinkAroundPicture = 2,  // the href of an anchor with an img among its descendants
  Frame = 3,              // a frame or iframe; in a tree, the node of a frame's document
};

// A node of a link tree. The tree of a parsed document is a root node (the
// document's URL; kind Link for the top document, Frame for a frame's
// document; never marked) whose children are the document's links in
// document order, followed by one subtree per frame.
//
// Ownership: a node owns its following siblings and its children. Deleting a
// node deletes its whole following sibling chain and its whole subtree; the
// chain is freed in a loop, so nesting follows the depth of the tree, not the
// length of a chain. A tree is used by one thread at a time.
class CLinkNode {
 public:
  // `marked`: the link lies inside the user's selection.
  CLinkNode(LinkKind kind, std::string_view url, bool marked);
  ~CLinkNode();
  CLinkNode(const CLinkNode&) = delete;
  CLinkNode& operator=(const CLinkNode&) = delete;

  // Appends `node` (and the siblings it carries) at the end of this node's
  // sibling chain.
  void AppendSibling(std::unique_ptr<CLinkNode> node);
  // Makes `node` the first child when there is none, else appends it at the
  // end of the first child's sibling chain.
  void AddChild(std::unique_ptr<CLinkNode> node);

  CLinkNode* GetNext() const { return next_.get(); }
  CLinkNode* GetFirstChild() const { return first_child_.get(); }
  const CLinkInfo& GetLinkInfo() const { return link_; }
  LinkKind GetKind() const { return kind_; }
  bool IsMarked() const { return marked_; }

  // Whether this node, a following sibling, or a descendant of any of them
  // is marked.
  bool AnyMarked() const;
  // Marks this node, every following sibling and every descendant of them.
  void MarkAll();

 private:
  // The last node of the chain that starts at `node`.
  static CLinkNode* LastOfChain(CLinkNode* node);

  std::unique_ptr<CLinkNode> next_;
  std::unique_ptr<CLinkNode> first_child_;
  // A node of the child chain no later than its end: AddChild walks on from
  // it, so that adding n children costs n steps rather than n*n/2.
  CLinkNode* child_tail_hint_ = nullptr;
  CLinkInfo link_;
  LinkKind kind_;
  bool marked_;
};

#endif  // SNAPVINE_ENGINE_COMMON_LINK_NODE_H_
