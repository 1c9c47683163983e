#ifndef SNAPVINE_GALLERIES_NAME_ORDER_H_
#define SNAPVINE_GALLERIES_NAME_ORDER_H_

#include <string_view>

// The order of gallery names and picture file names: ASCII letters folded to
// lower case, then byte order, so that names differing only in case are one
// key (as on the file systems galleries were first kept on).
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);

inline bool EqualNamesIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNamesIgnoringCase(a, b) == 0;
}

// Strict weak order for ordered containers keyed by such names.
struct NameLessIgnoringCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return CompareNamesIgnoringCase(a, b) < 0;
  }
};

#endif  // SNAPVINE_GALLERIES_NAME_ORDER_H_
