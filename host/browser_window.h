#ifndef SNAPVINE_HOST_BROWSER_WINDOW_H_
#define SNAPVINE_HOST_BROWSER_WINDOW_H_

// One browser window of the host: a thread of its own (the window's
// user-interface thread) with its message loop, the headless browser with
// its windows ("IEFrame" > "WorkerW" > "ReBarWindow32", and the document
// window), shown and active, and in its rebar every band registered and
// shown (band_registry.h), each made as hosted_band.h says.
//
// The message loop offers key messages to the band that has the focus
// (IInputObject::TranslateAcceleratorIO) before translating and
// dispatching them, as the browser does.
//
// Work for the window (the host's commands) is posted with Post and runs on
// its thread inside its loop, in order, also inside nested loops (a modal
// dialog, a band's wait), through a hidden window of the host's own.
//
// Closing: the browser quits (OnQuit reaches every band, then the event
// log), the bands are taken down while the browser's windows still stand,
// the windows go and the thread ends. The bands' libraries are let go by the
// last band; unloading them is the host's, after the thread has ended.
//
// Threads: Open, Post, Close and the plain getters from any thread; the rest
// on the window's thread only, from posted work.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/band_library.h"
#include "host/band_registry.h"
#include "host/event_log.h"
#include "host/hosted_band.h"
#include "host/key_names.h"
#include "host/wait_conditions.h"
#include "platform/browser/headless_browser.h"

class BrowserWindow final : public WindowState {
 public:
  // Work for the window; it gets null when the window has ended.
  using Task = std::function<void(BrowserWindow* window)>;

  // Opens window `number` on a new thread and returns once it stands, with
  // one line per band loaded or refused in `report`. It shows nothing yet:
  // the caller navigates it. Null when the browser cannot be made.
  static std::unique_ptr<BrowserWindow> Open(int number, BandLibraries* libraries,
                                             std::vector<std::string>* report);
  // Closes the window.
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  int number() const { return number_; }
  DWORD thread_id() const { return thread_id_; }
  // Whether the window has ended, or is ending because its browser quit by
  // itself.
  bool ended() const { return ended_.load() || browser_quit_.load(); }

  // Runs `task` on the window's thread, after the work posted before it;
  // at once with null when the window has ended.
  void Post(Task task);
  // Runs `then` after the work posted before it, once the window's own loop
  // has it again: when that work set off a nested loop (a modal dialog, a
  // band's wait), `then` waits until the loop's message that started it has
  // been handled. This is how a command ends once everything it set off is
  // done. Null when the window has ended.
  void PostWhenSettled(Task then);
  // Ends the window and joins its thread. Any thread but the window's.
  void Close();

  // --- On the window's thread only.
  HeadlessBrowser* browser() const { return browser_.get(); }
  EventLog& events() { return events_; }
  const std::vector<std::unique_ptr<HostedBand>>& bands() const { return bands_; }
  // The toolbar controls of the bands: each band's window when it is one,
  // and the toolbar controls inside it.
  std::vector<HWND> Toolbars() const;
  std::vector<ToolbarItem> Items() override;
  READYSTATE ReadyState() override;

  // Runs `test` now and then every 20 ms until it holds or `timeout_ms`
  // passed; then `done` with whether it held. The loop runs meanwhile.
  void WaitUntil(WaitTest test, DWORD timeout_ms, std::function<void(bool)> done);
  // Posts `keys` to the window with the focus (the document window when
  // none), with their modifier keys pressed around them, as a keyboard
  // does; `done` runs once the loop has handled them.
  void PressKeys(const std::vector<KeyStroke>& keys, std::function<void()> done);
  // Loads the registered band `clsid`, or shows or hides the one loaded,
  // as the user's choice says; one line for what happened.
  std::string ApplyBandChoice(const std::string& clsid, bool show);

 private:
  struct Waiting {
    WaitTest test;
    DWORD deadline = 0;
    std::function<void(bool)> done;
  };

  BrowserWindow(int number, BandLibraries* libraries);
  void Run(std::vector<std::string>* report, bool* opened, std::mutex* mutex,
           std::condition_variable* ready, bool* started);
  bool Start(std::vector<std::string>* report);
  void Loop();
  bool OfferToBand(MSG* message);
  std::string LoadBand(const RegisteredBand& band);
  void PlaceRebar();
  void ReleaseBands();
  void RunTask();
  // Whether the task running now came from a nested loop, not straight
  // from the window's own.
  bool Nested() const { return running_tasks_ > 1 || !loop_dispatches_task_; }
  void OnTimer(UINT_PTR id);
  static LRESULT TaskWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  const int number_;
  BandLibraries* const libraries_;
  std::thread thread_;
  std::atomic<DWORD> thread_id_{0};
  std::atomic<bool> ended_{false};
  std::atomic<bool> browser_quit_{false};

  std::mutex tasks_mutex_;
  std::deque<Task> tasks_;  // guarded by tasks_mutex_
  HWND task_window_ =
      nullptr;  // set before Open returns; null once ended (guarded by tasks_mutex_)

  // The window's thread only.
  ComPtr<HeadlessBrowser> browser_;
  EventLog events_;
  std::vector<std::unique_ptr<HostedBand>> bands_;  // in load order
  UINT next_band_id_ = 1;
  bool closing_ = false;
  std::map<UINT_PTR, Waiting> waiting_;  // by timer id
  UINT_PTR next_timer_ = 1;
  int running_tasks_ = 0;              // tasks running now, nested in each other
  bool loop_dispatches_task_ = false;  // the loop's own message is a task's
  std::vector<Task> settled_;          // run once the loop's own message is handled
};

#endif  // SNAPVINE_HOST_BROWSER_WINDOW_H_
