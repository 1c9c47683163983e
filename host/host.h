#ifndef SNAPVINE_HOST_HOST_H_
#define SNAPVINE_HOST_HOST_H_

// The stand-in for the browser that a person (or a script) drives from a
// terminal: browser windows with the bands registered as browser toolbars,
// and commands that act as a user would, one at a time:
//
//   open URL                 navigate and wait until the page is loaded
//   select ID ID             select the page from element ID to element ID
//   select text WORDS        select where the page reads WORDS
//   select none              no selection
//   click ITEM               click a toolbar button
//   menu ITEM [ENTRY]        open a drop-down menu and choose ENTRY
//                            ("Sub > Entry"); without ENTRY, list it
//   choose ITEM ENTRY        choose in a combo box (the entry's text, or #N)
//   type ITEM TEXT           type into an edit field or editable combo box
//   key KEY...               press keys: Enter, Right, Ctrl+Shift+F, ...
//   focus document|ITEM      give the keyboard focus
//   answer ANSWER            answer the dialog shown, or the next one
//   wait MS                  let MS milliseconds pass
//   wait [MS] until COND     wait (at most MS, 60000 when not given) until
//                            a condition holds (wait_conditions.h)
//   watch [MS] until COND    wait so, printing the Status box whenever it
//                            reads anew
//   follow LINK              follow a link of the page (id, name or text)
//   fill FIELD TEXT          set a text field of the page (id or name)
//   check FIELD on|off       check or uncheck a check box of the page
//   pick LIST ENTRY          select the entry of a list of the page
//   picture                  the picture the view page shows, and the
//                            Info box's entries
//   toolbar                  the bands and their items with their states
//   status                   the Status box
//   page                     the current page's HTML
//   url                      the current page's address and title
//   events                   the window's events since the last "events"
//   save FILE                write the current page to FILE for a browser
//   registry [KEY]           dump the registry, or the tree below KEY
//   register LIBRARY         register a band library (DllRegisterServer)
//   unregister LIBRARY       unregister it (DllUnregisterServer)
//   window new [URL]         open another window (its home page, or URL)
//   window N                 make window N the current one
//   windows                  list the windows
//   close [N]                close the current window (or window N)
//   help                     this list
//   quit                     close every window and end
// ITEM is a toolbar item's number (as "toolbar" lists them), "#" and its
// command id, its caption or tooltip, or "combo", "edit", "status", "menu".
//
// Commands for a window run on its thread, inside its loop. A command that
// opens a dialog stays running while the dialog waits for its answer: the
// next command then answers it ("answer ..."). Without a person at the
// terminal, a dialog that the next command does not answer is dismissed.
//
// Threads: one thread (the command thread) calls the Host; the windows
// have their own.

#include <condition_variable>
#include <functional>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/band_library.h"
#include "host/browser_window.h"
#include "host/host_dialogs.h"
#include "host/host_output.h"
#include "host/menu_chooser.h"
#include "host/pending_command.h"
#include "host/wait_conditions.h"
#include "platform/dialogs/dialog_service.h"

namespace html {
class Document;
}

struct HostOptions {
  // A band library to register on first run (when no registered band is
  // served by it); "" for none.
  std::string band_library;
  // The browser's home page and the product's gallery folder, written to
  // the registry before the first window opens when not "".
  std::string home_url;
  std::string gallery_folder;
  // A person answers at the terminal: dialogs wait for their answer.
  bool interactive = false;
};

// A finished (or still running) command.
enum class CommandOutcome {
  kDone,
  kFailed,
  kDialogWaiting,  // the command (or a dialog of a window) waits for "answer"
  kQuit,
};

class Host {
 public:
  // `out` receives everything the host prints; it must outlive the host.
  explicit Host(FILE* out);
  // Quits when that was not done.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Sets the options, registers the band library on first run and opens the
  // first window on its home page. False, with the reason printed, when
  // the options cannot be set or no window opens.
  bool Start(const HostOptions& options);

  // Runs one command line and prints what it gives. A blank line or a
  // comment does nothing.
  CommandOutcome Execute(const std::string& line);

  // The input has ended: waiting dialogs are dismissed and the running
  // command is let finish.
  void EndOfInput();

  // Closes every window (dialogs dismissed), then unloads the band
  // libraries that allow it, waiting a while for those whose threads still
  // run. Prints what it did.
  void Quit();

  // Whether `condition` (the words after "wait until") holds in the current
  // window now. Prints nothing.
  bool ConditionHolds(const std::string& condition);

  // For whoever adds conditions of their own before commands run.
  WaitConditions& wait_conditions() { return conditions_; }

  // Whether a dialog waits for its answer.
  bool DialogWaiting() const { return dialogs_.Waiting(); }
  // The prompt for the next line: "snapvine> ", or "answer> " while a dialog
  // waits.
  std::string Prompt() const;

 private:
  using Reply = std::shared_ptr<PendingCommand>;
  using WindowCommand = std::function<void(BrowserWindow& window, Reply reply)>;
  using Words = std::vector<std::string>;

  CommandOutcome Run(const Words& words);
  CommandOutcome Await();
  CommandOutcome Print(bool ok, const std::string& text);
  // Runs `command` on the current window and waits for it.
  CommandOutcome OnWindow(WindowCommand command);
  BrowserWindow* CurrentWindow();
  void Wake();
  // Opens a window and its page: how opening the page went.
  CommandOutcome OpenWindow(const std::string& url);
  void CloseWindow(BrowserWindow* window);
  void ReportUnloads(bool final_attempt);
  std::string HelpText() const;

  // The commands.
  CommandOutcome Open(const Words& words);
  CommandOutcome Select(const Words& words);
  CommandOutcome Follow(const Words& words);
  CommandOutcome Fill(const Words& words);
  CommandOutcome Check(const Words& words);
  CommandOutcome Pick(const Words& words);
  CommandOutcome Picture(const Words& words);
  // Runs `change` on the current window's page; it says what it did (or
  // why not) in its text.
  CommandOutcome OnPage(std::function<bool(html::Document*, std::string*)> change);
  CommandOutcome Click(const Words& words);
  CommandOutcome Menu(const Words& words);
  CommandOutcome Choose(const Words& words);
  CommandOutcome Type(const Words& words);
  CommandOutcome Key(const Words& words);
  CommandOutcome Focus(const Words& words);
  CommandOutcome Answer(const Words& words);
  CommandOutcome Wait(const Words& words);
  CommandOutcome Toolbar(const Words& words);
  CommandOutcome Status(const Words& words);
  CommandOutcome Page(const Words& words);
  CommandOutcome Url(const Words& words);
  CommandOutcome Events(const Words& words);
  CommandOutcome Save(const Words& words);
  CommandOutcome Registry(const Words& words);
  CommandOutcome Register(const Words& words);
  CommandOutcome Window(const Words& words);
  CommandOutcome Windows(const Words& words);
  CommandOutcome Close(const Words& words);

  HostOutput output_;
  HostDialogs dialogs_;
  ScopedDialogService dialog_service_;
  HostMenuChooser menu_chooser_;
  WaitConditions conditions_;
  BandLibraries libraries_;
  DWORD browser_class_cookie_ = 0;
  bool interactive_ = false;

  std::vector<std::unique_ptr<BrowserWindow>> windows_;  // open ones, in order
  BrowserWindow* current_ = nullptr;
  int next_window_ = 1;
  std::shared_ptr<PendingCommand> pending_;  // the command that waits on a dialog
  bool quit_ = false;

  // Wakes the command thread: a command finished or a dialog waits.
  std::mutex wake_mutex_;
  std::condition_variable woken_;
  unsigned wakes_ = 0;  // guarded by wake_mutex_
};

#endif  // SNAPVINE_HOST_HOST_H_
