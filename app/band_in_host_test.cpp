// The band library as the browser's stand-in loads it: the host registers
// the real libsnapvine.so on its first run, loads its band through the
// library's exports, shows the product's toolbar, lets the library go once
// its windows are closed and loads it again for a new one; on the user's first run the band moves to a
// rebar row of its own, once.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "app/band_class_ids.h"
#include "host/host_test_support.h"
#include "support/registry_helpers.h"
#include "testing/picture_fixtures.h"

namespace {

using host_test::Holds;
using testing_support::HttpResponse;

std::string Resolved(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? real : "";
}

// The host's fixture (a temporary home, a registry of its own), with a page
// of two pictures on its server.
class BandInHostTest : public host_test::HostTest {
 protected:
  BandInHostTest() {
    server_.Serve("home.html", HttpResponse::Ok("<title>Home</title><p>Home page</p>"));
    server_.Serve("pictures.html",
                  HttpResponse::Ok("<title>Pictures</title><a href=\"a.png\">a</a>"
                                   "<a href=\"b.png\">b</a>"));
    server_.Serve("a.png", HttpResponse::Ok(testing_support::MakePng(120, 90), "image/png"));
    server_.Serve("b.png", HttpResponse::Ok(testing_support::MakePng(130, 90), "image/png"));
  }

  // The host's first window opens on the home page, with `library`
  // registered on first run.
  bool StartWith(const std::string& library) {
    HostOptions options;
    options.band_library = library;
    options.home_url = server_.Url("home.html");
    options.gallery_folder = dir_.Join("galleries");
    return Start(options);
  }
  std::string QuitOutput() {
    Printed();
    Quit();
    return Printed();
  }

  const std::string band_library_ = Resolved(SNAPVINE_BAND_LIBRARY);
};

TEST_F(BandInHostTest, TheHostLoadsTheBandThroughItsExportsAndShowsTheProductsToolbar) {
  ASSERT_TRUE(StartWith(SNAPVINE_BAND_LIBRARY));
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "DllRegisterServer of " + band_library_ + " answers S_OK"));
  EXPECT_TRUE(Holds(printed, "Band " + std::string(kBandClsid) + " \"Snapvine\" loaded from " +
                                 band_library_));
  // The product's toolbar as the user sees it: nothing to show yet.
  printed = Output("toolbar");
  EXPECT_TRUE(Holds(printed, "Band 1 " + std::string(kBandClsid) + " from " + band_library_));
  for (const char* item : {
           "  1  menu #1\n",
           "  2  button #8 (tooltip \"Previous Picture\") disabled\n",
           "  7  button #13 (tooltip \"Next Gallery\") disabled\n",
           "  10  toggle #16 (tooltip \"Fit Picture To Window\")\n",
           "  12  combo #18 [] none selected\n",
           "  13  button #19 (tooltip Go) disabled\n",
           "  15  read-only #21 text \"\"\n",
           "  16  button #22 (tooltip Download)\n",
       }) {
    EXPECT_TRUE(Holds(printed, item));
  }

  // The last window closed, the library goes; a new window loads it again,
  // and its band works as the first did.
  EXPECT_TRUE(Holds(Output("close"), "Closed window 1\nUnloaded " + band_library_));
  EXPECT_TRUE(Holds(Output("window new"), "\"Snapvine\" loaded from " + band_library_));

  // The band takes the browser's events: a download from the page, and the
  // view page with the pictures it stored.
  Output("open " + server_.Url("pictures.html"));
  EXPECT_TRUE(Holds(Output("click Download"), "Clicked item 16 Download"));
  Output("wait 30000 until caption 16 Start Slideshow");
  // One of the two pictures is shown (which one depends on when the last
  // was stored): the Status box counts both, and the Info box knows where
  // the picture came from.
  EXPECT_TRUE(Holds(Output("status"), "/2\"\n"));
  printed = Output("toolbar");
  EXPECT_TRUE(Holds(printed, "  4  button #10 (tooltip \"Delete Picture\")\n"));
  EXPECT_TRUE(Holds(printed, "  13  button #19 (tooltip Go)\n"));
  EXPECT_TRUE(Holds(printed, "\"Start page: " + server_.Url("pictures.html") + "\""));
  EXPECT_TRUE(Holds(printed, "\"Address: " + server_.Url("")));

  // With its window closed, the library lets itself be unloaded, its
  // download's threads ended.
  EXPECT_TRUE(Holds(QuitOutput(), "Closed window 2\nUnloaded " + band_library_));
}

TEST_F(BandInHostTest, OnTheFirstRunTheBandTakesARowOfItsOwnOnce) {
  // Two bands of another library share the first row.
  ASSERT_TRUE(StartWith(FIXTURE_BAND));
  ASSERT_TRUE(Holds(Output("register " + std::string(SNAPVINE_BAND_LIBRARY)),
                    "DllRegisterServer of " + band_library_ + " answers S_OK"));
  const std::string ours = "Band 3 " + std::string(kBandClsid) + " from " + band_library_;
  Output("window new");
  std::string printed = Output("toolbar");
  EXPECT_TRUE(Holds(printed, "Band 1 " + std::string(host_test::kBandA) + " from "));
  EXPECT_TRUE(Holds(printed, ", row 1,"));
  EXPECT_TRUE(Holds(printed, ours + ", row 2,"));
  EXPECT_EQ(GetRegDword(HKEY_CURRENT_USER, kProductKey, "ToolbarMoved"), 1u);
  // The Status box, which the search marked, is empty again.
  EXPECT_TRUE(Holds(printed, "  24  read-only #21 text \"\"\n"));

  // Once only: the next window leaves the band where the browser puts it.
  Output("window new");
  EXPECT_TRUE(Holds(Output("toolbar"), ours + ", row 1,"));
}

}  // namespace
