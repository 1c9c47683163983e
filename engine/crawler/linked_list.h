#ifndef SNAPVINE_ENGINE_CRAWLER_LINKED_LIST_H_
#define SNAPVINE_ENGINE_CRAWLER_LINKED_LIST_H_

// An intrusive doubly linked list of nodes that carry a value. A node belongs
// to one list for its whole life; it is linked or unlinked. A node made for an
// empty list becomes its head and tail at once; otherwise it starts unlinked
// and is placed with InsertBefore or InsertAfter. Deleting a node unlinks it;
// deleting the list deletes its linked nodes. Not thread-safe.
template <typename T>
class CLinkedList;

template <typename T>
class CLinkedNode {
 public:
  CLinkedNode(CLinkedList<T>* list, T value) : list_(list), value_(value) {
    if (list_->head_ == nullptr) {
      list_->head_ = list_->tail_ = this;
      linked_ = true;
    }
  }
  ~CLinkedNode() {
    if (linked_) list_->Unlink(this);
  }
  CLinkedNode(const CLinkedNode&) = delete;
  CLinkedNode& operator=(const CLinkedNode&) = delete;

  T value() const { return value_; }
  CLinkedNode* prev() const { return prev_; }
  CLinkedNode* next() const { return next_; }
  bool linked() const { return linked_; }

 private:
  friend class CLinkedList<T>;
  CLinkedList<T>* list_;
  CLinkedNode* prev_ = nullptr;
  CLinkedNode* next_ = nullptr;
  bool linked_ = false;
  T value_;
};

template <typename T>
class CLinkedList {
 public:
  using Node = CLinkedNode<T>;

  CLinkedList() = default;
  ~CLinkedList() {
    while (head_ != nullptr) delete head_;
  }
  CLinkedList(const CLinkedList&) = delete;
  CLinkedList& operator=(const CLinkedList&) = delete;

  Node* head() const { return head_; }
  Node* tail() const { return tail_; }

  // Links the unlinked `node` before `existing` (a linked node), or as the
  // only node when `existing` is null and the list is empty.
  void InsertBefore(Node* existing, Node* node) {
    if (existing == nullptr) return LinkAlone(node);
    node->prev_ = existing->prev_;
    node->next_ = existing;
    if (existing->prev_ != nullptr) existing->prev_->next_ = node; else head_ = node;
    existing->prev_ = node;
    node->linked_ = true;
  }
  void InsertAfter(Node* existing, Node* node) {
    if (existing == nullptr) return LinkAlone(node);
    node->next_ = existing->next_;
    node->prev_ = existing;
    if (existing->next_ != nullptr) existing->next_->prev_ = node; else tail_ = node;
    existing->next_ = node;
    node->linked_ = true;
  }
  // Joins the node's neighbours; the node keeps its own prev and next.
  void Unlink(Node* node) {
    if (!node->linked_) return;
    if (node->prev_ != nullptr) node->prev_->next_ = node->next_; else head_ = node->next_;
    if (node->next_ != nullptr) node->next_->prev_ = node->prev_; else tail_ = node->prev_;
    node->linked_ = false;
  }

 private:
  friend class CLinkedNode<T>;
  void LinkAlone(Node* node) {
    node->prev_ = node->next_ = nullptr;
    head_ = tail_ = node;
    node->linked_ = true;
  }
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
};

#endif  // SNAPVINE_ENGINE_CRAWLER_LINKED_LIST_H_
