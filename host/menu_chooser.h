#ifndef SNAPVINE_HOST_MENU_CHOOSER_H_
#define SNAPVINE_HOST_MENU_CHOOSER_H_

// Choosing in the popup menus that bands show (TrackPopupMenuEx), for the
// host's "menu" command: the command says which entry it wants before it
// presses the drop-down button, and the chooser picks that entry by its text
// when the menu shows, or dismisses the menu when it has no such entry.
// Every menu it is shown is described for the command's output.
//
// Threads: a choice is expected on the thread that shows the menu (each
// browser window's user-interface thread); the chooser serves every thread.

#include <string>

#include "platform/win/menu_tracking.h"

// The entries of `menu`, one line each (submenus indented below their
// entry), with their state: grayed, checked.
std::string DescribeMenu(HMENU menu);

// The command id of the entry at `path`: entry texts from the top menu down,
// separated by ">" ("Options > Advanced"), matched ignoring case, '&' marks
// and anything after a tab. False, with the reason in `error`.
bool FindMenuEntry(HMENU menu, const std::string& path, UINT* id, std::string* error);

class HostMenuChooser final : public PopupMenuChooser {
 public:
  // What one command expects of the next menu shown on its thread, and what
  // came of it.
  struct Expectation {
    std::string path;  // the entry to choose; "" dismisses the menu
    bool shown = false;
    std::string menu;   // DescribeMenu of the menu shown
    UINT chosen = 0;    // 0: dismissed
    std::string error;  // why nothing was chosen
  };

  // Answers every popup menu of the process while it lives.
  HostMenuChooser();
  ~HostMenuChooser() override;
  HostMenuChooser(const HostMenuChooser&) = delete;
  HostMenuChooser& operator=(const HostMenuChooser&) = delete;

  // The calling thread's next menu is answered from `expectation` (which
  // must outlive it; null: menus are dismissed).
  static void Expect(Expectation* expectation);

  UINT Choose(const ShownPopupMenu& shown) override;

 private:
  PopupMenuChooser* previous_;
};

#endif  // SNAPVINE_HOST_MENU_CHOOSER_H_
