// The customized layout string: the user's copy of the toolbar's layout in
// the registry, which the user may have edited. A string that parses is a
// well-formed layout: it ends with its closing record, every walk over its
// levels stays inside it, and it formats to a string that parses back to the
// same layout.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "toolband/layout_record.h"

using fuzz_support::Require;
using fuzz_support::RequireEqual;

namespace {

// Walks the level that starts at `index` as the builder and the Customize
// dialog do, into every menu; returns the index of the level's closing
// record.
size_t WalkLevel(const ToolBandLayout& layout, size_t index, int depth) {
  Require(depth <= kMaxLayoutMenuDepth, "menus nest no deeper than allowed");
  while (true) {
    Require(index < layout.size(), "a level ends inside the layout");
    const ToolBandLayoutRecord& record = layout[index];
    if (record.IsClosing()) return index;
    const size_t next = NextLayoutSibling(layout, index);
    Require(next > index && next <= layout.size(), "siblings move forward");
    if (record.kind == kToolBandMenu) {
      Require(WalkLevel(layout, index + 1, depth + 1) + 1 == next,
              "a menu's entries end at its sibling");
    }
    index = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<ToolBandLayout> layout = ParseLayoutString(text);
  if (!layout) return 0;
  Require(!layout->empty() && layout->back().IsClosing(), "a layout ends with its closing record");
  Require(WalkLevel(*layout, 0, 0) + 1 == layout->size(), "the top level ends the layout");
  const std::string formatted = FormatLayoutString(*layout);
  std::optional<ToolBandLayout> again = ParseLayoutString(formatted);
  Require(again.has_value(), "a formatted layout parses");
  Require(*again == *layout, "a formatted layout parses to the same records");
  Require(LayoutRecordsEqual(*again, *layout), "a layout equals itself");
  RequireEqual(FormatLayoutString(*again), formatted, "formatting is stable");
  return 0;
}
