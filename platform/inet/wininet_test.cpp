#include "platform/inet/wininet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/base/kernel.h"
#include "platform/inet/url_crack.h"
#include "testing/http_server.h"

namespace {

using testing_support::HttpResponse;
using testing_support::HttpServer;

struct Delivered {
  DWORD_PTR context;
  DWORD status;
  BOOL ok;
  DWORD value;
};

// Collects every callback event in order.
std::mutex events_mu;
std::condition_variable events_changed;
std::deque<Delivered> events;

// A context whose handle the test has closed, and the callbacks that began
// for it afterwards. A callback that began before the close returned may
// still be delivered; one that begins after it is a fault.
std::atomic<DWORD_PTR> closed_context{0};
std::atomic<int> delivered_after_close{0};

void Collect(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD) {
  if (context != 0 && context == closed_context.load()) ++delivered_after_close;
  Delivered delivered{context, status, FALSE, 0};
  if (status == INTERNET_STATUS_REQUEST_COMPLETE) {
    auto* result = static_cast<INTERNET_ASYNC_RESULT*>(information);
    delivered.ok = static_cast<BOOL>(result->dwResult);
    delivered.value = result->dwError;
  }
  std::lock_guard<std::mutex> lock(events_mu);
  events.push_back(delivered);
  events_changed.notify_all();
}

// The next REQUEST_COMPLETE for `context`, skipping other statuses; false
// after two seconds.
bool NextCompletion(DWORD_PTR context, Delivered* out, int timeout_ms = 2000) {
  std::unique_lock<std::mutex> lock(events_mu);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    for (auto it = events.begin(); it != events.end(); ++it) {
      if (it->context != context) continue;
      Delivered found = *it;
      events.erase(it);
      if (found.status != INTERNET_STATUS_REQUEST_COMPLETE) break;
      *out = found;
      return true;
    }
    bool again = false;
    for (const auto& e : events) again |= e.context == context;
    if (again) continue;
    if (events_changed.wait_until(lock, deadline) == std::cv_status::timeout) return false;
  }
}

class WinInetThreaded : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // Events a previous test's closed handles delivered before their close.
      std::lock_guard<std::mutex> lock(events_mu);
      events.clear();
    }
    session_ = InternetOpenA("Web", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                             INTERNET_FLAG_ASYNC);
    ASSERT_NE(session_, nullptr);
    InternetSetStatusCallbackA(session_, &Collect);
    ASSERT_TRUE(server_.ok());
  }
  void TearDown() override { InternetCloseHandle(session_); }

  HINTERNET Open(const std::string& path, DWORD timeout_ms = 2000, bool secure = false) {
    connect_ = InternetConnectA(session_, "127.0.0.1", static_cast<WORD>(server_.port()), nullptr,
                                nullptr, INTERNET_SERVICE_HTTP, secure ? INTERNET_FLAG_SECURE : 0, 0);
    EXPECT_NE(connect_, nullptr);
    HINTERNET request = HttpOpenRequestA(connect_, "GET", path.c_str(), "HTTP/1.0", nullptr,
                                         nullptr, 0, ++context_);
    EXPECT_NE(request, nullptr);
    InternetSetOptionA(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout_ms, sizeof timeout_ms);
    return request;
  }

  // Sends and ends; true when the headers are in, else *error is set.
  bool SendAndEnd(HINTERNET request, DWORD* error) {
    INTERNET_BUFFERSA buffers{};
    buffers.dwStructSize = sizeof buffers;
    EXPECT_FALSE(HttpSendRequestExA(request, &buffers, nullptr, HSR_INITIATE | HSR_ASYNC, context_));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    Delivered sent;
    if (!NextCompletion(context_, &sent, 5000)) return false;
    if (!sent.ok) {
      *error = sent.value;
      return false;
    }
    if (!HttpEndRequestA(request, nullptr, HSR_ASYNC, context_) && GetLastError() != ERROR_IO_PENDING) {
      *error = GetLastError();
      return false;
    }
    Delivered ended;
    if (!NextCompletion(context_, &ended, 5000)) return false;
    *error = ended.ok ? 0 : ended.value;
    return ended.ok;
  }

  // Reads to the end with queries and reads; returns the last error (0 at a
  // clean end).
  DWORD ReadBody(HINTERNET request, std::string* body) {
    for (;;) {
      DWORD available = 0;
      if (!InternetQueryDataAvailable(request, &available, 0, 0)) {
        if (GetLastError() != ERROR_IO_PENDING) return GetLastError();
        Delivered ready;
        if (!NextCompletion(context_, &ready, 5000)) return 1;
        if (!ready.ok) return ready.value;
        continue;
      }
      if (available == 0) return 0;
      char buffer[9999];
      DWORD read = 0;
      EXPECT_TRUE(InternetReadFile(request, buffer, sizeof buffer, &read));
      body->append(buffer, read);
    }
  }

  HttpServer server_;
  HINTERNET session_ = nullptr;
  HINTERNET connect_ = nullptr;
  DWORD_PTR context_ = 100;
};

TEST_F(WinInetThreaded, GetSendsHttp10WithAddedHeadersAndReadsTheBody) {
  server_.Serve("a%20b?x=1", HttpResponse::Ok("hello"));
  HINTERNET request = Open("a%20b?x=1");
  ASSERT_TRUE(HttpAddRequestHeadersA(request, "User-Agent: first", DWORD(-1), HTTP_ADDREQ_FLAG_ADD));
  ASSERT_TRUE(HttpAddRequestHeadersA(request, "user-agent: second", DWORD(-1),
                                     HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE));
  ASSERT_TRUE(HttpAddRequestHeadersA(request, "Referer: http://r/p", DWORD(-1), HTTP_ADDREQ_FLAG_ADD));
  EXPECT_FALSE(HttpAddRequestHeadersA(request, "Referer: a\r\nX-Evil: 1", DWORD(-1), HTTP_ADDREQ_FLAG_ADD));
  DWORD error = 0;
  ASSERT_TRUE(SendAndEnd(request, &error)) << error;
  char text[16];
  DWORD length = sizeof text;
  ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
  EXPECT_STREQ(text, "200");
  DWORD status = 0;
  length = sizeof status;
  ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                             &length, nullptr));
  EXPECT_EQ(status, 200u);
  length = 1;
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, 2u);
  length = sizeof text;
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_LOCATION, text, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);

  std::string body;
  EXPECT_EQ(ReadBody(request, &body), 0u);
  EXPECT_EQ(body, "hello");
  InternetCloseHandle(request);
  InternetCloseHandle(connect_);

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/a%20b?x=1");
  EXPECT_EQ(requests[0].version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Header("User-Agent"), "second");
  EXPECT_EQ(requests[0].Header("Referer"), "http://r/p");
  EXPECT_FALSE(requests[0].HasHeader("X-Evil"));
  EXPECT_FALSE(requests[0].HasHeader("Accept-Encoding"));
}

TEST_F(WinInetThreaded, BodyFramingsAndTruncation) {
  std::string big(300000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  struct Case {
    const char* name;
    HttpResponse::Framing framing;
    std::size_t per_write;
    std::size_t close_after;
    DWORD error;
  } cases[] = {
      {"length", HttpResponse::Framing::kContentLength, 0, std::size_t(-1), 0},
      {"chunked", HttpResponse::Framing::kChunked, 7000, std::size_t(-1), 0},
      {"close", HttpResponse::Framing::kClose, 50000, std::size_t(-1), 0},
      {"cut", HttpResponse::Framing::kContentLength, 1000, 5000, ERROR_INTERNET_CONNECTION_ABORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse response = HttpResponse::Ok(big);
    response.framing = c.framing;
    response.bytes_per_write = c.per_write;
    response.close_after_bytes = c.close_after;
    server_.Serve(c.name, response);
    HINTERNET request = Open(c.name);
    DWORD error = 0;
    ASSERT_TRUE(SendAndEnd(request, &error)) << error;
    std::string body;
    EXPECT_EQ(ReadBody(request, &body), c.error);
    EXPECT_EQ(body, c.error == 0 ? big : big.substr(0, c.close_after));
    InternetCloseHandle(request);
    InternetCloseHandle(connect_);
  }
}

TEST_F(WinInetThreaded, NoHeadersWithinTheReceiveTimeoutFailsTheRequest) {
  HttpResponse silent = HttpResponse::Ok("late");
  silent.delay_before_headers_ms = -1;
  server_.Serve("silent", silent);
  HINTERNET request = Open("silent", 200);
  DWORD error = 0;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SendAndEnd(request, &error));
  EXPECT_EQ(error, ERROR_INTERNET_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  InternetCloseHandle(request);
}

TEST_F(WinInetThreaded, QueryWithTimeoutZeroFailsWhileAPendingQueryIsNotCancelled) {
  HttpResponse stall = HttpResponse::Ok("abc");
  stall.stall_after_bytes = 0;
  server_.Serve("stall", stall);
  HINTERNET request = Open("stall");
  DWORD error = 0;
  ASSERT_TRUE(SendAndEnd(request, &error));
  DWORD available = 0;
  EXPECT_FALSE(InternetQueryDataAvailable(request, &available, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  DWORD zero = 0;
  InternetSetOptionA(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &zero, sizeof zero);
  Delivered none;
  EXPECT_FALSE(NextCompletion(context_, &none, 300));  // still pending
  EXPECT_FALSE(InternetQueryDataAvailable(request, &available, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
  InternetCloseHandle(request);
}

TEST_F(WinInetThreaded, NothingIsDeliveredAfterClose) {
  HttpResponse slow = HttpResponse::Ok("data");
  slow.delay_before_headers_ms = 100;
  server_.Serve("slow", slow);
  HINTERNET request = Open("slow");
  INTERNET_BUFFERSA buffers{};
  EXPECT_FALSE(HttpSendRequestExA(request, &buffers, nullptr, HSR_INITIATE | HSR_ASYNC, context_));
  EXPECT_TRUE(InternetCloseHandle(request));
  closed_context = context_;
  EXPECT_FALSE(InternetCloseHandle(request));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  Sleep(400);  // past the server's answer
  EXPECT_EQ(delivered_after_close.load(), 0);
  closed_context = 0;
  DWORD available;
  EXPECT_FALSE(InternetQueryDataAvailable(request, &available, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(WinInetThreaded, TlsToAServerWithoutAValidCertificateFailsWithoutPlainHttp) {
  server_.Serve("secret", HttpResponse::Ok("plain"));
  HINTERNET request = Open("secret", 2000, /*secure=*/true);
  DWORD error = 0;
  EXPECT_FALSE(SendAndEnd(request, &error));
  EXPECT_NE(error, 0u);
  InternetCloseHandle(request);
  EXPECT_GE(server_.connections().accepted(), 1);
  for (const auto& record : server_.Requests()) {
    EXPECT_EQ(record.method, "");
    EXPECT_EQ(record.raw.find("GET"), std::string::npos);
  }
}

TEST_F(WinInetThreaded, RefusedPeersAndTargets) {
  for (const char* host : {"user@127.0.0.1", "a b", "", "h/x", "-x", "h#f"}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(InternetConnectA(session_, host, 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
  }
  HINTERNET connect = InternetConnectA(session_, "127.0.0.1", 80, nullptr, nullptr,
                                       INTERNET_SERVICE_HTTP, 0, 0);
  for (const char* target : {"a b", "a\r\nX: y", "a#f"}) {
    EXPECT_EQ(HttpOpenRequestA(connect, "GET", target, "HTTP/1.0", nullptr, nullptr, 0, 1), nullptr);
  }
  EXPECT_EQ(HttpOpenRequestA(connect, "POST", "a", "HTTP/1.0", nullptr, nullptr, 0, 1), nullptr);
  InternetCloseHandle(connect);
}

TEST(UrlCrack, HostAndPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    WORD port;
  } cases[] = {
      {"example.com", true, "example.com", 0},
      {"Example.COM:8080", true, "Example.COM", 8080},
      {"127.0.0.1:1", true, "127.0.0.1", 1},
      {"[::1]:443", true, "[::1]", 443},
      {"[::1]", true, "[::1]", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:", false, "", 0},
      {"host:80x", false, "", 0},
      {"user:pw@host", false, "", 0},
      {"user@host", false, "", 0},
      {"", false, "", 0},
      {"[zz]", false, "", 0},
      {"a b", false, "", 0},
      {".host", false, "", 0},
      {"ho%73t", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string host;
    WORD port = 99;
    ASSERT_EQ(CrackHostPort(c.text, &host, &port), c.ok);
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
}

}  // namespace
