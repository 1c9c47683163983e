/*
 * Turns dialog requests into printed text and typed words into dialog results, handing both
 * between the thread that shows a dialog and the one that answers it. The Show and Choose methods
 * build a description and an accept function, then block in Obtain, which settles the dialog at
 * once or lists a Waiter kept on its own stack. Answer and DismissWaiting fill in that Waiter
 * under mutex_, signal its event and sleep until Closed reports its id. RunModalDialog repeats
 * this once per step and delays the report until the step has been carried out.
 */
#include "host/host_dialogs.h"

#include <algorithm>

#include "host/command_words.h"
#include "platform/base/ascii.h"
#include "platform/browser/browser_url.h"
#include "platform/browser/res_protocol.h"
#include "platform/dialogs/dialog.h"
#include "platform/files/files.h"
#include "platform/files/whole_file.h"
#include "platform/html/document.h"
#include "platform/win/list_box.h"
#include "platform/win/message_pump.h"
#include "platform/win/message_queue.h"
#include "platform/win/user_actions.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"

namespace {

// The exact word count keeps "ok now" from passing as "ok". It is also tested first, so an empty
// answer never reaches answer[0].
bool Is(const HostDialogs::Words& answer, const char* word, size_t size = 1) {
  return answer.size() == size && EqualsIgnoringAsciiCase(answer[0], word);
}

// An absolute name wins over the folder; otherwise exactly one slash is put between them when the
// folder lacks it: "/home" and "docs" give "/home/docs", "/" and "docs" give "/docs".
std::string Within(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The readable text of a local page (res: or file:), for the HTML dialog.
std::string PageText(const std::string& url) {
  std::string bytes;
  std::string path;
  // The file path is tried only when the URL did not read as a resource. A page that neither way
  // can read gives "", and the dialog is then described without text.
  if (!ReadResUrl(url, &bytes) && !(FileUrlToPath(url, &path) && ReadWholeFile(path, &bytes))) {
    return "";
  }
  html::Document document(url);
  document.Load(bytes);
  std::string title = document.Title();
  std::string text = document.Body() != nullptr ? document.Body()->InnerText() : "";
  return title.empty() ? text : title + "\n" + text;
}

// Leaves *id untouched when the word is no number.
bool ParseId(const std::string& word, int* id) {
  unsigned number = 0;
  if (!ParseNumber(word, &number)) return false;
  *id = static_cast<int>(number);
  return true;
}

std::string DescribeModalDialog(HWND dialog) {
  std::string text = "== Dialog " + QuoteWord(WindowText(dialog)) + "\n";
  // Walks the dialog's direct children only; controls nested inside a child are not listed.
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr;
       control = GetWindow(control, GW_HWNDNEXT)) {
    text += "  [" + std::to_string(GetDlgCtrlID(control)) + "] " + WindowClass(control) + " " +
            QuoteWord(WindowText(control));
    // Disabled and hidden controls are still listed, with a mark, so their IDs stay known to
    // whoever answers.
    if (!IsWindowEnabled(control)) text += " disabled";
    if (!IsWindowVisible(control)) text += " hidden";
    text += "\n";
    if (IsWindowClass(control, WC_LISTBOXA)) {
      // Zero means a plain list box, whose entries are then printed without a box mark.
      bool checks = SendMessageA(control, CLB_GETCHECKSTYLE, 0, 0) != 0;
      LRESULT count = SendMessageA(control, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        std::string entry =
            ControlEntryText(control, LB_GETTEXTLEN, LB_GETTEXT, static_cast<WPARAM>(i));
        std::string box;
        if (checks) {
          box =
              SendMessageA(control, CLB_GETCHECK, static_cast<WPARAM>(i), 0) != 0 ? "[x] " : "[ ] ";
        }
        // Entries are numbered from 1 to match "check ID N"; ActOnDialog takes the 1 off again.
        text += "      " + std::to_string(i + 1) + " " + box + entry + "\n";
      }
    }
  }
  return text + "(answer ok, cancel, click ID, check ID N or type ID TEXT)";
}

// Carries out one answer on a shown modal dialog; the reason in `error`
// when it cannot be done.
bool ActOnDialog(HWND dialog, const HostDialogs::Words& answer, std::string* error) {
  if (Is(answer, "ok")) return SendDialogCommand(dialog, IDOK) != FALSE;
  if (Is(answer, "cancel")) return SendDialogCommand(dialog, IDCANCEL) != FALSE;
  int id = 0;
  // GetDlgItem runs only when the second word parsed, so a bad or absent ID ends in the same null
  // control as an unknown one.
  HWND control = answer.size() >= 2 && ParseId(answer[1], &id) ? GetDlgItem(dialog, id) : nullptr;
  if (control == nullptr) {
    *error = "the dialog has no control " + (answer.size() >= 2 ? answer[1] : "");
    return false;
  }
  if (EqualsIgnoringAsciiCase(answer[0], "click")) {
    if (SendDialogCommand(dialog, id)) return true;
    *error = "control " + answer[1] + " cannot be clicked";
    return false;
  }
  int entry = 0;
  // An accepted "check" has exactly three words, so answer[2] exists here.
  if (EqualsIgnoringAsciiCase(answer[0], "check") && ParseId(answer[2], &entry)) {
    // The typed number is tested before the subtraction, so 0 is refused instead of becoming index
    // -1; 1 becomes index 0.
    if (entry >= 1 && ClickCheckListEntry(control, entry - 1)) return true;
    *error = "control " + answer[1] + " has no check box " + answer[2];
    return false;
  }
  // What is left is "type": all words from the third on are joined into one text.
  if (TypeIntoEdit(control, JoinWords(answer, 2))) return true;
  *error = "control " + answer[1] + " takes no typing";
  return false;
}

// Runs with mutex_ held, like every accept function, and therefore looks at the words alone and
// not at the dialog.
bool AcceptsModalAnswer(const HostDialogs::Words& answer, std::string* why) {
  int number = 0;
  if (Is(answer, "ok") || Is(answer, "cancel")) return true;
  if (Is(answer, "click", 2) && ParseId(answer[1], &number)) return true;
  if (Is(answer, "check", 3) && ParseId(answer[1], &number) && ParseId(answer[2], &number)) {
    return true;
  }
  if (answer.size() >= 3 && EqualsIgnoringAsciiCase(answer[0], "type") &&
      ParseId(answer[1], &number)) {
    return true;
  }
  *why = "a dialog takes: ok, cancel, click ID, check ID N, type ID TEXT";
  return false;
}

}  // namespace

HostDialogs::HostDialogs(HostOutput* output, std::function<void()> wake)
    : output_(output), wake_(std::move(wake)) {}

bool HostDialogs::Waiting() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return !waiting_.empty();
}

std::string HostDialogs::WaitingDescription() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return waiting_.empty() ? "" : waiting_.back()->description;
}

// Must not be called on the thread showing the dialog: it sleeps until that thread reports the
// dialog closed. A refused answer changes nothing, and the dialog stays in waiting_.
bool HostDialogs::Answer(const Words& answer, std::string* feedback) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (waiting_.empty()) {
    *feedback = "no dialog is shown";
    return false;
  }
  Waiter* waiter = waiting_.back();
  if (!waiter->accepts(answer, feedback)) return false;
  waiter->answer = answer;
  // Set under the same lock as the answer, so that Obtain, once it sees the answer, also knows
  // someone is waiting for its report.
  waiter->awaited = true;
  // Taken off before the wait, so a further answer goes to the dialog below and no pointer to the
  // Waiter remains when Obtain returns.
  waiting_.pop_back();
  SetEvent(waiter->event);
  // The id is copied out while the lock is held; the wait releases the lock, after which the
  // Waiter may be gone.
  AwaitClosed(lock, {waiter->id});
  return true;
}

void HostDialogs::AwaitClosed(std::unique_lock<std::mutex>& lock, const std::vector<int>& ids) {
  for (int id : ids) {
    // closed_ remembers reports, so one that arrives before its turn is not lost: with ids 3 and
    // 5, a report for 5 stays in the set while 3 is awaited.
    closing_.wait(lock, [this, id] { return closed_.count(id) != 0; });
    // Each report is used once; removing it keeps the set from growing.
    closed_.erase(id);
  }
}

void HostDialogs::Queue(const Words& answer) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Answers are kept in order, duplicates included, and looked at only when a dialog shows; one
  // already waiting does not see them.
  queued_.push_back(answer);
}

size_t HostDialogs::Queued() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return queued_.size();
}

void HostDialogs::DismissWaiting() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Collected before the lock is released, since the Waiters live on the stacks of threads that
  // are about to return.
  std::vector<int> ids;
  for (Waiter* waiter : waiting_) {
    waiter->dismissed = true;
    waiter->awaited = true;
    ids.push_back(waiter->id);
    SetEvent(waiter->event);
  }
  waiting_.clear();
  AwaitClosed(lock, ids);
}

// Takes mutex_ itself, so callers must not hold it. Only ids that someone awaits may be passed, as
// AwaitClosed is what removes them again.
void HostDialogs::Closed(int id) {
  if (id == 0) return;
  std::lock_guard<std::mutex> guard(mutex_);
  closed_.insert(id);
  // Several threads may be waiting for different ids, so all are woken to check their own.
  closing_.notify_all();
}

void HostDialogs::SetAnsweringThread(DWORD thread) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Before this is set the value is 0, which is no thread's ID, so no dialog is dismissed on this
  // ground.
  answering_thread_ = thread;
}

// Affects dialogs that show from now on; those already waiting need DismissWaiting.
void HostDialogs::SetDismissing(DWORD thread, bool dismissing) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (dismissing) {
    dismissing_.insert(thread);
  } else {
    dismissing_.erase(thread);
  }
}

std::optional<HostDialogs::Words> HostDialogs::Obtain(const std::string& description,
                                                      const Accepts& accepts, int* later,
                                                      int previous) {
  if (later != nullptr) *later = 0;
  output_->Print(description);
  Waiter waiter;
  // A dialog that needs no one to wait: dismissed, or answered from the queue.
  std::optional<std::string> settled;
  std::optional<Words> answer;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    std::string why;
    // Tested before the queue, so a closing window's dialogs do not use up answers meant for
    // others.
    if (dismissing_.count(GetCurrentThreadId()) != 0) {
      settled = "(dismissed: the window is closing)";
    } else if (!queued_.empty() && accepts(queued_.front(), &why)) {
      answer = queued_.front();
      queued_.pop_front();
      settled = "(answered " + JoinWords(*answer, 0) + ")";
    } else if (GetCurrentThreadId() == answering_thread_) {
      settled = "(dismissed: no answer was given before)";
    } else {
      waiter.id = next_id_++;
      waiter.description = description;
      waiter.accepts = accepts;
      waiter.event = CreateEvent(false, false);
      // The list holds a pointer into this stack frame, so the Waiter must be off the list before
      // this function returns: Answer and DismissWaiting see to it, and the quit branch below does
      // it itself.
      waiting_.push_back(&waiter);
    }
  }
  // The one who answered the step before sees this dialog now.
  Closed(previous);
  if (settled) {
    output_->Print(*settled);
    return answer;
  }
  // Called without mutex_, so the callback can use methods such as Waiting that lock it.
  if (wake_) wake_();
  for (;;) {
    bool quit = PumpPendingMessages();
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // Looked at before `quit`, so an answer that came in while messages were pumped still
      // counts.
      if (waiter.answer || waiter.dismissed) break;
      if (quit) {
        // The loop is ending: no one is left to answer.
        waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &waiter), waiting_.end());
        waiter.dismissed = true;
        break;
      }
    }
    HANDLE event = waiter.event;
    // Wakes for the event or for new input. The event stays signalled if it was set after the
    // check above, so an answer given in between is not missed.
    MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT);
  }
  // No one else can use the handle by now: SetEvent is called under mutex_ and only for a Waiter
  // still on the list at that time.
  CloseHandle(waiter.event);
  bool awaited;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    awaited = waiter.awaited;
  }
  // The caller takes over the duty to call Closed with this id; without that call the answering
  // thread would sleep on.
  if (awaited && later != nullptr) {
    *later = waiter.id;
  } else if (awaited) {
    Closed(waiter.id);
  }
  if (waiter.dismissed) output_->Print("(dismissed)");
  return waiter.answer;
}

int HostDialogs::ShowMessageBox(const MessageBoxRequest& request) {
  std::vector<int> buttons = MessageBoxButtons(request.type);
  std::string names;
  for (int id : buttons) names += std::string(names.empty() ? "" : ", ") + MessageBoxButtonName(id);
  std::string description = "== Message box " + QuoteWord(request.caption) + "\n" + request.text +
                            "\n(answer " + names + ")";
  int chosen = 0;
  // The accept function may run on the answering thread, yet writing `chosen` needs no lock of its
  // own: it runs under mutex_, and this thread reads the result only after Obtain has locked
  // mutex_ and seen the answer.
  std::optional<Words> answer =
      Obtain(description, [&buttons, &chosen, names](const Words& words, std::string* why) {
        for (int id : buttons) {
          if (Is(words, MessageBoxButtonName(id))) {
            chosen = id;
            return true;
          }
        }
        *why = "the message box answers " + names;
        return false;
      });
  return answer ? chosen : MessageBoxDismissAnswer(request.type);
}

std::optional<FileDialogAnswer> HostDialogs::ShowFileDialog(const FileDialogRequest& request) {
  bool save = request.style == FileDialogStyle::kSave;
  std::string description = std::string("== ") + (save ? "Save As" : "Open") + " dialog " +
                            QuoteWord(request.title) + " in " + request.folder;
  if (!request.filter.empty()) description += " (types " + request.filter + ")";
  if (!request.file_name.empty()) description += "\nFile name: " + request.file_name;
  description += "\n(answer file NAME, file PATH, ok or cancel)";
  std::optional<FileDialogAnswer> chosen;
  std::optional<Words> answer = Obtain(description, [&request, &chosen](const Words& words,
                                                                        std::string* why) {
    chosen.reset();
    // Accepted with `chosen` left empty, so cancelling and being dismissed give the caller the
    // same empty result.
    if (Is(words, "cancel")) return true;
    if (Is(words, "ok") && !request.file_name.empty()) {
      chosen = FileDialogAnswer{request.folder, request.file_name};
      return true;
    }
    if (words.size() >= 2 && EqualsIgnoringAsciiCase(words[0], "file")) {
      std::string name = JoinWords(words, 1);
      size_t slash = name.rfind('/');
      // A relative name is kept whole, even with slashes in it, beside the dialog's folder.
      if (name[0] != '/') {
        chosen = FileDialogAnswer{request.folder, name};
      } else {
        // "/a/b.txt" splits into "/a" and "b.txt". For "/b.txt" the slash is at 0 and the part
        // before it would be empty, so the folder is given as "/".
        chosen = FileDialogAnswer{slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
      }
      return true;
    }
    *why = "the file dialog answers file NAME, file PATH, ok (with a name shown) or cancel";
    return false;
  });
  return answer ? chosen : std::nullopt;
}

std::optional<std::string> HostDialogs::ChooseFolder(const FolderChooserRequest& request) {
  std::string description = "== Folder chooser " + QuoteWord(request.title) + " in " +
                            request.folder + "\n(answer folder PATH or cancel)";
  std::optional<std::string> chosen;
  std::optional<Words> answer =
      Obtain(description, [&request, &chosen](const Words& words, std::string* why) {
        chosen.reset();
        if (Is(words, "cancel")) return true;
        if (words.size() >= 2 && EqualsIgnoringAsciiCase(words[0], "folder")) {
          std::string folder = Within(request.folder, JoinWords(words, 1));
          // Checked while answering, so a wrong path is refused with a reason and the dialog goes
          // on waiting.
          if (IsFolder(folder)) {
            chosen = folder;
            return true;
          }
          *why = "there is no folder " + folder;
          return false;
        }
        *why = "the folder chooser answers folder PATH or cancel";
        return false;
      });
  return answer ? chosen : std::nullopt;
}

void HostDialogs::ShowHtmlDialog(const HtmlDialogRequest& request) {
  std::string description = "== HTML dialog " + request.url;
  if (!request.options.empty()) description += " (" + request.options + ")";
  std::string text = PageText(request.url);
  if (!text.empty()) description += "\n" + text;
  description += "\n(answer ok)";
  // The result is dropped because "ok" and a dismissal both just end the dialog.
  Obtain(description, [](const Words& words, std::string* why) {
    if (Is(words, "ok")) return true;
    *why = "the HTML dialog answers ok";
    return false;
  });
}

void HostDialogs::RunModalDialog(const ModalDialogRequest& request) {
  // Each answer is one step of the user's; whoever gave it hears the dialog
  // closed once the step and what it posted have run (or, after the last
  // step, when the dialog is about to end).
  int answered = 0;
  // Tested before each step, since the last one may have ended or destroyed the dialog.
  while (IsWindow(request.dialog) && !DialogHasEnded(request.dialog)) {
    int previous = answered;
    std::optional<Words> answer =
        Obtain(DescribeModalDialog(request.dialog), AcceptsModalAnswer, &answered, previous);
    if (!answer) break;  // DoModal cancels the dialog
    std::string error;
    // A step that fails is only reported; the loop then describes the dialog afresh and asks
    // again.
    if (!ActOnDialog(request.dialog, *answer, &error)) output_->Print("(" + error + ")");
    if (!PumpModalMessages(request.dialog)) break;
  }
  // Reports the last step on every way out of the loop; when no one waits the id is 0 and nothing
  // happens.
  Closed(answered);
}
