#ifndef SNAPVINE_TOOLBAND_TEST_TOOLBAR_H_
#define SNAPVINE_TOOLBAND_TEST_TOOLBAR_H_

// A fixture for the toolbar window's tests: a real headless browser whose
// rebar is the band site's window, the reflection window in it, and the
// toolbar window built in that, with a band site that writes down the focus
// changes it is told. Commands are made by name and live as long as the
// test. At the end every window, menu and drawing handle made meanwhile
// must be gone.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/browser/headless_browser.h"
#include "platform/com/input_object.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/menu.h"
#include "platform/win/message_pump.h"
#include "platform/win/message_queue.h"
#include "platform/win/rebar.h"
#include "platform/win/toolbar.h"
#include "platform/win/window.h"
#include "platform/win/window_text.h"
#include "toolband/test_commands.h"
#include "toolband/tool_band_ctrl.h"
#include "toolband/tool_band_reflection_wnd.h"

namespace toolband_testing {

// The band's site: writes "focus 1" or "focus 0" for each change told.
class RecordingSite : public IInputObjectSite {
 public:
  explicit RecordingSite(std::vector<std::string>* log) : log_(log) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IInputObjectSite) return E_NOINTERFACE;
    *object = static_cast<IInputObjectSite*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT OnFocusChangeIS(IUnknown* object, BOOL set_focus) override {
    last_object = object;
    log_->push_back(set_focus ? "focus 1" : "focus 0");
    return S_OK;
  }
  IUnknown* last_object = nullptr;

 private:
  std::vector<std::string>* log_;
};

// The band object, as far as the toolbar hands it to the site.
class StubBand : public IInputObject {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT UIActivateIO(BOOL, MSG*) override { return S_OK; }
  HRESULT HasFocusIO() override { return S_FALSE; }
  HRESULT TranslateAcceleratorIO(MSG*) override { return S_FALSE; }
};

class ToolbarTest : public ::testing::Test {
 protected:
  ToolbarTest()
      : windows_before_(CountLiveWindows()),
        menus_before_(CountLiveMenus()),
        handles_before_(LiveDrawingHandles()) {
    browser_ = HeadlessBrowser::Create();
    ShowWindow(browser_->FrameWindow(), SW_SHOW);  // as the host shows it
    site_window_ = browser_->RebarWindow();
    site_procedure_ = GetWindowLongPtrA(site_window_, GWLP_WNDPROC);
    MoveWindow(site_window_, 0, 0, 600, 30, TRUE);
    windows_before_toolbar_ = CountLiveWindows();
    menus_before_toolbar_ = CountLiveMenus();
    handles_before_toolbar_ = LiveDrawingHandles();
    reflection_ = CToolBandReflectionWnd::CreateReflectionWindow(site_window_);
    reflection_window_ = reflection_->hwnd();
    IToolBandToolbar* created =
        CreateToolBandCtrl(browser_.get(), reflection_->hwnd(), &band_, &site_);
    toolbar_ = created->GetToolBandCtrl();
    hwnd_ = toolbar_->hwnd();
  }

  ~ToolbarTest() override {
    // The toolbar with its parent, as a site that goes does it.
    if (IsWindow(reflection_hwnd())) DestroyWindow(reflection_hwnd());
    PumpPendingMessages();
    browser_->Quit();
    browser_ = ComPtr<HeadlessBrowser>();
    PumpPendingMessages();
    commands_.clear();
    EXPECT_EQ(windows_before_, CountLiveWindows());
    EXPECT_EQ(menus_before_, CountLiveMenus());
    EXPECT_EQ(handles_before_, LiveDrawingHandles());
  }

  HWND reflection_hwnd() const { return reflection_window_; }
  // Whether the band site's window has its own procedure again.
  bool SiteUnhooked() const {
    return GetWindowLongPtrA(site_window_, GWLP_WNDPROC) == site_procedure_;
  }

  // The command `name`, made on first use (enabled), living as long as the
  // test.
  TestCommand* Command(const std::string& name) {
    std::unique_ptr<TestCommand>& command = commands_[name];
    if (command == nullptr) {
      command = std::make_unique<TestCommand>(name.c_str(), &log_);
      command->SetEnabled(true);
    }
    return command.get();
  }

  CToolBandItem* Add(std::unique_ptr<CToolBandItem> item) {
    CToolBandItem* added = item.get();
    EXPECT_TRUE(toolbar_->AddItem(std::move(item)));
    return added;
  }

  // The browser places the band: a rebar band holds the toolbar, which the
  // rebar sizes to `width`.
  void Place(int width) {
    MoveWindow(site_window_, 0, 0, width, 30, TRUE);
    REBARBANDINFOA band;
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE;
    band.fStyle = RBBS_NOGRIPPER;
    band.hwndChild = hwnd_;
    band.cyMinChild = 22;
    SendMessageA(site_window_, RB_INSERTBANDA, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&band));
  }
  void Resize(int width) { MoveWindow(site_window_, 0, 0, width, 30, TRUE); }

  REBARBANDINFOA BandInfo() {
    REBARBANDINFOA band;
    band.fMask = RBBIM_STYLE | RBBIM_IDEALSIZE | RBBIM_CHILD;
    SendMessageA(site_window_, RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&band));
    return band;
  }

  int ButtonCount() { return static_cast<int>(SendMessageA(hwnd_, TB_BUTTONCOUNT, 0, 0)); }
  TBBUTTON ButtonAt(int index) {
    TBBUTTON button;
    SendMessageA(hwnd_, TB_GETBUTTON, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&button));
    return button;
  }
  std::vector<int> ButtonIds() {
    std::vector<int> ids;
    for (int i = 0; i < ButtonCount(); ++i) ids.push_back(ButtonAt(i).idCommand);
    return ids;
  }
  BYTE StateOf(int id) {
    return static_cast<BYTE>(SendMessageA(hwnd_, TB_GETSTATE, static_cast<WPARAM>(id), 0));
  }
  RECT RectOf(int id) {
    RECT rect;
    SendMessageA(hwnd_, TB_GETRECT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&rect));
    return rect;
  }
  // Where a control window of the toolbar sits, in the toolbar's client area.
  RECT PlaceOf(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  std::string TextOf(HWND window) { return WindowText(window); }

  std::vector<std::string> log_;  // commands and the site write here
  TestBitmapModule bitmaps_;
  RecordingSite site_{&log_};
  StubBand band_;
  ComPtr<HeadlessBrowser> browser_;
  HWND site_window_ = nullptr;
  LONG_PTR site_procedure_ = 0;
  CToolBandReflectionWnd* reflection_ = nullptr;  // until its window goes
  HWND reflection_window_ = nullptr;
  CToolBandCtrl* toolbar_ = nullptr;
  HWND hwnd_ = nullptr;
  // What existed before the reflection window and the toolbar were made.
  int windows_before_toolbar_ = 0;
  int menus_before_toolbar_ = 0;
  DrawingHandleCounts handles_before_toolbar_;

 private:
  int windows_before_;
  int menus_before_;
  DrawingHandleCounts handles_before_;
  std::map<std::string, std::unique_ptr<TestCommand>> commands_;
};

}  // namespace toolband_testing

#endif  // SNAPVINE_TOOLBAND_TEST_TOOLBAR_H_
