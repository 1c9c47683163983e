// The Info box and Go on a band in a browser window: where the picture shown
// came from, the user's choice of entry kept for the next pictures, and Go
// opening the chosen entry, but never a script address.

#include <cstdlib>
#include <string>

#include "app/test_band_fixture.h"
#include "galleries/gallery_xml_format.h"
#include "platform/win/combo_box.h"
#include "platform/win/message_queue.h"
#include "platform/win/user_actions.h"

namespace {

using testing_support::HttpResponse;
using testing_support::MakePng;

// Gallery "g" of one download from the start page: a.png with a script for
// its address (as an edited description file may hold), b.png as crawled.
class BandInfoTest : public BandFixture {
 protected:
  BandInfoTest() {
    server_.Serve("start.html", HttpResponse::Ok("<title>Start</title>"));
    server_.Serve("page.html", HttpResponse::Ok("<title>Page</title>"));
    PutPicture("g", "a.png", MakePng(20, 10));
    PutPicture("g", "b.png", MakePng(30, 10));
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n") +
                      "<gallery xmlns=\"" + kGalleryNamespace + "\" name=\"g\" type=\"gallery\">" +
                      "<description></description><download startpage=\"" +
                      server_.Url("start.html") + "\">" +
                      "<file name=\"a.png\"><address>javascript:alert(1)</address>" +
                      "<referer>" + server_.Url("page.html") + "</referer></file>" +
                      "<file name=\"b.png\"><address>" + server_.Url("b.png") +
                      "</address></file></download></gallery>\r\n";
    EXPECT_TRUE(dir_.WriteFile("galleries/g/g.xml", xml));
  }

  static HWND InfoBox(TestBandWindow& band) {
    std::vector<CToolBandItem*> items = band.toolbar()->FindByCommandName("Snapvine.Info");
    return items.empty() ? nullptr : items.front()->GetControlWindow();
  }
  // The Info box's entries and which one is selected.
  static std::string Info(TestBandWindow& band) {
    HWND box = InfoBox(band);
    std::string shown;
    auto count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char entry[256] = {};
      SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
      shown += std::string(entry) + "|";
    }
    return shown + "selected " + std::to_string(SendMessageA(box, CB_GETCURSEL, 0, 0));
  }
  // Shows the current picture again, after Go took the browser elsewhere.
  bool ShowAgain(TestBandWindow& band, const std::string& file) {
    band.controller().ShowCurrentPicture();
    return Until([&] { return Shown(band) == file; });
  }
};

TEST_F(BandInfoTest, TheEntriesTheChoiceAndWhatGoOpens) {
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Open(server_.Url("page.html")));
  // Idle: nothing to tell and nothing to open.
  EXPECT_EQ(Info(band), "selected -1");
  band.controller().GoToInfo();
  PumpPendingMessages();
  EXPECT_EQ(band.Location(), server_.Url("page.html"));

  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a.png"; }));
  EXPECT_EQ(Info(band), "Start page: " + server_.Url("start.html") + "|Referer: " +
                            server_.Url("page.html") +
                            "|Address: javascript:alert(1)|Filename: a.png|selected 0");
  ASSERT_TRUE(band.Click("Snapvine.Go"));
  EXPECT_TRUE(Until([&] { return band.Location() == server_.Url("start.html"); }));

  // The referer, chosen: kept for the next pictures, and opened by Go.
  ASSERT_TRUE(ShowAgain(band, "a.png"));
  ASSERT_TRUE(ChooseComboEntry(InfoBox(band), 1));
  EXPECT_EQ(StoredDword("InfoType"), 1u);
  ASSERT_TRUE(band.Click("Snapvine.Go"));
  EXPECT_TRUE(Until([&] { return band.Location() == server_.Url("page.html"); }));

  // The script address is shown, but Go does not run it.
  ASSERT_TRUE(ShowAgain(band, "a.png"));
  EXPECT_EQ(Info(band).substr(Info(band).size() - 10), "selected 1");
  ASSERT_TRUE(ChooseComboEntry(InfoBox(band), 2));
  EXPECT_EQ(StoredDword("InfoType"), 2u);
  ASSERT_TRUE(band.Click("Snapvine.Go"));
  PumpPendingMessages();
  EXPECT_EQ(Shown(band), "a.png");
  EXPECT_EQ(band.Location(), ViewPageUrl());

  // The next picture comes up with the address chosen; its own opens.
  ASSERT_TRUE(band.Click("Snapvine.NextPicture"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "b.png"; }));
  EXPECT_EQ(Info(band), "Start page: " + server_.Url("start.html") +
                            "|Referer: |Address: " + server_.Url("b.png") +
                            "|Filename: b.png|selected 2");
  ASSERT_TRUE(ChooseComboEntry(InfoBox(band), 3));
  EXPECT_EQ(StoredDword("InfoType"), 3u);
  ASSERT_TRUE(band.Click("Snapvine.Go"));
  char* galleries = realpath(Galleries().c_str(), nullptr);
  ASSERT_NE(galleries, nullptr);
  const std::string file = "file://" + std::string(galleries) + "/g/b.png";
  free(galleries);
  EXPECT_TRUE(Until([&] { return band.Location() == file; })) << band.Location();
}

TEST_F(BandInfoTest, AStoredChoiceOutOfRangeSelectsNothingAndGoOpensNothing) {
  StoreDword("InfoType", 7);
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(band.Click("Snapvine.NextGallery"));
  ASSERT_TRUE(Until([&] { return Shown(band) == "a.png"; }));
  EXPECT_EQ(Info(band).substr(Info(band).size() - 11), "selected -1");
  ASSERT_TRUE(band.Click("Snapvine.Go"));
  PumpPendingMessages();
  EXPECT_EQ(band.Location(), ViewPageUrl());
}

}  // namespace
