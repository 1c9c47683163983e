// The browser's events reach the band controller only with the arguments
// the browser gives them; anything else under the same ids is left alone.

#include "app/browser_event_router.h"

#include <string>

#include "app/test_band_fixture.h"
#include "platform/browser/browser_events.h"

namespace {

// BeforeNavigate2's seven arguments as the browser lays them out, for the
// band's own browser going to `url`; a case then spoils one.
struct BeforeNavigateArgs {
  BeforeNavigateArgs(IDispatch* browser, const std::string& url) {
    address.vt = VT_BSTR;
    address.bstrVal = url;
    args[6].vt = VT_DISPATCH;
    args[6].pdispVal = browser;
    args[5].vt = VT_BYREF | VT_VARIANT;
    args[5].pvarVal = &address;
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    params.rgvarg = args;
    params.cArgs = 7;
  }
  VARIANT address;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT args[8];
  DISPPARAMS params;
};

class BrowserEventRouterTest : public BandFixture {
 protected:
  // The band on its options page, where the page's own requests are the
  // band's, with a page to go back to.
  bool ShowOptions(TestBandWindow& band) {
    return band.Open("about:blank") && band.ChooseMenuEntry("Snapvine.Options") &&
           Until([&] { return band.Location() == OptionsPageUrl(); });
  }
  std::string OptionsPageUrl() const { return BuildResourceUrl(module_path_, "options.htm"); }
};

TEST_F(BrowserEventRouterTest, OnlyABeforeNavigateAsTheBrowserLaysItOutIsCancelled) {
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(ShowOptions(band));
  IDispatch* browser = band.browser();
  // The options page's Cancel: when the band takes it, the browser goes
  // back from the page.
  const std::string request = BuildResourceUrl(module_path_, "options.htm/OnCancel");
  struct Case {
    const char* why;
    void (*spoil)(BeforeNavigateArgs& event);
  } cases[] = {
      {"six arguments", [](BeforeNavigateArgs& e) { e.params.cArgs = 6; }},
      {"eight arguments", [](BeforeNavigateArgs& e) { e.params.cArgs = 8; }},
      {"no argument array", [](BeforeNavigateArgs& e) { e.params.rgvarg = nullptr; }},
      {"no browser", [](BeforeNavigateArgs& e) { e.args[6].vt = VT_EMPTY; }},
      {"the address by value",
       [](BeforeNavigateArgs& e) {
         e.args[5].vt = VT_BSTR;
         e.args[5].bstrVal = e.address.bstrVal;
       }},
      {"a null address reference", [](BeforeNavigateArgs& e) { e.args[5].pvarVal = nullptr; }},
      {"an address that is no text",
       [](BeforeNavigateArgs& e) { e.address.vt = VT_DISPATCH; }},
      {"Cancel by value",
       [](BeforeNavigateArgs& e) {
         e.args[0].vt = VT_BOOL;
         e.args[0].boolVal = VARIANT_FALSE;
       }},
      {"a null Cancel reference", [](BeforeNavigateArgs& e) { e.args[0].pboolVal = nullptr; }},
  };
  for (const Case& c : cases) {
    BeforeNavigateArgs event(browser, request);
    c.spoil(event);
    EXPECT_FALSE(PassBrowserEvent(&band.controller(), DISPID_BEFORENAVIGATE2, &event.params))
        << c.why;
    EXPECT_EQ(event.cancel, VARIANT_FALSE) << c.why;
    PumpPendingMessages();
    EXPECT_EQ(band.Location(), OptionsPageUrl()) << c.why;
  }

  BeforeNavigateArgs event(browser, request);
  EXPECT_TRUE(PassBrowserEvent(&band.controller(), DISPID_BEFORENAVIGATE2, &event.params));
  EXPECT_EQ(event.cancel, VARIANT_TRUE);
  EXPECT_TRUE(Until([&] { return band.Location() != OptionsPageUrl(); }));
}

TEST_F(BrowserEventRouterTest, OtherEventsAndMalformedOnesAreNoneOfTheControllers) {
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(ShowOptions(band));
  BeforeNavigateArgs event(band.browser(), BuildResourceUrl(module_path_, "options.htm/OnCancel"));
  // Not BeforeNavigate2, whatever the arguments.
  for (DISPID member : {DISPID_NAVIGATECOMPLETE2, DISPID_DOCUMENTCOMPLETE, DISPID_ONQUIT}) {
    EXPECT_FALSE(PassBrowserEvent(&band.controller(), member, &event.params)) << member;
  }
  EXPECT_FALSE(PassBrowserEvent(&band.controller(), DISPID_BEFORENAVIGATE2, nullptr));
  // DocumentComplete without its arguments, or without a browser in them.
  DISPPARAMS none;
  EXPECT_FALSE(PassBrowserEvent(&band.controller(), DISPID_DOCUMENTCOMPLETE, &none));
  none.cArgs = 2;
  EXPECT_FALSE(PassBrowserEvent(&band.controller(), DISPID_DOCUMENTCOMPLETE, &none));
  VARIANT args[2];
  args[1].vt = VT_BSTR;
  DISPPARAMS no_browser;
  no_browser.rgvarg = args;
  no_browser.cArgs = 2;
  EXPECT_FALSE(PassBrowserEvent(&band.controller(), DISPID_DOCUMENTCOMPLETE, &no_browser));
  PumpPendingMessages();
  EXPECT_EQ(event.cancel, VARIANT_FALSE);
  EXPECT_EQ(band.Location(), OptionsPageUrl());
}

}  // namespace
