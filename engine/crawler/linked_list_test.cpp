#include "engine/crawler/linked_list.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<int> Forward(const CLinkedList<int>& list) {
  std::vector<int> out;
  for (auto* n = list.head(); n != nullptr; n = n->next()) out.push_back(n->value());
  return out;
}

std::vector<int> Backward(const CLinkedList<int>& list) {
  std::vector<int> out;
  for (auto* n = list.tail(); n != nullptr; n = n->prev()) out.push_back(n->value());
  return out;
}

TEST(LinkedList, FirstNodeLinksItselfOthersAreInsertedAndUnlinked) {
  CLinkedList<int> list;
  auto* a = new CLinkedNode<int>(&list, 1);
  EXPECT_EQ(list.head(), a);
  EXPECT_EQ(list.tail(), a);
  auto* b = new CLinkedNode<int>(&list, 2);
  EXPECT_FALSE(b->linked());
  list.InsertAfter(a, b);
  auto* c = new CLinkedNode<int>(&list, 0);
  list.InsertBefore(a, c);
  auto* d = new CLinkedNode<int>(&list, 3);
  list.InsertAfter(b, d);
  EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Backward(list), (std::vector<int>{3, 2, 1, 0}));

  list.Unlink(a);
  EXPECT_EQ(a->next(), b);  // keeps its own links for the walk that moves it
  EXPECT_EQ(Forward(list), (std::vector<int>{0, 2, 3}));
  list.InsertAfter(d, a);
  EXPECT_EQ(Forward(list), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_EQ(list.tail(), a);

  delete c;  // deleting a node unlinks it
  EXPECT_EQ(Forward(list), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(Backward(list), (std::vector<int>{1, 3, 2}));
  // The list deletes the rest (checked by the leak sanitizer).
}

}  // namespace
