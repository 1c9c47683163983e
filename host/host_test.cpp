// The host's life with the fixture band: registration on first run, the
// bands loaded through their exports, windows on threads of their own, and
// closing that leaves nothing behind.
#include "host/host.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "host/band_registry.h"
#include "host/host_test_support.h"
#include "host/registry_text.h"
#include "platform/win/window.h"
#include "support/registry_helpers.h"

namespace {

using host_test::Holds;
using host_test::HostTest;
using host_test::kBandA;
using host_test::kBandB;

std::string Resolved(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? real : "";
}

int ThreadCount() {
  int count = 0;
  DIR* tasks = opendir("/proc/self/task");
  while (tasks != nullptr && readdir(tasks) != nullptr) ++count;
  if (tasks != nullptr) closedir(tasks);
  return count - 2;  // "." and ".."
}

// Where each entry stands in the record; -1 when it is not there.
long Place(const std::vector<std::string>& record, const std::string& entry) {
  auto found = std::find(record.begin(), record.end(), entry);
  return found == record.end() ? -1 : found - record.begin();
}

TEST_F(HostTest, TheFirstRunRegistersTheLibraryAndLoadsItsBandsThroughTheExports) {
  ASSERT_TRUE(Start());
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "DllRegisterServer of " + Resolved(FIXTURE_BAND) + " answers S_OK"));
  EXPECT_TRUE(Holds(printed, "Band " + std::string(kBandA) + " \"Fixture Band A\" loaded"));
  EXPECT_TRUE(Holds(printed, "Band " + std::string(kBandB) + " \"Fixture Band B\" loaded"));

  // The library wrote its class with its own full path, and switched both
  // bands on through a hidden browser.
  std::string server;
  ASSERT_TRUE(ReadRegistryString(
      HKEY_CLASSES_ROOT, std::string("CLSID\\") + kBandA + "\\InprocServer32", "", &server));
  EXPECT_EQ(server, Resolved(FIXTURE_BAND));
  EXPECT_EQ(GetRegDword(HKEY_CURRENT_USER, kShownBandsKey, kBandA), 1u);
  EXPECT_EQ(GetRegDword(HKEY_CURRENT_USER, kShownBandsKey, kBandB), 1u);

  // The browser's order: site, window, band information, shown; the site
  // window is the rebar.
  std::vector<std::string> record = Record();
  std::vector<std::string> steps = {
      "DllRegisterServer", "A created",     "A SetSite",  "A site window ReBarWindow32",
      "A GetWindow",       "A GetBandInfo", "A ShowDW 1", "B created"};
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_LT(Place(record, steps[i - 1]), Place(record, steps[i])) << steps[i];
    EXPECT_GE(Place(record, steps[i]), 0) << steps[i];
  }
  Quit();

  // A second run finds the library registered.
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Holds(Printed(), "DllRegisterServer"));
  std::vector<std::string> again = Record();
  EXPECT_EQ(std::count(again.begin(), again.end(), "DllRegisterServer"), 1);
}

TEST_F(HostTest, OnlyShownBandsWithAnAbsoluteServerOfAKnownClassAreLoaded) {
  ASSERT_TRUE(Start());
  Quit();
  // By hand: a class the library does not serve, a relative server path, a
  // server that is no file, a band the user hid, and a value that names no
  // class at all.
  const std::string absolute = Resolved(FIXTURE_BAND);
  struct Entry {
    const char* clsid;
    std::string server;
  } entries[] = {
      {"{00000000-1111-2222-3333-444444444401}", absolute},
      {"{00000000-1111-2222-3333-444444444402}", "libhost_fixture_band.so"},
      {"{00000000-1111-2222-3333-444444444403}", dir_.Join("missing.so")},
  };
  for (const Entry& entry : entries) {
    ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kToolbarKey, entry.clsid, "Extra"));
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT,
                                    std::string("CLSID\\") + entry.clsid + "\\InprocServer32", "",
                                    entry.server));
    SetBandShown(entry.clsid, true);
  }
  ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, kToolbarKey, "Locked", "1"));
  SetBandShown(kBandB, false);
  Printed();
  ASSERT_TRUE(Start());
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "\"Fixture Band A\" loaded"));
  EXPECT_FALSE(Holds(printed, "Fixture Band B"));
  EXPECT_TRUE(Holds(printed,
                    "{00000000-1111-2222-3333-444444444401} \"Extra\" not loaded: "
                    "DllGetClassObject answers CLASS_E_CLASSNOTAVAILABLE (0x80040111)"));
  EXPECT_TRUE(Holds(printed,
                    "{00000000-1111-2222-3333-444444444402} \"Extra\" not loaded: the "
                    "library path \"libhost_fixture_band.so\" is not absolute"));
  EXPECT_TRUE(Holds(printed,
                    "{00000000-1111-2222-3333-444444444403} \"Extra\" not loaded: no "
                    "library file " +
                        dir_.Join("missing.so")));
  EXPECT_FALSE(Holds(printed, "Locked"));
  EXPECT_TRUE(Recorded("DllGetClassObject refused {00000000-1111-2222-3333-444444444401}"));
  EXPECT_TRUE(Holds(Output("toolbar"), "Band 1 " + std::string(kBandA)));
}

TEST_F(HostTest, ClosingTakesTheBandsDownInOrderAndUnloadsTheLibrary) {
  int windows = CountLiveWindows();
  int threads = ThreadCount();
  ASSERT_TRUE(Start());
  EXPECT_GT(CountLiveWindows(), windows);
  std::string printed = Output("close");
  EXPECT_TRUE(Holds(printed, "Closed window 1"));
  EXPECT_TRUE(Holds(printed, "Unloaded " + Resolved(FIXTURE_BAND)));

  // Every band heard OnQuit, then left its site (the newest first) while its
  // windows stood, and was released; the library was asked and answered
  // S_OK only then, and unloaded.
  std::vector<std::string> record = Record();
  for (const char* later : {"A SetSite null", "B SetSite null"}) {
    EXPECT_LT(Place(record, "A OnQuit"), Place(record, later));
    EXPECT_LT(Place(record, "B OnQuit"), Place(record, later));
  }
  EXPECT_LT(Place(record, "B SetSite null"), Place(record, "A SetSite null"));
  EXPECT_LT(Place(record, "A released"), Place(record, "DllCanUnloadNow S_OK"));
  EXPECT_LT(Place(record, "B released"), Place(record, "DllCanUnloadNow S_OK"));
  EXPECT_EQ(record.back(), "unloaded");

  EXPECT_TRUE(Holds(Output("status"), "No window is open"));
  Quit();
  EXPECT_EQ(CountLiveWindows(), windows);
  EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(HostTest, ThreadedALibraryWhoseThreadStillRunsStaysLoadedUntilItEnds) {
  ASSERT_TRUE(Start());
  Run("menu Actions Linger");
  EXPECT_TRUE(Holds(Output("status"), "lingering"));
  std::string printed = Output("close");
  EXPECT_TRUE(Holds(printed, "The library " + Resolved(FIXTURE_BAND) +
                                 " stays loaded: DllCanUnloadNow answers S_FALSE"));
  EXPECT_TRUE(Recorded("A released"));
  EXPECT_FALSE(Recorded("unloaded"));

  // Once the thread may end, the end of the host waits for it and unloads.
  ASSERT_TRUE(dir_.WriteFile("release", ""));
  host_->Quit();
  EXPECT_TRUE(Holds(Printed(), "Unloaded " + Resolved(FIXTURE_BAND)));
  EXPECT_EQ(Record().back(), "unloaded");
}

TEST_F(HostTest, ABrowserThatQuitsByItselfEndsItsWindow) {
  ASSERT_TRUE(Start());
  Run("menu Actions \"Quit browser\"");
  std::string printed = Output("status");
  EXPECT_TRUE(Holds(printed, "Window 1 has closed"));
  EXPECT_TRUE(Holds(printed, "No window is open"));
  EXPECT_TRUE(Recorded("A SetSite null"));
  EXPECT_TRUE(Recorded("B released"));
}

TEST_F(HostTest, TheOptionsAreKeptBeforeTheFirstWindowOpens) {
  server_.Serve("home.html", testing_support::HttpResponse::Ok(
                                 "<html><head><title>Home</title></head><body>hi</body></html>"));
  HostOptions options;
  options.home_url = server_.Url("home.html");
  options.gallery_folder = dir_.Join("galleries");
  ASSERT_TRUE(Start(options));
  std::string printed = Printed();
  EXPECT_TRUE(Holds(printed, "Gallery folder: " + dir_.Join("galleries")));
  EXPECT_TRUE(Holds(printed, "Loaded " + server_.Url("home.html") + " Home"));
  std::string location;
  ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, kProductKey, "GalleryLocation", &location));
  EXPECT_EQ(location, dir_.Join("galleries"));
  EXPECT_TRUE(dir_.Exists("galleries"));
  // Stored as a text with its NUL, as the product's options read it.
  EXPECT_TRUE(Holds(Output("registry HKCU\\Software\\Vododu"),
                    "  GalleryLocation = REG_SZ \"" + dir_.Join("galleries") + "\""));
  // The home page stays the browser's for later windows.
  EXPECT_TRUE(Holds(Output("window new"), "Loaded " + server_.Url("home.html")));
}

TEST_F(HostTest, ThreadedTwoWindowsRunSideBySideEachWithItsOwnBands) {
  server_.Serve("one.html", testing_support::HttpResponse::Ok("<title>One</title>"));
  server_.Serve("two.html", testing_support::HttpResponse::Ok("<title>Two</title>"));
  ASSERT_TRUE(Start());
  Run("open " + server_.Url("one.html"));
  std::string printed = Output("window new " + server_.Url("two.html"));
  EXPECT_TRUE(Holds(printed, "Window 2"));
  EXPECT_TRUE(Holds(printed, "Loaded " + server_.Url("two.html") + " Two"));
  EXPECT_TRUE(Holds(Output("windows"), "Window 1: " + server_.Url("one.html") +
                                           " One\nWindow 2 (current): " + server_.Url("two.html") +
                                           " Two"));
  // Band B moved to a row of its own once: in the first window only.
  EXPECT_TRUE(Holds(Output("toolbar"), "Band 2 " + std::string(kBandB) + " from " +
                                           Resolved(FIXTURE_BAND) + ", row 1"));
  Run("window 1");
  EXPECT_TRUE(Holds(Output("toolbar"), "Band 2 " + std::string(kBandB) + " from " +
                                           Resolved(FIXTURE_BAND) + ", row 2"));
  // Each window's band has its own state.
  Run("click Zoom");
  EXPECT_TRUE(Holds(Output("status"), "zoom on"));
  Run("window 2");
  EXPECT_TRUE(Holds(Output("status"), "Ready"));
  // A window closes alone; the library serves the other one still.
  printed = Output("close 1");
  EXPECT_TRUE(Holds(printed, "Closed window 1"));
  EXPECT_FALSE(Holds(printed, "Unloaded"));
  EXPECT_TRUE(Holds(Output("url"), server_.Url("two.html")));
  Quit();
  EXPECT_EQ(Record().back(), "unloaded");
}

}  // namespace
