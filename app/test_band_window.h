#ifndef SNAPVINE_APP_TEST_BAND_WINDOW_H_
#define SNAPVINE_APP_TEST_BAND_WINDOW_H_

// For tests only: one browser window with the product's band in it, on the
// calling thread. The window is the headless browser; the band is a band
// controller whose toolbar the framework builds from the product's layout,
// and whose browser events arrive as the band class hands them on
// (BeforeNavigate2 with its cancel and DocumentComplete through the band
// class's own router, and OnQuit, which detaches the band). Commands are clicked on the toolbar, as a user does.
//
// The module path must be set (the resources' library) before a window is
// made, and the registry folder and options stored as the test wants them.

#include <memory>
#include <string>
#include <vector>

#include "app/band_controller.h"
#include "app/browser_event_router.h"
#include "engine/common/image_size.h"
#include "platform/browser/browser_events.h"
#include "platform/browser/headless_browser.h"
#include "platform/com/connection_point.h"
#include "platform/com/variant.h"
#include "platform/win/message_pump.h"
#include "platform/win/user_actions.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"
#include "testing/browser_sink.h"
#include "toolband/tool_band_command_listener.h"
#include "toolband/tool_band_ctrl.h"
#include "toolband/tool_band_reflection_wnd.h"

class TestBandWindow final : public IDispatch {
 public:
  explicit TestBandWindow(int client_height = 600) {
    HeadlessBrowserOptions options;
    options.client_height = client_height;
    options.picture_size_reader = &::GetImageSize;
    browser_ = HeadlessBrowser::Create(options);
    controller_ = std::make_unique<CBandController>(nullptr);
    controller_->SetBrowser(browser_.get());
    controller_->SetFrameWindow(browser_->FrameWindow());
    advice_.Advise(browser_.get(), this);
    reflection_ = CToolBandReflectionWnd::CreateReflectionWindow(browser_->FrameWindow());
    if (reflection_ != nullptr) {
      reflection_window_ = reflection_->hwnd();
      toolbar_ = controller_->CreateToolbar(reflection_window_, nullptr, nullptr);
    }
    // The browser shows the band (ShowDW), and the toolbar lays its items
    // out.
    if (toolbar_ != nullptr) {
      ShowWindow(browser_->FrameWindow(), SW_SHOW);
      ShowWindow(reflection_window_, SW_SHOW);
      ShowWindow(toolbar_->hwnd(), SW_SHOW);
      PumpPendingMessages();
    }
    status_.command = controller_->FindCommand("Snapvine.Status");
    if (status_.command != nullptr) status_.command->AddListener(&status_);
  }
  // Quits the browser when the test did not, then the band goes.
  ~TestBandWindow() {
    if (!quit_) Quit();
    if (status_.command != nullptr) status_.command->RemoveListener(&status_);
    // The browser's windows, the band's among them, went with it.
    if (IsWindow(reflection_window_)) DestroyWindow(reflection_window_);
    controller_.reset();
  }
  TestBandWindow(const TestBandWindow&) = delete;
  TestBandWindow& operator=(const TestBandWindow&) = delete;

  // Whether the toolbar was built.
  bool ok() const { return toolbar_ != nullptr; }
  CBandController& controller() { return *controller_; }
  HeadlessBrowser* browser() { return browser_.get(); }
  CToolBandCtrl* toolbar() { return toolbar_; }

  // Navigates and waits (dispatching, real time) for the page; false when it
  // did not come.
  bool Open(const std::string& url) {
    return testing_support::NavigateAndWait(browser_.get(), url);
  }
  // Clicks the toolbar button of the command; false when the command has no
  // shown item.
  bool Click(const char* command) {
    CToolBandItem* item = Item(command);
    return item != nullptr && ClickToolbarButton(toolbar_->hwnd(), item->GetId());
  }
  // Opens the leading menu and chooses the entry of the command; false when
  // the menu has no such entry.
  bool ChooseMenuEntry(const char* command) {
    std::vector<CToolBandItem*> items =
        toolbar_ != nullptr ? toolbar_->GetAll() : std::vector<CToolBandItem*>{};
    if (items.empty() || items.front()->GetContainer() == nullptr) return false;
    std::vector<CToolBandItem*> entries = items.front()->GetContainer()->FindByCommandName(command);
    return !entries.empty() &&
           ChooseFromToolbarDropDown(toolbar_->hwnd(), items.front()->GetId(),
                                     static_cast<UINT>(entries.front()->GetId()));
  }
  // The command's state.
  bool Enabled(const char* command) {
    IToolBandCommand* found = controller_->FindCommand(command);
    return found != nullptr && found->IsEnabled();
  }
  bool Checked(const char* command) {
    IToolBandCommand* found = controller_->FindCommand(command);
    return found != nullptr && found->IsChecked() != FALSE;
  }
  std::string Caption(const char* command) {
    IToolBandCommand* found = controller_->FindCommand(command);
    const char* caption = found != nullptr ? found->GetCaption() : nullptr;
    return caption != nullptr ? caption : "";
  }
  int ImageId(const char* command) {
    IToolBandCommand* found = controller_->FindCommand(command);
    return found != nullptr ? found->GetImageId() : -1;
  }
  // The Status box's text as its read-only field shows it.
  std::string Status() {
    CToolBandItem* item = Item("Snapvine.Status");
    HWND field = item != nullptr ? item->GetControlWindow() : nullptr;
    HWND edit = field != nullptr ? FindWindowExA(field, nullptr, "Edit", nullptr) : nullptr;
    if (edit == nullptr) edit = field;
    return edit != nullptr ? WindowText(edit) : "";
  }
  // Every caption the Status box was given since the last look.
  std::vector<std::string> TakeStatusTexts() {
    std::vector<std::string> texts;
    texts.swap(status_.texts);
    return texts;
  }

  std::string Location() {
    BSTR url;
    return SUCCEEDED(browser_->get_LocationURL(&url)) ? url : "";
  }
  // The browser quits (OnQuit: the band detaches).
  void Quit() {
    if (quit_) return;
    quit_ = true;
    browser_->Quit();
    advice_.Unadvise();
  }
  bool quit() const { return quit_; }

  // IDispatch: the browser's events, as the band class takes them.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    if (params == nullptr) return E_INVALIDARG;
    if (PassBrowserEvent(controller_.get(), member, params)) return S_OK;
    if (member == DISPID_ONQUIT) controller_->Detach();
    return S_OK;
  }

 private:
  // Records the Status command's captions.
  struct StatusRecorder : CToolBandCommandListener {
    void OnCaptionChanged() override {
      const char* caption = command->GetCaption();
      texts.push_back(caption != nullptr ? caption : "");
    }
    IToolBandCommand* command = nullptr;
    std::vector<std::string> texts;
  };

  CToolBandItem* Item(const char* command) {
    if (toolbar_ == nullptr) return nullptr;
    std::vector<CToolBandItem*> items = toolbar_->FindByCommandName(command);
    return items.empty() ? nullptr : items.front();
  }

  ComPtr<HeadlessBrowser> browser_;
  std::unique_ptr<CBandController> controller_;
  CToolBandReflectionWnd* reflection_ = nullptr;  // deletes itself with its window
  HWND reflection_window_ = nullptr;
  CToolBandCtrl* toolbar_ = nullptr;  // likewise; gone once the browser quit
  BrowserEventsAdvice advice_;
  StatusRecorder status_;
  bool quit_ = false;
};

#endif  // SNAPVINE_APP_TEST_BAND_WINDOW_H_
