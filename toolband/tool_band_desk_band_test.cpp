#include "toolband/tool_band_desk_band.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/browser/browser_events.h"
#include "platform/win/key_state.h"
#include "testing/message_log.h"
#include "toolband/registry_string.h"
#include "toolband/test_band_site.h"
#include "toolband/tool_band_item.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::MessageLog;
using toolband_testing::kTestClsid;
using toolband_testing::kTestProductKey;
using toolband_testing::TestBand;
using toolband_testing::TestHost;

// A band over a host that builds the fixture layout, in a site over the
// test's browser. The band is released at the end, after its site went.
class DeskBandTest : public toolband_testing::BandTest {
 protected:
  ~DeskBandTest() override {
    if (band_ != nullptr) {
      band_->SetSite(nullptr);
      band_->Release();
    }
    EXPECT_EQ(TestBand::live, 0);
    EXPECT_EQ(site_.references(), 0u);
  }

  HRESULT Site() { return band_->SetSite(static_cast<IInputObjectSite*>(&site_)); }
  HWND Toolbar() { return BandTest::Toolbar(band_); }
  void Place() { BandTest::Place(band_); }
  std::string FirstRun() {
    return ReadRegistryString(HKEY_CURRENT_USER, kTestProductKey, "FirstRun");
  }

  TestHost host_{&log_};
  TestBand* band_ = new TestBand(&host_, &log_);
};

TEST_F(DeskBandTest, BeforeASiteTheBandHasNothingToShow) {
  HWND window = reinterpret_cast<HWND>(1);
  EXPECT_EQ(band_->GetWindow(&window), S_OK);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(band_->ShowDW(TRUE), S_OK);
  EXPECT_EQ(band_->CloseDW(0), S_OK);
  EXPECT_EQ(band_->UIActivateIO(TRUE, nullptr), S_OK);
  EXPECT_EQ(band_->HasFocusIO(), S_FALSE);
  void* site = reinterpret_cast<void*>(1);
  EXPECT_EQ(band_->GetSite(IID_IInputObjectSite, &site), E_FAIL);
  EXPECT_EQ(site, nullptr);
  EXPECT_EQ(band_->ContextSensitiveHelp(TRUE), E_NOTIMPL);
  EXPECT_EQ(band_->ResizeBorderDW(nullptr, nullptr, FALSE), E_NOTIMPL);
  EXPECT_EQ(band_->Invoke(DISPID_NAVIGATECOMPLETE2, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr,
                          nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(band_->SetSite(nullptr), S_OK);
  EXPECT_THAT(log_, ElementsAre("event 252"));
}

TEST_F(DeskBandTest, TheBandTellsTheRebarItsSizes) {
  DESKBANDINFO info;
  info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE |
                DBIM_MODEFLAGS | DBIM_BKCOLOR;
  info.wszTitle = "old";
  EXPECT_EQ(band_->GetBandInfo(0, DBIF_VIEWMODE_NORMAL, &info), S_OK);
  EXPECT_EQ(info.dwMask, DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE |
                             DBIM_MODEFLAGS);
  EXPECT_EQ(info.ptMinSize.x, 80);
  EXPECT_EQ(info.ptMinSize.y, 22);
  EXPECT_EQ(info.ptMaxSize.x, -1);
  EXPECT_EQ(info.ptMaxSize.y, 22);
  EXPECT_EQ(info.ptIntegral.x, 1);
  EXPECT_EQ(info.ptIntegral.y, 1);
  EXPECT_EQ(info.ptActual.x, 80);
  EXPECT_EQ(info.ptActual.y, 22);
  EXPECT_EQ(info.wszTitle, "");
  EXPECT_EQ(info.dwModeFlags, DBIMF_USECHEVRON);

  DESKBANDINFO background;
  background.dwMask = DBIM_BKCOLOR;
  EXPECT_EQ(band_->GetBandInfo(0, 0, &background), S_OK);
  EXPECT_EQ(background.dwMask, 0u);
  EXPECT_EQ(band_->GetBandInfo(0, 0, nullptr), E_INVALIDARG);
}

TEST_F(DeskBandTest, ASiteThatLacksWhatABandNeedsIsRefusedWithoutAThrow) {
  struct Case {
    const char* why;
    HRESULT input_site_answer;
    bool window;
    bool services;
    bool browser;
    HRESULT result;
  } cases[] = {
      {"no input-object site: a removal", E_NOINTERFACE, true, true, true, S_OK},
      {"a failing query", E_UNEXPECTED, true, true, true, E_UNEXPECTED},
      {"no window", S_OK, false, true, true, E_FAIL},
      {"no services", S_OK, true, false, true, E_POINTER},
      {"no browser", S_OK, true, true, false, E_FAIL},
  };
  for (const Case& c : cases) {
    site_.input_site_answer = c.input_site_answer;
    site_.offers_window = c.window;
    site_.offers_services = c.services;
    site_.offers_browser = c.browser;
    EXPECT_EQ(Site(), c.result) << c.why;
    EXPECT_EQ(Toolbar(), nullptr) << c.why;
    EXPECT_EQ(band_->SetSite(nullptr), S_OK);
  }
  EXPECT_THAT(host_.plugins(), IsEmpty());
  EXPECT_EQ(band_->references(), 1u);
}

TEST_F(DeskBandTest, ABandThatCannotBuildItsToolbarRefusesItsSite) {
  host_.layout_url = registry_.dir().Join("missing.xml");
  EXPECT_EQ(Site(), E_FAIL);
  EXPECT_EQ(Toolbar(), nullptr);
  ASSERT_EQ(dialogs_.Shown().size(), 1u);
  // Events still come; without a toolbar the band is not shown and the
  // first run is still to come.
  Navigate("about:blank");
  EXPECT_EQ(FirstRun(), "");
  EXPECT_FALSE(browser_->IsBrowserBarShown(kTestClsid));
  EXPECT_EQ(band_->ShowDW(TRUE), S_OK);
}

TEST_F(DeskBandTest, TheFirstNavigationShowsTheBandOncePerUser) {
  ASSERT_EQ(Site(), S_OK);
  EXPECT_EQ(host_.GetFrameWindow(), browser_->FrameWindow());
  EXPECT_EQ(host_.GetBrowser(), browser_.get());
  Place();
  Navigate("about:blank");
  EXPECT_EQ(FirstRun(), "No");
  EXPECT_TRUE(browser_->IsBrowserBarShown(kTestClsid));
  EXPECT_NE(BandStyle() & RBBS_BREAK, 0u);

  // The second navigation of the band never reads or writes the registry.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeA(HKEY_CURRENT_USER, kTestProductKey));
  Navigate("about:blank");
  EXPECT_EQ(FirstRun(), "");
  EXPECT_EQ(Count("event 252"), 2u);
}

TEST_F(DeskBandTest, ABandOfAUserWhoSawItAlreadyStaysInItsRow) {
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kTestProductKey, "FirstRun", "anything"));
  ASSERT_EQ(Site(), S_OK);
  Place();
  Navigate("about:blank");
  EXPECT_FALSE(browser_->IsBrowserBarShown(kTestClsid));
  EXPECT_EQ(BandStyle() & RBBS_BREAK, 0u);
  EXPECT_EQ(FirstRun(), "anything");
}

TEST_F(DeskBandTest, TheToolbarShowsHidesAndTakesTheFocus) {
  ASSERT_EQ(Site(), S_OK);
  Place();
  HWND toolbar = Toolbar();
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(band_->ShowDW(FALSE), S_OK);
  EXPECT_FALSE(IsWindowVisible(toolbar));
  EXPECT_EQ(band_->ShowDW(TRUE), S_OK);
  EXPECT_TRUE(IsWindowVisible(toolbar));
  EXPECT_EQ(band_->CloseDW(0), S_OK);
  EXPECT_FALSE(IsWindowVisible(toolbar));
  EXPECT_TRUE(IsWindow(toolbar));
  band_->ShowDW(TRUE);

  EXPECT_EQ(band_->HasFocusIO(), S_FALSE);
  MSG message;
  EXPECT_EQ(band_->UIActivateIO(FALSE, &message), S_OK);
  EXPECT_EQ(band_->HasFocusIO(), S_FALSE);
  EXPECT_EQ(band_->UIActivateIO(TRUE, &message), S_OK);
  EXPECT_EQ(band_->HasFocusIO(), S_OK);
  // The first item that takes the focus is the Info box.
  CToolBandItem* info =
      host_.GetToolbar()->GetItemContainer()->FindByCommandName("Fixture.Info")[0];
  EXPECT_EQ(GetFocus(), info->GetControlWindow());
  EXPECT_THAT(log_, ::testing::Contains("focus 1"));
}

TEST_F(DeskBandTest, EditingKeysGoToTheToolbarAndTheRestToTheBrowser) {
  ASSERT_EQ(Site(), S_OK);
  HWND find = host_.GetToolbar()
                  ->GetItemContainer()
                  ->FindByCommandName("Fixture.Find")[0]
                  ->GetControlWindow();
  MessageLog keys;
  keys.Watch(find, "find", {WM_KEYDOWN, WM_KEYUP, WM_CHAR});
  struct Case {
    UINT message;
    WPARAM key;
    bool control;
    HRESULT result;
  } cases[] = {
      {WM_KEYDOWN, 'V', true, S_OK},        {WM_KEYUP, 'V', true, S_OK},
      {WM_KEYDOWN, 'C', true, S_OK},        {WM_KEYDOWN, 'X', true, S_OK},
      {WM_KEYDOWN, 'V', false, S_FALSE},    {WM_KEYDOWN, 'A', true, S_FALSE},
      {WM_KEYDOWN, VK_TAB, false, S_FALSE}, {WM_KEYDOWN, VK_F4, false, S_FALSE},
      {WM_KEYDOWN, VK_BACK, false, S_OK},   {WM_KEYDOWN, VK_RETURN, false, S_OK},
      {WM_KEYDOWN, VK_END, false, S_OK},    {WM_KEYDOWN, VK_HOME, false, S_OK},
      {WM_KEYDOWN, VK_LEFT, false, S_OK},   {WM_KEYDOWN, VK_DOWN, false, S_OK},
      {WM_KEYDOWN, VK_DELETE, false, S_OK}, {WM_CHAR, 'v', false, S_OK},
  };
  for (const Case& c : cases) {
    SetKeyDown(VK_CONTROL, c.control);
    MSG message;
    message.hwnd = find;
    message.message = c.message;
    message.wParam = c.key;
    EXPECT_EQ(band_->TranslateAcceleratorIO(&message), c.result) << c.key;
    EXPECT_EQ(keys.Take().size(), c.result == S_OK ? 1u : 0u) << c.key;
  }
  SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(band_->TranslateAcceleratorIO(nullptr), S_FALSE);
}

TEST_F(DeskBandTest, ANewSiteReplacesTheOldOneAndEventsArriveOnce) {
  const int windows = CountLiveWindows();
  ASSERT_EQ(Site(), S_OK);
  const int sited = CountLiveWindows();
  EXPECT_GT(sited, windows);
  const ULONG references = band_->references();
  // Sited again without a removal: one connection and one set of windows.
  ASSERT_EQ(Site(), S_OK);
  EXPECT_EQ(CountLiveWindows(), sited);
  EXPECT_EQ(band_->references(), references);
  Navigate("about:blank");
  EXPECT_EQ(Count("event 252"), 1u);
  EXPECT_EQ(Count("initialize"), 1u);

  // Removing the site twice disconnects once.
  EXPECT_EQ(band_->SetSite(nullptr), S_OK);
  EXPECT_EQ(band_->SetSite(nullptr), S_OK);
  EXPECT_EQ(band_->references(), 1u);
  EXPECT_EQ(CountLiveWindows(), windows);
  Navigate("about:blank");  // heard by nobody
  EXPECT_EQ(Count("event 252"), 1u);
}

}  // namespace
