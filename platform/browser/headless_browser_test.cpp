#include "platform/browser/headless_browser.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/base/ascii.h"
#include "platform/browser/browser_events.h"
#include "platform/com/ole_container.h"
#include "platform/com/service_provider.h"
#include "platform/files/module_path.h"
#include "platform/html/document.h"
#include "platform/win/window.h"
#include "testing/browser_sink.h"
#include "testing/http_server.h"
#include "testing/temp_dir.h"
#include "testing/tls_server.h"

extern "C" const unsigned char* SnapvineFindResource(const char* resource, size_t* size);

namespace {

using testing_support::DispatchFor;
using testing_support::DispatchUntil;
using testing_support::HttpResponse;
using testing_support::HttpServer;
using testing_support::RecordingBrowserSink;
using testing_support::TempDir;

// Picture files of these tests hold their size as text ("40x30"); the
// reader records every path it is asked for.
std::vector<std::string> g_pictures_read;

bool ReadTestPictureSize(const char* path, int32_t* width, int32_t* height) {
  g_pictures_read.push_back(path);
  FILE* file = fopen(path, "r");
  if (file == nullptr) return false;
  bool ok = fscanf(file, "%dx%d", width, height) == 2;
  fclose(file);
  return ok;
}

std::string ResourceUrl(const std::string& name) {
  return "res://" + ModulePathOf(reinterpret_cast<const void*>(&SnapvineFindResource)) + "/" + name;
}

class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest() {
    g_pictures_read.clear();
    HeadlessBrowserOptions options;
    options.picture_size_reader = &ReadTestPictureSize;
    browser_ = HeadlessBrowser::Create(options);
    sink_ = std::make_unique<RecordingBrowserSink>(browser_.get());
  }
  ~BrowserTest() override {
    sink_.reset();
    browser_->Quit();
  }

  HRESULT Navigate(const std::string& url) {
    VARIANT address;
    address.vt = VT_BSTR;
    address.bstrVal = url;
    return browser_->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
  }
  bool WaitComplete() {
    return DispatchUntil([this] { return sink_->TopComplete(); });
  }
  // Navigates, waits for the top level's DocumentComplete and forgets the
  // events so far.
  void Show(const std::string& url) {
    sink_->Clear();
    ASSERT_EQ(Navigate(url), S_OK);
    ASSERT_TRUE(WaitComplete()) << url;
    sink_->Clear();
  }
  std::string Location() {
    BSTR url;
    EXPECT_EQ(browser_->get_LocationURL(&url), S_OK);
    return url;
  }
  READYSTATE State() {
    READYSTATE state = -1;
    browser_->get_ReadyState(&state);
    return state;
  }
  html::Document* Document() {
    html::Document* document = nullptr;
    browser_->get_Document(&document);
    return document;
  }
  std::string FileUrl(const std::string& relative) { return "file://" + dir_.Join(relative); }

  TempDir dir_;
  ComPtr<HeadlessBrowser> browser_;
  std::unique_ptr<RecordingBrowserSink> sink_;
};

TEST_F(BrowserTest, NavigationFiresItsEventsInOrder) {
  dir_.WriteFile("old.htm", "<title>Old</title>");
  dir_.WriteFile("new.htm", "<html><head><title>New page</title></head><body>x</body></html>");
  Show(FileUrl("old.htm"));
  std::vector<std::string> seen;
  sink_->on_event = [&](DISPID id, IDispatch*, const std::string&, const DISPPARAMS*) {
    seen.push_back(std::to_string(id) + " at " + Location() + " in state " +
                   std::to_string(State()));
  };
  ASSERT_EQ(Navigate("new.htm"), S_OK);  // relative to the page shown
  // Loading has begun and nothing but BeforeNavigate2 arrived yet.
  EXPECT_EQ(State(), READYSTATE_LOADING);
  EXPECT_EQ(Location(), FileUrl("old.htm"));
  ASSERT_TRUE(WaitComplete());
  std::string url = FileUrl("new.htm");
  EXPECT_EQ(sink_->events(), (std::vector<std::string>{
                                 "BeforeNavigate2 top " + url,
                                 "NavigateComplete2 top " + url,
                                 "DownloadComplete",
                                 "DocumentComplete top " + url,
                             }));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "250 at " + FileUrl("old.htm") + " in state 4",
                      "252 at " + url + " in state 3",
                      "104 at " + url + " in state 4",
                      "259 at " + url + " in state 4",
                  }));
  BSTR name;
  ASSERT_EQ(browser_->get_LocationName(&name), S_OK);
  EXPECT_EQ(name, "New page");
  char title[64];
  GetWindowTextA(browser_->FrameWindow(), title, sizeof title);
  EXPECT_STREQ(title, "New page");
  ASSERT_NE(Document(), nullptr);
  EXPECT_EQ(Document()->url(), url);
}

TEST_F(BrowserTest, EventsCarryTheArgumentsSinksRead) {
  dir_.WriteFile("a.htm", "a");
  std::vector<std::string> layout;
  sink_->on_event = [&](DISPID id, IDispatch* who, const std::string&, const DISPPARAMS* params) {
    std::string line = std::to_string(id) + ":" + std::to_string(params->cArgs);
    if (id == DISPID_BEFORENAVIGATE2) {
      EXPECT_EQ(params->rgvarg[6].vt, VT_DISPATCH);
      for (int i = 1; i <= 5; ++i) EXPECT_EQ(params->rgvarg[i].vt, VT_BYREF | VT_VARIANT) << i;
      EXPECT_EQ(params->rgvarg[5].pvarVal->vt, VT_BSTR);
      EXPECT_EQ(params->rgvarg[0].vt, VT_BYREF | VT_BOOL);
      EXPECT_EQ(*params->rgvarg[0].pboolVal, VARIANT_FALSE);
    } else if (params->cArgs == 2) {
      EXPECT_EQ(params->rgvarg[1].vt, VT_DISPATCH);
      EXPECT_EQ(params->rgvarg[0].vt, VT_BYREF | VT_VARIANT);
    }
    if (who != nullptr) {
      EXPECT_EQ(who, static_cast<IDispatch*>(browser_.get()));
    }
    layout.push_back(line);
  };
  ASSERT_EQ(Navigate(FileUrl("a.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  browser_->Quit();
  EXPECT_EQ(layout, (std::vector<std::string>{"250:7", "252:2", "104:0", "259:2", "253:0"}));
}

TEST_F(BrowserTest, CancelledNavigationLeavesThePageAsItWas) {
  HttpServer server;
  server.Serve("page.htm", HttpResponse::Ok("<title>Remote</title>"));
  dir_.WriteFile("here.htm", "<title>Here</title>");
  Show(FileUrl("here.htm"));
  sink_->cancel_if = [](const std::string& url, IDispatch*) {
    return url.find("page.htm") != std::string::npos;
  };
  ASSERT_EQ(Navigate(server.Url("page.htm")), S_OK);
  EXPECT_EQ(State(), READYSTATE_COMPLETE);
  DispatchFor(200);
  EXPECT_EQ(sink_->events(),
            (std::vector<std::string>{"BeforeNavigate2 top " + server.Url("page.htm")}));
  EXPECT_EQ(Location(), FileUrl("here.htm"));
  EXPECT_EQ(Document()->Title(), "Here");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(BrowserTest, ANewNavigationReplacesOneStillLoading) {
  HttpServer server;
  HttpResponse slow = HttpResponse::Ok("<title>Slow</title>");
  slow.delay_before_headers_ms = -1;  // never answers
  server.Serve("slow.htm", slow);
  dir_.WriteFile("a.htm", "<title>A</title>");
  dir_.WriteFile("b.htm", "<title>B</title>");
  // A load on the network is stopped; a local one already done is dropped.
  ASSERT_EQ(Navigate(server.Url("slow.htm")), S_OK);
  ASSERT_TRUE(server.WaitForRequests(1, 5000));
  ASSERT_EQ(Navigate(FileUrl("a.htm")), S_OK);
  ASSERT_EQ(Navigate(FileUrl("b.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  DispatchFor(100);
  std::string b = FileUrl("b.htm");
  EXPECT_EQ(sink_->events(), (std::vector<std::string>{
                                 "BeforeNavigate2 top " + server.Url("slow.htm"),
                                 "BeforeNavigate2 top " + FileUrl("a.htm"),
                                 "BeforeNavigate2 top " + b,
                                 "NavigateComplete2 top " + b,
                                 "DownloadComplete",
                                 "DocumentComplete top " + b,
                             }));
  EXPECT_EQ(Document()->Title(), "B");
}

// Loads on the network and on disk, each replaced by the next before it is
// done; only the last arrives, and every loader thread is gone at the end.
TEST_F(BrowserTest, ThreadedNavigationsReplacedInQuickSuccession) {
  HttpServer server;
  HttpResponse slow = HttpResponse::Ok("<title>Slow</title>");
  slow.delay_before_headers_ms = 30;
  server.Serve("slow.htm", slow);
  server.Serve("fast.htm", HttpResponse::Ok("<title>Fast</title>"));
  dir_.WriteFile("disk.htm", "<title>Disk</title><iframe src=disk.htm></iframe>");
  dir_.WriteFile("last.htm", "<title>Last</title>");
  const std::string urls[] = {server.Url("slow.htm"), server.Url("fast.htm"), FileUrl("disk.htm")};
  for (int round = 0; round < 30; ++round) {
    ASSERT_EQ(Navigate(urls[round % 3]), S_OK);
    if (round % 4 == 0) DispatchFor(round % 8 == 0 ? 5 : 0);
  }
  sink_->Clear();
  ASSERT_EQ(Navigate(FileUrl("last.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  DispatchFor(100);
  std::string last = FileUrl("last.htm");
  EXPECT_EQ(sink_->events(), (std::vector<std::string>{
                                 "BeforeNavigate2 top " + last,
                                 "NavigateComplete2 top " + last,
                                 "DownloadComplete",
                                 "DocumentComplete top " + last,
                             }));
  EXPECT_EQ(Document()->Title(), "Last");
}

TEST_F(BrowserTest, AHandlerNavigatingAgainEndsTheEventsOfTheFirst) {
  dir_.WriteFile("a.htm", "a");
  dir_.WriteFile("b.htm", "b");
  bool again = true;
  sink_->on_event = [&](DISPID id, IDispatch*, const std::string&, const DISPPARAMS*) {
    if (id == DISPID_NAVIGATECOMPLETE2 && again) {
      again = false;
      Navigate(FileUrl("b.htm"));
    }
  };
  ASSERT_EQ(Navigate(FileUrl("a.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  DispatchFor(50);
  std::string a = FileUrl("a.htm");
  std::string b = FileUrl("b.htm");
  EXPECT_EQ(sink_->events(), (std::vector<std::string>{
                                 "BeforeNavigate2 top " + a,
                                 "NavigateComplete2 top " + a,
                                 "BeforeNavigate2 top " + b,
                                 "NavigateComplete2 top " + b,
                                 "DownloadComplete",
                                 "DocumentComplete top " + b,
                             }));
}

TEST_F(BrowserTest, FramesCompleteBeforeTheTopLevel) {
  std::string top = ResourceUrl("Frames.htm");
  ASSERT_EQ(Navigate(top), S_OK);
  ASSERT_TRUE(WaitComplete());
  const std::vector<std::string>& events = sink_->events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "BeforeNavigate2 top " + top);
  EXPECT_EQ(events[1], "NavigateComplete2 top " + top);
  EXPECT_EQ(events.back(), "DocumentComplete top " + top);
  // Three frames (two in the frameset, one iframe inside the second), each
  // with its own events in order, all before the top level completes.
  int before = 0, navigated = 0, completed = 0;
  for (const std::string& line : events) {
    if (line.rfind("BeforeNavigate2 frame", 0) == 0) ++before;
    if (line.rfind("NavigateComplete2 frame", 0) == 0) ++navigated;
    if (line.rfind("DocumentComplete frame", 0) == 0) ++completed;
  }
  EXPECT_EQ(before, 3);
  EXPECT_EQ(navigated, 3);
  EXPECT_EQ(completed, 3);
  auto index = [&](const std::string& line) {
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i] == line) return static_cast<int>(i);
    }
    return -1;
  };
  std::string inner = ResourceUrl("Inner.htm");
  EXPECT_LT(index("BeforeNavigate2 frame " + inner), index("NavigateComplete2 frame " + inner));
  EXPECT_LT(index("NavigateComplete2 frame " + inner), index("DocumentComplete frame " + inner));
  // The iframe inside Inner.htm completes before Inner.htm itself.
  int inner_complete = index("DocumentComplete frame " + inner);
  int page_completes = 0;
  for (int i = 0; i < inner_complete; ++i) {
    if (events[i] == "DocumentComplete frame " + ResourceUrl("Page.htm")) ++page_completes;
  }
  EXPECT_GE(page_completes, 1);

  // The frames' documents belong to their frame elements, and the frames'
  // browsers are the document's embedded objects, in document order.
  std::vector<html::Node*> frames = Document()->Frames();
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_NE(frames[1]->content_document(), nullptr);
  EXPECT_EQ(frames[1]->content_document()->Title(), "Inner");
  ASSERT_EQ(frames[1]->content_document()->Frames().size(), 1u);
  ASSERT_NE(frames[1]->content_document()->Frames()[0]->content_document(), nullptr);
  ComPtr<IOleContainer> container;
  ASSERT_EQ(browser_->QueryInterface(IID_IOleContainer, container.ReceiveVoid()), S_OK);
  ComPtr<IEnumUnknown> objects;
  ASSERT_EQ(container->EnumObjects(OLECONTF_EMBEDDINGS, objects.Receive()), S_OK);
  std::vector<std::string> titles;
  IUnknown* object = nullptr;
  while (objects->Next(1, &object, nullptr) == S_OK) {
    ComPtr<IWebBrowser2> frame;
    EXPECT_EQ(object->QueryInterface(IID_IWebBrowser2, frame.ReceiveVoid()), S_OK);
    object->Release();
    html::Document* document = nullptr;
    ASSERT_EQ(frame->get_Document(&document), S_OK);
    titles.push_back(document->Title());
    READYSTATE state;
    frame->get_ReadyState(&state);
    EXPECT_EQ(state, READYSTATE_COMPLETE);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Resource page", "Inner"}));
}

TEST_F(BrowserTest, AFrameNavigatesWithEventsOfItsOwn) {
  ASSERT_EQ(Navigate(ResourceUrl("Frames.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  ComPtr<IOleContainer> container;
  ASSERT_EQ(browser_->QueryInterface(IID_IOleContainer, container.ReceiveVoid()), S_OK);
  ComPtr<IEnumUnknown> objects;
  ASSERT_EQ(container->EnumObjects(OLECONTF_EMBEDDINGS, objects.Receive()), S_OK);
  ComPtr<IUnknown> first;
  ASSERT_EQ(objects->Next(1, first.Receive(), nullptr), S_OK);
  ComPtr<IWebBrowser2> frame;
  ASSERT_EQ(first->QueryInterface(IID_IWebBrowser2, frame.ReceiveVoid()), S_OK);
  RecordingBrowserSink own(frame.get());
  sink_->Clear();
  dir_.WriteFile("other.htm", "<title>Other</title>");
  std::string url = FileUrl("other.htm");
  VARIANT address;
  address.vt = VT_BSTR;
  address.bstrVal = url;
  ASSERT_EQ(frame->Navigate2(&address, nullptr, nullptr, nullptr, nullptr), S_OK);
  ASSERT_TRUE(DispatchUntil([&] { return own.TopComplete(); }));
  // The frame's sink hears them as its own; the top level's as a frame's,
  // and the top level does not complete again.
  EXPECT_EQ(own.events(), (std::vector<std::string>{
                              "BeforeNavigate2 top " + url,
                              "NavigateComplete2 top " + url,
                              "DownloadComplete",
                              "DocumentComplete top " + url,
                          }));
  EXPECT_EQ(sink_->events(), (std::vector<std::string>{
                                 "BeforeNavigate2 frame " + url,
                                 "NavigateComplete2 frame " + url,
                                 "DownloadComplete",
                                 "DocumentComplete frame " + url,
                             }));
  EXPECT_EQ(State(), READYSTATE_COMPLETE);
  EXPECT_EQ(Document()->Frames()[0]->content_document()->Title(), "Other");
}

TEST_F(BrowserTest, ACancelledFrameStaysEmptyAndThePageCompletes) {
  sink_->cancel_if = [this](const std::string& url, IDispatch* who) {
    return who != static_cast<IDispatch*>(browser_.get()) && url.find("Inner") != std::string::npos;
  };
  ASSERT_EQ(Navigate(ResourceUrl("Frames.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  std::vector<html::Node*> frames = Document()->Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_NE(frames[0]->content_document(), nullptr);
  EXPECT_EQ(frames[1]->content_document(), nullptr);
}

TEST_F(BrowserTest, APageThatFramesItselfEnds) {
  ASSERT_EQ(Navigate(ResourceUrl("Self.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  int depth = 0;
  for (html::Document* document = Document(); document != nullptr;) {
    ++depth;
    std::vector<html::Node*> frames = document->Frames();
    document = frames.empty() ? nullptr : frames[0]->content_document();
  }
  EXPECT_GT(depth, 1);
  EXPECT_LE(depth, 8);
}

TEST_F(BrowserTest, ResourcePagesOfALoadedModuleAreFoundIgnoringCase) {
  std::string url = AsciiLowercase(ResourceUrl("PAGE.HTM"));  // as res:// URLs are built
  ASSERT_EQ(Navigate(url), S_OK);
  ASSERT_TRUE(WaitComplete());
  EXPECT_EQ(Location(), url);
  EXPECT_EQ(Document()->Title(), "Resource page");
  Show(ResourceUrl("Missing.htm"));
  EXPECT_EQ(Document()->Title(), "The page cannot be displayed");
}

TEST_F(BrowserTest, AnHttpsPageWithACertificateNobodyTrustsIsRefused) {
  testing_support::TlsServer server;
  ASSERT_TRUE(server.ok());
  Show(server.Url("page.htm"));
  EXPECT_EQ(Location(), server.Url("page.htm"));
  EXPECT_EQ(Document()->Title(), "The page cannot be displayed");
  std::string text = Document()->Body()->InnerText();
  EXPECT_NE(AsciiLowercase(text).find("certificate"), std::string::npos) << text;
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_EQ(server.handshakes(), 0);
  EXPECT_EQ(server.requests(), 0);
  EXPECT_GE(server.connections(), 1);
}

TEST_F(BrowserTest, APageWithScriptAndRemotePicturesRunsAndFetchesNothingElse) {
  HttpServer server;
  server.Serve("page.htm", HttpResponse::Ok("<html><head><title>Original</title>"
                                            "<script src=\"/script.js\"></script>"
                                            "<link rel=\"stylesheet\" href=\"/style.css\">"
                                            "<script>document.title = 'Changed';"
                                            "document.write('<p id=written>w</p>');"
                                            "location.href = '/elsewhere.htm';</script></head>"
                                            "<body onload=\"location.href='/onload.htm'\">"
                                            "<img id=remote src=\"/picture.png\">"
                                            "<img id=local src=\"file://" +
                                            dir_.Join("local.png") + "\"></body></html>"));
  dir_.WriteFile("local.png", "40x30");
  Show(server.Url("page.htm"));
  DispatchFor(200);
  std::vector<std::string> targets;
  for (const auto& request : server.Requests()) targets.push_back(request.target);
  EXPECT_EQ(targets, (std::vector<std::string>{"/page.htm"}));
  EXPECT_EQ(Document()->Title(), "Original");
  EXPECT_EQ(Document()->GetElementById("written"), nullptr);
  EXPECT_EQ(Location(), server.Url("page.htm"));
  // A page from the network reads no local picture either.
  EXPECT_TRUE(g_pictures_read.empty());
  html::Node* local = Document()->GetElementById("local");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->natural_height(), 0);
}

TEST_F(BrowserTest, LocalPicturesGetTheirNaturalSize) {
  dir_.WriteFile("pictures/a b#1.png", "40x30");
  dir_.WriteFile("pictures/tall.png", "20x900");
  dir_.WriteFile("page.htm",
                 "<img id=a src=\"pictures/a%20b%231.png\"><img id=none src=nothing.png>");
  Show(FileUrl("page.htm"));
  html::Node* a = Document()->GetElementById("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ready_state(), "complete");
  EXPECT_EQ(a->natural_width(), 40);
  EXPECT_EQ(a->natural_height(), 30);
  EXPECT_EQ(Document()->GetElementById("none")->natural_width(), 0);
  // A missing file is not even handed to the reader.
  EXPECT_EQ(g_pictures_read, (std::vector<std::string>{dir_.Join("pictures/a b#1.png")}));

  // A new source loads again, inside the message loop.
  a->SetAttribute("src", "file://" + dir_.Join("pictures/tall.png"));
  EXPECT_EQ(a->ready_state(), "loading");
  ASSERT_TRUE(DispatchUntil([&] { return a->ready_state() == "complete"; }));
  EXPECT_EQ(a->natural_height(), 900);

  // So do pictures written into the body.
  Document()->Body()->SetInnerHtml("<img name=written src=\"pictures/tall.png\">");
  html::Node* written = html::ItemNamed(Document()->Images(), "written");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->ready_state(), "loading");
  ASSERT_TRUE(DispatchUntil([&] { return written->ready_state() == "complete"; }));
  EXPECT_EQ(written->natural_width(), 20);
}

TEST_F(BrowserTest, FailedLoadsShowAPageSayingWhy) {
  HttpServer server;
  server.Serve("missing.htm", HttpResponse::Status(404, "<title>Server says 404</title>"));
  server.Serve("moved.htm", HttpResponse::Redirect(302, "/target.htm"));
  server.Serve("target.htm", HttpResponse::Ok("<title>Target</title>"));
  struct Case {
    std::string url;
    std::string location;
    std::string title;
  } cases[] = {
      {server.Url("missing.htm"), server.Url("missing.htm"), "Server says 404"},
      {server.Url("moved.htm"), server.Url("target.htm"), "Target"},
      {FileUrl("absent.htm"), FileUrl("absent.htm"), "The page cannot be displayed"},
      {"file://" + dir_.Path(), "file://" + dir_.Path(), "The page cannot be displayed"},
      {"gopher://h/x", "gopher://h/x", "The page cannot be displayed"},
  };
  for (const Case& c : cases) {
    Show(c.url);
    EXPECT_EQ(Location(), c.location) << c.url;
    EXPECT_EQ(Document()->Title(), c.title) << c.url;
  }
}

TEST_F(BrowserTest, GoBackReturnsAndGoHomeGoesWhereTheHostSaid) {
  EXPECT_EQ(browser_->GoBack(), E_FAIL);
  dir_.WriteFile("a.htm", "<title>A</title>");
  dir_.WriteFile("b.htm", "<title>B</title>");
  dir_.WriteFile("home.htm", "<title>Home</title>");
  Show(FileUrl("a.htm"));
  Show(FileUrl("b.htm"));
  ASSERT_EQ(browser_->GoBack(), S_OK);  // sink_ was cleared by Show
  ASSERT_TRUE(WaitComplete());
  EXPECT_EQ(Document()->Title(), "A");
  EXPECT_EQ(browser_->GoBack(), E_FAIL);  // a was the first page
  browser_->SetHomeUrl(FileUrl("home.htm"));
  sink_->Clear();
  ASSERT_EQ(browser_->GoHome(), S_OK);
  ASSERT_TRUE(WaitComplete());
  EXPECT_EQ(Document()->Title(), "Home");
  sink_->Clear();
  ASSERT_EQ(browser_->GoBack(), S_OK);  // going somewhere new drops what lay ahead
  ASSERT_TRUE(WaitComplete());
  EXPECT_EQ(Document()->Title(), "A");
}

TEST_F(BrowserTest, QuitSaysOnQuitAndEndsTheBrowser) {
  HWND frame = browser_->FrameWindow();
  ASSERT_TRUE(IsWindow(frame));
  ASSERT_EQ(browser_->Quit(), S_OK);
  EXPECT_EQ(sink_->events(), (std::vector<std::string>{"OnQuit"}));
  EXPECT_FALSE(IsWindow(frame));
  READYSTATE state;
  EXPECT_TRUE(FAILED(browser_->get_ReadyState(&state)));
  EXPECT_TRUE(FAILED(Navigate("about:blank")));
  EXPECT_EQ(browser_->Quit(), S_OK);  // once only
  EXPECT_EQ(sink_->events().size(), 1u);
}

TEST_F(BrowserTest, ConnectionPointsAdviseAndUnadvise) {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(browser_->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid()), S_OK);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, point.Receive()), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Receive()), S_OK);
  IID iid;
  ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DIID_DWebBrowserEvents2);
  DWORD cookie = 1234;
  EXPECT_EQ(point->Advise(point.get(), &cookie), CONNECT_E_CANNOTCONNECT);  // no IDispatch
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(point->Unadvise(999), CONNECT_E_NOCONNECTION);

  // A sink unadvised by an earlier sink's handler hears nothing more.
  RecordingBrowserSink second(browser_.get());
  sink_->on_event = [&](DISPID, IDispatch*, const std::string&, const DISPPARAMS*) {
    second.Unadvise();
  };
  dir_.WriteFile("a.htm", "a");
  ASSERT_EQ(Navigate(FileUrl("a.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  EXPECT_TRUE(second.events().empty());
  EXPECT_EQ(sink_->events().size(), 4u);
}

TEST_F(BrowserTest, TheServiceProviderAnswersTheTopLevelBrowser) {
  ASSERT_EQ(Navigate(ResourceUrl("Frames.htm")), S_OK);
  ASSERT_TRUE(WaitComplete());
  ComPtr<IOleContainer> container;
  ASSERT_EQ(browser_->QueryInterface(IID_IOleContainer, container.ReceiveVoid()), S_OK);
  ComPtr<IEnumUnknown> objects;
  ASSERT_EQ(container->EnumObjects(OLECONTF_EMBEDDINGS, objects.Receive()), S_OK);
  IUnknown* frame = nullptr;
  ASSERT_EQ(objects->Next(1, &frame, nullptr), S_OK);
  for (IUnknown* object : {static_cast<IUnknown*>(browser_.get()), frame}) {
    ComPtr<IServiceProvider> services;
    ASSERT_EQ(object->QueryInterface(IID_IServiceProvider, services.ReceiveVoid()), S_OK);
    ComPtr<IWebBrowser2> found;
    ASSERT_EQ(services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, found.ReceiveVoid()),
              S_OK);
    EXPECT_EQ(found.get(), static_cast<IWebBrowser2*>(browser_.get()));
    EXPECT_EQ(services->QueryService(IID_IDispatch, IID_IWebBrowser2, found.ReceiveVoid()),
              E_NOINTERFACE);
    EXPECT_EQ(found.get(), nullptr);
  }
  frame->Release();
}

TEST_F(BrowserTest, TheWindowTreeHasTheDocumentWindowAtTheClientSize) {
  HWND frame = browser_->FrameWindow();
  HWND view = FindWindowExA(frame, nullptr, "Shell DocObject View", nullptr);
  HWND document = FindWindowExA(view, nullptr, "Internet Explorer_Server", nullptr);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document, browser_->DocumentWindow());
  RECT client;
  ASSERT_TRUE(GetClientRect(document, &client));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  browser_->SetClientSize(640, 70);
  ASSERT_TRUE(GetClientRect(document, &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 70);
  SHANDLE_PTR top = 0;
  ASSERT_EQ(browser_->get_HWND(&top), S_OK);
  EXPECT_EQ(reinterpret_cast<HWND>(top), frame);
}

// The rebar control is made by the window layer; whenever its class is
// registered, a browser made afterwards has a rebar in its frame.
LRESULT StandInRebar(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(BrowserTest, TheRebarIsThereOnceItsControlExists) {
  WNDCLASSA rebar;
  rebar.lpfnWndProc = StandInRebar;
  rebar.lpszClassName = "ReBarWindow32";
  RegisterClassA(&rebar);  // taken already when the control is registered
  ComPtr<HeadlessBrowser> browser = HeadlessBrowser::Create();
  ASSERT_NE(browser->RebarWindow(), nullptr);
  char name[64];
  GetClassNameA(browser->RebarWindow(), name, sizeof name);
  EXPECT_STREQ(name, "ReBarWindow32");
  EXPECT_TRUE(IsChild(browser->FrameWindow(), browser->RebarWindow()));
  browser->Quit();
}

TEST_F(BrowserTest, ShowBrowserBarRecordsTheBand) {
  const std::string band = "{2F3D4D3C-1B1A-4E4F-9A9B-0C0D0E0F1A1B}";
  VARIANT clsid;
  clsid.vt = VT_BSTR;
  clsid.bstrVal = band;
  VARIANT show;
  show.vt = VT_BOOL;
  show.boolVal = VARIANT_TRUE;
  VARIANT empty;
  EXPECT_FALSE(browser_->IsBrowserBarShown(band));
  ASSERT_EQ(browser_->ShowBrowserBar(&clsid, &show, &empty), S_OK);
  EXPECT_TRUE(browser_->IsBrowserBarShown(AsciiLowercase(band)));
  show.boolVal = VARIANT_FALSE;
  ASSERT_EQ(browser_->ShowBrowserBar(&clsid, &show, &empty), S_OK);
  EXPECT_FALSE(browser_->IsBrowserBarShown(band));
  clsid.bstrVal = "not a class id";
  EXPECT_EQ(browser_->ShowBrowserBar(&clsid, &show, &empty), E_INVALIDARG);
}

TEST(BrowserBarTest, TheOwnerHearsEachChoiceInCanonicalForm) {
  std::vector<std::string> heard;
  HeadlessBrowserOptions options;
  options.on_browser_bar = [&heard](const std::string& clsid, bool show) {
    heard.push_back(clsid + (show ? " shown" : " hidden"));
  };
  ComPtr<HeadlessBrowser> browser = HeadlessBrowser::Create(options);
  VARIANT clsid;
  clsid.vt = VT_BSTR;
  clsid.bstrVal = "{2f3d4d3c-1b1a-4e4f-9a9b-0c0d0e0f1a1b}";
  VARIANT show;
  show.vt = VT_BOOL;
  show.boolVal = VARIANT_FALSE;
  ASSERT_EQ(browser->ShowBrowserBar(&clsid, nullptr, nullptr), S_OK);
  ASSERT_EQ(browser->ShowBrowserBar(&clsid, &show, nullptr), S_OK);
  clsid.bstrVal = "not a class id";
  EXPECT_EQ(browser->ShowBrowserBar(&clsid, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(heard, (std::vector<std::string>{"{2F3D4D3C-1B1A-4E4F-9A9B-0C0D0E0F1A1B} shown",
                                             "{2F3D4D3C-1B1A-4E4F-9A9B-0C0D0E0F1A1B} hidden"}));
  browser->Quit();
}

}  // namespace
