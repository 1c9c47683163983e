#include "testing/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::ConnectionCounter;
using testing_support::HttpResponse;
using testing_support::HttpServer;

int Connect(const std::string& address, int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends a GET and reads the whole answer until the server closes.
std::string Get(const HttpServer& server, const std::string& target) {
  int fd = Connect("127.0.0.1", server.port());
  std::string request = "GET " + target + " HTTP/1.0\r\nHost: x\r\n\r\n";
  send(fd, request.data(), request.size(), 0);
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
  close(fd);
  return answer;
}

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(HttpServerThreaded, FramingsOnTheWire) {
  HttpServer server;
  ASSERT_TRUE(server.ok());
  HttpResponse chunked = HttpResponse::Ok("abcdef", "");
  chunked.framing = HttpResponse::Framing::kChunked;
  chunked.bytes_per_write = 4;
  server.Serve("c", chunked);
  HttpResponse closed = HttpResponse::Ok("xyz", "text/plain");
  closed.framing = HttpResponse::Framing::kClose;
  server.Serve("z?q=1", closed);
  server.Serve("r", HttpResponse::Redirect(301, "/c"));

  std::string answer = Get(server, "/c");
  EXPECT_NE(answer.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
  EXPECT_NE(answer.find("\r\n\r\n4\r\nabcd\r\n2\r\nef\r\n0\r\n\r\n"), std::string::npos) << answer;
  answer = Get(server, "/z?q=1");
  EXPECT_EQ(answer.find("Content-Length"), std::string::npos);
  EXPECT_EQ(answer.substr(answer.size() - 7), "\r\n\r\nxyz");
  answer = Get(server, "/r");
  EXPECT_EQ(answer.rfind("HTTP/1.0 301 Moved Permanently\r\n", 0), 0u);
  EXPECT_NE(answer.find("Location: /c\r\n"), std::string::npos);
  EXPECT_EQ(Get(server, "/unknown").rfind("HTTP/1.0 404", 0), 0u);

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].target, "/z?q=1");
  EXPECT_EQ(requests[1].Header("host"), "x");
}

TEST(HttpServerThreaded, CountsConcurrentConnectionsPerHostAndInAll) {
  auto total = std::make_shared<ConnectionCounter>();
  HttpServer a("127.0.0.1", total);
  HttpServer b("127.0.0.2", total);
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  HttpResponse hold = HttpResponse::Ok("held");
  hold.delay_before_headers_ms = -1;
  a.ServeDefault(hold);
  b.ServeDefault(hold);
  std::vector<int> fds;
  for (int i = 0; i < 3; ++i) fds.push_back(Connect("127.0.0.1", a.port()));
  for (int i = 0; i < 2; ++i) fds.push_back(Connect("127.0.0.2", b.port()));
  for (int fd : fds) {
    ASSERT_GE(fd, 0);
    send(fd, "GET / HTTP/1.0\r\n\r\n", 18, 0);
  }
  ASSERT_TRUE(a.WaitForRequests(3, 5000));
  ASSERT_TRUE(b.WaitForRequests(2, 5000));
  EXPECT_EQ(a.connections().open(), 3);
  EXPECT_EQ(b.connections().max_open(), 2);
  EXPECT_EQ(total->max_open(), 5);
  for (int fd : fds) close(fd);
  EXPECT_TRUE(WaitFor([&] { return total->open() == 0; }));
  EXPECT_EQ(a.connections().max_open(), 3);
  EXPECT_EQ(a.connections().accepted(), 3);
  EXPECT_EQ(b.Url("p?x"), "http://127.0.0.2:" + std::to_string(b.port()) + "/p?x");
}

TEST(HttpServerThreaded, StopsWithStalledConnections) {
  auto server = std::make_unique<HttpServer>();
  HttpResponse stall = HttpResponse::Ok("0123456789");
  stall.stall_after_bytes = 5;
  server->ServeDefault(stall);
  int fd = Connect("127.0.0.1", server->port());
  send(fd, "GET / HTTP/1.0\r\n\r\n", 18, 0);
  ASSERT_TRUE(server->WaitForRequests(1, 5000));
  server.reset();  // must not hang
  std::string answer;
  char buffer[256];
  ssize_t n;
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
  close(fd);
  EXPECT_EQ(answer.substr(answer.size() - 9), "\r\n\r\n01234");
}

}  // namespace
