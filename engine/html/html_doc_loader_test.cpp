#include "engine/html/html_doc_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/com/com.h"

namespace {

// A document that takes its text but only ever becomes `final_state`.
class ScriptedDocument : public html::Document {
 public:
  explicit ScriptedDocument(int final_state) : final_state_(final_state) {}
  bool Load(std::string_view html) override {
    ++loads;
    html::Document::Load(html);
    SetReadyState(final_state_);
    return true;
  }
  int loads = 0;

 private:
  int final_state_;
};

struct WaitLog {
  int sleeps = 0;
  int pumps = 0;
  CHtmlDocLoader::Waiter Waiter() {
    return {[this] { ++pumps; }, [this](DWORD ms) {
              EXPECT_EQ(ms, 10u);
              ++sleeps;
            }};
  }
};

std::unique_ptr<CHtmlDocLoader, HtmlDocLoaderDestroyer> Loader(std::unique_ptr<html::Document> doc,
                                                               WaitLog* log) {
  return std::unique_ptr<CHtmlDocLoader, HtmlDocLoaderDestroyer>(
      new CHtmlDocLoader(std::move(doc), log->Waiter()));
}

TEST(HtmlDocLoader, HostsTheDocumentWithEverythingSwitchedOff) {
  std::unique_ptr<CHtmlDocLoader, HtmlDocLoaderDestroyer> loader(CreateHtmlDocLoader());
  ASSERT_NE(loader, nullptr);
  html::Document* doc = loader->GetDocument();
  EXPECT_EQ(doc->download_control(), kOffscreenDownloadControl);
  EXPECT_FALSE(doc->user_mode());
  EXPECT_EQ(doc->url(), "about:blank");
  ASSERT_TRUE(loader->Load("<a href=x.html>x</a>"));
  EXPECT_EQ(loader->ready_state(), html::kReadyStateComplete);
  EXPECT_EQ(doc->Anchors()[0]->Href(), "about:blankx.html");
}

TEST(HtmlDocLoader, JoinsTheThreadsApartmentForItsLifetime) {
  bool before = true, during = false, after = true;
  std::thread([&] {
    before = IsComInitialized();
    CHtmlDocLoader* loader = CreateHtmlDocLoader();
    during = loader != nullptr && IsComInitialized();
    if (loader != nullptr) loader->Destroy();
    after = IsComInitialized();
  }).join();
  EXPECT_FALSE(before);
  EXPECT_TRUE(during);
  EXPECT_FALSE(after);
}

TEST(HtmlDocLoader, ACompleteDocumentNeedsNoWait) {
  WaitLog log;
  auto loader = Loader(std::make_unique<html::Document>(), &log);
  ASSERT_TRUE(loader->Load("<p>x"));
  EXPECT_EQ(log.sleeps, 0);
  EXPECT_EQ(log.pumps, 0);
}

TEST(HtmlDocLoader, TakesAnInteractiveDocumentAfterJustOverAHundredPasses) {
  WaitLog log;
  auto loader = Loader(std::make_unique<ScriptedDocument>(html::kReadyStateInteractive), &log);
  ASSERT_TRUE(loader->Load("<a href=x>"));
  EXPECT_EQ(log.sleeps, CHtmlDocLoader::kInteractivePasses + 1);
  EXPECT_EQ(log.pumps, log.sleeps);
  EXPECT_EQ(loader->ready_state(), html::kReadyStateInteractive);
}

TEST(HtmlDocLoader, GivesUpOnADocumentThatNeverBecomesInteractive) {
  WaitLog log;
  auto loader = Loader(std::make_unique<ScriptedDocument>(html::kReadyStateLoading), &log);
  EXPECT_FALSE(loader->Load("<a href=x>"));
  EXPECT_EQ(log.sleeps, CHtmlDocLoader::kMaxPasses);
}

class RefusingDocument : public html::Document {
 public:
  bool Load(std::string_view) override { return false; }
};

TEST(HtmlDocLoader, ARefusedLoadFails) {
  WaitLog log;
  auto loader = Loader(std::make_unique<RefusingDocument>(), &log);
  EXPECT_FALSE(loader->Load("<a href=x>"));
  EXPECT_EQ(log.sleeps, 0);
}

}  // namespace
