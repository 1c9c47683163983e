#ifndef SNAPVINE_TOOLBAND_TEST_HOST_FIXTURE_H_
#define SNAPVINE_TOOLBAND_TEST_HOST_FIXTURE_H_

// A fixture for the tests of the host and what runs on it: a real headless
// browser whose rebar is the band site's window, a module folder of the
// test's own, the registry and scripted dialogs.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/browser/headless_browser.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/win/message_pump.h"
#include "platform/win/message_queue.h"
#include "platform/win/toolbar.h"
#include "platform/win/window.h"
#include "toolband/module_path.h"
#include "toolband/test_host.h"
#include "toolband/test_plugins.h"
#include "toolband/test_registry.h"
#include "toolband/test_toolbar.h"
#include "toolband/tool_band_ctrl.h"
#include "toolband/tool_band_reflection_wnd.h"

namespace toolband_testing {

// A browser whose rebar is the band site's window, a module folder of the
// test's own (holding the band library and whatever plug-ins a test puts
// there), the registry and the dialogs. At the end no window is left.
class HostTest : public ::testing::Test {
 protected:
  HostTest() : windows_before_(CountLiveWindows()) {
    browser_ = HeadlessBrowser::Create();
    ShowWindow(browser_->FrameWindow(), SW_SHOW);  // as the host shows it
    site_window_ = browser_->RebarWindow();
    module_folder_ = registry_.dir().Join("modules");
    std::filesystem::create_directory(module_folder_);
    chmod(module_folder_.c_str(), 0755);
    band_library_ = module_folder_ + "/libsnapvine.so";
    std::filesystem::copy_file(FIXTURE_PLUGIN_NO_ENTRY, band_library_);
    SetModulePath(band_library_.c_str());
  }

  ~HostTest() override {
    DestroyWindows();
    browser_->Quit();
    browser_ = ComPtr<HeadlessBrowser>();
    PumpPendingMessages();
    SetModulePath(nullptr);
    EXPECT_EQ(windows_before_, CountLiveWindows());
  }

  // Copies plug-in `from` into the module folder as `name`.
  std::string Install(const char* from, const std::string& name, mode_t mode = 0755) {
    const std::string path = module_folder_ + "/" + name;
    std::filesystem::copy_file(from, path, std::filesystem::copy_options::overwrite_existing);
    chmod(path.c_str(), mode);
    return path;
  }

  // The desk band's part: a reflection window in the site, the toolbar in it.
  CToolBandCtrl* Create(TestHost* host) {
    reflection_ = CToolBandReflectionWnd::CreateReflectionWindow(site_window_);
    reflection_window_ = reflection_->hwnd();
    host->SetBrowser(browser_.get());
    host->SetFrameWindow(browser_->FrameWindow());
    CToolBandCtrl* toolbar = host->CreateToolbar(reflection_window_, &band_, &site_);
    PumpPendingMessages();
    return toolbar;
  }
  // The windows go as a removed site's do: the toolbar with its parent.
  void DestroyWindows() {
    if (IsWindow(reflection_window_)) DestroyWindow(reflection_window_);
    reflection_window_ = nullptr;
  }
  std::vector<std::string> CreatedPlugins(const PluginLog& plugins) {
    std::vector<std::string> created;
    for (const std::string& line : plugins.Lines()) {
      if (line.find(" create") != std::string::npos) created.push_back(line);
    }
    return created;
  }
  // The host's events in the log, without its commands' attachments.
  std::vector<std::string> HostEvents() const {
    std::vector<std::string> events;
    for (const std::string& line : log_) {
      if (line != "attach") events.push_back(line);
    }
    return events;
  }
  static int ButtonCount(CToolBandCtrl* toolbar) {
    return static_cast<int>(SendMessageA(toolbar->hwnd(), TB_BUTTONCOUNT, 0, 0));
  }

  TestRegistry registry_;
  ScriptedDialogs dialogs_;
  ScopedDialogService dialog_service_{&dialogs_};
  std::vector<std::string> log_;
  RecordingSite site_{&log_};
  StubBand band_;
  ComPtr<HeadlessBrowser> browser_;
  HWND site_window_ = nullptr;
  std::string module_folder_;
  std::string band_library_;
  CToolBandReflectionWnd* reflection_ = nullptr;
  HWND reflection_window_ = nullptr;

 private:
  int windows_before_;
};

}  // namespace toolband_testing

#endif  // SNAPVINE_TOOLBAND_TEST_HOST_FIXTURE_H_
