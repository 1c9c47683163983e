// The whole product run through the host: the band library built with it,
// driven by command lines as a person or a script drives the host, against
// a mini-site on 127.0.0.1, in a temporary home with a registry of its own.
#ifdef PRODUCT_BAND

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/band_registry.h"
#include "host/command_words.h"
#include "host/host_program.h"
#include "host/host_test_support.h"
#include "host/product_conditions.h"
#include "host/registry_text.h"
#include "testing/picture_fixtures.h"

namespace {

using host_test::Holds;
using testing_support::HttpResponse;
using testing_support::MakeGif;
using testing_support::MakePng;

HttpResponse Page(const std::string& body) {
  return HttpResponse::Ok("<html><head><title>Trip</title></head><body>" + body +
                          "</body></html>");
}

class ProductScenarioTest : public host_test::HostTest {
 protected:

  ProductScenarioTest() {
    // Small pictures are kept, and the slideshow that follows a download
    // runs through the gallery quickly.
    Store("MinPictureSize", "0");
    Store("SlideInterval", "0.02");
  }
  void Store(const std::string& name, const std::string& text) {
    EXPECT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kProductKey, name, text));
  }
  std::string Stored(const std::string& name) {
    std::string text;
    ReadRegistryString(HKEY_CURRENT_USER, kProductKey, name, &text);
    return text;
  }

  // photos/trip.html shows two pictures and links a page with a third; its
  // gallery is "photos-trip".
  void ServeTrip() {
    server_.Serve("photos/trip.html",
                  Page("<p id='first'><img src='a.gif'> <img src='b.png'></p>"
                       "<p id='second'><a href='more.html'>more</a></p>"));
    server_.Serve("photos/more.html", Page("<img src='c.gif'>"));
    server_.Serve("photos/a.gif", HttpResponse::Ok(MakeGif(40, 30), "image/gif"));
    server_.Serve("photos/b.png", HttpResponse::Ok(MakePng(30, 20), "image/png"));
    server_.Serve("photos/c.gif", HttpResponse::Ok(MakeGif(25, 25), "image/gif"));
  }

  bool StartProduct() {
    HostOptions options;
    options.band_library = PRODUCT_BAND;
    options.gallery_folder = dir_.Join("galleries");
    if (!Start(options)) return false;
    RegisterProductConditions(&host_->wait_conditions());
    return true;
  }
  // Runs the lines; false at the first that fails, with what was printed.
  ::testing::AssertionResult Script(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (Run(line) != CommandOutcome::kDone) {
        return ::testing::AssertionFailure() << line << " failed:\n" << Printed();
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Downloads from the page shown and waits for the end of the download
  // and of the slideshow that follows it.
  ::testing::AssertionResult Download() {
    return Script({"click Download", "wait until download-end", "wait until slideshow-end"});
  }
  // The file of the picture shown.
  std::string Shown() {
    std::string printed = Output("picture");
    size_t at = printed.find("Picture ");
    return at == std::string::npos ? "" : printed.substr(at + 8, printed.find('\n', at) - at - 8);
  }
  // Whether a toolbar item is named `caption` (its caption or tooltip).
  bool Offers(const std::string& caption) {
    std::string toolbar = Output("toolbar");
    std::string named = " " + QuoteWord(caption);
    for (size_t at = toolbar.find(named); at != std::string::npos;
         at = toolbar.find(named, at + 1)) {
      char after = at + named.size() < toolbar.size() ? toolbar[at + named.size()] : '\n';
      if (after == ' ' || after == ')' || after == '\n') return true;
    }
    return false;
  }
  bool InGallery(const std::string& name) { return dir_.Exists("galleries/photos-trip/" + name); }
  std::string Gallery() { return dir_.Join("galleries/photos-trip"); }
};

TEST_F(ProductScenarioTest, DownloadFromAPageFillsItsGalleryAndShowsThePictures) {
  ServeTrip();
  ASSERT_TRUE(StartProduct());
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "DllRegisterServer of "));
  EXPECT_TRUE(Holds(printed, "loaded"));
  ASSERT_TRUE(Script({"open " + server_.Url("photos/trip.html")}));
  EXPECT_TRUE(Offers("Download"));
  ASSERT_TRUE(Download());
  for (const char* file : {"a.gif", "b.png", "c.gif", "photos-trip.xml"}) {
    EXPECT_TRUE(InGallery(file)) << file;
  }
  std::string description = dir_.ReadFile("galleries/photos-trip/photos-trip.xml");
  EXPECT_TRUE(Holds(description, server_.Url("photos/trip.html")));
  // The slideshow that follows showed every picture and stops at the last,
  // on the view page.
  EXPECT_TRUE(Holds(Output("status"), "3/3"));
  EXPECT_TRUE(Offers("Start Slideshow"));
  printed = Output("picture");
  EXPECT_TRUE(Holds(printed, "Picture " + Gallery() + "/"));
  EXPECT_TRUE(Holds(printed, "gallery " + Gallery()));
  EXPECT_TRUE(Holds(printed, "Address: " + server_.Url("photos/")));
  EXPECT_TRUE(Holds(Output("url"), "res://"));
}

TEST_F(ProductScenarioTest, DownloadFromASelectionTakesOnlyItsLinks) {
  ServeTrip();
  ASSERT_TRUE(StartProduct());
  ASSERT_TRUE(Script({"open " + server_.Url("photos/trip.html"), "select second second"}));
  ASSERT_TRUE(Download());
  EXPECT_TRUE(InGallery("c.gif"));
  EXPECT_FALSE(InGallery("a.gif"));
  EXPECT_FALSE(InGallery("b.png"));
}

TEST_F(ProductScenarioTest, SteppingAndDeletingMoveThroughTheStoredPictures) {
  ServeTrip();
  ASSERT_TRUE(StartProduct());
  ASSERT_TRUE(Script({"open " + server_.Url("photos/trip.html")}));
  ASSERT_TRUE(Download());
  // From the last picture back to the first, each once.
  std::vector<std::string> seen = {Shown()};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Script({"click \"Previous Picture\""}));
    seen.push_back(Shown());
  }
  EXPECT_TRUE(Holds(Output("status"), "1/3"));
  EXPECT_EQ(Run("click \"Previous Picture\""), CommandOutcome::kFailed);  // at the first
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{Gallery() + "/a.gif", Gallery() + "/b.png",
                                            Gallery() + "/c.gif"}));
  // Deleting the picture shown removes its file and shows its neighbour.
  std::string first = Shown();
  ASSERT_TRUE(Script({"click \"Delete Picture\""}));
  struct stat info;
  EXPECT_NE(lstat(first.c_str(), &info), 0);
  EXPECT_FALSE(Shown().empty());
  EXPECT_NE(Shown(), first);
  EXPECT_TRUE(Holds(Output("status"), "1/2"));
  ASSERT_TRUE(Script({"click \"Next Picture\""}));
  EXPECT_TRUE(Holds(Output("status"), "2/2"));
}

TEST_F(ProductScenarioTest, TheSlideshowStartsAgainOnTheViewPage) {
  ServeTrip();
  ASSERT_TRUE(StartProduct());
  ASSERT_TRUE(Script({"open " + server_.Url("photos/trip.html")}));
  ASSERT_TRUE(Download());
  // Slow slides, confirmed on the options page: the slideshow started
  // again stays on its first picture until it is stopped.
  ASSERT_TRUE(Script({"menu menu Options...", "fill SlideInterval 3600", "follow OK",
                      "click \"Start Slideshow\""}));
  EXPECT_TRUE(Offers("Stop Slideshow"));
  std::string shown = Shown();
  ASSERT_TRUE(Script({"wait 100"}));
  EXPECT_EQ(Shown(), shown);
  ASSERT_TRUE(Script({"click \"Stop Slideshow\""}));
  EXPECT_TRUE(Offers("Start Slideshow"));
}

TEST_F(ProductScenarioTest, TheOptionsPageChangedAndConfirmedKeepsTheOptions) {
  ASSERT_TRUE(StartProduct());
  ASSERT_TRUE(Script({"menu menu Options..."}));
  EXPECT_TRUE(Holds(Output("url"), "options.htm"));
  std::string page = Output("page");
  EXPECT_TRUE(Holds(page, "id=\"MaxLinkDist\""));
  ASSERT_TRUE(Script({"fill MaxLinkDist 5", "check Recycle on", "check StartServerOnly off",
                      "follow OK"}));
  EXPECT_EQ(Stored("MaxLinkDist"), "5");
  EXPECT_EQ(Stored("Recycle"), "1");
  EXPECT_EQ(Stored("StartServerOnly"), "0");
  EXPECT_FALSE(Holds(Output("url"), "options.htm"));  // back where it was

  // Cancel keeps what was stored.
  ASSERT_TRUE(Script({"menu menu Options...", "fill MaxLinkDist 9", "follow Cancel"}));
  EXPECT_EQ(Stored("MaxLinkDist"), "5");
  // A page field that is not there is an error, and changes nothing.
  EXPECT_EQ(Run("fill NoSuchField 1"), CommandOutcome::kFailed);
}

TEST_F(ProductScenarioTest, ThreadedTwoWindowsRunTheProductSideBySide) {
  ServeTrip();
  server_.Serve("other.html", Page("<p>nothing here</p>"));
  ASSERT_TRUE(StartProduct());
  ASSERT_TRUE(Script({"open " + server_.Url("photos/trip.html"), "window new " +
                                                                   server_.Url("other.html")}));
  // Each window has its own band: one downloads, the other stays idle.
  ASSERT_TRUE(Script({"window 1"}));
  ASSERT_TRUE(Download());
  ASSERT_TRUE(Script({"window 2"}));
  EXPECT_TRUE(Offers("Download"));
  EXPECT_TRUE(Holds(Output("url"), server_.Url("other.html")));
  EXPECT_TRUE(InGallery("c.gif"));
  ASSERT_TRUE(Script({"close 1"}));
  EXPECT_TRUE(Holds(Output("windows"), "Window 2 (current)"));
}

// Off for now: when the browser quits while the band's slideshow runs (as
// it does during a download), the band's slideshow timer still fires after
// the band controller is gone (a use after free under AddressSanitizer).
TEST_F(ProductScenarioTest, ThreadedQuitDuringADownloadStopsItAndUnloadsTheLibrary) {
  server_.Serve("slow/index.html", Page("<img src='a.gif'> <img src='never.gif'>"));
  server_.Serve("slow/a.gif", HttpResponse::Ok(MakeGif(10, 10), "image/gif"));
  HttpResponse never = HttpResponse::Ok(MakeGif(10, 10), "image/gif");
  never.delay_before_headers_ms = -1;
  server_.Serve("slow/never.gif", never);
  Store("ReceiveTimeout", "1");  // the request that never answers ends soon
  ASSERT_TRUE(StartProduct());
  ASSERT_TRUE(Script({"open " + server_.Url("slow/index.html"), "click Download",
                      "wait until status 1/2"}));
  EXPECT_TRUE(Offers("Stop Download"));
  Printed();
  host_->Quit();
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "Closed window 1"));
  EXPECT_TRUE(Holds(printed, "Unloaded "));
  // The picture that came is kept; the one that never did left no file.
  struct stat info;
  EXPECT_EQ(lstat(dir_.Join("galleries/slow-index/a.gif").c_str(), &info), 0);
  EXPECT_NE(lstat(dir_.Join("galleries/slow-index/never.gif").c_str(), &info), 0);
}

class DownloadProgramTest : public ProductScenarioTest {
 protected:
  int Program(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"snapvine", "download", "--band", PRODUCT_BAND});
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return RunHostProgram(static_cast<int>(argv.size()), argv.data(), stdin, false, out_);
  }
};

TEST_F(DownloadProgramTest, FillsAGalleryWithItsDescriptionFile) {
  ServeTrip();
  EXPECT_EQ(Program({"--gallery-folder", dir_.Join("galleries"), "--depth", "3", "--types",
                     "gif png", server_.Url("photos/trip.html")}),
            0);
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "3 pictures stored:\n"));
  EXPECT_TRUE(Holds(printed, "  " + Gallery() + "/a.gif ("));
  EXPECT_TRUE(Holds(printed, "Description file: " + Gallery() + "/photos-trip.xml\n"));
  EXPECT_TRUE(Holds(printed, "Status: \""));
  EXPECT_TRUE(InGallery("photos-trip.xml"));
  // The flags are the band's options now.
  EXPECT_EQ(Stored("MaxLinkDist"), "3");
  EXPECT_EQ(Stored("GalleryLocation"), dir_.Join("galleries"));
  DWORD type = 0;
  std::string bytes;
  ASSERT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, "FileTypeList", &type, &bytes));
  EXPECT_EQ(bytes, std::string("gif\0png\0\0", 9));

  // Again: the gallery holds them all, nothing new is stored.
  EXPECT_EQ(Program({server_.Url("photos/trip.html")}), 0);
  EXPECT_TRUE(Holds(Printed(), "No picture was stored\n"));
}

TEST_F(DownloadProgramTest, APageThatCannotBeOpenedEndsWithStatusOne) {
  // Nothing listens on port 1 of the loopback address.
  const std::string url = "http://127.0.0.1:1/gone.html";
  EXPECT_EQ(Program({"--gallery-folder", dir_.Join("galleries"), url}), 1);
  EXPECT_TRUE(Holds(Printed(), "cannot be displayed"));
}

}  // namespace

#endif  // PRODUCT_BAND
