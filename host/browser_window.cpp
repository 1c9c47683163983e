/*
 * Runs a browser window on a thread of its own: a headless browser, the bands loaded into it and a
 * message loop. Open starts the thread and waits until Start has succeeded or failed; Run then
 * loops and takes everything down afterwards. Other threads get work done through Post, which
 * queues a task under `tasks_mutex_` and wakes the loop through a hidden task window. The bands,
 * the browser and the waits have no lock and belong to the window's thread. A task receives the
 * window, or null when it can no longer run there.
 */
#include "host/browser_window.h"

#include "engine/common/image_size.h"
#include "host/registry_text.h"
#include "platform/win/key_state.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/rebar.h"
#include "platform/win/toolbar.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"

namespace {

constexpr char kTaskWindowClass[] = "SnapvineHostTasks";
constexpr UINT kRunTasks = WM_APP + 0x48;
constexpr DWORD kWaitSliceMs = 20;

// WM_CHAR is not included, so the characters that TranslateMessage makes are dispatched without
// being offered to a band.
bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP;
}

// The messages a keyboard sends for one stroke: the modifiers go down, the
// key goes down and up, the modifiers come up. With Alt (and no Ctrl) they
// are system keys, with the context bit (29) set while Alt is held.
struct KeyMessage {
  UINT message;
  int key;
  LPARAM lparam;
};

std::vector<KeyMessage> StrokeMessages(const KeyStroke& stroke) {
  const LPARAM kPress = 0x00000001;
  // Bits 30 and 31 mark a key that was down before and is now going up.
  const LPARAM kRelease = kPress | static_cast<LPARAM>(0xC0000000u);
  const LPARAM kAltHeld = 0x20000000;
  // Alt+D gives WM_SYSKEYDOWN for Alt and for D with 0x20000001, WM_SYSKEYUP for D with 0xE0000001
  // and WM_KEYUP for Alt with 0xC0000001. With Ctrl held as well, D is sent as an ordinary key
  // that still has the context bit.
  bool system = stroke.alt && !stroke.ctrl;
  LPARAM context = stroke.alt ? kAltHeld : 0;
  std::vector<KeyMessage> messages;
  if (stroke.ctrl) messages.push_back({WM_KEYDOWN, VK_CONTROL, kPress});
  if (stroke.shift) messages.push_back({WM_KEYDOWN, VK_SHIFT, kPress | context});
  if (stroke.alt) messages.push_back({WM_SYSKEYDOWN, VK_MENU, kPress | kAltHeld});
  messages.push_back({system ? WM_SYSKEYDOWN : WM_KEYDOWN, stroke.virtual_key, kPress | context});
  messages.push_back({system ? WM_SYSKEYUP : WM_KEYUP, stroke.virtual_key, kRelease | context});
  if (stroke.alt) messages.push_back({WM_KEYUP, VK_MENU, kRelease});
  if (stroke.shift) messages.push_back({WM_KEYUP, VK_SHIFT, kRelease});
  if (stroke.ctrl) messages.push_back({WM_KEYUP, VK_CONTROL, kRelease});
  return messages;
}

std::string HomePage() {
  std::string home;
  if (!ReadRegistryString(HKEY_CURRENT_USER, kBrowserMainKey, kStartPageValue, &home) ||
      home.empty()) {
    home = "about:blank";
  }
  return home;
}

}  // namespace

BrowserWindow::BrowserWindow(int number, BandLibraries* libraries)
    : number_(number), libraries_(libraries) {}

std::unique_ptr<BrowserWindow> BrowserWindow::Open(int number, BandLibraries* libraries,
                                                   std::vector<std::string>* report) {
  std::unique_ptr<BrowserWindow> window(new BrowserWindow(number, libraries));
  std::mutex mutex;
  std::condition_variable ready;
  bool started = false;
  bool opened = false;
  window->thread_ =
      std::thread([&, raw = window.get()] { raw->Run(report, &opened, &mutex, &ready, &started); });
  std::unique_lock<std::mutex> lock(mutex);
  // `started` is set after a failed start too, so Open wakes in both cases. The predicate also
  // covers a notification sent before the wait began.
  ready.wait(lock, [&] { return started; });
  lock.unlock();
  if (!opened) {
    window->thread_.join();
    return nullptr;
  }
  return window;
}

BrowserWindow::~BrowserWindow() { Close(); }

void BrowserWindow::Run(std::vector<std::string>* report, bool* opened, std::mutex* mutex,
                        std::condition_variable* ready, bool* started) {
  thread_id_ = GetCurrentThreadId();
  bool ok = Start(report);
  {
    // `report` and the rest belong to Open, which returns once told.
    std::lock_guard<std::mutex> guard(*mutex);
    *opened = ok;
    *started = true;
    // Notified while the mutex is held, so Open cannot return and destroy the condition variable
    // before this call is done.
    ready->notify_all();
  }
  if (ok) Loop();
  // Reached after a failed Start as well, so the steps from here on must cope with a browser or
  // task window that was not made.
  ReleaseBands();
  events_.Unadvise();
  if (browser_) {
    browser_->Quit();  // nothing happens when it quit already
    browser_.Reset();
  }
  std::vector<Task> settled;
  settled.swap(settled_);
  std::map<UINT_PTR, Waiting> waiting;
  waiting.swap(waiting_);
  // The queue is still open here, so a task posted by one of these callbacks is picked up with the
  // rest below.
  for (auto& [id, wait] : waiting) wait.done(false);
  std::deque<Task> left;
  HWND task_window = nullptr;
  {
    // The queue is closed and emptied in one locked step. A Post from another thread either gets
    // its task into `left` or finds no window and answers with null itself, so no task is lost.
    std::lock_guard<std::mutex> guard(tasks_mutex_);
    task_window = task_window_;
    task_window_ = nullptr;
    left.swap(tasks_);
    ended_ = true;
  }
  if (task_window != nullptr) DestroyWindow(task_window);
  // Run without the lock, because a task may call Post, which takes the same mutex.
  for (Task& task : settled) task(nullptr);
  for (Task& task : left) task(nullptr);
}

bool BrowserWindow::Start(std::vector<std::string>* report) {
  // Windows start on threads of their own, but the window class is registered once for the
  // process.
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSA tasks;
    tasks.lpfnWndProc = TaskWindowProc;
    tasks.lpszClassName = kTaskWindowClass;
    RegisterClassA(&tasks);
  });
  HWND task_window = CreateWindowExA(0, kTaskWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                     nullptr, nullptr, nullptr);
  if (task_window == nullptr) {
    report->push_back("The window's message window cannot be made");
    return false;
  }
  // The owner is attached before `task_window_` is published, so a posted task cannot arrive at a
  // window that does not know its owner.
  SetWindowLongPtrA(task_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  {
    std::lock_guard<std::mutex> guard(tasks_mutex_);
    task_window_ = task_window;
  }

  HeadlessBrowserOptions options;
  options.home_url = HomePage();
  options.picture_size_reader = &GetImageSize;
  options.on_browser_bar = [this](const std::string& clsid, bool show) {
    SetBandShown(clsid, show);
    events_.Note("ShowBrowserBar " + clsid + (show ? " shown" : " hidden"));
    // Later: the band that asked is still inside this call.
    Post([clsid, show](BrowserWindow* window) {
      if (window == nullptr) return;
      std::string done = window->ApplyBandChoice(clsid, show);
      if (!done.empty()) window->events_.Note(done);
    });
  };
  browser_ = HeadlessBrowser::Create(options);
  if (!browser_) {
    report->push_back("The browser cannot be made");
    return false;
  }
  events_.on_quit = [this] {
    if (closing_) {
      // Every band heard OnQuit; they go while their windows still stand.
      ReleaseBands();
      return;
    }
    // The browser quit by itself (a band asked it to): the window ends once
    // the call that quit it has returned.
    browser_quit_ = true;
    Post([](BrowserWindow* window) {
      if (window == nullptr) return;
      window->ReleaseBands();
      PostQuitMessage(0);
    });
  };
  events_.AdviseLast(browser_.get());
  ShowWindow(browser_->FrameWindow(), SW_SHOW);
  SetActiveWindow(browser_->FrameWindow());
  // Bands not shown are skipped here; ApplyBandChoice loads one when it is switched on later.
  for (const RegisteredBand& band : RegisteredBands()) {
    if (band.shown) report->push_back(LoadBand(band));
  }
  SetFocus(browser_->DocumentWindow());
  return true;
}

std::string BrowserWindow::LoadBand(const RegisteredBand& band) {
  std::string name = "Band " + band.clsid + (band.name.empty() ? "" : " \"" + band.name + "\"");
  std::string line;
  std::string error;
  if (band.library.empty()) {
    line = name + " not loaded: " + band.problem;
  } else if (browser_->RebarWindow() == nullptr) {
    line = name + " not loaded: the window has no rebar";
  } else if (std::shared_ptr<BandLibrary> library = libraries_->Load(band.library, &error);
             library == nullptr) {
    line = name + " not loaded: " + error;
  } else {
    // `library` was declared in the condition above and is still in scope in this branch. The id
    // counter advances even when the creation fails, so an id is not used again.
    std::unique_ptr<HostedBand> hosted = HostedBand::Create(
        library, band.clsid, browser_.get(), browser_->RebarWindow(), next_band_id_++,
        [this, clsid = band.clsid](bool focus) {
          events_.Note("Band " + clsid + (focus ? " took" : " gave up") + " the focus");
        },
        &error);
    if (hosted == nullptr) {
      line = name + " not loaded: " + error;
    } else {
      line = name + " loaded from " + band.library;
      bands_.push_back(std::move(hosted));
      PlaceRebar();
      // The log hears every event after the new band.
      events_.AdviseLast(browser_.get());
    }
  }
  events_.Note(line);
  return line;
}

// Gives back a line for the log, or "" when there was nothing to do. A loaded band is hidden in
// place and not unloaded, so that showing it again is cheap. Hiding a band that is not loaded
// needs no work here.
std::string BrowserWindow::ApplyBandChoice(const std::string& clsid, bool show) {
  if (closing_ || !browser_) return "";
  for (const std::unique_ptr<HostedBand>& band : bands_) {
    if (band->clsid() != clsid) continue;
    if (band->shown() == show) return "";
    band->Show(show);
    PlaceRebar();
    return "Band " + clsid + (show ? " shown" : " hidden");
  }
  if (!show) return "";
  for (const RegisteredBand& band : RegisteredBands()) {
    if (band.clsid == clsid) return LoadBand(band);
  }
  return "Band " + clsid + " is not registered";
}

void BrowserWindow::PlaceRebar() {
  HWND rebar = browser_ ? browser_->RebarWindow() : nullptr;
  if (rebar == nullptr) return;
  RECT client;
  GetClientRect(browser_->FrameWindow(), &client);
  // The height depends on the bands in the rebar, so this has to run again after one is added,
  // shown or hidden. The parent is resized as well, since a child window is clipped to its parent.
  int height = static_cast<int>(SendMessageA(rebar, RB_GETBARHEIGHT, 0, 0));
  MoveWindow(GetParent(rebar), 0, 0, client.right, height, FALSE);
  MoveWindow(rebar, 0, 0, client.right, height, FALSE);
}

void BrowserWindow::ReleaseBands() {
  // The newest first: each may have hooked what an older one set up.
  while (!bands_.empty()) {
    // Taken off the list before Close, so that code running during the close does not find a
    // half-closed band in `bands_`. The class id is copied because the band is destroyed before
    // the note is written.
    std::unique_ptr<HostedBand> band = std::move(bands_.back());
    bands_.pop_back();
    std::string clsid = band->clsid();
    band->Close();
    band.reset();
    events_.Note("Band " + clsid + " released");
  }
}

void BrowserWindow::Loop() {
  MSG message;
  // Zero means WM_QUIT and a negative result an error; either ends the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Marks a task message fetched by this outer loop, as opposed to one fetched by a loop nested
    // in a band's code.
    loop_dispatches_task_ = message.hwnd == task_window_ && message.message == kRunTasks;
    if (!IsKeyMessage(message.message) || !OfferToBand(&message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    loop_dispatches_task_ = false;
    // The call made for the message has returned, so parked tasks may run now. The list is swapped
    // out first because running them can lead to new entries.
    std::vector<Task> settled;
    settled.swap(settled_);
    for (Task& task : settled) task(this);
  }
}

bool BrowserWindow::OfferToBand(MSG* message) {
  // The first band with the focus decides. When it answers false, the key goes on to the normal
  // dispatch.
  for (const std::unique_ptr<HostedBand>& band : bands_) {
    if (band->HasFocus()) return band->TranslateAccelerator(message);
  }
  return false;
}

void BrowserWindow::Post(Task task) {
  {
    std::lock_guard<std::mutex> guard(tasks_mutex_);
    if (task_window_ != nullptr) {
      tasks_.push_back(std::move(task));
      // Posted while the lock is held, so that after a failure the last entry is still the task
      // just added and can be taken back.
      if (PostMessageA(task_window_, kRunTasks, 0, 0)) return;
      task = std::move(tasks_.back());
      tasks_.pop_back();
    }
  }
  task(nullptr);
}

void BrowserWindow::RunTask() {
  // One task per message, so that tasks keep their place among the other
  // messages posted to the thread (an action's consequences come first).
  Task task;
  {
    std::lock_guard<std::mutex> guard(tasks_mutex_);
    if (tasks_.empty()) return;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  ++running_tasks_;
  task(this);
  --running_tasks_;
}

// The task is posted first, which puts it in order on the window's thread. If it then finds itself
// in a nested loop, it is parked in `settled_` until Loop has the control back. If the window ends
// before that, Run calls it with null.
void BrowserWindow::PostWhenSettled(Task then) {
  Post([then = std::move(then)](BrowserWindow* window) {
    if (window != nullptr && window->Nested()) {
      window->settled_.push_back(then);
    } else {
      then(window);
    }
  });
}

void BrowserWindow::Close() {
  if (thread_.get_id() == std::this_thread::get_id()) return;  // never from its own thread
  // A window closes from its own loop, never from a loop nested in the
  // bands' code (a picture shown, a download stopped): what waits there
  // still runs on the objects that the close takes down.
  PostWhenSettled([](BrowserWindow* window) {
    if (window == nullptr) return;
    window->closing_ = true;
    // OnQuit reaches the bands, then the log, which takes the bands down.
    if (window->browser_) window->browser_->Quit();
    window->ReleaseBands();
    PostQuitMessage(0);
  });
  // A repeated Close does no harm: the queue is closed, so its task gets null, and the thread is
  // no longer joinable.
  if (thread_.joinable()) thread_.join();
}

// Reads `bands_` without a lock, so call it on the window's thread. EnumChildWindows visits deeper
// descendants too, but not the band's window itself, which is therefore tested separately. The
// list travels as an LPARAM because the callback cannot capture.
std::vector<HWND> BrowserWindow::Toolbars() const {
  std::vector<HWND> toolbars;
  for (const std::unique_ptr<HostedBand>& band : bands_) {
    HWND window = band->window();
    if (window == nullptr || !IsWindow(window)) continue;
    if (IsWindowClass(window, TOOLBARCLASSNAMEA)) toolbars.push_back(window);
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) {
          if (IsWindowClass(child, TOOLBARCLASSNAMEA)) {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&toolbars));
  }
  return toolbars;
}

std::vector<ToolbarItem> BrowserWindow::Items() { return ReadToolbarItems(Toolbars()); }

READYSTATE BrowserWindow::ReadyState() {
  READYSTATE state = READYSTATE_UNINITIALIZED;
  if (browser_) browser_->get_ReadyState(&state);
  return state;
}

// `done` hears true at once when the test already holds. Otherwise a timer repeats the test every
// 20 ms, and `done` hears false on a timeout, without a timer or when the window ends. An empty
// test just waits out the time and reports false.
void BrowserWindow::WaitUntil(WaitTest test, DWORD timeout_ms, std::function<void(bool)> done) {
  if (test && test(*this)) {
    done(true);
    return;
  }
  UINT_PTR id = next_timer_++;
  if (SetTimer(task_window_, id, kWaitSliceMs, nullptr) == 0) {
    done(false);
    return;
  }
  // At tick 0xFFFFFFF0 a timeout of 32 gives the deadline 0x10. The distance in OnTimer is then
  // -32, so the wait is not yet late. The sign is right for timeouts below 2^31 ms.
  waiting_[id] = Waiting{std::move(test), GetTickCount() + timeout_ms, std::move(done)};
}

void BrowserWindow::OnTimer(UINT_PTR id) {
  auto found = waiting_.find(id);
  if (found == waiting_.end()) return;
  Waiting& wait = found->second;
  bool held = wait.test && wait.test(*this);
  // The deadline may have wrapped with the tick count: compare the distance.
  bool late = static_cast<LONG>(GetTickCount() - wait.deadline) >= 0;
  // A test that holds on the last look counts as success even when the deadline has passed.
  if (!held && !late) return;
  KillTimer(task_window_, id);
  // Moved out and erased before the call, since `done` may start another wait. `wait` refers to
  // the erased entry and must not be used after that.
  std::function<void(bool)> done = std::move(wait.done);
  waiting_.erase(found);
  done(held);
}

// GetFocus answers for the calling thread, so this must run on the window's thread. Without a
// focus the keys go to the document. The target is chosen once, so a stroke that moves the focus
// does not redirect those after it.
void BrowserWindow::PressKeys(const std::vector<KeyStroke>& keys, std::function<void()> done) {
  HWND target = GetFocus();
  if (target == nullptr && browser_) target = browser_->DocumentWindow();
  for (const KeyStroke& stroke : keys) {
    for (const KeyMessage& key : StrokeMessages(stroke)) {
      PostMessageA(target, key.message, static_cast<WPARAM>(key.key), key.lparam);
    }
  }
  // Posted after the keys, so it runs once the loop has handled them.
  PostWhenSettled([done = std::move(done)](BrowserWindow*) { done(); });
}

LRESULT BrowserWindow::TaskWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null while CreateWindowExA is still running, as the owner is attached afterwards; such early
  // messages take the default path.
  auto* self = reinterpret_cast<BrowserWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self != nullptr && message == kRunTasks) {
    self->RunTask();
    return 0;
  }
  if (self != nullptr && message == WM_TIMER) {
    self->OnTimer(wparam);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}
