#ifndef SNAPVINE_HOST_HOST_DIALOGS_H_
#define SNAPVINE_HOST_HOST_DIALOGS_H_

// The host's dialog service: every dialog a band shows (message boxes, file
// dialogs, the folder chooser, the HTML dialog, modal dialogs) is printed,
// then answered by the person's "answer" command, typed at the prompt or
// written in the script. An answer given before the dialog shows is queued
// and taken by the next dialog it fits; otherwise the dialog waits, with
// the thread's messages dispatched meanwhile as in any modal loop, until
// the command thread hands it an answer or dismisses it (no answer: Cancel,
// else No, else the box's only button; no file; no folder).
//
// Answers, as words after "answer":
//   message box      one of its buttons: ok, cancel, yes, no, abort, retry,
//                    ignore, try, continue
//   file dialog      file NAME (in the dialog's folder) or file PATH; ok
//                    (the name shown); cancel
//   folder chooser   folder PATH (an existing folder, relative to the one
//                    shown or absolute); cancel
//   HTML dialog      ok
//   modal dialog     ok; cancel; click ID (a push button); check ID N (entry
//                    N of a check list, from 1); type ID TEXT (an edit
//                    field); one answer per step, until the dialog ends
//
// Threads: dialogs show on the windows' threads, several at once; the
// answering calls come from the command thread. The newest waiting dialog
// takes the next answer (a dialog opened from inside another comes first).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/host_output.h"
#include "platform/base/kernel.h"
#include "platform/dialogs/dialog_service.h"

class HostDialogs final : public DialogService {
 public:
  using Words = std::vector<std::string>;

  // `output` must outlive the service; `wake` is called (on the dialog's
  // thread) whenever a dialog starts to wait for an answer.
  HostDialogs(HostOutput* output, std::function<void()> wake);
  HostDialogs(const HostDialogs&) = delete;
  HostDialogs& operator=(const HostDialogs&) = delete;

  // Whether a dialog waits for an answer now.
  bool Waiting() const;
  // The newest waiting dialog, as it was printed; "" when none waits.
  std::string WaitingDescription() const;
  // Hands `answer` to the newest waiting dialog and returns once the dialog
  // has closed (what its answer sets off on the dialog's thread then runs
  // before anything posted later). True when it took it; false, with the
  // reason in `feedback`, when it is no answer to that dialog (which keeps
  // waiting) or when no dialog waits.
  bool Answer(const Words& answer, std::string* feedback);
  // Keeps `answer` for the next dialog that it fits.
  void Queue(const Words& answer);
  size_t Queued() const;
  // Every waiting dialog is dismissed; returns once they have closed.
  void DismissWaiting();
  // While set, dialogs of the thread `thread` are dismissed as soon as they
  // show (its window is closing).
  void SetDismissing(DWORD thread, bool dismissing);
  // The thread that hands out the answers: a dialog it shows itself (a band
  // library's registration may) can only take a queued answer; without one
  // it is dismissed, as waiting would never end.
  void SetAnsweringThread(DWORD thread);

  int ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<FileDialogAnswer> ShowFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderChooserRequest& request) override;
  void ShowHtmlDialog(const HtmlDialogRequest& request) override;
  void RunModalDialog(const ModalDialogRequest& request) override;

 private:
  // Whether `answer` answers the dialog; `why` says why not.
  using Accepts = std::function<bool(const Words& answer, std::string* why)>;
  struct Waiter {
    int id = 0;
    std::string description;
    Accepts accepts;
    std::optional<Words> answer;
    bool dismissed = false;
    bool awaited = false;  // the command thread waits for it to close
    HANDLE event = nullptr;
  };

  // Waits until every dialog of `ids` has closed. REQUIRES: `lock` holds
  // mutex_.
  void AwaitClosed(std::unique_lock<std::mutex>& lock, const std::vector<int>& ids);

  // Prints `description`, then the answer: the first queued one when it
  // fits, else one handed over by Answer. Nothing when dismissed. With
  // `later`, the dialog is not told closed on return: *later gets its id (0
  // when no one waits for it) for Closed once its answer was carried out.
  // `previous` (an id from `later`, or 0) is told closed once this dialog
  // has been printed and waits or has its answer.
  std::optional<Words> Obtain(const std::string& description, const Accepts& accepts,
                              int* later = nullptr, int previous = 0);
  // The dialog `id` (0: none) is closed for whoever waits on it.
  void Closed(int id);

  HostOutput* const output_;
  const std::function<void()> wake_;
  mutable std::mutex mutex_;
  std::deque<Words> queued_;         // guarded by mutex_
  std::vector<Waiter*> waiting_;     // oldest first; guarded by mutex_
  std::set<DWORD> dismissing_;       // guarded by mutex_
  std::set<int> closed_;             // awaited dialogs that closed; guarded by mutex_
  std::condition_variable closing_;  // tells of each awaited dialog that closed
  int next_id_ = 1;                  // guarded by mutex_
  DWORD answering_thread_ = 0;       // guarded by mutex_
};

#endif  // SNAPVINE_HOST_HOST_DIALOGS_H_
