#ifndef SNAPVINE_APP_TEST_BAND_FIXTURE_H_
#define SNAPVINE_APP_TEST_BAND_FIXTURE_H_

// For tests only: what a band needs around it, all real and private to the
// test: a registry folder and a gallery folder in a temporary folder (and a
// home of the process's own, for the Trash), the product's resources as the
// band library's module, a scripted server on 127.0.0.1 for the mini-sites,
// and the stepped clock, on which the slideshow's interval (an hour) passes
// only when the test says.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/band_controller.h"
#include "app/band_options.h"
#include "app/option_registry.h"
#include "app/test_band_window.h"
#include "downloads/download_engine.h"
#include "downloads/download_manager.h"
#include "downloads/download_request.h"
#include "engine/common/crawl_options.h"
#include "galleries/gallery_collection.h"
#include "galleries/picture_navigator.h"
#include "gtest/gtest.h"
#include "platform/files/module_path.h"
#include "platform/html/document.h"
#include "platform/win/message_pump.h"
#include "platform/win/module_resources.h"
#include "support/browser_document.h"
#include "support/registry_helpers.h"
#include "support/resource_url.h"
#include "testing/browser_sink.h"
#include "testing/fake_home.h"
#include "testing/http_server.h"
#include "testing/picture_fixtures.h"
#include "testing/stepped_clock.h"
#include "testing/temp_dir.h"
#include "toolband/module_instance.h"
#include "toolband/module_path.h"

extern "C" const unsigned char* SnapvineFindResource(const char* resource, size_t* size);

// The slideshow's interval in the tests, in milliseconds.
inline constexpr DWORD kSlideInterval = 3600 * 1000;

// Other bands of the process: a manager of their own attached to the
// download engine, with `jobs` downloads of `url` (which the test makes
// stall), each into a collection of its own below `location`. They run
// until the object goes.
class OtherBands {
 public:
  OtherBands(const std::string& location, const std::string& url, int jobs) {
    options_.FileTypes.Parse("gif");
    options_.ReceiveTimeoutMs = 1000;  // a stop waits for the stalled requests
    AddRefDownloadEngine();
    manager_ = CreateDownloadManager();
    manager_->AddListener(&listener_);
    AttachDownloadManager(manager_);
    for (int i = 0; i < jobs; ++i) {
      // One collection stores one download at a time: each job has its own.
      collections_.push_back(std::make_unique<CGalleryCollection>());
      collections_.back()->SetLocation(location + "/" + std::to_string(i));
      CDownloadRequest request;
      request.collection = collections_.back().get();
      request.crawl_options = &options_;
      request.link_url = url + "?" + std::to_string(i);
      EXPECT_NE(manager_->StartJob(&request), nullptr);
    }
  }
  ~OtherBands() {
    manager_->Stop(true);
    manager_->RemoveListener(&listener_);
    DetachDownloadManager(manager_);
    ReleaseDownloadEngine();
  }

 private:
  CDownloadListener listener_;
  CCrawlOptions options_;
  std::vector<std::unique_ptr<CGalleryCollection>> collections_;
  CDownloadManager* manager_;
};

class BandFixture : public ::testing::Test {
 protected:
  BandFixture()
      : home_(testing_support::UseFakeHome()),
        registry_("SNAPVINE_REGISTRY_DIR", dir_.Join("registry")) {
    module_path_ = ModulePathOf(reinterpret_cast<const void*>(&SnapvineFindResource));
    ::SetModulePath(module_path_.c_str());
    SetToolBandModuleInstanceForTesting(
        ModuleInstanceOf(reinterpret_cast<const void*>(&SnapvineFindResource)));
    StoreOption("GalleryLocation", Galleries());
    StoreOption("MinPictureSize", "0");
    StoreOption("SlideInterval", "3600.000000");
    StoreOption("ReceiveTimeout", "1");
  }
  ~BandFixture() override {
    SetToolBandModuleInstanceForTesting(nullptr);
    ::SetModulePath(nullptr);
  }

  static void StoreOption(const std::string& name, const std::string& text) {
    ASSERT_TRUE(RegWriteValue(kProductKey, name, REG_SZ, text.c_str(),
                              static_cast<DWORD>(text.size() + 1)));
  }
  static void StoreDword(const char* name, DWORD value) {
    ASSERT_TRUE(SetRegDword(HKEY_CURRENT_USER, kProductKey, name, value));
  }
  static DWORD StoredDword(const char* name) {
    return GetRegDword(HKEY_CURRENT_USER, kProductKey, name);
  }

  std::string Galleries() const { return dir_.Join("galleries"); }
  // A picture file in a gallery folder of the gallery location.
  void PutPicture(const std::string& gallery, const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(dir_.WriteFile("galleries/" + gallery + "/" + name, bytes));
  }
  // Two galleries on disk: alpha with a1.png to a3.png, beta with b1.gif
  // and b2.gif.
  void PutTwoGalleries() {
    PutPicture("alpha", "a1.png", testing_support::MakePng(10, 10));
    PutPicture("alpha", "a2.png", testing_support::MakePng(12, 10));
    PutPicture("alpha", "a3.png", testing_support::MakePng(14, 10));
    PutPicture("beta", "b1.gif", testing_support::MakeGif(10, 12));
    PutPicture("beta", "b2.gif", testing_support::MakeGif(10, 14));
  }
  bool InGallery(const std::string& relative) const {
    return dir_.Exists("galleries/" + relative);
  }
  bool InTrash(const std::string& name) const {
    struct stat info;
    return stat((home_ + "/.local/share/Trash/files/" + name).c_str(), &info) == 0;
  }
  // The files of a gallery folder, sorted.
  std::vector<std::string> GalleryFiles(const std::string& gallery) const;

  std::string ViewPageUrl() const { return BuildResourceUrl(module_path_, "view.htm"); }

  // A slideshow tick: the interval passes, and the tick's work is done.
  void Tick() {
    testing_support::ScopedSteppedClock::clock().Advance(kSlideInterval);
    PumpPendingMessages();
  }
  // Dispatches (real time) until `done`, at most ten seconds.
  static bool Until(const std::function<bool()>& done) {
    return testing_support::DispatchUntil(done, 10000);
  }

  // The file name of the picture the view page of `band` shows; "" for none.
  static std::string Shown(TestBandWindow& band) {
    html::Document* page = GetHtmlDocument(band.browser());
    if (page == nullptr || !IsResourceUrl(GetModulePath(), "view.htm", band.Location())) return "";
    html::Node* img = html::ItemNamed(page->Images(), "PICTURE");
    const std::string* src = img != nullptr ? img->GetAttribute("src") : nullptr;
    if (src == nullptr) return "";
    size_t slash = src->rfind('/');
    return slash == std::string::npos ? *src : src->substr(slash + 1);
  }
  // The picture element's height attribute on the view page; "" when none.
  static std::string ShownHeight(TestBandWindow& band) {
    html::Document* page = GetHtmlDocument(band.browser());
    html::Node* img = page != nullptr ? html::ItemNamed(page->Images(), "PICTURE") : nullptr;
    const std::string* height = img != nullptr ? img->GetAttribute("height") : nullptr;
    return height != nullptr ? *height : "";
  }
  // The view page's body as text, "" off it.
  static std::string PageHtml(TestBandWindow& band) {
    html::Document* page = GetHtmlDocument(band.browser());
    return page != nullptr && page->Body() != nullptr ? page->Body()->InnerHtml() : "";
  }

  std::string home_;
  testing_support::TempDir dir_;
  testing_support::ScopedEnv registry_;
  testing_support::ScopedSteppedClock clock_;
  std::string module_path_;
  testing_support::HttpServer server_;
};

inline std::vector<std::string> BandFixture::GalleryFiles(const std::string& gallery) const {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(dir_.Join("galleries/" + gallery), error)) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

#endif  // SNAPVINE_APP_TEST_BAND_FIXTURE_H_
