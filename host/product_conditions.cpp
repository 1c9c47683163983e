#include "host/product_conditions.h"

namespace {

// Holds while no toolbar item is named `caption` (the Play button's face
// while the product downloads or shows a slideshow).
void RegisterAbsence(WaitConditions* conditions, const std::string& name,
                     const std::string& caption) {
  conditions->Register(
      name, name,
      [name, caption](const std::vector<std::string>& arguments, WaitTest* test,
                      std::string* error) {
        if (!arguments.empty()) {
          *error = "\"" + name + "\" takes no words";
          return false;
        }
        *test = [caption](WindowState& window) {
          for (const ToolbarItem& item : window.Items()) {
            if (ToolbarItemName(item) == caption) return false;
          }
          return true;
        };
        return true;
      });
}

}  // namespace

void RegisterProductConditions(WaitConditions* conditions) {
  RegisterAbsence(conditions, "download-end", "Stop Download");
  RegisterAbsence(conditions, "slideshow-end", "Stop Slideshow");
}
