// The band in a browser window, as a user works it: downloads from a
// mini-site on 127.0.0.1 with the slideshow following them, the Status box,
// the pictures and galleries stepped through, deleted and zoomed, the
// slideshow on the view page, the process's limit of download jobs, and the
// browser quitting while a download runs.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/play_state.h"
#include "app/test_band_fixture.h"
#include "app/viewer_message.h"
#include "downloads/download_engine.h"
#include "downloads/download_manager.h"
#include "downloads/download_request.h"
#include "engine/common/crawl_options.h"
#include "galleries/gallery_collection.h"
#include "platform/html/document.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"

namespace {

using testing_support::HttpResponse;
using testing_support::MakeGif;
using testing_support::MakeJpeg;
using testing_support::MakePng;

constexpr const char* kPlay = "Snapvine.Play";

HttpResponse Page(const std::string& body) {
  return HttpResponse::Ok("<html><body>" + body + "</body></html>");
}
HttpResponse Picture(const std::string& bytes, const char* type) {
  return HttpResponse::Ok(bytes, type);
}

class BandScenarioTest : public BandFixture {
 protected:
  // The mini-site: photos/trip.html shows three pictures and links a page
  // with a fourth; its gallery is "photos-trip".
  void ServeTrip() {
    server_.Serve("photos/trip.html",
                  Page("<p id='first'><img src='a.gif'> <img src='b.png'></p>"
                       "<p id='second'><img src='c.jpg'> <a href='more.html'>more</a></p>"));
    server_.Serve("photos/more.html", Page("<img src='d.gif'>"));
    server_.Serve("photos/a.gif", Picture(MakeGif(40, 30), "image/gif"));
    server_.Serve("photos/b.png", Picture(MakePng(30, 20), "image/png"));
    server_.Serve("photos/c.jpg", Picture(MakeJpeg(20, 40), "image/jpeg"));
    server_.Serve("photos/d.gif", Picture(MakeGif(25, 25), "image/gif"));
  }
  static bool Downloading(TestBandWindow& band) { return band.controller().IsDownloadRunning(); }
  static std::string Face(TestBandWindow& band) {
    return std::to_string(band.ImageId(kPlay)) + " " + band.Caption(kPlay);
  }
  // Ticks until the slideshow stops by itself; the pictures shown, in order.
  std::vector<std::string> RunSlideshowOut(TestBandWindow& band, int most) {
    std::vector<std::string> shown;
    for (int i = 0; i < most && band.controller().slideshow_running(); ++i) {
      std::string before = Shown(band);
      Tick();
      if (!band.controller().slideshow_running()) break;
      EXPECT_TRUE(Until([&] { return !Shown(band).empty() && Shown(band) != before; }));
      shown.push_back(Shown(band));
    }
    return shown;
  }
};

TEST_F(BandScenarioTest, DownloadFromAPageWithTheSlideshowFollowingIt) {
  ServeTrip();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("photos/trip.html")));
  EXPECT_EQ(Face(band), "211 Download");
  EXPECT_TRUE(band.Enabled(kPlay));
  band.TakeStatusTexts();

  ASSERT_TRUE(band.Click(kPlay));
  EXPECT_EQ(band.controller().GetPlayState(), kPlayDownloading);
  EXPECT_TRUE(band.controller().slideshow_running());
  EXPECT_EQ(Face(band), "213 Stop Download");
  ASSERT_TRUE(Until([&] { return !Downloading(band); }));
  EXPECT_EQ(band.controller().GetPlayState(), kPlaySlideshow);
  EXPECT_EQ(Face(band), "213 Stop Slideshow");

  // The Status box counted the pages as they came, finished over buffered
  // less dropped, and is empty once the download is over.
  std::vector<std::string> texts = band.TakeStatusTexts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.back(), "");
  EXPECT_EQ(texts[texts.size() - 2], "5/5");  // four pictures and more.html
  EXPECT_NE(std::find(texts.begin(), texts.end(), "0/1"), texts.end());
  EXPECT_EQ(band.Status(), "");

  // The gallery holds the pictures with their description file.
  EXPECT_EQ(GalleryFiles("photos-trip"),
            (std::vector<std::string>{"a.gif", "b.png", "c.jpg", "d.gif", "photos-trip.xml"}));
  std::string description = dir_.ReadFile("galleries/photos-trip/photos-trip.xml");
  EXPECT_NE(description.find(server_.Url("photos/trip.html")), std::string::npos);
  EXPECT_NE(description.find(server_.Url("photos/d.gif")), std::string::npos);

  // Each step shows the next stored picture once, on the view page; after
  // the last the slideshow ends and Play offers a new slideshow.
  std::vector<std::string> shown = RunSlideshowOut(band, 8);
  std::set<std::string> distinct(shown.begin(), shown.end());
  EXPECT_EQ(distinct, (std::set<std::string>{"a.gif", "b.png", "c.jpg", "d.gif"}));
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_FALSE(band.controller().slideshow_running());
  EXPECT_TRUE(IsResourceUrl(module_path_, "view.htm", band.Location()));
  EXPECT_EQ(band.controller().GetPlayState(), kPlayInView);
  EXPECT_EQ(Face(band), "212 Start Slideshow");
  EXPECT_EQ(band.Status(), "4/4");  // the position of the picture shown
}

TEST_F(BandScenarioTest, DownloadOfTheSelectionTakesOnlyItsLinks) {
  ServeTrip();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("photos/trip.html")));
  html::Document* page = GetHtmlDocument(band.browser());
  page->SelectNodeContents(page->GetElementById("second"));

  ASSERT_TRUE(band.Click(kPlay));
  ASSERT_TRUE(Until([&] { return !Downloading(band); }));
  EXPECT_EQ(GalleryFiles("photos-trip"),
            (std::vector<std::string>{"c.jpg", "d.gif", "photos-trip.xml"}));
  for (const auto& request : server_.Requests()) {
    EXPECT_NE(request.target, "/photos/a.gif");
    EXPECT_NE(request.target, "/photos/b.png");
  }
}

TEST_F(BandScenarioTest, AStopShowsStoppingThenClearsAndLeavesTheBandIdle) {
  server_.Serve("slow/index.html", Page("<img src='a.gif'> <img src='never.gif'>"));
  server_.Serve("slow/a.gif", Picture(MakeGif(10, 10), "image/gif"));
  HttpResponse never = Picture(MakeGif(10, 10), "image/gif");
  never.delay_before_headers_ms = -1;
  server_.Serve("slow/never.gif", never);
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("slow/index.html")));
  ASSERT_TRUE(band.Click(kPlay));
  ASSERT_TRUE(Until([&] { return band.Status() == "1/2"; }));
  band.TakeStatusTexts();

  ASSERT_TRUE(band.Click(kPlay));  // Stop Download: the click returns once it ended
  EXPECT_FALSE(Downloading(band));
  EXPECT_FALSE(band.controller().slideshow_running());
  EXPECT_FALSE(band.controller().manager()->IsRunning());
  std::vector<std::string> texts = band.TakeStatusTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.front(), "Stopping...");
  EXPECT_EQ(texts.back(), "");
  for (const std::string& text : texts) EXPECT_TRUE(text == "Stopping..." || text == "") << text;
  EXPECT_EQ(Face(band), "211 Download");
  // Counts still on their way from the job never come after the stop.
  testing_support::DispatchFor(50);
  EXPECT_TRUE(band.TakeStatusTexts().empty());
  EXPECT_EQ(band.Status(), "");
}

TEST_F(BandScenarioTest, StepsThroughPicturesAndGalleries) {
  PutTwoGalleries();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open("about:blank"));
  // Off the view page the gallery buttons bring the galleries into view.
  EXPECT_TRUE(band.Enabled("Snapvine.NextGallery"));
  EXPECT_FALSE(band.Enabled("Snapvine.NextPicture"));

  struct Step {
    const char* command;
    const char* shown;
    const char* status;
  };
  const Step kSteps[] = {
      {"Snapvine.NextGallery", "a1.png", "1/3"},     {"Snapvine.NextPicture", "a2.png", "2/3"},
      {"Snapvine.NextPicture", "a3.png", "3/3"},     {"Snapvine.PreviousPicture", "a2.png", "2/3"},
      {"Snapvine.NextGallery", "b1.gif", "1/2"},     {"Snapvine.NextPicture", "b2.gif", "2/2"},
      {"Snapvine.PreviousGallery", "a1.png", "1/3"},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(std::string(step.command) + " to " + step.shown);
    ASSERT_TRUE(band.Click(step.command));
    ASSERT_TRUE(Until([&] { return Shown(band) == step.shown; }));
    EXPECT_EQ(band.Status(), step.status);
  }
  EXPECT_TRUE(band.controller().in_view());
  EXPECT_FALSE(band.Enabled("Snapvine.PreviousPicture"));  // at the first picture
  EXPECT_FALSE(band.Enabled("Snapvine.PreviousGallery"));  // at the first gallery
  EXPECT_TRUE(band.Enabled("Snapvine.NextPicture"));

  // Leaving the view page and coming back with a gallery button shows the
  // picture that was left, without a move.
  ASSERT_TRUE(band.Open("about:blank"));
  EXPECT_FALSE(band.controller().in_view());
  EXPECT_EQ(band.Status(), "");
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
}

TEST_F(BandScenarioTest, DeletesForGoodOrToTheTrash) {
  PutTwoGalleries();
  {
    TestBandWindow band;
    ASSERT_TRUE(band.ok());
    ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
    ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
    // For good: the file is gone and its neighbour shows.
    ASSERT_TRUE(band.Click("Snapvine.DeletePicture"));
    ASSERT_TRUE(Until([&] { return Shown(band) == "a2.png"; }));
    EXPECT_FALSE(InGallery("alpha/a1.png"));
    EXPECT_FALSE(InTrash("a1.png"));
    EXPECT_EQ(band.Status(), "1/2");
  }

  // With the option on, to the Trash.
  StoreOption("Recycle", "1");
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a2.png"; }));
  ASSERT_TRUE(band.Click("Snapvine.DeletePicture"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a3.png"; }));
  EXPECT_FALSE(InGallery("alpha/a2.png"));
  EXPECT_TRUE(InTrash("a2.png"));

  // The whole gallery goes, and the next gallery shows.
  ASSERT_TRUE(band.Click("Snapvine.DeleteGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "b1.gif"; }));
  EXPECT_FALSE(InGallery("alpha"));
  EXPECT_TRUE(InTrash("a3.png") || InTrash("alpha"));
  EXPECT_EQ(band.Status(), "1/2");

  // The last gallery goes: nothing is left to show, and the browser goes to
  // its home page.
  ASSERT_TRUE(band.Click("Snapvine.DeleteGallery"));
  ASSERT_TRUE(Until([&] { return band.Location() == "about:blank"; }));
  EXPECT_FALSE(band.controller().in_view());
  EXPECT_FALSE(band.Enabled("Snapvine.NextGallery"));
  EXPECT_FALSE(band.Enabled("Snapvine.DeleteGallery"));
  EXPECT_EQ(band.Status(), "");
}

TEST_F(BandScenarioTest, ZoomFitsATallPictureToTheWindowAndBack) {
  PutPicture("tall", "tall.png", MakePng(40, 400));
  TestBandWindow band(/*client_height=*/250);
  ASSERT_TRUE(band.ok());
  EXPECT_FALSE(band.Checked("Snapvine.Zoom"));
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "tall.png"; }));
  EXPECT_EQ(ShownHeight(band), "");

  ASSERT_TRUE(band.Click("Snapvine.Zoom"));  // checked before the action: fit on
  EXPECT_TRUE(band.Checked("Snapvine.Zoom"));
  EXPECT_EQ(StoredDword("FitToWindow"), 1u);
  ASSERT_TRUE(Until([&] { return ShownHeight(band) == "200"; }));  // 250 less 50

  ASSERT_TRUE(band.Click("Snapvine.Zoom"));
  EXPECT_FALSE(band.Checked("Snapvine.Zoom"));
  EXPECT_EQ(StoredDword("FitToWindow"), 0u);
  ASSERT_TRUE(Until([&] { return ShownHeight(band) != "200"; }));

  // The next band starts with the stored choice.
  StoreDword("FitToWindow", 1);
  TestBandWindow next;
  EXPECT_TRUE(next.Checked("Snapvine.Zoom"));
}

TEST_F(BandScenarioTest, SlideshowOnTheViewPageStartsAndStops) {
  PutTwoGalleries();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
  EXPECT_EQ(Face(band), "212 Start Slideshow");

  ASSERT_TRUE(band.Click(kPlay));
  EXPECT_TRUE(band.controller().slideshow_running());
  EXPECT_EQ(Face(band), "213 Stop Slideshow");
  EXPECT_EQ(Shown(band), "a1.png");  // the first step comes one interval later
  Tick();
  ASSERT_TRUE(Until([&] { return Shown(band) == "a2.png"; }));
  Tick();
  ASSERT_TRUE(Until([&] { return Shown(band) == "a3.png"; }));

  ASSERT_TRUE(band.Click(kPlay));
  EXPECT_FALSE(band.controller().slideshow_running());
  EXPECT_EQ(Face(band), "212 Start Slideshow");
  Tick();
  testing_support::DispatchFor(30);
  EXPECT_EQ(Shown(band), "a3.png");

  // Started at the last picture of its gallery, the first step starts the
  // gallery again; at the end of the gallery it stops by itself.
  ASSERT_TRUE(band.Click(kPlay));
  EXPECT_EQ(RunSlideshowOut(band, 5), (std::vector<std::string>{"a1.png", "a2.png", "a3.png"}));
  EXPECT_FALSE(band.controller().slideshow_running());
  EXPECT_EQ(Face(band), "212 Start Slideshow");
}

TEST_F(BandScenarioTest, LeavingTheViewPageStopsTheSlideshowAndEmptiesTheStatusBox) {
  PutTwoGalleries();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
  ASSERT_TRUE(band.Click(kPlay));
  ASSERT_TRUE(band.controller().slideshow_running());
  EXPECT_EQ(band.Status(), "1/3");

  ASSERT_TRUE(band.Open("about:blank"));
  EXPECT_FALSE(band.controller().slideshow_running());
  EXPECT_FALSE(band.controller().in_view());
  EXPECT_EQ(band.Status(), "");
  EXPECT_EQ(Face(band), "211 Download");
  Tick();
  testing_support::DispatchFor(30);
  EXPECT_EQ(band.Location(), "about:blank");
}

TEST_F(BandScenarioTest, WithEightJobsInTheProcessAnIdleBandsDownloadIsDisabled) {
  HttpResponse stalled = Picture(MakeGif(10, 10), "image/gif");
  stalled.delay_before_headers_ms = -1;
  server_.Serve("stall/x.gif", stalled);
  server_.ServeDefault(stalled);
  server_.Serve("slow/index.html", Page("<img src='never.gif'>"));
  PutTwoGalleries();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("slow/index.html")));
  {
    OtherBands others(dir_.Join("others"), server_.Url("stall/x.gif"), 8);
    ASSERT_EQ(GetActiveDownloadJobCount(), 8);
    band.controller().UpdateCommands(false);
    EXPECT_EQ(band.controller().GetPlayState(), kPlayIdle);
    EXPECT_FALSE(band.Enabled(kPlay));

    // Viewing pictures, or running a slideshow, Play stays enabled.
    ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
    ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
    EXPECT_EQ(band.controller().GetPlayState(), kPlayInView);
    EXPECT_TRUE(band.Enabled(kPlay));
    ASSERT_TRUE(band.Click(kPlay));
    EXPECT_EQ(band.controller().GetPlayState(), kPlaySlideshow);
    EXPECT_TRUE(band.Enabled(kPlay));
    ASSERT_TRUE(band.Click(kPlay));
    ASSERT_TRUE(band.Open(server_.Url("slow/index.html")));
    EXPECT_FALSE(band.Enabled(kPlay));
  }
  ASSERT_TRUE(Until([] { return GetActiveDownloadJobCount() == 0; }));
  band.controller().UpdateCommands(false);
  EXPECT_TRUE(band.Enabled(kPlay));

  // A band that downloads keeps its Play (Stop Download) with eight jobs.
  ASSERT_TRUE(band.Click(kPlay));
  ASSERT_TRUE(Downloading(band));
  {
    OtherBands others(dir_.Join("others"), server_.Url("stall/x.gif"), 7);
    ASSERT_EQ(GetActiveDownloadJobCount(), 8);
    band.controller().UpdateCommands(false);
    EXPECT_EQ(band.controller().GetPlayState(), kPlayDownloading);
    EXPECT_TRUE(band.Enabled(kPlay));
    ASSERT_TRUE(band.Click(kPlay));
    EXPECT_FALSE(Downloading(band));
  }
}

// The browser quits while a download runs: the band detaches, waiting for
// the job's end, and nothing of the band is touched after it is gone.
TEST_F(BandScenarioTest, ThreadedQuitDuringADownloadDetachesCleanly) {
  server_.Serve("slow/index.html",
                Page("<img src='a.gif'> <img src='b.gif'> <img src='never.gif'>"));
  HttpResponse slow = Picture(MakeGif(10, 10), "image/gif");
  slow.bytes_per_write = 4;
  slow.delay_between_writes_ms = 5;
  server_.Serve("slow/a.gif", slow);
  server_.Serve("slow/b.gif", slow);
  HttpResponse never = slow;
  never.delay_before_headers_ms = -1;
  server_.Serve("slow/never.gif", never);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    auto band = std::make_unique<TestBandWindow>();
    ASSERT_TRUE(band->ok());
    ASSERT_TRUE(band->Open(server_.Url("slow/index.html")));
    ASSERT_TRUE(band->Click(kPlay));
    ASSERT_TRUE(Downloading(*band));
    // Quit comes from the browser's own loop, with a WM_QUIT already
    // waiting: the wait for the job keeps it for the loop outside.
    if (round % 2 == 1) PostQuitMessage(7);
    band->Quit();
    EXPECT_EQ(band->controller().manager(), nullptr);
    EXPECT_EQ(GetActiveDownloadJobCount(), 0);
    band.reset();
    if (round % 2 == 1) {
      // The quit comes after what is still posted.
      MSG message;
      bool quit = false;
      while (!quit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        quit = message.message == WM_QUIT;
        if (!quit) DispatchMessageA(&message);
      }
      ASSERT_TRUE(quit);
      EXPECT_EQ(message.wParam, 7u);
    }
    testing_support::DispatchFor(20);  // anything still posted finds nothing
  }
}

TEST_F(BandScenarioTest, TheMessageBesideThePictureAlternatesWithMessageId) {
  PutTwoGalleries();
  struct Case {
    bool stored;
    DWORD value;
    const char* message;
    DWORD next;
  };
  const Case kCases[] = {
      {false, 0, kSecondViewerMessage, 1},
      {true, 1, kFirstViewerMessage, 0},
      {true, 0, kSecondViewerMessage, 1},
      {true, 5, kSecondViewerMessage, 0},
      {true, static_cast<DWORD>(-2), kSecondViewerMessage, static_cast<DWORD>(-1)},
      {true, 0x7FFFFFFF, kSecondViewerMessage, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, "MessageId");
      RegCloseKey(key);
    }
    if (c.stored) StoreDword("MessageId", c.value);
    TestBandWindow band;
    ASSERT_TRUE(band.ok());
    EXPECT_EQ(StoredDword("MessageId"), c.next);
    ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
    ASSERT_TRUE(Until([&] { return Shown(band) == "a1.png"; }));
    std::string html = PageHtml(band);
    const bool first = c.message == kFirstViewerMessage;
    EXPECT_NE(html.find(first ? "tips.html" : "share.html"), std::string::npos) << html;
    EXPECT_EQ(html.find(first ? "share.html" : "tips.html"), std::string::npos) << html;
  }
}

}  // namespace
