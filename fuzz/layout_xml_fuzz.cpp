// The toolbar's layout document. A document either gives a layout, which is
// well formed and survives the trip through the layout string that the
// registry keeps, or an error code of the three the reader has.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "toolband/layout_record.h"
#include "toolband/layout_xml.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  int error = -1;
  std::optional<ToolBandLayout> layout = ReadLayoutXmlText(xml, &error);
  if (!layout) {
    Require(error == kLayoutErrorUnreadable || error == kLayoutErrorNoRoot,
            "a document that cannot be read says why");
    return 0;
  }
  Require(error == 0, "a document that reads has no error");
  Require(!layout->empty() && layout->back().IsClosing(), "a layout ends with its closing record");
  for (const ToolBandLayoutRecord& record : *layout) {
    if (record.IsClosing()) continue;
    Require(record.kind >= kToolBandSeparator && record.kind <= kToolBandMenu,
            "every item is of a known kind");
    Require(record.command->find(';') == std::string::npos, "no command holds the separator");
  }
  std::optional<ToolBandLayout> copy = ParseLayoutString(FormatLayoutString(*layout));
  Require(copy.has_value() && *copy == *layout, "the registry's copy reads back the same");
  return 0;
}
