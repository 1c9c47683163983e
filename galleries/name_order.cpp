#include "galleries/name_order.h"

#include "platform/base/ascii.h"

namespace {

unsigned char Fold(char c) { return static_cast<unsigned char>(AsciiToLower(c)); }

}  // namespace

int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]);
    const unsigned char y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
