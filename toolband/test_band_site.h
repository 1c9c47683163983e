#ifndef SNAPVINE_TOOLBAND_TEST_BAND_SITE_H_
#define SNAPVINE_TOOLBAND_TEST_BAND_SITE_H_

// Test support for the desk band's tests: the band site a browser gives its
// bands (the rebar's window, the browser as a service, focus changes
// written down), which can be told to lack any of its interfaces, a band
// object with a COM identity of its own over a test host, and a fixture
// that offers the site and drives the browser.

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/browser/web_browser.h"
#include "platform/com/desk_band.h"
#include "platform/com/input_object.h"
#include "platform/com/service_provider.h"
#include "platform/win/rebar.h"
#include "testing/browser_sink.h"
#include "toolband/test_host_fixture.h"
#include "toolband/tool_band_desk_band.h"
#include "toolband/tool_band_host.h"

namespace toolband_testing {

class FakeBandSite : public IInputObjectSite, public IOleWindow, public IServiceProvider {
 public:
  // `window` is the site's window (the rebar); `browser` is what it serves.
  FakeBandSite(HWND window, IWebBrowser2* browser, std::vector<std::string>* log)
      : window_(window), browser_(browser), log_(log) {}

  // What the site answers: the query for IInputObjectSite (S_OK, or a
  // failure), and whether it offers its window, its services and a browser.
  HRESULT input_site_answer = S_OK;
  bool offers_window = true;
  bool offers_services = true;
  bool offers_browser = true;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IInputObjectSite) {
      if (FAILED(input_site_answer)) return input_site_answer;
      *object = static_cast<IInputObjectSite*>(this);
    } else if (iid == IID_IOleWindow && offers_window) {
      *object = static_cast<IOleWindow*>(this);
    } else if (iid == IID_IServiceProvider && offers_services) {
      *object = static_cast<IServiceProvider*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }
  // References others hold.
  ULONG references() const { return references_; }

  HRESULT GetWindow(HWND* window) override {
    *window = window_;
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT QueryService(const GUID& service, REFIID iid, void** object) override {
    *object = nullptr;
    if (service != SID_SWebBrowserApp || !offers_browser) return E_NOINTERFACE;
    return browser_->QueryInterface(iid, object);
  }
  HRESULT OnFocusChangeIS(IUnknown* object, BOOL set_focus) override {
    log_->push_back(set_focus ? "focus 1" : "focus 0");
    return S_OK;
  }

 private:
  HWND window_;
  IWebBrowser2* browser_;
  std::vector<std::string>* log_;
  ULONG references_ = 0;
};

// A band object as a product's band class makes it: the desk band with a
// COM identity, over `host` (which must outlive it). Made with one
// reference; deleted at the last Release. Writes "<event id>" into the
// log for every browser event it is invoked with.
class TestBand final : public CToolBandDeskBand {
 public:
  TestBand(CToolBandHost* host, std::vector<std::string>* log)
      : CToolBandDeskBand(host), log_(log) {
    host->SetBand(this);
    ++live;
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IObjectWithSite) {
      *object = static_cast<IObjectWithSite*>(this);
    } else if (iid == IID_IInputObject) {
      *object = static_cast<IInputObject*>(this);
    } else if (iid == IID_IDeskBand) {
      *object = static_cast<IDeskBand*>(this);
    } else if (iid == IID_IDockingWindow) {
      *object = static_cast<IDockingWindow*>(this);
    } else if (iid == IID_IOleWindow) {
      *object = static_cast<IOleWindow*>(this);
    } else if (iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ULONG references() const { return references_; }

  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argument_error) override {
    log_->push_back("event " + std::to_string(member));
    return CToolBandDeskBand::Invoke(member, iid, locale, flags, params, result, exception,
                                     argument_error);
  }

  // Band objects alive.
  static inline int live = 0;

 private:
  ~TestBand() override { --live; }

  std::vector<std::string>* log_;
  ULONG references_ = 1;
};

// HostTest with the band's site and the browser's doings: its placement of a
// band and its navigations.
class BandTest : public HostTest {
 protected:
  static HWND Toolbar(IOleWindow* band) {
    HWND window = nullptr;
    EXPECT_EQ(band->GetWindow(&window), S_OK);
    return window;
  }
  // The browser puts the band in its rebar, 600 wide.
  void Place(IOleWindow* band) {
    REBARBANDINFOA info;
    info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE;
    info.fStyle = RBBS_NOGRIPPER;
    info.hwndChild = Toolbar(band);
    info.cyMinChild = 22;
    SendMessageA(site_window_, RB_INSERTBANDA, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&info));
    MoveWindow(site_window_, 0, 0, 600, 30, TRUE);
    PumpPendingMessages();
  }
  // The style of the rebar's first band.
  UINT BandStyle() {
    REBARBANDINFOA info;
    info.fMask = RBBIM_STYLE;
    SendMessageA(site_window_, RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&info));
    return info.fStyle;
  }
  // Navigates and waits for the page's DocumentComplete.
  void Navigate(const std::string& url) {
    VARIANT address;
    address.vt = VT_BSTR;
    address.bstrVal = url;
    pages_.Clear();
    ASSERT_EQ(browser_->Navigate2(&address, nullptr, nullptr, nullptr, nullptr), S_OK);
    ASSERT_TRUE(testing_support::DispatchUntil([&] { return pages_.TopComplete(); }));
  }
  // How many lines of the log are `line`.
  size_t Count(const std::string& line) const {
    return static_cast<size_t>(std::count(log_.begin(), log_.end(), line));
  }

  testing_support::RecordingBrowserSink pages_{browser_.get()};
  FakeBandSite site_{site_window_, browser_.get(), &log_};
};

}  // namespace toolband_testing

#endif  // SNAPVINE_TOOLBAND_TEST_BAND_SITE_H_
