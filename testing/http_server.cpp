#include "testing/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <strings.h>

namespace testing_support {

namespace {

const char* StandardReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Splits the bytes up to the blank line into the record's fields.
void ParseRequest(HttpRequestRecord* record) {
  const std::string& raw = record->raw;
  std::size_t line_end = raw.find("\r\n");
  std::string line = raw.substr(0, line_end);
  std::size_t first = line.find(' ');
  std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  if (first == 0 || second == std::string::npos) return;
  for (std::size_t i = 0; i < first; ++i) {
    if (line[i] < 'A' || line[i] > 'Z') return;
  }
  record->method = line.substr(0, first);
  record->target = line.substr(first + 1, second - first - 1);
  record->version = line.substr(second + 1);
  std::size_t pos = line_end == std::string::npos ? raw.size() : line_end + 2;
  while (pos < raw.size()) {
    std::size_t end = raw.find("\r\n", pos);
    if (end == std::string::npos || end == pos) break;
    std::string header = raw.substr(pos, end - pos);
    std::size_t colon = header.find(':');
    if (colon != std::string::npos) {
      std::size_t value = header.find_first_not_of(' ', colon + 1);
      record->headers.emplace_back(header.substr(0, colon),
                                   value == std::string::npos ? "" : header.substr(value));
    }
    pos = end + 2;
  }
}

}  // namespace

HttpResponse HttpResponse::Ok(std::string body, std::string content_type) {
  HttpResponse response;
  response.body = std::move(body);
  if (!content_type.empty()) response.headers.emplace_back("Content-Type", content_type);
  return response;
}

HttpResponse HttpResponse::Status(int status, std::string body) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

HttpResponse HttpResponse::Redirect(int status, std::string location) {
  HttpResponse response;
  response.status = status;
  response.headers.emplace_back("Location", std::move(location));
  response.body = "moved";
  return response;
}

std::string HttpRequestRecord::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return "";
}

bool HttpRequestRecord::HasHeader(const std::string& name) const {
  for (const auto& header : headers) {
    if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

void ConnectionCounter::Opened() {
  std::lock_guard<std::mutex> lock(mu_);
  ++accepted_;
  max_open_ = std::max(max_open_, ++open_);
}

void ConnectionCounter::Closed() {
  std::lock_guard<std::mutex> lock(mu_);
  --open_;
}

int ConnectionCounter::open() const {
  std::lock_guard<std::mutex> lock(mu_);
  return open_;
}

int ConnectionCounter::max_open() const {
  std::lock_guard<std::mutex> lock(mu_);
  return max_open_;
}

int ConnectionCounter::accepted() const {
  std::lock_guard<std::mutex> lock(mu_);
  return accepted_;
}

void ConnectionCounter::Reset() {
  std::lock_guard<std::mutex> lock(mu_);
  max_open_ = open_;
  accepted_ = 0;
}

HttpServer::HttpServer(const std::string& address, std::shared_ptr<ConnectionCounter> shared)
    : address_(address), shared_(std::move(shared)) {
  default_response_ = HttpResponse::Status(404, "not found");
  if (pipe2(wake_fd_, O_CLOEXEC) != 0) return;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = 0;
  socklen_t length = sizeof addr;
  if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
      bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 128) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    close(fd);
    return;
  }
  port_ = ntohs(addr.sin_port);
  listen_fd_ = fd;
  accept_thread_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  if (wake_fd_[1] >= 0) {
    char byte = 0;
    ssize_t ignored = write(wake_fd_[1], &byte, 1);
    (void)ignored;
  }
  if (accept_thread_.joinable()) accept_thread_.join();
  // No thread is added once the accepting thread has ended.
  std::map<int, std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mu_);
    threads.swap(connection_threads_);
  }
  for (auto& entry : threads) entry.second.join();
  if (listen_fd_ >= 0) close(listen_fd_);
  for (int fd : wake_fd_) {
    if (fd >= 0) close(fd);
  }
}

std::string HttpServer::host() const { return address_ + ":" + std::to_string(port_); }

std::string HttpServer::Url(const std::string& path) const {
  return "http://" + host() + "/" + path;
}

void HttpServer::Serve(const std::string& path, HttpResponse response) {
  std::lock_guard<std::mutex> lock(mu_);
  scripts_["/" + path] = std::move(response);
}

void HttpServer::ServeDefault(HttpResponse response) {
  std::lock_guard<std::mutex> lock(mu_);
  default_response_ = std::move(response);
}

void HttpServer::SetHandler(std::function<HttpResponse(const HttpRequestRecord&)> handler) {
  std::lock_guard<std::mutex> lock(mu_);
  handler_ = std::move(handler);
}

std::vector<HttpRequestRecord> HttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

bool HttpServer::WaitForRequests(std::size_t count, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mu_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return requests_.size() >= count; });
}

void HttpServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    counter_.Opened();
    if (shared_) shared_->Opened();
    std::vector<std::thread> done;
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (int serial : finished_) {
        auto it = connection_threads_.find(serial);
        if (it == connection_threads_.end()) continue;
        done.push_back(std::move(it->second));
        connection_threads_.erase(it);
      }
      finished_.clear();
      int serial = next_serial_++;
      connection_threads_.emplace(serial, std::thread([this, fd, serial] { RunConnection(fd, serial); }));
    }
    for (std::thread& thread : done) thread.join();
  }
}

void HttpServer::RunConnection(int fd, int serial) {
  ServeConnection(fd);
  std::lock_guard<std::mutex> lock(mu_);
  finished_.push_back(serial);
}

HttpResponse HttpServer::ResponseFor(const HttpRequestRecord& request) {
  std::function<HttpResponse(const HttpRequestRecord&)> handler;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!handler_) {
      auto it = scripts_.find(request.target);
      return it != scripts_.end() ? it->second : default_response_;
    }
    handler = handler_;
  }
  return handler(request);
}

bool HttpServer::Pause(int fd, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int wait = -1;
    if (ms >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return true;
      wait = static_cast<int>(left.count());
    }
    // The peer's close shows as readable with nothing to read.
    pollfd fds[2] = {{wake_fd_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    int ready = poll(fds, 2, wait);
    if (ready < 0 && errno != EINTR) return false;
    if (fds[0].revents != 0) return false;
    if (fds[1].revents != 0) {
      char byte;
      ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      if (got <= 0) return false;
      // Extra bytes from the client (a pipelined request) are left unread.
      if (ms < 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait, 5)));
    }
  }
}

bool HttpServer::SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

void HttpServer::ServeConnection(int fd) {
  HttpRequestRecord record;
  // Read up to the blank line. Bytes that cannot start an HTTP request (a
  // TLS hello) are recorded as they are and the connection is closed.
  bool complete = false;
  while (record.raw.size() < 65536) {
    pollfd fds[2] = {{wake_fd_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    if (poll(fds, 2, 5000) <= 0 || fds[0].revents != 0) break;
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    record.raw.append(buffer, static_cast<std::size_t>(n));
    if (record.raw.find("\r\n\r\n") != std::string::npos) {
      complete = true;
      break;
    }
    unsigned char first = static_cast<unsigned char>(record.raw[0]);
    if (first < 'A' || first > 'Z') break;
  }
  if (complete) ParseRequest(&record);
  if (!record.raw.empty()) {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.push_back(record);
    changed_.notify_all();
  }

  // The connection counts as open until the last byte of its answer is
  // handed over, so that a client that has read the whole answer, and opens
  // its next connection at once, is never counted twice.
  bool counted = true;
  auto done_serving = [&] {
    if (!counted) return;
    counted = false;
    counter_.Closed();
    if (shared_) shared_->Closed();
  };
  if (!record.method.empty()) {
    HttpResponse response = ResponseFor(record);
    const std::size_t kNever = static_cast<std::size_t>(-1);
    const bool chunked = response.framing == HttpResponse::Framing::kChunked;
    // Whether the answer ends with its body: no stall or close cuts it.
    const bool ends_whole = response.stall_after_bytes == kNever &&
                            response.close_after_bytes >= response.body.size();
    bool alive = Pause(fd, response.delay_before_headers_ms);
    if (alive && response.delay_before_headers_ms >= 0) {
      std::string head = "HTTP/1.0 " + std::to_string(response.status) + " " +
                         (response.reason.empty() ? StandardReason(response.status)
                                                  : response.reason) +
                         "\r\n";
      if (response.framing == HttpResponse::Framing::kChunked) {
        head.replace(0, 8, "HTTP/1.1");
        head += "Transfer-Encoding: chunked\r\n";
      } else if (response.framing == HttpResponse::Framing::kContentLength) {
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
      }
      for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
      head += "Connection: close\r\n\r\n";
      if (ends_whole && !chunked && response.body.empty()) done_serving();
      alive = SendAll(fd, head);

      const std::string& body = response.body;
      std::size_t step = response.bytes_per_write == 0 ? body.size() : response.bytes_per_write;
      std::size_t sent = 0;
      while (alive && sent < body.size()) {
        if (sent >= response.stall_after_bytes) {
          Pause(fd, -1);
          alive = false;
          break;
        }
        if (sent >= response.close_after_bytes) {
          alive = false;
          break;
        }
        if (sent > 0 && !Pause(fd, response.delay_between_writes_ms)) {
          alive = false;
          break;
        }
        std::size_t limit = std::min({step, body.size() - sent,
                                      response.stall_after_bytes - sent,
                                      response.close_after_bytes - sent});
        std::string piece = body.substr(sent, limit);
        if (chunked) {
          char size[32];
          std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
          piece = size + piece + "\r\n";
        }
        if (ends_whole && !chunked && sent + limit == body.size()) done_serving();
        alive = SendAll(fd, piece);
        sent += limit;
      }
      if (alive && sent >= body.size() && response.stall_after_bytes <= body.size() &&
          response.stall_after_bytes != static_cast<std::size_t>(-1)) {
        Pause(fd, -1);
        alive = false;
      }
      if (alive && chunked) {
        done_serving();
        SendAll(fd, "0\r\n\r\n");
      }
    } else if (alive) {
      Pause(fd, -1);  // never answers
    }
  }
  shutdown(fd, SHUT_RDWR);
  close(fd);
  done_serving();
}

}  // namespace testing_support
