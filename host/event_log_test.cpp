/*
 * Feeds hand-made browser events straight into the log and compares the lines and counters that
 * result. The fixture advises the log on a headless browser, whose pointer then counts as the
 * window's own, while a second browser plays a frame. One test follows well-formed events through
 * to TakeNew, the other sends arguments the log must refuse. TakeNew empties what it returns, so
 * each expected list covers everything logged so far in its test.
 */
#include "host/event_log.h"

#include "gtest/gtest.h"
#include "platform/browser/browser_events.h"
#include "platform/browser/headless_browser.h"

namespace {

class EventLogTest : public ::testing::Test {
 protected:
  EventLogTest() : browser_(HeadlessBrowser::Create()) { log_.AdviseLast(browser_.get()); }
  ~EventLogTest() override {
    // Unadvised before the browser quits: on_quit may hold a reference to a local of a test body
    // that has already returned, and an OnQuit arriving now would run it.
    log_.Unadvise();
    browser_->Quit();
  }

  void Fire(DISPID id, DISPPARAMS* params) {
    log_.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
  }

  ComPtr<HeadlessBrowser> browser_;
  EventLog log_;
};

TEST_F(EventLogTest, EventsBecomeLinesWithTheirBrowserAndTheBandsAnswer) {
  ComPtr<HeadlessBrowser> other = HeadlessBrowser::Create();
  BeforeNavigate2Args top(static_cast<IWebBrowser2*>(browser_.get()), "http://a/");
  // Plays a band that cancelled: the sink hears the event last, so it finds the answer already
  // set.
  top.cancel = VARIANT_TRUE;
  Fire(DISPID_BEFORENAVIGATE2, &top.params);
  EXPECT_TRUE(log_.last_navigation_cancelled());
  BeforeNavigate2Args frame(static_cast<IWebBrowser2*>(other.get()), "http://a/frame");
  Fire(DISPID_BEFORENAVIGATE2, &frame.params);
  EXPECT_TRUE(log_.last_navigation_cancelled());  // a frame's does not count
  BrowserUrlArgs done(static_cast<IWebBrowser2*>(browser_.get()), "http://a/");
  Fire(DISPID_DOCUMENTCOMPLETE, &done.params);
  BrowserUrlArgs frame_done(static_cast<IWebBrowser2*>(other.get()), "http://a/frame");
  Fire(DISPID_DOCUMENTCOMPLETE, &frame_done.params);
  EXPECT_EQ(log_.documents_completed(), 1);
  bool quit = false;
  log_.on_quit = [&quit] { quit = true; };
  // OnQuit carries no arguments, yet needs a DISPPARAMS, since Invoke refuses a null one before it
  // looks at the event.
  DISPPARAMS none;
  Fire(DISPID_ONQUIT, &none);
  EXPECT_TRUE(quit);
  log_.Note("a note");
  EXPECT_EQ(log_.TakeNew(), (std::vector<std::string>{
                                "BeforeNavigate2 top http://a/ cancelled",
                                "BeforeNavigate2 frame http://a/frame",
                                "DocumentComplete top http://a/",
                                "DocumentComplete frame http://a/frame",
                                "OnQuit",
                                "a note",
                            }));
  EXPECT_TRUE(log_.TakeNew().empty());
  other->Quit();
}

TEST_F(EventLogTest, ArgumentsOfTheWrongCountOrTypeAreNotRead) {
  BeforeNavigate2Args good(static_cast<IWebBrowser2*>(browser_.get()), "http://a/");
  DISPPARAMS short_params = good.params;
  // The array is still whole; the count alone must make the log refuse it.
  short_params.cArgs = 2;
  Fire(DISPID_BEFORENAVIGATE2, &short_params);
  VARIANT wrong[7];
  // Seven arguments pass the count, so here the browser's type is what fails.
  for (VARIANT& argument : wrong) argument.vt = VT_I4;
  DISPPARAMS wrong_types;
  wrong_types.rgvarg = wrong;
  wrong_types.cArgs = 7;
  Fire(DISPID_BEFORENAVIGATE2, &wrong_types);
  DISPPARAMS empty;
  Fire(DISPID_DOCUMENTCOMPLETE, &empty);
  BrowserUrlArgs url_not_text(static_cast<IWebBrowser2*>(browser_.get()), "x");
  // Count and browser are right, which leaves the URL's type as the reason.
  url_not_text.url.vt = VT_I4;
  Fire(DISPID_NAVIGATECOMPLETE2, &url_not_text.params);
  EXPECT_EQ(
      log_.Invoke(DISPID_ONQUIT, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
      E_INVALIDARG);
  EXPECT_EQ(log_.TakeNew(), (std::vector<std::string>{
                                "BeforeNavigate2 (malformed arguments)",
                                "BeforeNavigate2 (malformed arguments)",
                                "DocumentComplete (malformed arguments)",
                                "NavigateComplete2 (malformed arguments)",
                            }));
  // A malformed BeforeNavigate2 leaves the cancelled state as it was.
  EXPECT_FALSE(log_.last_navigation_cancelled());
}

}  // namespace
