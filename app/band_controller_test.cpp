// The band controller's contracts one by one: what it registers and
// answers the framework, the enabled states by situation, what it leaves
// alone (a band that never initialised, frames of a page, pseudo-URLs from
// other pages, commands of plug-ins), and its guards.

#include "app/band_controller.h"

#include <string>
#include <vector>

#include "app/product_commands.h"
#include "app/test_band_fixture.h"
#include "app/toolbar_settings.h"
#include "galleries/gallery_collection.h"
#include "galleries/picture_navigator.h"
#include "platform/com/ole_container.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/html/document.h"
#include "toolband/tool_band_uninstall_command.h"

namespace {

using testing_support::HttpResponse;
using testing_support::MakeGif;
using testing_support::MakePng;

HttpResponse Page(const std::string& body) {
  return HttpResponse::Ok("<html><body>" + body + "</body></html>");
}
HttpResponse Stalled() {
  HttpResponse response = HttpResponse::Ok(MakeGif(10, 10), "image/gif");
  response.delay_before_headers_ms = -1;
  return response;
}

// The commands whose states follow the situation, in the order of the
// registration; a state string has one '1' (enabled) or '0' per command.
const char* const kSituationCommands[] = {
    "Snapvine.PreviousPicture",
    "Snapvine.NextPicture",
    "Snapvine.DeletePicture",
    "Snapvine.PreviousGallery",
    "Snapvine.NextGallery",
    "Snapvine.DeleteGallery",
    "Snapvine.Zoom",
    "Snapvine.Info",
    "Snapvine.Go",
    "Snapvine.Status",
    "Snapvine.Play",
};

std::string States(TestBandWindow& band) {
  std::string states;
  for (const char* command : kSituationCommands) states += band.Enabled(command) ? '1' : '0';
  return states;
}

class BandControllerTest : public BandFixture {
 protected:
  void PutGalleries() {
    PutPicture("alpha", "a1.png", MakePng(10, 10));
    PutPicture("alpha", "a2.png", MakePng(12, 10));
    PutPicture("beta", "b1.gif", MakeGif(10, 12));
  }
};

TEST_F(BandControllerTest, RegistersTheProductsCommandsAndAnswersTheFramework) {
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  CBandController& controller = band.controller();
  // The menu's commands, those that follow the situation, then the
  // framework's own.
  std::vector<std::string> expected = {"Snapvine.Home", "Snapvine.Help", "Snapvine.Options",
                                       "ToolBand.Uninstall", "Snapvine.About"};
  expected.insert(expected.end(), std::begin(kSituationCommands), std::end(kSituationCommands));
  expected.insert(expected.end(), {"ToolBand.ToolbarLayout", "ToolBand.Nop"});
  EXPECT_EQ(controller.registry().GetNames(), expected);
  EXPECT_EQ(controller.GetLayoutUrl(), "res://" + module_path_ + "/ToolBandLayout.xml");
  HKEY root = nullptr;
  const char* key = nullptr;
  const char* value = nullptr;
  controller.GetLayoutRegistryLocation(&root, &key, &value);
  EXPECT_EQ(root, HKEY_CURRENT_USER);
  EXPECT_STREQ(key, kProductKey);
  EXPECT_STREQ(value, "DisabledCommands");
  EXPECT_STREQ(controller.GetClsidString(), kBandClsid);
  // The Play button's face is the bitmap of the idle band, loaded from the
  // library's resources.
  CToolBandCommand* play = controller.registry().FindCommand("Snapvine.Play");
  EXPECT_EQ(play->GetImageId(), 211);
  EXPECT_NE(play->GetBitmap(), nullptr);
  EXPECT_EQ(play->GetTransparentColor(), RGB(240, 240, 226));
  // Home, Help, Options and About are enabled from the start.
  for (const char* name :
       {"Snapvine.Home", "Snapvine.Help", "Snapvine.Options", "Snapvine.About"}) {
    EXPECT_TRUE(band.Enabled(name)) << name;
  }
  // Every item of the product's layout found its command: the menu's
  // entries in the leading menu, the others on the toolbar.
  std::vector<CToolBandItem*> items = band.toolbar()->GetAll();
  ASSERT_FALSE(items.empty());
  IToolBandItemContainer* menu = items.front()->GetContainer();
  ASSERT_NE(menu, nullptr);
  for (const std::string& name : expected) {
    if (name == "ToolBand.Nop") continue;
    bool in_menu = name.rfind("ToolBand.", 0) == 0 || name == "Snapvine.Home" ||
                   name == "Snapvine.Help" || name == "Snapvine.Options" ||
                   name == "Snapvine.About";
    IToolBandItemContainer* container = in_menu ? menu : band.toolbar();
    EXPECT_EQ(container->FindByCommandName(name.c_str()).size(), 1u) << name;
  }
  // The uninstaller reads the product's entry from the machine-wide store.
  auto* uninstall = dynamic_cast<CToolBandUninstallCommand*>(
      controller.registry().FindCommand("ToolBand.Uninstall"));
  ASSERT_NE(uninstall, nullptr);
  std::string command_line;
  EXPECT_FALSE(uninstall->GetUninstallCommandLine(&command_line));
  const std::string line = "/usr/bin/true --uninstall";
  HKEY entry = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &entry, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(entry, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(line.c_str()),
                 static_cast<DWORD>(line.size() + 1));
  RegCloseKey(entry);
  EXPECT_FALSE(uninstall->GetUninstallCommandLine(&command_line));  // the user's store: never
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &entry, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(entry, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(line.c_str()),
                 static_cast<DWORD>(line.size() + 1));
  RegCloseKey(entry);
  ASSERT_TRUE(uninstall->GetUninstallCommandLine(&command_line));
  EXPECT_EQ(command_line, line);
}

// The menu's entries: Home and Help open the maker's pages, Options the
// options page, About the About box over the browser's frame.
TEST_F(BandControllerTest, TheMenusEntriesDoWhatTheySay) {
  ScriptedDialogs dialogs;
  ScopedDialogService service(&dialogs);
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  testing_support::RecordingBrowserSink sink(band.browser());
  // The maker's pages are not fetched: the test only sees where the browser
  // is sent.
  sink.cancel_if = [](const std::string& url, IDispatch*) {
    return url.rfind("http://www.vododu.com/", 0) == 0;
  };
  ASSERT_TRUE(band.ChooseMenuEntry("Snapvine.Home"));
  EXPECT_TRUE(sink.Heard(std::string("BeforeNavigate2 top ") + kHomePageUrl));
  ASSERT_TRUE(band.ChooseMenuEntry("Snapvine.Help"));
  EXPECT_TRUE(sink.Heard(std::string("BeforeNavigate2 top ") + kHelpPageUrl));

  ASSERT_TRUE(band.ChooseMenuEntry("Snapvine.Options"));
  ASSERT_TRUE(Until([&] { return IsResourceUrl(module_path_, "options.htm", band.Location()); }));
  html::Node* location = GetInputTextElement(band.browser(), "GalleryLocation");
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->Value(), Galleries());

  dialogs.CloseHtmlDialog();
  ASSERT_TRUE(band.ChooseMenuEntry("Snapvine.About"));
  std::vector<ShownDialog> shown = dialogs.Shown();
  ASSERT_EQ(shown.size(), 1u);
  const HtmlDialogRequest* about = shown[0].As<HtmlDialogRequest>();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->url, "res://" + module_path_ + "/about.htm");
  EXPECT_EQ(about->options, "dialogHeight:200px;dialogWidth:338px;status=no;help=off");
  EXPECT_EQ(about->owner, band.browser()->FrameWindow());
  EXPECT_TRUE(shown[0].answered);
}

TEST_F(BandControllerTest, TheEnabledStatesBySituation) {
  server_.Serve("slow/index.html", Page("<img src='never.gif'>"));
  server_.Serve("slow/never.gif", Stalled());
  std::vector<std::pair<std::string, std::string>> seen;
  {
    TestBandWindow band;
    ASSERT_TRUE(band.ok());
    ASSERT_TRUE(band.Open("about:blank"));
    seen.emplace_back("idle, no pictures", States(band));
  }
  PutGalleries();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open("about:blank"));
  seen.emplace_back("idle, pictures", States(band));
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
  seen.emplace_back("view, first of all", States(band));
  ASSERT_TRUE(band.Click("Snapvine.NextPicture"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a2.png"; }));
  seen.emplace_back("view, last of a gallery", States(band));
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "b1.gif"; }));
  seen.emplace_back("view, last of all", States(band));
  ASSERT_TRUE(band.Click("Snapvine.Play"));
  seen.emplace_back("slideshow", States(band));
  ASSERT_TRUE(band.Click("Snapvine.Play"));

  // While a stop waits for the download's end, everything from Previous
  // Picture to Play is disabled.
  std::string while_stopping;
  struct OnStopping : CToolBandCommandListener {
    void OnCaptionChanged() override {
      const char* caption = command->GetCaption();
      if (caption != nullptr && std::string(caption) == "Stopping...") *states = States(*band);
    }
    IToolBandCommand* command;
    TestBandWindow* band;
    std::string* states;
  } on_stopping;
  on_stopping.command = band.controller().FindCommand("Snapvine.Status");
  on_stopping.band = &band;
  on_stopping.states = &while_stopping;
  on_stopping.command->AddListener(&on_stopping);
  ASSERT_TRUE(band.Open(server_.Url("slow/index.html")));
  seen.emplace_back("idle again, pictures", States(band));
  ASSERT_TRUE(band.Click("Snapvine.Play"));
  seen.emplace_back("downloading", States(band));
  ASSERT_TRUE(band.Click("Snapvine.Play"));
  on_stopping.command->RemoveListener(&on_stopping);
  seen.emplace_back("stopping", while_stopping);
  seen.emplace_back("stopped", States(band));

  // Previous, Next, Delete picture; Previous, Next, Delete gallery; Zoom,
  // Info, Go, Status, Play.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"idle, no pictures", "00000011011"},
      {"idle, pictures", "00011011011"},
      {"view, first of all", "01101111111"},
      {"view, last of a gallery", "10101111111"},
      {"view, last of all", "00110111111"},
      {"slideshow", "00110111111"},
      {"idle again, pictures", "00011011011"},
      {"downloading", "00011011011"},
      {"stopping", "00000000000"},
      {"stopped", "00011011011"},
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(BandControllerTest, ABandThatNeverInitialisedLeavesTheEngineAlone) {
  server_.ServeDefault(Stalled());
  OtherBands others(dir_.Join("others"), server_.Url("x.gif"), 1);
  ASSERT_EQ(GetActiveDownloadJobCount(), 1);
  {
    CBandController controller(nullptr);
    EXPECT_TRUE(controller.StopDownload(true));
    EXPECT_FALSE(controller.StartDownload());
    controller.PlayToggle();
    controller.UpdateCommands(true);
    controller.Detach();
    controller.Detach();
  }
  // The engine, which the band never joined, still counts the other job.
  EXPECT_EQ(GetActiveDownloadJobCount(), 1);
}

TEST_F(BandControllerTest, DetachRunsOnceAndTheEngineStaysForTheOtherBands) {
  server_.ServeDefault(Stalled());
  OtherBands others(dir_.Join("others"), server_.Url("x.gif"), 1);
  {
    TestBandWindow band;
    ASSERT_TRUE(band.ok());
    band.controller().Detach();  // then OnQuit, then the destructor
    band.Quit();
    EXPECT_EQ(band.controller().manager(), nullptr);
    EXPECT_EQ(GetActiveDownloadJobCount(), 1);
  }
  EXPECT_EQ(GetActiveDownloadJobCount(), 1);
}

TEST_F(BandControllerTest, AStartedDownloadStartsNoSecond) {
  server_.Serve("slow/index.html", Page("<img src='never.gif'>"));
  server_.Serve("slow/never.gif", Stalled());
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("slow/index.html")));
  ASSERT_TRUE(band.controller().StartDownload());
  EXPECT_FALSE(band.controller().StartDownload());
  EXPECT_EQ(GetActiveDownloadJobCount(), 1);
  EXPECT_TRUE(band.controller().StopDownload(false));
  EXPECT_FALSE(band.controller().IsDownloadRunning());
}

// A frame of the page navigating (an advert reloading) is not the page
// being left: the download and its slideshow go on.
TEST_F(BandControllerTest, AFrameNavigatingLeavesTheDownloadRunning) {
  server_.Serve("slow/index.html", Page("<img src='never.gif'><iframe src='ad.html'></iframe>"));
  server_.Serve("slow/ad.html", Page("advert"));
  server_.Serve("slow/ad2.html", Page("another advert"));
  server_.Serve("slow/never.gif", Stalled());
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("slow/index.html")));
  ASSERT_TRUE(band.Click("Snapvine.Play"));
  ASSERT_TRUE(band.controller().IsDownloadRunning());

  ComPtr<IOleContainer> container;
  ASSERT_TRUE(
      SUCCEEDED(band.browser()->QueryInterface(IID_IOleContainer, container.ReceiveVoid())));
  ComPtr<IEnumUnknown> frames;
  ASSERT_TRUE(SUCCEEDED(container->EnumObjects(0, frames.Receive())));
  ComPtr<IUnknown> frame;
  ULONG fetched = 0;
  ASSERT_EQ(frames->Next(1, frame.Receive(), &fetched), S_OK);
  ComPtr<IWebBrowser2> frame_browser;
  ASSERT_TRUE(SUCCEEDED(frame->QueryInterface(IID_IWebBrowser2, frame_browser.ReceiveVoid())));
  testing_support::RecordingBrowserSink sink(band.browser());
  VARIANT address;
  address.vt = VT_BSTR;
  address.bstrVal = server_.Url("slow/ad2.html");
  frame_browser->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(
      Until([&] { return sink.Heard("DocumentComplete frame " + server_.Url("slow/ad2.html")); }));

  EXPECT_TRUE(band.controller().IsDownloadRunning());
  EXPECT_TRUE(band.controller().slideshow_running());
  EXPECT_EQ(band.Caption("Snapvine.Play"), "Stop Download");
}

// Only the band's own options page confirms options: the same pseudo-URL
// from any other page changes nothing.
TEST_F(BandControllerTest, OptionsAreConfirmedOnlyFromTheOptionsPage) {
  const std::string elsewhere = dir_.Join("elsewhere");
  server_.Serve("form.html", Page("<input type='text' id='GalleryLocation' value='" + elsewhere +
                                  "'>"
                                  "<input type='text' id='MinPictureSize' value='77'>"));
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("form.html")));
  const std::string ok_url = BuildResourceUrl(module_path_, "options.htm/OnOk");
  testing_support::RecordingBrowserSink sink(band.browser());
  VARIANT address;
  address.vt = VT_BSTR;
  address.bstrVal = ok_url;
  band.browser()->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
  testing_support::DispatchFor(50);
  EXPECT_EQ(band.controller().GetSettings()->GalleryFolder, Galleries());
  EXPECT_EQ(band.controller().GetSettings()->CrawlOptions.MinFileSize, 0);
  std::string stored;
  ASSERT_TRUE(RegReadValue(kProductKey, "GalleryLocation", &stored));
  EXPECT_EQ(stored, Galleries() + std::string(1, '\0'));

  // From the options page itself, the values are taken and applied.
  band.controller().ShowOptions();
  ASSERT_TRUE(Until([&] { return IsResourceUrl(module_path_, "options.htm", band.Location()); }));
  html::Node* size = GetInputTextElement(band.browser(), "MinPictureSize");
  ASSERT_NE(size, nullptr);
  size->SetValue("3");
  band.browser()->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(band.controller().GetSettings()->CrawlOptions.MinFileSize, 3 * 1024);
}

// A plug-in that knows commands by the product's names takes the items it
// is asked for, but the band still drives its own commands.
TEST_F(BandControllerTest, PluginCommandsOfTheProductsNamesAreNeverDrivenAsTheBandsOwn) {
  PutGalleries();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  band.controller().LoadPlugins(APP_PLUGIN_FOLDER);
  IToolBandCommand* theirs = band.controller().FindCommand("Snapvine.Play");
  CToolBandCommand* ours = band.controller().registry().FindCommand("Snapvine.Play");
  ASSERT_NE(theirs, nullptr);
  ASSERT_NE(theirs, static_cast<IToolBandCommand*>(ours));

  band.controller().NextGallery();
  ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
  band.controller().PlayToggle();
  EXPECT_TRUE(band.controller().slideshow_running());
  EXPECT_STREQ(ours->GetCaption(), "Stop Slideshow");
  EXPECT_EQ(ours->GetImageId(), 213);
  EXPECT_STREQ(theirs->GetCaption(), "names Snapvine.Play");
  CToolBandCommand* status = band.controller().registry().FindCommand("Snapvine.Status");
  EXPECT_STREQ(status->GetCaption(), "1/2");
  EXPECT_STREQ(band.controller().FindCommand("Snapvine.Status")->GetCaption(),
               "names Snapvine.Status");
  band.controller().PlayToggle();
}

// A thread whose slideshow timer cannot be had runs no slideshow, and Play
// does not pretend one runs.
TEST_F(BandControllerTest, NoTimerNoSlideshow) {
  PutGalleries();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
  struct Holder : ISlideshowTarget {
    void OnSlideshowTimer() override {}
  } holder;
  ASSERT_TRUE(CSlideshowTimer::Start(&holder, kSlideInterval));  // the thread's one timer
  ASSERT_TRUE(band.Click("Snapvine.Play"));
  EXPECT_FALSE(band.controller().slideshow_running());
  EXPECT_EQ(band.Caption("Snapvine.Play"), "Start Slideshow");
  CSlideshowTimer::Stop(&holder);
  ASSERT_TRUE(band.Click("Snapvine.Play"));
  EXPECT_TRUE(band.controller().slideshow_running());
  ASSERT_TRUE(band.Click("Snapvine.Play"));
}

// The download's gallery is no longer current when the download ends (the
// user went to another one): the end of the job copes.
TEST_F(BandControllerTest, TheEndOfAJobWithNoCurrentGallery) {
  server_.Serve("photos/trip.html", Page("<img src='a.gif'>"));
  HttpResponse slow = HttpResponse::Ok(MakeGif(10, 10), "image/gif");
  slow.delay_before_headers_ms = 100;
  server_.Serve("photos/a.gif", slow);
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("photos/trip.html")));
  ASSERT_TRUE(band.controller().StartDownload());
  band.controller().navigator()->SelectGallery(nullptr);
  ASSERT_TRUE(Until([&] { return !band.controller().IsDownloadRunning(); }));
  EXPECT_EQ(band.controller().navigator()->GetCurrentGallery(), nullptr);
  EXPECT_EQ(band.controller().GetPlayState(), kPlayIdle);
  EXPECT_EQ(band.Caption("Snapvine.Play"), "Download");
}

// Activating the browser's frame after another window: the gallery folder
// is read again before the band decides anything, and galleries another
// window stored meanwhile are offered.
TEST_F(BandControllerTest, AFrameActivationRefreshesTheGalleries) {
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open("about:blank"));
  EXPECT_FALSE(band.Enabled("Snapvine.NextGallery"));
  PutPicture("beta", "b1.gif", MakeGif(10, 12));  // from another browser window
  ASSERT_TRUE(band.Open("about:blank"));
  EXPECT_FALSE(band.Enabled("Snapvine.NextGallery"));  // not seen yet

  WNDCLASSA window_class;
  window_class.lpfnWndProc = &DefWindowProcA;
  window_class.lpszClassName = "OtherBrowserWindow";
  RegisterClassA(&window_class);
  HWND other = CreateWindowExA(0, "OtherBrowserWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  SetActiveWindow(band.browser()->FrameWindow());
  DestroyWindow(other);
  ASSERT_TRUE(band.Open("about:blank"));
  EXPECT_TRUE(band.Enabled("Snapvine.NextGallery"));
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "b1.gif"; }));
}

}  // namespace
