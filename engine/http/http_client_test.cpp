#include "engine/http/http_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/trace.h"
#include "engine/http/page_data.h"
#include "engine/http/path_encoding.h"
#include "engine/http/request_monitor.h"
#include "engine/http/request_registry.h"
#include "engine/http/transfer_stats.h"
#include "engine/http/url_list.h"
#include "engine/http/user_agent.h"
#include "platform/inet/os_version.h"
#include "platform/inet/url_cache.h"
#include "testing/http_server.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::HttpResponse;
using testing_support::HttpServer;
using testing_support::TempDir;

// What a watch saw, in order, with the tick of each event.
struct Recorder {
  struct Seen {
    DWORD event;
    DWORD tick;
    DWORD error;
  };
  std::vector<Seen> events;
  int Count(DWORD event) const {
    int n = 0;
    for (const Seen& seen : events) n += seen.event == event;
    return n;
  }
  static void Callback(CWebConnection* connection, DWORD event, void* context) {
    static_cast<Recorder*>(context)->events.push_back(
        {event, GetTickCount(), GetRequestError(connection)});
  }
};

// The tick of the first trace line holding `text`, or -1.
long TickOf(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return std::strtol(line.c_str(), nullptr, 10);
  }
  return -1;
}

std::string Content(CWebConnection* connection) {
  CPageData* data = GetRequestResult(connection).page_data;
  if (data == nullptr) return "(none)";
  LONG size = data->ReadAll(nullptr, 0);
  if (size <= 0) return "";
  std::string content(static_cast<std::size_t>(size), '\0');
  data->ReadAll(content.data(), size);
  return content;
}

// Forces the request when the first bytes have arrived.
void ForceOnProgress(CWebConnection* connection, DWORD event, void* context) {
  Recorder::Callback(connection, event, context);
  if (event == kWatchProgress) ForceRequestFinish(connection->request->context_id, true);
}

class HttpClientThreaded : public ::testing::Test {
 protected:
  HttpClientThreaded() : cache_env_("XDG_CACHE_HOME", dir_.Path()) {}
  void SetUp() override { ASSERT_TRUE(server_.ok()); }
  void TearDown() override {
    SetUrlCache(nullptr);
    GetRequestMonitors().set_grace_pauses(100);
  }

  // Sends `path` and runs the monitor until its done event.
  DWORD Fetch(CWebConnection* connection, const char* path, Recorder* recorder,
              DWORD timeout_ms = 5000, const char* referer = nullptr, DWORD mask = 2,
              WatchCallback callback = &Recorder::Callback) {
    DWORD id = SendHttpRequest(connection, path, timeout_ms, referer, true);
    if (id != 0) {
      WatchRequest(connection, mask, callback, recorder);
      RunRequestMonitor(nullptr);
    }
    return id;
  }
  // Fetches `path`, forcing the request at its first progress event.
  DWORD FetchForcedOnProgress(CWebConnection* connection, const char* path, Recorder* recorder) {
    return Fetch(connection, path, recorder, 5000, nullptr, kWatchDone | kWatchProgress,
                 &ForceOnProgress);
  }

  TempDir dir_;
  testing_support::ScopedEnv cache_env_;
  HttpServer server_;
  TraceCapture trace_;
};

TEST(HttpClient, PathEncoding) {
  struct Case {
    std::string path;
    const char* encoded;
  } cases[] = {
      {"a b/c%41d%zz", "a%20b/c%41d%25zz"},
      {"\t", "%09"},
      {"~:/+@&?=._-AZaz09", "~:/+@&?=._-AZaz09"},
      {"\xC3\xA9t\xE9", "%C3%A9t%E9"},
      {"100%", "100%25"},
      {"%4", "%254"},
      {"a\"<>#", "a%22%3C%3E%23"},
      {std::string("n\0l", 3), "n%00l"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeUrlPath(c.path), c.encoded) << c.path;
}

TEST(HttpClient, OsClassAndUserAgent) {
  struct Case {
    DWORD platform, major, minor;
    int os_class;
  } cases[] = {
      {VER_PLATFORM_WIN32_NT, 5, 1, 4}, {VER_PLATFORM_WIN32_NT, 5, 2, 4},
      {VER_PLATFORM_WIN32_NT, 5, 0, 3}, {VER_PLATFORM_WIN32_NT, 4, 0, 2},
      {VER_PLATFORM_WIN32_NT, 6, 0, 2}, {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsClassFromVersion(c.platform, c.major, c.minor), c.os_class);
  }
  EXPECT_STREQ(UserAgentLine(0), "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows 98;)");
  EXPECT_STREQ(UserAgentLine(4), "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1;)");
  EXPECT_EQ(GetOsClass(), 0);  // no Windows version here
}

TEST(HttpClient, TransferStatsAndUrlList) {
  auto stats = CreateTransferStats();
  stats->AddSample(100);
  EXPECT_FALSE(stats->IsComplete());  // unknown size
  stats->SetTotal(500);
  stats->AddSample(499);
  EXPECT_FALSE(stats->IsComplete());
  stats->AddSample(500);
  EXPECT_TRUE(stats->IsComplete());
  stats->SetTotal(0);  // unknown keeps the known size
  EXPECT_TRUE(stats->IsComplete());

  CUrlList list;
  for (int i = 0; i < 1024; ++i) list.Add("http://h/" + std::to_string(i));
  EXPECT_EQ(list.GetCapacity(), 1024);
  list.Add("http://h/last");
  EXPECT_EQ(list.GetCapacity(), 2048);
  std::vector<std::string> seen;
  list.ForEach([](const CLinkInfo* link, void* out) {
    static_cast<std::vector<std::string>*>(out)->push_back(link->GetPath());
  }, &seen);
  ASSERT_EQ(seen.size(), 1025u);
  EXPECT_EQ(seen[0], "0");
  EXPECT_EQ(seen[1023], "1023");
  EXPECT_EQ(seen[1024], "last");
}

TEST_F(HttpClientThreaded, FetchesOnTheWireAndHoldsTheConnectionUntilClosed) {
  server_.Serve("a%20b/c?q=1", HttpResponse::Ok("<html><body>page</body></html>"));
  server_.Serve("next", HttpResponse::Ok("second"));
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  ASSERT_NE(Fetch(connection, "a b/c?q=1#frag", &recorder, 5000, "http://ref/x\r\nX-Evil: 1"), 0u);
  ASSERT_EQ(recorder.Count(kWatchDone), 1);
  RequestResult result = GetRequestResult(connection);
  EXPECT_EQ(result.error, 0u);
  EXPECT_EQ(result.status_code, 200u);
  EXPECT_EQ(Content(connection), "<html><body>page</body></html>");
  EXPECT_EQ(result.size, 30u);
  EXPECT_FALSE(result.cut);
  ASSERT_NE(result.page_data, nullptr);
  EXPECT_EQ(result.page_data->GetMimeType(), "text/html");

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/a%20b/c?q=1");
  EXPECT_EQ(requests[0].version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Header("Referer"), "http://ref/xX-Evil: 1");
  EXPECT_FALSE(requests[0].HasHeader("X-Evil"));
  EXPECT_EQ(requests[0].Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98;)");

  // Complete but not closed: the connection is still busy.
  EXPECT_TRUE(IsRequestOpen(connection));
  EXPECT_EQ(SendHttpRequest(connection, "next", 5000, nullptr, true), 0u);
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(Content(connection), "<html><body>page</body></html>");

  ASSERT_TRUE(HttpReconnect(connection, false));
  EXPECT_FALSE(IsRequestOpen(connection));
  Recorder second;
  ASSERT_NE(Fetch(connection, "next", &second), 0u);
  EXPECT_EQ(Content(connection), "second");
  HttpDisconnect(connection);

  auto lines = trace_.Lines();
  EXPECT_GE(TickOf(lines, "Connecting     : " + server_.host()), 0);
  EXPECT_GE(TickOf(lines, "-->Completed   : " + server_.host() + "/a%20b/c?q=1"), 0);
  EXPECT_GE(TickOf(lines, "Reconnecting   : "), 0);  // the server closed the first connection
}

TEST_F(HttpClientThreaded, SecondSendOnABusyConnectionReturnsZero) {
  HttpResponse slow = HttpResponse::Ok("slow body");
  slow.delay_before_headers_ms = 300;
  server_.Serve("slow", slow);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  DWORD id = SendHttpRequest(connection, "slow", 5000, nullptr, true);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(GetRequestError(connection), ERROR_IO_PENDING);
  EXPECT_EQ(SendHttpRequest(connection, "other", 5000, nullptr, true), 0u);
  Recorder recorder;
  WatchRequest(connection, 2, &Recorder::Callback, &recorder);
  RunRequestMonitor(nullptr);
  EXPECT_EQ(Content(connection), "slow body");
  EXPECT_EQ(server_.Requests().size(), 1u);
  HttpDisconnect(connection);
}

TEST_F(HttpClientThreaded, CacheHitAnswersAtOnce) {
  ASSERT_TRUE(dir_.WriteFile("cached.bin", "\x89PNG\r\n\x1A\ncached"));
  auto cache = std::make_shared<MapUrlCache>();
  cache->Add("http://" + server_.host() + "/pic%201.png", dir_.Join("cached.bin"));
  SetUrlCache(cache);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  ASSERT_NE(SendHttpRequest(connection, "pic 1.png#x", 5000, nullptr, true), 0u);
  EXPECT_EQ(GetRequestError(connection), 0u);
  EXPECT_EQ(GetRequestResult(connection).status_code, 200u);
  EXPECT_EQ(Content(connection), "\x89PNG\r\n\x1A\ncached");
  EXPECT_EQ(GetRequestResult(connection).page_data->GetMimeType(), "image/png");
  // A cache hit keeps the connection busy until it is closed.
  EXPECT_TRUE(IsRequestOpen(connection));
  EXPECT_EQ(SendHttpRequest(connection, "page", 5000, nullptr, true), 0u);
  Recorder recorder;
  WatchRequest(connection, 1, &Recorder::Callback, &recorder);
  HttpReconnect(connection, false);
  RunRequestMonitor(nullptr);
  EXPECT_EQ(recorder.Count(kWatchConnectionFree), 1);
  EXPECT_TRUE(server_.Requests().empty());
  HttpDisconnect(connection);
}

// Closes the request of the connection in its context when its own
// request is done.
struct Closer {
  CWebConnection* other;
  DWORD tick = 0;
  static void Callback(CWebConnection*, DWORD, void* context) {
    auto* closer = static_cast<Closer*>(context);
    HttpReconnect(closer->other, false);
    closer->tick = GetTickCount();
  }
};

TEST_F(HttpClientThreaded, ConnectionFreeWaitsUntilTheCompleteRequestIsClosed) {
  ASSERT_TRUE(dir_.WriteFile("robots.txt", "User-agent: *\n"));
  auto cache = std::make_shared<MapUrlCache>();
  cache->Add("http://" + server_.host() + "/robots.txt", dir_.Join("robots.txt"));
  SetUrlCache(cache);
  HttpResponse slow = HttpResponse::Ok("slow");
  slow.delay_before_headers_ms = 300;
  server_.Serve("slow", slow);
  CWebConnection* cached = HttpConnect(server_.host().c_str());
  CWebConnection* other = HttpConnect(server_.host().c_str());
  ASSERT_NE(SendHttpRequest(cached, "robots.txt", 10000, nullptr, true), 0u);
  ASSERT_EQ(GetRequestError(cached), 0u);  // complete at once, not closed
  ASSERT_NE(SendHttpRequest(other, "slow", 5000, nullptr, true), 0u);
  Recorder recorder;
  Closer closer{cached};
  WatchRequest(cached, kWatchConnectionFree, &Recorder::Callback, &recorder);
  WatchRequest(other, kWatchDone, &Closer::Callback, &closer);
  RunRequestMonitor(nullptr);
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0].event, kWatchConnectionFree);
  EXPECT_GE(recorder.events[0].tick, closer.tick);
  EXPECT_NE(closer.tick, 0u);
  HttpDisconnect(cached);
  HttpDisconnect(other);
}

TEST_F(HttpClientThreaded, RedirectBecomesAPageAndNotModifiedStays) {
  server_.Serve("moved", HttpResponse::Redirect(302, "http://elsewhere/new page"));
  server_.Serve("bare", HttpResponse::Status(302, "body of a bare redirect"));
  server_.Serve("same", HttpResponse::Status(304));
  server_.Serve("quoted", HttpResponse::Redirect(301, "x\"><script>a&b</script>"));
  server_.Serve("bell", HttpResponse::Redirect(302, "http://e/\x1b[31m\a"));
  struct Case {
    const char* path;
    DWORD status;
    const char* content;
  } cases[] = {
      {"moved", 200, "<html><body><a href=\"http://elsewhere/new page\">moved to</a></body></html>"},
      {"bare", 302, "body of a bare redirect"},
      {"same", 304, ""},
      // The Location cannot leave its attribute.
      {"quoted", 200,
       "<html><body><a href=\"x&quot;&gt;&lt;script&gt;a&amp;b&lt;/script&gt;\">moved to</a>"
       "</body></html>"},
      {"bell", 200, "<html><body><a href=\"http://e/\x1b[31m\a\">moved to</a></body></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CWebConnection* connection = HttpConnect(server_.host().c_str());
    ASSERT_NE(connection, nullptr);
    Recorder recorder;
    ASSERT_NE(Fetch(connection, c.path, &recorder), 0u);
    EXPECT_EQ(GetRequestError(connection), 0u);
    EXPECT_EQ(GetRequestResult(connection).status_code, c.status);
    EXPECT_EQ(Content(connection), c.content);
    HttpDisconnect(connection);
  }
  EXPECT_GE(TickOf(trace_.Lines(), "Actual URL: http://elsewhere/new page"), 0);
  // The trace line shows the Location's control characters escaped.
  EXPECT_GE(TickOf(trace_.Lines(), "Actual URL: http://e/\\x1b[31m\\x07"), 0);
}

TEST_F(HttpClientThreaded, TimeoutPhasesAfterTheHeaders) {
  constexpr DWORD kTimeout = 300;
  HttpResponse silent = HttpResponse::Ok("never sent");
  silent.stall_after_bytes = 0;
  server_.Serve("silent", silent);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  ASSERT_NE(Fetch(connection, "silent", &recorder, kTimeout), 0u);
  ASSERT_EQ(recorder.Count(kWatchDone), 1);
  EXPECT_EQ(GetRequestError(connection), ERROR_INTERNET_TIMEOUT);
  HttpDisconnect(connection);

  auto lines = trace_.Lines();
  long requested = TickOf(lines, "Requesting     : " + server_.host() + "/silent");
  long timed_out = TickOf(lines, "Timed out      : " + server_.host() + "/silent");
  long forced = TickOf(lines, "Forced timeout : " + server_.host() + "/silent");
  long closed = TickOf(lines, "-->Timed out   : " + server_.host() + "/silent");
  ASSERT_GE(requested, 0);
  ASSERT_GT(timed_out, requested);
  ASSERT_GT(forced, timed_out);
  ASSERT_GE(closed, forced);
  EXPECT_GE(timed_out - requested, long(kTimeout));
  EXPECT_GE(forced - requested, long(3 * kTimeout));
  EXPECT_GE(forced - timed_out, long(2 * kTimeout) - 40);
}

TEST_F(HttpClientThreaded, NoHeadersAtAllEndsAfterTheReceiveTimeout) {
  HttpResponse mute = HttpResponse::Ok("x");
  mute.delay_before_headers_ms = -1;
  server_.Serve("mute", mute);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  ASSERT_NE(Fetch(connection, "mute", &recorder, 300), 0u);
  EXPECT_EQ(GetRequestError(connection), ERROR_INTERNET_TIMEOUT);
  HttpDisconnect(connection);
}

TEST_F(HttpClientThreaded, TruncatedBodyIsAnError) {
  HttpResponse cut = HttpResponse::Ok(std::string(4000, 'c'));
  cut.bytes_per_write = 1000;
  cut.close_after_bytes = 2000;
  server_.Serve("cut", cut);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  ASSERT_NE(Fetch(connection, "cut", &recorder), 0u);
  RequestResult result = GetRequestResult(connection);
  EXPECT_EQ(result.error, ERROR_INTERNET_CONNECTION_ABORTED);
  EXPECT_EQ(result.size, 0u);
  EXPECT_EQ(result.bytes_received, 2000u);
  HttpDisconnect(connection);
}

TEST_F(HttpClientThreaded, OneStallAndProgressWhileBytesTrickle) {
  HttpResponse trickle = HttpResponse::Ok(std::string(45, 't'), "");
  trickle.bytes_per_write = 1;
  trickle.delay_between_writes_ms = 100;
  server_.Serve("trickle", trickle);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  DWORD id = SendHttpRequest(connection, "trickle", 5000, nullptr, true);
  ASSERT_NE(id, 0u);
  DWORD watched = GetTickCount();
  WatchRequest(connection, kWatchDone | kWatchProgress | kWatchStalled, &Recorder::Callback,
               &recorder);
  RunRequestMonitor(nullptr);
  EXPECT_EQ(Content(connection), std::string(45, 't'));
  ASSERT_EQ(recorder.Count(kWatchStalled), 1);
  ASSERT_EQ(recorder.Count(kWatchDone), 1);
  EXPECT_GE(recorder.Count(kWatchProgress), 10);
  for (const auto& seen : recorder.events) {
    if (seen.event == kWatchStalled) {
      EXPECT_GT(seen.tick - watched, 3000u);
      EXPECT_EQ(seen.error, ERROR_IO_PENDING);
    }
  }
  EXPECT_EQ(recorder.events.back().event, kWatchDone);
  HttpDisconnect(connection);
}

TEST_F(HttpClientThreaded, AForcedRequestIsFinalForTheReader) {
  // A body that trickles: once forced, the reader appends nothing more.
  HttpResponse slow = HttpResponse::Ok(std::string(20, 'r'), "");
  slow.bytes_per_write = 5;
  slow.delay_between_writes_ms = 150;
  server_.Serve("slow", slow);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  ASSERT_NE(FetchForcedOnProgress(connection, "slow", &recorder), 0u);
  ASSERT_EQ(recorder.Count(kWatchDone), 1);
  RequestResult result = GetRequestResult(connection);
  EXPECT_EQ(result.error, 0u);
  EXPECT_EQ(result.status_code, 200u);  // known since the headers came
  ASSERT_NE(result.page_data, nullptr);
  LONG size = result.page_data->GetSize();
  EXPECT_GT(size, 0);
  EXPECT_LT(size, 20);
  ASSERT_TRUE(server_.WaitForRequests(1, 5000));
  Sleep(700);  // the rest of the body arrives meanwhile
  EXPECT_EQ(result.page_data->GetSize(), size);
  EXPECT_EQ(Content(connection), std::string(static_cast<std::size_t>(size), 'r'));
  HttpReconnect(connection, false);
  HttpDisconnect(connection);
  EXPECT_GE(TickOf(trace_.Lines(), "-->Forced OK   : " + server_.host() + "/slow"), 0);
}

TEST_F(HttpClientThreaded, AForcedRequestWaitsForTheAppendInProgress) {
  // A large body that streams at once: the reader appends to its temporary
  // file without the request's lock, so the force comes while it writes.
  std::string body;
  for (int i = 0; body.size() < 8 * 1024 * 1024; ++i) body += std::to_string(i) + ",";
  HttpResponse fast = HttpResponse::Ok(body, "");
  fast.bytes_per_write = 64 * 1024;
  server_.Serve("large", fast);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  ASSERT_NE(FetchForcedOnProgress(connection, "large", &recorder), 0u);
  RequestResult result = GetRequestResult(connection);
  ASSERT_NE(result.page_data, nullptr);
  const LONG size = result.page_data->GetSize();
  EXPECT_EQ(result.bytes_received, static_cast<DWORD>(size));
  Sleep(300);  // a reader that still wrote would grow it meanwhile
  EXPECT_EQ(result.page_data->GetSize(), size);
  const std::string content = Content(connection);
  EXPECT_EQ(content.size(), static_cast<std::size_t>(size));
  EXPECT_EQ(content, body.substr(0, content.size()));
  HttpReconnect(connection, false);
  HttpDisconnect(connection);
}

// A request forced while its body still comes: the status is the one its
// headers gave, and a redirect still becomes its page.
TEST_F(HttpClientThreaded, AForcedRequestKnowsItsStatusAndConvertsARedirect) {
  HttpResponse missing = HttpResponse::Status(404, "\x89PNG\r\n\x1A\n" + std::string(92, 'p'));
  missing.stall_after_bytes = 40;
  server_.Serve("missing.png", missing);
  HttpResponse moved = HttpResponse::Redirect(302, "http://elsewhere/next");
  moved.body = std::string(30, 'm');
  moved.stall_after_bytes = 10;
  server_.Serve("moved", moved);
  struct Case {
    const char* path;
    DWORD status;
    std::string content;
  } cases[] = {
      {"missing.png", 404, missing.body.substr(0, 40)},
      {"moved", 200, RedirectPage("http://elsewhere/next")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CWebConnection* connection = HttpConnect(server_.host().c_str());
    ASSERT_NE(connection, nullptr);
    Recorder recorder;
    ASSERT_NE(FetchForcedOnProgress(connection, c.path, &recorder), 0u);
    RequestResult result = GetRequestResult(connection);
    EXPECT_EQ(result.error, 0u);
    EXPECT_EQ(result.status_code, c.status);
    EXPECT_EQ(Content(connection), c.content);
    HttpDisconnect(connection);
  }
}

TEST_F(HttpClientThreaded, StoppedMonitorReportsRunningRequestsDoneWith997) {
  GetRequestMonitors().set_grace_pauses(3);
  HttpResponse mute = HttpResponse::Ok("x");
  mute.delay_before_headers_ms = -1;
  server_.Serve("mute", mute);
  CWebConnection* first = HttpConnect(server_.host().c_str());
  CWebConnection* second = HttpConnect(server_.host().c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(SendHttpRequest(first, "mute", 30000, nullptr, true), 0u);
  ASSERT_NE(SendHttpRequest(second, "mute", 30000, nullptr, true), 0u);
  Recorder one, two;
  WatchRequest(first, 2, &Recorder::Callback, &one);
  WatchRequest(second, 2, &Recorder::Callback, &two);
  HANDLE stop = CreateEvent(true, false);
  std::thread stopper([stop] {
    Sleep(300);
    SetEvent(stop);
  });
  RunRequestMonitor(stop);
  stopper.join();
  CloseHandle(stop);
  for (Recorder* recorder : {&one, &two}) {
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].event, kWatchDone);
    EXPECT_EQ(recorder->events[0].error, ERROR_IO_PENDING);
  }
  auto lines = trace_.Lines();
  EXPECT_GT(TickOf(lines, "Monitor stopped"), TickOf(lines, "Stopping monitor"));
  HttpDisconnect(first);
  HttpDisconnect(second);
}

TEST_F(HttpClientThreaded, HttpsToAServerWithoutAValidCertificateFails) {
  server_.Serve("secret", HttpResponse::Ok("plain"));
  CWebConnection* connection = HttpConnect(server_.host().c_str(), /*secure=*/true);
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  ASSERT_NE(Fetch(connection, "secret", &recorder), 0u);
  DWORD error = GetRequestError(connection);
  EXPECT_NE(error, 0u);
  EXPECT_NE(error, ERROR_IO_PENDING);
  EXPECT_EQ(Content(connection), "");
  HttpDisconnect(connection);
  EXPECT_GE(server_.connections().accepted(), 1);
  for (const auto& record : server_.Requests()) {
    EXPECT_EQ(record.raw.find("GET"), std::string::npos);
  }
}

TEST_F(HttpClientThreaded, InvalidHostsAreRefusedAndNotTraced) {
  for (const char* host : {"user:secret@example.com", "a b", "", "h:99999"}) {
    EXPECT_EQ(HttpConnect(host), nullptr) << host;
  }
  for (const std::string& line : trace_.Lines()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  }
}


TEST_F(HttpClientThreaded, RefererLosesUserInfoAndFragmentAndIsNotSentFromHttps) {
  server_.ServeDefault(HttpResponse::Ok("x"));
  struct Case {
    const char* referer;
    const char* sent;  // null: no Referer header
  } cases[] = {
      {"http://user:secret@h.example/page.html?q=1#part", "http://h.example/page.html?q=1"},
      {"https://h.example/secure.html", nullptr},
      {"http://h.example/plain#", "http://h.example/plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.referer);
    CWebConnection* connection = HttpConnect(server_.host().c_str());
    ASSERT_NE(connection, nullptr);
    Recorder recorder;
    ASSERT_NE(Fetch(connection, "p", &recorder, 5000, c.referer), 0u);
    HttpDisconnect(connection);
    auto requests = server_.Requests();
    ASSERT_FALSE(requests.empty());
    if (c.sent == nullptr) {
      EXPECT_FALSE(requests.back().HasHeader("Referer"));
    } else {
      EXPECT_EQ(requests.back().Header("Referer"), c.sent);
    }
  }
}

TEST_F(HttpClientThreaded, ABodyBelowTheFloorRateTimesOut) {
  constexpr DWORD kTimeout = 400;
  HttpResponse trickle = HttpResponse::Ok(std::string(200, 't'), "");
  trickle.bytes_per_write = 1;
  trickle.delay_between_writes_ms = 40;  // 25 bytes/s, far below 1000 per time-out
  server_.Serve("trickle", trickle);
  HttpResponse steady = HttpResponse::Ok(std::string(6000, 's'), "");
  steady.bytes_per_write = 500;
  steady.delay_between_writes_ms = 50;  // 10,000 bytes/s
  server_.Serve("steady", steady);

  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  DWORD start = GetTickCount();
  ASSERT_NE(Fetch(connection, "trickle", &recorder, kTimeout), 0u);
  DWORD took = GetTickCount() - start;
  EXPECT_EQ(GetRequestError(connection), ERROR_INTERNET_TIMEOUT);
  EXPECT_LT(GetRequestResult(connection).bytes_received, 200u);
  EXPECT_LT(took, 3 * kTimeout);  // ended by the floor, before the phases' forced time-out
  EXPECT_GE(TickOf(trace_.Lines(), "Too slow       : " + server_.host() + "/trickle"), 0);
  ASSERT_TRUE(HttpReconnect(connection, false));

  ASSERT_NE(Fetch(connection, "steady", &recorder, kTimeout), 0u);
  EXPECT_EQ(GetRequestError(connection), 0u);
  EXPECT_EQ(Content(connection), std::string(6000, 's'));
  HttpDisconnect(connection);
}

TEST_F(HttpClientThreaded, ByteLimitsEndTheRequestWhereTheyAreReached) {
  const std::string picture = "\x89PNG\r\n\x1A\n" + std::string(99992, 'p');
  const std::string page = "<html><body>" + std::string(99975, 'h') + "</body></html>";
  HttpResponse unannounced = HttpResponse::Ok(picture, "");
  unannounced.framing = HttpResponse::Framing::kClose;
  unannounced.bytes_per_write = 7000;
  server_.Serve("announced.png", HttpResponse::Ok(picture, ""));
  server_.Serve("unannounced.png", unannounced);
  server_.Serve("page.html", HttpResponse::Ok(page, ""));
  server_.Serve("exact.png", HttpResponse::Ok(picture.substr(0, 30000), ""));
  struct Case {
    const char* path;
    ResponseLimit limit;
    bool cut;
    DWORD received;
  } cases[] = {
      // A Content-Length above both limits: nothing is read.
      {"announced.png", {20000, 30000, false}, true, 0},
      // The same with the head kept: read up to the limit.
      {"announced.png", {20000, 30000, true}, true, 30000},
      // No length: the body ends where it grows past the limit.
      {"unannounced.png", {0, 30000, false}, true, 30000},
      // A text body stops at its own limit, a picture does not.
      {"page.html", {10000, 0, false}, true, 10000},
      {"announced.png", {10000, 0, false}, false, 100000},
      // Exactly the limit is no cut.
      {"exact.png", {30000, 30000, false}, false, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit.max_text_bytes) + "/" +
                 std::to_string(c.limit.max_other_bytes));
    CWebConnection* connection = HttpConnect(server_.host().c_str());
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(SendHttpRequest(connection, c.path, 5000, nullptr, false, c.limit), 0u);
    Recorder recorder;
    WatchRequest(connection, kWatchDone, &Recorder::Callback, &recorder);
    RunRequestMonitor(nullptr);
    RequestResult result = GetRequestResult(connection);
    EXPECT_EQ(result.error, 0u);
    EXPECT_EQ(result.cut, c.cut);
    EXPECT_EQ(result.bytes_received, c.received);
    HttpDisconnect(connection);
  }
}

TEST_F(HttpClientThreaded, NoTransferCodingIsAskedForOrUndoneButChunked) {
  // 100,000 "A", gzip-compressed: decoded unasked it would be 100,000 bytes.
  const std::string gzipped =
      std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xed\xc1\x31\x01\x00\x00\x00\xc2\xa0"
                  "\x6c\xeb\x5f\xca\x1a\x1e\x40\x01",
                  27) +
      std::string(96, '\0') + std::string("\xaf\x06\xd7\x9f\x8a\x05\xa0\x86\x01\x00", 10);
  HttpResponse coded = HttpResponse::Ok(gzipped, "");
  coded.framing = HttpResponse::Framing::kChunked;
  coded.headers.emplace_back("Transfer-Encoding", "gzip");
  server_.Serve("coded", coded);
  HttpResponse chunked = HttpResponse::Ok(std::string(5000, 'c'), "");
  chunked.framing = HttpResponse::Framing::kChunked;
  chunked.bytes_per_write = 1000;
  server_.Serve("chunked", chunked);

  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  Recorder recorder;
  ASSERT_NE(Fetch(connection, "coded", &recorder), 0u);
  RequestResult result = GetRequestResult(connection);
  EXPECT_EQ(result.error, ERROR_HTTP_INVALID_SERVER_RESPONSE);
  EXPECT_LT(result.bytes_received, 100000u);
  ASSERT_TRUE(HttpReconnect(connection, false));
  ASSERT_NE(Fetch(connection, "chunked", &recorder), 0u);
  EXPECT_EQ(Content(connection), std::string(5000, 'c'));
  HttpDisconnect(connection);
  for (const auto& request : server_.Requests()) {
    EXPECT_FALSE(request.HasHeader("TE"));
    EXPECT_FALSE(request.HasHeader("Accept-Encoding"));
  }
}

TEST_F(HttpClientThreaded, AUrlLongerThanBrowsersSendIsRefusedUnsent) {
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  std::string path(9000, 'a');
  Recorder recorder;
  ASSERT_NE(Fetch(connection, path.c_str(), &recorder), 0u);
  ASSERT_EQ(recorder.Count(kWatchDone), 1);
  EXPECT_EQ(GetRequestError(connection), ERROR_INTERNET_INVALID_URL);
  HttpReconnect(connection, false);
  // Just below the limit, including "http://host/", it is sent.
  path.resize(8192 - std::string("http://" + server_.host() + "/").size());
  ASSERT_NE(Fetch(connection, path.c_str(), &recorder), 0u);
  EXPECT_NE(GetRequestError(connection), ERROR_INTERNET_INVALID_URL);
  HttpDisconnect(connection);
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].target.size(), path.size() + 1);
  EXPECT_GE(TickOf(trace_.Lines(), "(URL of 9"), 0);
}


// The process-wide tables a test can replace: every request of a fetch is
// entered in the registry in use and gone from it once closed, and a
// monitor leaves the monitor table when its loop ends.
TEST_F(HttpClientThreaded, RequestsAndMonitorsLeaveTheirTablesWhenDone) {
  server_.ServeDefault(HttpResponse::Ok("body"));
  // Never destroyed: the library's threads may still look a closed request
  // up in it after the test.
  static CRequestRegistry& registry = *new CRequestRegistry;
  CRequestMonitors monitors;
  SetRequestRegistryForTesting(&registry);
  SetRequestMonitorsForTesting(&monitors);
  CWebConnection* connection = HttpConnect(server_.host().c_str());
  ASSERT_NE(connection, nullptr);
  std::vector<DWORD> ids;
  for (const char* path : {"a", "b", "c"}) {
    Recorder recorder;
    ids.push_back(Fetch(connection, path, &recorder));
    ASSERT_NE(ids.back(), 0u);
    EXPECT_EQ(monitors.Count(), 0u);
    EXPECT_EQ(Content(connection), "body");
    CWebRequest* open = registry.Lock(ids.back());
    EXPECT_EQ(open, connection->request);
    if (open != nullptr) registry.Unlock(ids.back());
    HttpReconnect(connection, false);
  }
  HttpDisconnect(connection);
  // Its own ids, in turn, unlike the process registry's shared count.
  EXPECT_EQ(ids, (std::vector<DWORD>{ids[0], ids[0] + 1, ids[0] + 2}));
  for (DWORD id : ids) EXPECT_EQ(registry.Lock(id), nullptr);
  SetRequestMonitorsForTesting(nullptr);
  SetRequestRegistryForTesting(nullptr);
}

}  // namespace
