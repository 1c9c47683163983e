#ifndef SNAPVINE_HOST_WAIT_CONDITIONS_H_
#define SNAPVINE_HOST_WAIT_CONDITIONS_H_

// What "wait until" can wait for. A condition is a test of a window's state,
// made from the words after its name; the host runs it on the window's
// thread every few milliseconds until it holds or the time is up. Built in:
//   loaded               the page is complete (ready state complete)
//   status-empty         the Status box (toolbar_view.h) is empty
//   status TEXT          the Status box reads TEXT
//   caption ITEM TEXT    toolbar item ITEM is named TEXT (its caption, else
//                        its tooltip, else its text)
// Whoever knows a band's own states adds conditions of its own (Register),
// such as the end of the product's download.
//
// Threads: the table is filled before commands run and read on the command
// thread; tests run on the window's thread.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/toolbar_view.h"
#include "platform/browser/web_browser.h"

// The state of one window that conditions look at.
class WindowState {
 public:
  virtual std::vector<ToolbarItem> Items() = 0;
  virtual READYSTATE ReadyState() = 0;

 protected:
  ~WindowState() = default;
};

using WaitTest = std::function<bool(WindowState& window)>;

// Makes the test from the words after the condition's name; false, with the
// reason in `error`, when the words do not fit.
using WaitConditionFactory = std::function<bool(const std::vector<std::string>& arguments,
                                                WaitTest* test, std::string* error)>;

class WaitConditions {
 public:
  // With the built-in conditions.
  WaitConditions();

  // `usage` is shown in the help ("status TEXT"); a name given again
  // replaces the condition.
  void Register(const std::string& name, const std::string& usage, WaitConditionFactory factory);

  // The test that `words` (name, then arguments) describe.
  bool Make(const std::vector<std::string>& words, WaitTest* test, std::string* error) const;

  // The usages, one per line.
  std::string Usage() const;

 private:
  struct Entry {
    std::string usage;
    WaitConditionFactory factory;
  };
  std::map<std::string, Entry> conditions_;
};

#endif  // SNAPVINE_HOST_WAIT_CONDITIONS_H_
