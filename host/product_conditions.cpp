#include "host/product_conditions.h"

namespace {

// The caption of the product's Play button while it downloads.
constexpr char kStopDownload[] = "Stop Download";

}  // namespace

void RegisterProductConditions(WaitConditions* conditions) {
  conditions->Register(
      "download-end", "download-end",
      [](const std::vector<std::string>& arguments, WaitTest* test, std::string* error) {
        if (!arguments.empty()) {
          *error = "\"download-end\" takes no words";
          return false;
        }
        *test = [](WindowState& window) {
          for (const ToolbarItem& item : window.Items()) {
            if (ToolbarItemName(item) == kStopDownload) return false;
          }
          return true;
        };
        return true;
      });
}
