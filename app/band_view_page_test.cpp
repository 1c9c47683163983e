// The band and its view page: the Status box's position text in every
// situation, the current picture coming back when the user goes Back to
// the view page, the keyboard focus handed to the document window after
// the band's own work, and the slideshow stepping as the options say,
// within a gallery and across galleries.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/play_state.h"
#include "app/test_band_fixture.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/picture.h"
#include "galleries/picture_navigator.h"
#include "platform/html/document.h"
#include "platform/html/node.h"

namespace {

using testing_support::HttpResponse;
using testing_support::MakeGif;
using testing_support::MakePng;

constexpr const char* kPlay = "Snapvine.Play";
constexpr const char* kNextGallery = "Snapvine.NextGallery";
constexpr const char* kNextPicture = "Snapvine.NextPicture";

HttpResponse Page(const std::string& body) {
  return HttpResponse::Ok("<html><body>" + body + "</body></html>");
}

class BandViewPageTest : public BandFixture {
 protected:
  // Clicks each command in turn, waiting for the picture it brings; false
  // when one did not come.
  static bool ClickTo(TestBandWindow& band, const std::vector<const char*>& commands,
                      const std::string& shown) {
    for (const char* command : commands) {
      if (!band.Click(command)) return false;
    }
    return Until([&] { return Shown(band) == shown; });
  }
  // The Status box set to a text no situation produces, so that a test sees
  // whether the band wrote it.
  static void MarkStatus(TestBandWindow& band) {
    band.controller().registry().FindCommand("Snapvine.Status")->SetCaption("marker");
  }
  // The view page's body emptied, as if nothing were shown on it.
  static void EmptyViewPage(TestBandWindow& band) {
    html::Document* page = GetHtmlDocument(band.browser());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Body(), nullptr);
    page->Body()->SetInnerHtml("");
  }
  static std::string FocusClass() {
    char name[64] = "";
    HWND focus = GetFocus();
    if (focus != nullptr) GetClassNameA(focus, name, sizeof name);
    return name;
  }
};

// The Status box by situation, as UpdateStatus writes it after a picture
// was shown, a download started or ended, or a stop. Rows run in order on
// one band; each begins with a marker in the box.
TEST_F(BandViewPageTest, TheStatusBoxBySituation) {
  PutTwoGalleries();
  server_.Serve("slow/index.html", Page("<img src='never.gif'>"));
  HttpResponse stalled = HttpResponse::Ok(MakeGif(10, 10), "image/gif");
  stalled.delay_before_headers_ms = -1;
  server_.Serve("slow/never.gif", stalled);
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  CBandController& controller = band.controller();
  IPictureNavigator* navigator = controller.navigator();
  // The current picture goes from its gallery while the view page still
  // shows it (as a reload leaves it after another browser window deleted
  // it): the navigator keeps it, reported as none and at no position.
  auto delete_current = [&] {
    CPicture* picture = navigator->GetCurrentPicture();
    ASSERT_NE(picture, nullptr);
    controller.collection()->DeletePicture(false, picture);
    ASSERT_EQ(navigator->GetCurrentPicture(), nullptr);
  };
  // A gallery (or none) made current, with no current picture, as the band
  // does after a download; the commands follow.
  auto select = [&](CGallery* gallery) {
    navigator->SelectGallery(gallery);
    controller.UpdateCommands(false);
  };

  struct Row {
    const char* situation;
    std::function<void()> arrange;
    PlayState play_state;
    const char* status;  // what the box shows afterwards
  };
  const Row kRows[] = {
      {"viewing the 2nd of 3",
       [&] {
         ASSERT_TRUE(ClickTo(band, {kNextGallery, kNextPicture}, "a2.png"));
       },
       kPlayInView, "2/3"},
      {"a slideshow at the 2nd of 3", [&] { ASSERT_TRUE(band.Click(kPlay)); }, kPlaySlideshow,
       "2/3"},
      {"a slideshow whose picture was deleted", delete_current, kPlaySlideshow, "X/2"},
      {"viewing, the slideshow stopped", [&] { ASSERT_TRUE(band.Click(kPlay)); }, kPlayInView,
       "X/2"},
      {"viewing, a gallery but no picture current", [&] { select(navigator->GetCurrentGallery()); },
       kPlayInView, ""},
      {"viewing the 1st of 2 of the next gallery",
       [&] {
         ASSERT_TRUE(ClickTo(band, {kNextGallery, kNextGallery}, "b1.gif"));
       },
       kPlayInView, "1/2"},
      {"viewing, the shown picture deleted", delete_current, kPlayInView, "X/1"},
      {"viewing the one left", [&] { ASSERT_TRUE(ClickTo(band, {kNextPicture}, "b2.gif")); },
       kPlayInView, "1/1"},
      {"viewing, the gallery deleted with its pictures",
       [&] { controller.collection()->DeleteGallery(false, navigator->GetCurrentGallery()); },
       kPlayInView, ""},
      {"viewing, nothing current", [&] { select(nullptr); }, kPlayInView, ""},
      {"on an ordinary page with a current picture",
       [&] {
         ASSERT_TRUE(ClickTo(band, {kNextGallery}, "a1.png"));
         ASSERT_TRUE(band.Open(server_.Url("slow/index.html")));
       },
       kPlayIdle, ""},
      // While downloading the listener owns the box: its text stands.
      {"downloading", [&] { ASSERT_TRUE(controller.StartDownload()); }, kPlayDownloading, "marker"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.situation);
    row.arrange();
    ASSERT_EQ(controller.GetPlayState(), row.play_state);
    MarkStatus(band);
    controller.UpdateStatus();
    EXPECT_EQ(band.Status(), row.status);
  }
  controller.StopDownload(true);
}

// A user action after the shown picture was deleted (here the zoom, which
// shows the current picture anew): the view page is emptied and the box
// says which gallery's count the user is in.
TEST_F(BandViewPageTest, ADeletedPictureLeavesAnEmptyViewPageAndXOverTheCount) {
  PutTwoGalleries();
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(ClickTo(band, {kNextGallery, kNextPicture}, "a2.png"));
  EXPECT_EQ(band.Status(), "2/3");
  CPicture* picture = band.controller().navigator()->GetCurrentPicture();
  ASSERT_NE(picture, nullptr);
  band.controller().collection()->DeletePicture(false, picture);

  ASSERT_TRUE(band.Click("Snapvine.Zoom"));
  EXPECT_TRUE(band.controller().in_view());
  EXPECT_TRUE(IsResourceUrl(module_path_, "view.htm", band.Location()));
  EXPECT_EQ(Shown(band), "");
  EXPECT_EQ(band.Status(), "X/2");
  EXPECT_FALSE(band.Enabled("Snapvine.DeletePicture"));
  EXPECT_FALSE(band.Enabled("Snapvine.Go"));
}

// The user leaves the view page and comes Back to it: the page the browser
// brings back is the empty view page, and the band puts the current picture
// (the last one shown, not the first one shown on that page) on it again.
TEST_F(BandViewPageTest, GoingBackToTheViewPageShowsTheCurrentPictureAgain) {
  PutTwoGalleries();
  server_.Serve("elsewhere.html", Page("<p>elsewhere</p>"));
  struct Case {
    const char* left_for;
    std::function<void(TestBandWindow&)> leave;
  };
  const Case kCases[] = {
      {"a page of a site",
       [&](TestBandWindow& band) { ASSERT_TRUE(band.Open(server_.Url("elsewhere.html"))); }},
      {"a blank page", [](TestBandWindow& band) { ASSERT_TRUE(band.Open("about:blank")); }},
      {"the options page",
       [&](TestBandWindow& band) {
         band.controller().ShowOptions();
         ASSERT_TRUE(
             Until([&] { return IsResourceUrl(module_path_, "options.htm", band.Location()); }));
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.left_for);
    TestBandWindow band;
    ASSERT_TRUE(band.ok());
    ASSERT_TRUE(ClickTo(band, {kNextGallery, kNextPicture}, "a2.png"));
    c.leave(band);
    ASSERT_FALSE(band.controller().in_view());
    ASSERT_EQ(Shown(band), "");
    EXPECT_EQ(band.Status(), "");

    testing_support::RecordingBrowserSink sink(band.browser());
    ASSERT_EQ(band.browser()->GoBack(), S_OK);
    ASSERT_TRUE(Until([&] { return sink.TopComplete(); }));
    EXPECT_TRUE(IsResourceUrl(module_path_, "view.htm", band.Location()));
    ASSERT_TRUE(Until([&] { return Shown(band) == "a2.png"; }));
    EXPECT_TRUE(band.controller().in_view());
    EXPECT_EQ(band.Status(), "2/3");
    EXPECT_EQ(band.controller().GetPlayState(), kPlayInView);
    EXPECT_TRUE(band.Enabled("Snapvine.PreviousPicture"));
    EXPECT_TRUE(band.Enabled("Snapvine.NextPicture"));
    EXPECT_TRUE(band.Enabled("Snapvine.Go"));
    // The steps go on from the picture brought back.
    ASSERT_TRUE(ClickTo(band, {kNextPicture}, "a3.png"));
    EXPECT_EQ(band.Status(), "3/3");
  }
}

// After the band's own work the keyboard goes to the browser's document
// window, the page's own (not one of its frames'), so that the shortcuts
// keep working after a toolbar click; a refresh of the commands alone
// leaves it where it is.
TEST_F(BandViewPageTest, TheKeyboardFocusGoesToThePagesDocumentWindow) {
  PutTwoGalleries();
  server_.Serve("framed.html", Page("<p>page</p><iframe src='inner.html'></iframe>"));
  server_.Serve("inner.html", Page("<p>frame</p>"));
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("framed.html")));
  HWND document = band.browser()->DocumentWindow();
  ASSERT_NE(document, nullptr);
  // The frame's document window, of the same class, lies below the page's.
  HWND frame_document = FindWindowExA(document, nullptr, "Internet Explorer_Server", nullptr);
  ASSERT_NE(frame_document, nullptr);
  const HWND toolbar = band.toolbar()->hwnd();

  struct Case {
    const char* what;
    std::function<void()> act;
    bool to_document;
  };
  const Case kCases[] = {
      {"the zoom clicked on a page with a frame", [&] { ASSERT_TRUE(band.Click("Snapvine.Zoom")); },
       true},
      {"the commands refreshed without the focus", [&] { band.controller().UpdateCommands(false); },
       false},
      {"a gallery button into the view page",
       [&] { ASSERT_TRUE(ClickTo(band, {kNextGallery}, "a1.png")); }, true},
      {"a slideshow started", [&] { ASSERT_TRUE(band.Click(kPlay)); }, true},
      {"a slideshow step",
       [&] {
         Tick();
         ASSERT_TRUE(Until([&] { return Shown(band) == "a2.png"; }));
       },
       true},
      {"the slideshow stopped by the browser leaving the view page",
       [&] { ASSERT_TRUE(band.Open(server_.Url("framed.html"))); }, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SetFocus(toolbar);
    ASSERT_EQ(GetFocus(), toolbar);
    c.act();
    if (c.to_document) {
      EXPECT_EQ(GetFocus(), document);
      EXPECT_EQ(FocusClass(), "Internet Explorer_Server");
    } else {
      EXPECT_EQ(GetFocus(), toolbar);
    }
  }
  EXPECT_FALSE(band.controller().slideshow_running());
}

// The slideshow's steps as the options choose them: at the end of a
// gallery it stops, starts the gallery again, goes on with the next gallery
// that has pictures and stops after the last, or goes round all galleries. Each row starts a
// slideshow on the view page of a new band that read the options, and
// ticks; before each tick the view page is emptied, so every step shown is
// one the tick made.
TEST_F(BandViewPageTest, TheSlideshowStepsAsTheOptionsSay) {
  // alpha holds two pictures, among none, beta one, gamma two.
  PutPicture("alpha", "a1.png", MakePng(10, 10));
  PutPicture("alpha", "a2.png", MakePng(12, 10));
  PutPicture("among", "notes.txt", "no picture here");
  PutPicture("beta", "b1.gif", MakeGif(10, 12));
  PutPicture("gamma", "g1.png", MakePng(16, 10));
  PutPicture("gamma", "g2.png", MakePng(18, 10));
  const std::vector<const char*> kAtA1 = {kNextGallery};
  const std::vector<const char*> kAtA2 = {kNextGallery, kNextPicture};
  const std::vector<const char*> kAtB1 = {kNextGallery, kNextGallery};

  struct Row {
    bool all_galleries;
    bool restart;
    std::vector<const char*> start;
    const char* start_picture;
    // One entry per tick: the picture shown with the Status box, or "end"
    // when the slideshow stopped by itself. Rows that do not end are still
    // running after their ticks.
    std::vector<std::string> steps;
  };
  const Row kRows[] = {
      {false, false, kAtA1, "a1.png", {"a2.png 2/2", "end"}},
      {false, true, kAtA1, "a1.png", {"a2.png 2/2", "a1.png 1/2", "a2.png 2/2", "a1.png 1/2"}},
      {true,
       false,
       kAtA1,
       "a1.png",
       {"a2.png 2/2", "b1.gif 1/1", "g1.png 1/2", "g2.png 2/2", "end"}},
      {true,
       true,
       kAtA1,
       "a1.png",
       {"a2.png 2/2", "b1.gif 1/1", "g1.png 1/2", "g2.png 2/2", "a1.png 1/2", "a2.png 2/2"}},
      // At the last picture of a gallery of several, the first step starts
      // that gallery again, whatever the mode.
      {true,
       false,
       kAtA2,
       "a2.png",
       {"a1.png 1/2", "a2.png 2/2", "b1.gif 1/1", "g1.png 1/2", "g2.png 2/2", "end"}},
      {false, true, kAtA2, "a2.png", {"a1.png 1/2", "a2.png 2/2", "a1.png 1/2"}},
      // At the only picture of a gallery of one, the first step is already
      // the end of the gallery.
      {false, false, kAtB1, "b1.gif", {"end"}},
      {false, true, kAtB1, "b1.gif", {"b1.gif 1/1", "b1.gif 1/1", "b1.gif 1/1"}},
      {true, false, kAtB1, "b1.gif", {"g1.png 1/2", "g2.png 2/2", "end"}},
      {true,
       true,
       kAtB1,
       "b1.gif",
       {"g1.png 1/2", "g2.png 2/2", "a1.png 1/2", "a2.png 2/2", "b1.gif 1/1", "g1.png 1/2"}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string("all galleries ") + (row.all_galleries ? "on" : "off") + ", restart " +
                 (row.restart ? "on" : "off") + ", from " + row.start_picture);
    StoreOption("SlideAllGalleries", row.all_galleries ? "1" : "0");
    StoreOption("SlideRestart", row.restart ? "1" : "0");
    TestBandWindow band;
    ASSERT_TRUE(band.ok());
    ASSERT_TRUE(ClickTo(band, row.start, row.start_picture));
    ASSERT_TRUE(band.Click(kPlay));
    ASSERT_TRUE(band.controller().slideshow_running());

    std::vector<std::string> steps;
    for (size_t i = 0; i < row.steps.size() && band.controller().slideshow_running(); ++i) {
      EmptyViewPage(band);
      Tick();
      if (!band.controller().slideshow_running()) {
        steps.push_back("end");
        // The last tick showed nothing; the view page stays.
        EXPECT_EQ(Shown(band), "");
        EXPECT_TRUE(band.controller().in_view());
        EXPECT_EQ(band.Caption(kPlay), "Start Slideshow");
        break;
      }
      if (!Until([&] { return !Shown(band).empty(); })) {
        steps.push_back("nothing shown");
        break;
      }
      steps.push_back(Shown(band) + " " + band.Status());
    }
    EXPECT_EQ(steps, row.steps);
    const bool ends = !row.steps.empty() && row.steps.back() == "end";
    EXPECT_EQ(band.controller().slideshow_running(), !ends);
    if (band.controller().slideshow_running()) {
      ASSERT_TRUE(band.Click(kPlay));
    }
    // Once the slideshow is over the buttons step plainly again: Next
    // Picture stops at the end of the gallery, whatever the slideshow did.
    uint32_t position = 0;
    uint32_t count = 0;
    band.controller().navigator()->GetPosition(&position, &count);
    EXPECT_EQ(band.Enabled(kNextPicture), position < count) << position << "/" << count;
  }
}

}  // namespace
