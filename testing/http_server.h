#ifndef SNAPVINE_TESTING_HTTP_SERVER_H_
#define SNAPVINE_TESTING_HTTP_SERVER_H_

// A scripted HTTP server for tests and benchmarks: in-process, on one
// loopback address (127.0.0.1 by default, or any 127.x.y.z) and an ephemeral
// port. Each request target maps to a scripted response: status, headers, a
// body framed by Content-Length, chunks or the close of the connection, with
// delays before the headers and between bytes, a stall, or a close in the
// middle of the body. The server records every request and counts its
// connections, the open ones and the most that were open at once; a
// connection counts as open from its accept until the last byte of its
// answer is handed over (or until it ends, for an answer cut short).
//
// Several servers stand for several hosts (one per port or per loopback
// address). Servers that share a ConnectionCounter also count together, for
// a limit over all hosts.
//
// Threads: one accepting thread and one thread per connection. Every public
// call may be made from any thread. The destructor stops the server: it
// closes every connection (stalled ones included) and joins its threads.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// What a server sends for one request.
struct HttpResponse {
  enum class Framing {
    kContentLength,  // a Content-Length header with the body's full size
    kChunked,        // Transfer-Encoding: chunked, one chunk per write
    kClose,          // no length: the body ends when the server closes
  };

  int status = 200;
  std::string reason;  // empty: a standard phrase for the status
  std::vector<std::pair<std::string, std::string>> headers;  // sent as given
  std::string body;
  Framing framing = Framing::kContentLength;

  // Milliseconds between reading the request and sending the status line;
  // -1 never answers (the connection stays open until the client goes).
  int delay_before_headers_ms = 0;
  // Body bytes per write (0: the whole body in one write) and the pause
  // before each write after the first.
  std::size_t bytes_per_write = 0;
  int delay_between_writes_ms = 0;
  // After this many body bytes the server sends nothing more but keeps the
  // connection open until the client closes it or the server stops.
  std::size_t stall_after_bytes = static_cast<std::size_t>(-1);
  // After this many body bytes the server closes the connection (a body cut
  // short of its announced length).
  std::size_t close_after_bytes = static_cast<std::size_t>(-1);

  static HttpResponse Ok(std::string body, std::string content_type = "text/html");
  static HttpResponse Status(int status, std::string body = "");
  static HttpResponse Redirect(int status, std::string location);
};

// One request as the server read it.
struct HttpRequestRecord {
  std::string raw;          // the bytes read, up to the end of the headers
  std::string method;       // empty when the bytes were not an HTTP request
  std::string target;       // as sent: "/a%20b?x=1"
  std::string version;      // "HTTP/1.0"
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of the first header of that name (ASCII case ignored), "" if none.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

// Counts connections: open now, the most open at once, accepted in all.
class ConnectionCounter {
 public:
  void Opened();
  void Closed();
  int open() const;
  int max_open() const;
  int accepted() const;
  void Reset();  // max_open becomes open; accepted becomes 0

 private:
  mutable std::mutex mu_;
  int open_ = 0;      // guarded by mu_
  int max_open_ = 0;  // guarded by mu_
  int accepted_ = 0;  // guarded by mu_
};

class HttpServer {
 public:
  // Listens on `address` with an ephemeral port. `shared`, when given, counts
  // this server's connections as well as its own counter.
  explicit HttpServer(const std::string& address = "127.0.0.1",
                      std::shared_ptr<ConnectionCounter> shared = nullptr);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool ok() const { return listen_fd_ >= 0; }
  int port() const { return port_; }
  // "127.0.0.1:port": the host part of this server's URLs.
  std::string host() const;
  // "http://" + host() + "/" + path (path without its leading "/").
  std::string Url(const std::string& path) const;

  // Scripts the response to the request target "/" + path (query included,
  // matched exactly). Later calls replace earlier ones.
  void Serve(const std::string& path, HttpResponse response);
  // The response for targets with no script; 404 by default.
  void ServeDefault(HttpResponse response);
  // Decides every response (scripts are then ignored). Runs on connection
  // threads, possibly several at once.
  void SetHandler(std::function<HttpResponse(const HttpRequestRecord&)> handler);

  std::vector<HttpRequestRecord> Requests() const;
  // Waits until at least `count` requests were read; false after timeout_ms.
  bool WaitForRequests(std::size_t count, int timeout_ms) const;

  const ConnectionCounter& connections() const { return counter_; }
  void ResetCounts() { counter_.Reset(); }

 private:
  void AcceptLoop();
  void ServeConnection(int fd);
  void RunConnection(int fd, int serial);
  HttpResponse ResponseFor(const HttpRequestRecord& request);
  // Sleeps up to `ms` (forever for -1); false when the server stops first or
  // the peer went away.
  bool Pause(int fd, int ms);
  bool SendAll(int fd, const std::string& bytes);

  std::string address_;
  int port_ = 0;
  int listen_fd_ = -1;
  int wake_fd_[2] = {-1, -1};  // written once at stop, polled by every thread
  std::shared_ptr<ConnectionCounter> shared_;
  ConnectionCounter counter_;

  mutable std::mutex mu_;
  mutable std::condition_variable changed_;  // a request was recorded
  std::map<std::string, HttpResponse> scripts_;                      // guarded by mu_
  HttpResponse default_response_;                                    // guarded by mu_
  std::function<HttpResponse(const HttpRequestRecord&)> handler_;    // guarded by mu_
  std::vector<HttpRequestRecord> requests_;                          // guarded by mu_
  // Connection threads by serial number; a thread that has ended puts its
  // serial into finished_ and the accepting thread joins it.
  std::map<int, std::thread> connection_threads_;                    // guarded by mu_
  std::vector<int> finished_;                                        // guarded by mu_
  int next_serial_ = 0;                                              // guarded by mu_
  bool stopping_ = false;                                            // guarded by mu_
  std::thread accept_thread_;
};

}  // namespace testing_support

#endif  // SNAPVINE_TESTING_HTTP_SERVER_H_
