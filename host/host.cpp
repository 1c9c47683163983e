// The host's life: start, the command loop's plumbing, windows and the end.
// The commands themselves are in host_commands.cpp.
#include "host/host.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/band_registry.h"
#include "host/browser_factory.h"
#include "host/command_words.h"
#include "host/registry_text.h"
#include "platform/base/ascii.h"
#include "platform/files/files.h"

namespace {

// How long the end waits for band libraries whose threads still run.
constexpr auto kUnloadPatience = std::chrono::seconds(10);

}  // namespace

// dialogs_ takes the address of output_ and dialog_service_ that of dialogs_, so host.h must keep
// declaring the three in this order.
Host::Host(FILE* out)
    : output_(out), dialogs_(&output_, [this] { Wake(); }), dialog_service_(&dialogs_) {
  // This thread answers the dialogs; one of its own cannot wait for itself.
  dialogs_.SetAnsweringThread(GetCurrentThreadId());
  // Zero marks a class that was not registered, and the destructor then revokes nothing.
  if (!RegisterBrowserClass(&browser_class_cookie_)) browser_class_cookie_ = 0;
}

Host::~Host() {
  Quit();
  if (browser_class_cookie_ != 0) CoRevokeClassObject(browser_class_cookie_);
}

// Called from whichever thread finishes a command or shows a dialog. Counting, rather than setting
// a flag, lets Await notice a wake that came before it began to sleep.
void Host::Wake() {
  std::lock_guard<std::mutex> guard(wake_mutex_);
  ++wakes_;
  woken_.notify_all();
}

std::string Host::Prompt() const { return dialogs_.Waiting() ? "answer> " : "snapvine> "; }

bool Host::Start(const HostOptions& options) {
  interactive_ = options.interactive;
  if (!options.home_url.empty() &&
      !WriteRegistryString(HKEY_CURRENT_USER, kBrowserMainKey, kStartPageValue, options.home_url)) {
    Print(false, "Cannot keep the home page in the registry");
    return false;
  }
  if (!options.gallery_folder.empty()) {
    std::string folder = options.gallery_folder;
    // A relative folder is made absolute before it is stored: "gallery" started from /home/u
    // becomes /home/u/gallery.
    if (folder[0] != '/') {
      char here[4096];
      if (getcwd(here, sizeof here) == nullptr) {
        Print(false, "Cannot tell the working folder");
        return false;
      }
      folder = std::string(here) + "/" + folder;
    }
    if (!CreateFolders(folder, 0777)) {
      Print(false, "Cannot make the gallery folder " + folder);
      return false;
    }
    if (!WriteRegistryString(HKEY_CURRENT_USER, kProductKey, kGalleryLocationValue, folder)) {
      Print(false, "Cannot keep the gallery folder in the registry");
      return false;
    }
    Print(true, "Gallery folder: " + folder);
  }
  if (!options.band_library.empty()) {
    std::string resolved;
    std::string error;
    if (!ResolveLibraryPath(options.band_library, false, &resolved, &error)) {
      Print(false, error);
      return false;
    }
    // Register prints its own reason, so a failure here returns without another message.
    if (!IsLibraryRegistered(resolved) &&
        Register({"register", resolved}) != CommandOutcome::kDone) {
      return false;
    }
  }
  // The window stays open when its home page cannot be shown.
  OpenWindow("");
  return !windows_.empty();
}

CommandOutcome Host::Print(bool ok, const std::string& text) {
  output_.Print(ok ? text : "Error: " + text);
  return ok ? CommandOutcome::kDone : CommandOutcome::kFailed;
}

CommandOutcome Host::Execute(const std::string& line) {
  if (quit_) return CommandOutcome::kQuit;
  Words words;
  std::string error;
  if (!SplitCommandWords(line, &words, &error)) return Print(false, error);
  if (words.empty()) return CommandOutcome::kDone;
  std::string verb = AsciiLowercase(words[0]);
  // Taken before the dialog check below, which would otherwise refuse or dismiss the very dialog
  // this answers.
  if (verb == "answer") return Answer(words);
  if (dialogs_.Waiting() && verb != "quit") {
    if (interactive_ && verb != "help") {
      Print(false,
            "A dialog waits for its answer (\"answer ...\"):\n" + dialogs_.WaitingDescription());
      return CommandOutcome::kDialogWaiting;
    }
    if (!interactive_) {
      // No one will answer: the dialogs go as if closed, and the command
      // that opened them ends before this one starts.
      for (;;) {
        // Dismissing one dialog can let the running command open another, so this repeats until
        // Await reports something other than a waiting dialog. With no command running, one round
        // is enough.
        dialogs_.DismissWaiting();
        if (!pending_ || Await() != CommandOutcome::kDialogWaiting) break;
      }
    }
  }
  return Run(words);
}

// Waits for pending_ and prints its result. When a dialog opens first, it returns kDialogWaiting
// and leaves pending_ set, so that a later call can resume the same wait.
CommandOutcome Host::Await() {
  for (;;) {
    unsigned seen;
    {
      std::lock_guard<std::mutex> guard(wake_mutex_);
      // Read before the checks below: a wake between them and the sleep makes wakes_ differ from
      // seen, and the wait ends at once.
      seen = wakes_;
    }
    if (pending_ && pending_->done()) {
      std::shared_ptr<PendingCommand> finished = std::move(pending_);
      pending_.reset();
      std::string text = finished->text();
      // A command without text prints nothing; its outcome alone carries the result.
      if (text.empty()) return finished->ok() ? CommandOutcome::kDone : CommandOutcome::kFailed;
      return Print(finished->ok(), text);
    }
    if (!pending_) return CommandOutcome::kDone;
    if (dialogs_.Waiting()) return CommandOutcome::kDialogWaiting;
    std::unique_lock<std::mutex> lock(wake_mutex_);
    woken_.wait_for(lock, std::chrono::milliseconds(50), [&] { return wakes_ != seen; });
  }
}

bool Host::ConditionHolds(const std::string& condition) {
  Words words;
  std::string error;
  WaitTest test;
  if (!SplitCommandWords(condition, &words, &error) || !conditions_.Make(words, &test, &error)) {
    return false;
  }
  // The test runs once on the window's thread, and the reply's flag comes back as kDone or
  // kFailed.
  return OnWindow([test](BrowserWindow& window, Reply reply) {
           reply->Finish(test(window), "");
         }) == CommandOutcome::kDone;
}

void Host::EndOfInput() {
  for (;;) {
    dialogs_.DismissWaiting();
    if (!pending_ || Await() != CommandOutcome::kDialogWaiting) break;
  }
}

// Hands the command to the window's thread and waits here. The reply is shared by pending_ and the
// posted function, so it lives on when Await returns early for a dialog.
CommandOutcome Host::OnWindow(WindowCommand command) {
  BrowserWindow* window = CurrentWindow();
  if (window == nullptr) return Print(false, "No window is open (\"window new\" opens one)");
  auto pending = std::make_shared<PendingCommand>([this] { Wake(); });
  pending_ = pending;
  window->Post([command = std::move(command), pending](BrowserWindow* on) {
    if (on == nullptr) {
      pending->Finish(false, "The window has closed");
      return;
    }
    command(*on, pending);
  });
  return Await();
}

// Drops windows that have ended before it answers, so a call may change windows_ and current_.
// Null means that no window is left.
BrowserWindow* Host::CurrentWindow() {
  // A window whose browser quit by itself is gone from the list.
  for (auto window = windows_.begin(); window != windows_.end();) {
    if (!(*window)->ended()) {
      ++window;
      continue;
    }
    int number = (*window)->number();
    bool was_current = window->get() == current_;
    (*window)->Close();
    // Erasing destroys the window, hence its number and whether it was current are read
    // beforehand.
    window = windows_.erase(window);
    output_.Print("Window " + std::to_string(number) + " has closed");
    if (was_current) current_ = windows_.empty() ? nullptr : windows_.back().get();
  }
  return current_;
}

CommandOutcome Host::OpenWindow(const std::string& url) {
  std::vector<std::string> report;
  std::unique_ptr<BrowserWindow> window = BrowserWindow::Open(next_window_, &libraries_, &report);
  std::string text;
  for (const std::string& line : report) text += line + "\n";
  if (window == nullptr) {
    return Print(false, text + "The window cannot be opened");
  }
  // Advanced only on success, so a failed opening uses up no number.
  ++next_window_;
  output_.Print("Window " + std::to_string(window->number()) + "\n" + text);
  // Open acts on the current window, so the new one must be current and in the list before it is
  // called.
  current_ = window.get();
  windows_.push_back(std::move(window));
  return Open({"open", url});
}

void Host::CloseWindow(BrowserWindow* window) {
  DWORD thread = window->thread_id();
  // Dialogs of the closing window have no one to answer them.
  dialogs_.SetDismissing(thread, true);
  dialogs_.DismissWaiting();
  window->Close();
  dialogs_.SetDismissing(thread, false);
  // Read now because the erase below destroys the window.
  int number = window->number();
  for (auto open = windows_.begin(); open != windows_.end(); ++open) {
    if (open->get() == window) {
      windows_.erase(open);
      break;
    }
  }
  if (current_ == window) current_ = windows_.empty() ? nullptr : windows_.back().get();
  output_.Print("Closed window " + std::to_string(number));
}

// Without patience this makes one pass. With it, passes repeat every 20 ms until no library is
// kept or 10 seconds are over; unloaded libraries are printed as they go, kept ones only after the
// last pass.
void Host::ReportUnloads(bool patient) {
  auto give_up = std::chrono::steady_clock::now() + kUnloadPatience;
  for (;;) {
    std::vector<std::string> report;
    libraries_.FreeUnused(&report);
    std::string unloaded;
    std::string kept;
    for (const std::string& line : report) {
      (line.rfind("Unloaded", 0) == 0 ? unloaded : kept) += line + "\n";
    }
    output_.Print(unloaded);
    bool waiting = !kept.empty() && patient && std::chrono::steady_clock::now() < give_up;
    if (!waiting) {
      output_.Print(kept);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Host::Quit() {
  if (quit_) return;
  // Lets a running command finish while its window still exists; only then do the windows close
  // and, after them, the libraries unload.
  EndOfInput();
  quit_ = true;
  while (!windows_.empty()) CloseWindow(windows_.back().get());
  ReportUnloads(true);
}
