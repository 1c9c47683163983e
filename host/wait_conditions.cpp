/*
 * Keeps a table of named conditions and turns the words of a wait command into a test to run on a
 * window. Make looks up the first word and hands the rest to that condition's factory, which
 * checks them at once and, if they fit, stores a closure in the caller's WaitTest. Each run of the
 * closure reads the window afresh, so it can be repeated until it holds.
 */
#include "host/wait_conditions.h"

#include "host/command_words.h"

namespace {

// Returns a copy, since the items die with this call. A window with no status box gives the same
// empty text as an empty box, so "status-empty" holds for both.
std::string StatusText(WindowState& window) {
  std::vector<ToolbarItem> items = window.Items();
  const ToolbarItem* status = FindStatusBox(items);
  return status != nullptr ? status->text : "";
}

}  // namespace

WaitConditions::WaitConditions() {
  Register("loaded", "loaded",
           [](const std::vector<std::string>& arguments, WaitTest* test, std::string* error) {
             if (!arguments.empty()) {
               *error = "\"loaded\" takes no words";
               return false;
             }
             *test = [](WindowState& window) { return window.ReadyState() == READYSTATE_COMPLETE; };
             return true;
           });
  Register("status-empty", "status-empty",
           [](const std::vector<std::string>& arguments, WaitTest* test, std::string* error) {
             if (!arguments.empty()) {
               *error = "\"status-empty\" takes no words";
               return false;
             }
             *test = [](WindowState& window) { return StatusText(window).empty(); };
             return true;
           });
  Register("status", "status TEXT",
           [](const std::vector<std::string>& arguments, WaitTest* test, std::string* error) {
             if (arguments.empty()) {
               *error = "\"status\" needs the text to wait for";
               return false;
             }
             // Captured by value below, because the test may run after the argument list is gone.
             std::string text = JoinWords(arguments, 0);
             *test = [text](WindowState& window) { return StatusText(window) == text; };
             return true;
           });
  Register("caption", "caption ITEM TEXT",
           [](const std::vector<std::string>& arguments, WaitTest* test, std::string* error) {
             if (arguments.size() < 2) {
               *error = "\"caption\" needs an item and the text to wait for";
               return false;
             }
             // The item must be a single word; all the words after it form the text.
             std::string name = arguments[0];
             std::string text = JoinWords(arguments, 1);
             *test = [name, text](WindowState& window) {
               // Must stay alive as long as item is used, as item points into it.
               std::vector<ToolbarItem> items = window.Items();
               // An item that can't be found just means the condition does not hold yet, so the
               // reason is dropped.
               std::string ignored;
               const ToolbarItem* item = FindToolbarItem(items, name, &ignored);
               return item != nullptr && ToolbarItemName(*item) == text;
             };
             return true;
           });
}

void WaitConditions::Register(const std::string& name, const std::string& usage,
                              WaitConditionFactory factory) {
  // Registering a name again replaces the earlier condition.
  conditions_[name] = Entry{usage, std::move(factory)};
}

bool WaitConditions::Make(const std::vector<std::string>& words, WaitTest* test,
                          std::string* error) const {
  // The empty check comes first, so words[0] is never read from an empty list.
  auto found = words.empty() ? conditions_.end() : conditions_.find(words[0]);
  if (found == conditions_.end()) {
    *error =
        "wait until what? (" + (words.empty() ? "" : "not \"" + words[0] + "\"; ") + "conditions: ";
    bool first = true;
    for (const auto& [name, entry] : conditions_) {
      *error += (first ? "" : ", ") + entry.usage;
      first = false;
    }
    *error += ")";
    return false;
  }
  // The factory gets the words without the condition's name: "caption Zoom Fit" passes on "Zoom"
  // and "Fit".
  return found->second.factory(std::vector<std::string>(words.begin() + 1, words.end()), test,
                               error);
}

std::string WaitConditions::Usage() const {
  std::string usage;
  for (const auto& [name, entry] : conditions_) usage += entry.usage + "\n";
  return usage;
}
