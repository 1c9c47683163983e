#include "platform/inet/wininet.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/inet/url_crack.h"

namespace {


// Buffered body bytes above which the transfer is paused until the reader
// drains them.
constexpr std::size_t kBodyCap = 256 * 1024;

enum class Kind { kSession, kConnect, kRequest };

class NetworkThread;

struct Handle {
  explicit Handle(Kind k) : kind(k) {}
  virtual ~Handle() = default;
  const Kind kind;
  HINTERNET id = nullptr;
  DWORD_PTR context = 0;
  std::atomic<bool> closed{false};
};

struct Session : Handle {
  Session() : Handle(Kind::kSession) {}
  std::mutex mu;
  INTERNET_STATUS_CALLBACK callback = nullptr;  // guarded by mu
  std::string agent;                            // set before the handle is published
};

struct Connect : Handle {
  Connect() : Handle(Kind::kConnect) {}
  // Set before the handle is published, then read only.
  std::shared_ptr<Session> session;
  std::string host;
  WORD port = 0;
  bool secure = false;
};

struct Request : Handle {
  Request() : Handle(Kind::kRequest) {}
  enum class State { kOpened, kSending, kSent };

  // Set before the handle is published, then read only.
  std::shared_ptr<Connect> connect;
  std::string object;  // the target without its leading "/"
  std::weak_ptr<Request> self;  // for events posted from libcurl's callbacks

  std::mutex mu;
  // Every field below is guarded by mu.
  State state = State::kOpened;
  std::vector<std::string> added_headers;  // "Name: value"
  DWORD receive_timeout = 0;
  DWORD send_tick = 0;
  DWORD header_timeout = 0;  // the receive time-out at the send
  bool headers_complete = false;
  int status_code = 0;
  std::vector<std::pair<std::string, std::string>> response_headers;
  std::string body;
  std::size_t body_offset = 0;
  bool end_pending = false;     // HttpEndRequestA waits for the headers
  bool notify_pending = false;  // a query or read waits for bytes or the end
  bool finished = false;        // the transfer ended; the end is not yet published
  DWORD finish_error = 0;
  bool published = false;  // readers see the end (and `error`)
  DWORD error = 0;
  bool paused = false;
  // Why this layer ended the transfer itself (a response it refuses).
  DWORD refusal = 0;

  // The network thread that runs the transfer; set at the send, then read only.
  NetworkThread* network = nullptr;

  // Network thread only.
  CURL* easy = nullptr;
  CURLU* url = nullptr;
  curl_slist* header_list = nullptr;

  std::size_t Buffered() const { return body.size() - body_offset; }
};

struct Event {
  std::shared_ptr<Request> request;
  DWORD status;
  INTERNET_ASYNC_RESULT result;
  std::function<void()> after;  // runs after the callback, on the same thread
};

struct Command {
  enum class Type { kAdd, kRemove, kUnpause } type;
  std::shared_ptr<Request> request;
};

// Whether a Transfer-Encoding value names no coding but "chunked" (the only
// one the transport undoes, since a server may frame a body so unasked).
bool OnlyChunked(const std::string& value) {
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = std::min(value.find(',', start), value.size());
    std::size_t first = value.find_first_not_of(" \t", start);
    std::size_t last = value.find_last_not_of(" \t", end == 0 ? 0 : end - 1);
    if (first < end && last != std::string::npos && last >= first) {
      std::string coding = value.substr(first, last + 1 - first);
      if (strcasecmp(coding.c_str(), "chunked") != 0) return false;
    }
    start = end + 1;
  }
  return true;
}

DWORD MapCurlError(CURLcode code) {
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_SEND_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_INVALID_URL;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// The threads that run transfers: each has a multi handle of its own, and a
// request keeps the one it was sent on, so that its events stay in order.
// Several of them let the kernel's work for many connections (connect,
// send, receive, close) go on side by side.
constexpr int kNetworkThreads = 4;

// One network thread with its multi handle. It also delivers the status
// callback of its requests, after each round of transfer work and from the
// body callback, with no lock held, so that an event reaches the caller
// without a hand-off to another thread. Made with the core and never destroyed.
class NetworkThread {
 public:
  NetworkThread() : multi_(curl_multi_init()), wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    std::thread([this] { Loop(); }).detach();
  }

  // May be called with a request's lock held (lock order: request, commands).
  void PostCommand(Command::Type type, std::shared_ptr<Request> request) {
    {
      std::lock_guard<std::mutex> lock(commands_mu_);
      commands_.push_back({type, std::move(request)});
    }
    Wake();
  }

  // Delivers the events queued so far; true when more came meanwhile. This
  // thread only, holding no lock of this file.
  bool DeliverEvents();

  // Queues an event of one of this thread's requests; events are delivered
  // in the order they were posted. May be called with a request's lock held
  // (lock order: request, events).
  void PostEvent(Event event) {
    {
      std::lock_guard<std::mutex> lock(events_mu_);
      events_.push_back(std::move(event));
    }
    // This thread delivers its queue before it waits again.
    if (current_ != this) Wake();
  }

 private:
  // Ends the thread's wait for the network, or its next one. An eventfd
  // costs the poster less than libcurl's own wake-up socket.
  void Wake() {
    if (wake_fd_ < 0) {
      curl_multi_wakeup(multi_);
      return;
    }
    const std::uint64_t one = 1;
    while (write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
  // Waits for the network or a wake-up, at most `timeout_ms`.
  void Wait(int timeout_ms);

  void Loop();
  void Add(const std::shared_ptr<Request>& request);
  void Detach(Request* request);
  void Finish(const std::shared_ptr<Request>& request, DWORD error);

  static thread_local NetworkThread* current_;

  std::mutex commands_mu_;
  std::deque<Command> commands_;  // guarded by commands_mu_

  std::mutex events_mu_;
  std::vector<Event> events_;  // guarded by events_mu_

  CURLM* multi_;
  const int wake_fd_;  // -1 when no eventfd could be made: libcurl's wake-up then
  // This thread only: the transfers under way, by their easy handle.
  std::map<CURL*, std::shared_ptr<Request>> active_;
};

thread_local NetworkThread* NetworkThread::current_ = nullptr;

// The process-wide core: the handle table and the network threads. Made on
// first use and never destroyed, since its threads run for the life of the
// process.
class Core {
 public:
  static Core& Get() {
    static Core* core = new Core;
    return *core;
  }

  HINTERNET Publish(std::shared_ptr<Handle> handle) {
    std::lock_guard<std::mutex> lock(table_mu_);
    HINTERNET id = reinterpret_cast<HINTERNET>(++next_id_);
    handle->id = id;
    table_[id] = std::move(handle);
    return id;
  }

  std::shared_ptr<Handle> Find(HINTERNET id) {
    std::lock_guard<std::mutex> lock(table_mu_);
    auto it = table_.find(id);
    return it == table_.end() ? nullptr : it->second;
  }

  std::shared_ptr<Handle> Remove(HINTERNET id) {
    std::lock_guard<std::mutex> lock(table_mu_);
    auto it = table_.find(id);
    if (it == table_.end()) return nullptr;
    std::shared_ptr<Handle> handle = std::move(it->second);
    table_.erase(it);
    handle->closed = true;
    return handle;
  }

  // Queues an event for the network thread of the request, which was sent.
  // May be called with the request's lock held.
  void PostEvent(std::shared_ptr<Request> request, DWORD status, INTERNET_ASYNC_RESULT result,
                 std::function<void()> after = nullptr) {
    NetworkThread* network = request->network;
    network->PostEvent({std::move(request), status, result, std::move(after)});
  }

  void PostCompletion(std::shared_ptr<Request> request, bool ok, DWORD value) {
    INTERNET_ASYNC_RESULT result{ok ? static_cast<DWORD_PTR>(TRUE) : FALSE, value};
    PostEvent(std::move(request), INTERNET_STATUS_REQUEST_COMPLETE, result);
  }

  // The network thread for a new transfer, in turn.
  NetworkThread* NextNetwork() {
    return networks_[next_network_.fetch_add(1) % kNetworkThreads].get();
  }

  void PublishEnd(const std::shared_ptr<Request>& request);

 private:
  Core() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto& network : networks_) network = std::make_unique<NetworkThread>();
  }

  std::mutex table_mu_;
  std::uintptr_t next_id_ = 0;                                       // guarded by table_mu_
  std::unordered_map<HINTERNET, std::shared_ptr<Handle>> table_;     // guarded by table_mu_

  std::unique_ptr<NetworkThread> networks_[kNetworkThreads];
  std::atomic<unsigned> next_network_{0};
};

size_t OnHeader(char* data, size_t size, size_t count, void* user);
size_t OnBody(char* data, size_t size, size_t count, void* user);
int OnPrerequest(void* user, char*, char*, int, int);

bool NetworkThread::DeliverEvents() {
  std::vector<Event> events;
  {
    std::lock_guard<std::mutex> lock(events_mu_);
    if (events_.empty()) return false;
    events.swap(events_);
  }
  for (Event& event : events) {
    Request& request = *event.request;
    if (!request.closed) {
      INTERNET_STATUS_CALLBACK callback;
      {
        std::lock_guard<std::mutex> lock(request.connect->session->mu);
        callback = request.connect->session->callback;
      }
      if (callback != nullptr) {
        bool complete = event.status == INTERNET_STATUS_REQUEST_COMPLETE;
        callback(request.id, request.context, event.status, complete ? &event.result : nullptr,
                 complete ? sizeof event.result : 0);
      }
    }
    if (event.after) event.after();
  }
  std::lock_guard<std::mutex> lock(events_mu_);
  return !events_.empty();
}

void NetworkThread::Loop() {
  current_ = this;
  for (;;) {
    std::deque<Command> commands;
    {
      std::lock_guard<std::mutex> lock(commands_mu_);
      commands.swap(commands_);
    }
    for (Command& command : commands) {
      Request* request = command.request.get();
      switch (command.type) {
        case Command::Type::kAdd:
          if (!request->closed) Add(command.request);
          break;
        case Command::Type::kRemove:
          Detach(request);
          break;
        case Command::Type::kUnpause:
          // The body callback may run inside; it takes the request's lock.
          if (request->easy != nullptr) curl_easy_pause(request->easy, CURLPAUSE_CONT);
          break;
      }
    }

    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      auto it = active_.find(message->easy_handle);
      if (it == active_.end()) continue;
      std::shared_ptr<Request> request = it->second;
      Finish(request, MapCurlError(message->data.result));
    }

    // The header deadline: no complete response headers within the receive
    // time-out after the send fails the request.
    DWORD now = GetTickCount();
    long wait_ms = 50;
    std::vector<std::shared_ptr<Request>> late;
    for (auto& [easy, request] : active_) {
      std::lock_guard<std::mutex> lock(request->mu);
      if (request->headers_complete) continue;
      DWORD waited = now - request->send_tick;
      if (waited >= request->header_timeout) {
        late.push_back(request);
      } else {
        wait_ms = std::min<long>(wait_ms, request->header_timeout - waited);
      }
    }
    for (auto& request : late) Finish(request, ERROR_INTERNET_TIMEOUT);

    if (DeliverEvents()) wait_ms = 0;
    Wait(static_cast<int>(wait_ms));
  }
}

void NetworkThread::Wait(int timeout_ms) {
  if (wake_fd_ < 0) {
    curl_multi_poll(multi_, nullptr, 0, timeout_ms, nullptr);
    return;
  }
  curl_waitfd wake{wake_fd_, CURL_WAIT_POLLIN, 0};
  curl_multi_poll(multi_, &wake, 1, timeout_ms, nullptr);
  if (wake.revents != 0) {
    std::uint64_t count;
    while (read(wake_fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
  }
}

void NetworkThread::Add(const std::shared_ptr<Request>& request) {
  Connect& connect = *request->connect;
  std::string path = "/" + request->object;
  std::string query;
  bool has_query = false;
  if (std::size_t mark = path.find('?'); mark != std::string::npos) {
    query = path.substr(mark + 1);
    path.resize(mark);
    has_query = true;
  }
  const char* scheme = connect.secure ? "https" : "http";
  WORD port = connect.port != 0 ? connect.port
                                : (connect.secure ? INTERNET_DEFAULT_HTTPS_PORT
                                                  : INTERNET_DEFAULT_HTTP_PORT);
  std::string port_text = std::to_string(port);

  std::vector<std::string> added;
  DWORD receive_timeout;
  {
    std::lock_guard<std::mutex> lock(request->mu);
    added = request->added_headers;
    receive_timeout = request->receive_timeout;
  }

  // The transport URL is assembled from validated parts, never parsed from
  // one string.
  CURLU* url = curl_url();
  CURL* easy = curl_easy_init();
  bool ok = url != nullptr && easy != nullptr &&
            curl_url_set(url, CURLUPART_SCHEME, scheme, 0) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_HOST, connect.host.c_str(), 0) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_PORT, port_text.c_str(), 0) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_PATH, path.c_str(), 0) == CURLUE_OK &&
            (!has_query || curl_url_set(url, CURLUPART_QUERY, query.c_str(), 0) == CURLUE_OK);
  if (!ok) {
    if (url != nullptr) curl_url_cleanup(url);
    if (easy != nullptr) curl_easy_cleanup(easy);
    Finish(request, ERROR_INTERNET_INVALID_URL);
    return;
  }
  curl_slist* list = nullptr;
  for (const std::string& line : added) list = curl_slist_append(list, line.c_str());

  curl_easy_setopt(easy, CURLOPT_CURLU, url);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, scheme);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // No coding is asked for, and none is undone but chunked framing.
  curl_easy_setopt(easy, CURLOPT_TRANSFER_ENCODING, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Proxies come from the environment (http_proxy, no_proxy), never for loopback.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
  // Bodies come in few large pieces (fewer wake-ups of the reader), from a
  // buffer still small enough for the heap to reuse.
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
  if (receive_timeout > 0) {
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(receive_timeout));
  }
  curl_easy_setopt(easy, CURLOPT_USERAGENT, connect.session->agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnPrerequest);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, request.get());

  request->easy = easy;
  request->url = url;
  request->header_list = list;
  active_[easy] = request;
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) Finish(request, ERROR_INTERNET_INTERNAL_ERROR);
}

// Takes the transfer out of the multi handle and frees it. Network thread.
void NetworkThread::Detach(Request* request) {
  if (request->easy == nullptr) return;
  curl_multi_remove_handle(multi_, request->easy);
  curl_easy_cleanup(request->easy);
  curl_url_cleanup(request->url);
  curl_slist_free_all(request->header_list);
  active_.erase(request->easy);
  request->easy = nullptr;
  request->url = nullptr;
  request->header_list = nullptr;
}

// The transfer has ended with `error` (0: a clean end). Network thread.
void NetworkThread::Finish(const std::shared_ptr<Request>& request, DWORD error) {
  Detach(request.get());
  std::lock_guard<std::mutex> lock(request->mu);
  if (request->finished || request->published) return;
  if (request->refusal != 0) error = request->refusal;
  if (request->state == Request::State::kSending) {
    // Nothing went out: the send itself fails.
    request->published = true;
    request->error = error != 0 ? error : ERROR_HTTP_INVALID_SERVER_RESPONSE;
    Core::Get().PostCompletion(request, false, request->error);
    return;
  }
  request->finished = true;
  request->finish_error = error;
  // The server's close is announced before the end of the body becomes
  // visible, so a reader that sees the end knows the connection is closing.
  std::shared_ptr<Request> keep = request;
  Core::Get().PostEvent(request, INTERNET_STATUS_CLOSING_CONNECTION, {0, 0},
                        [keep] { Core::Get().PublishEnd(keep); });
}

// Makes the end visible and answers what waits for it. The request's
// network thread, as its events are delivered.
void Core::PublishEnd(const std::shared_ptr<Request>& request) {
  std::lock_guard<std::mutex> lock(request->mu);
  request->published = true;
  request->error = request->finish_error;
  if (request->error == 0 && !request->headers_complete) {
    request->error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
  }
  if (request->end_pending) {
    request->end_pending = false;
    PostCompletion(request, false, request->error);
  }
  if (request->notify_pending && request->Buffered() == 0) {
    request->notify_pending = false;
    PostCompletion(request, request->error == 0, request->error);
  }
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::lock_guard<std::mutex> lock(request->mu);
  if (request->headers_complete) return size * count;  // trailers
  if (line.compare(0, 5, "HTTP/") == 0) {
    request->response_headers.clear();
    std::size_t space = line.find(' ');
    request->status_code = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
  } else if (line.empty()) {
    if (request->status_code >= 200 || request->status_code < 100) {
      request->headers_complete = true;
      if (request->end_pending) {
        request->end_pending = false;
        if (auto self = request->self.lock()) Core::Get().PostCompletion(self, true, 0);
      }
    }
  } else if (std::size_t colon = line.find(':'); colon != std::string::npos) {
    std::size_t value = line.find_first_not_of(" \t", colon + 1);
    std::string name = line.substr(0, colon);
    std::string text = value == std::string::npos ? "" : line.substr(value);
    if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0 && !OnlyChunked(text)) {
      // A coding that was never asked for is not decoded: the answer is refused.
      request->refusal = ERROR_HTTP_INVALID_SERVER_RESPONSE;
      return 0;
    }
    request->response_headers.emplace_back(std::move(name), std::move(text));
  }
  return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  std::size_t bytes = size * count;
  {
    std::lock_guard<std::mutex> lock(request->mu);
    if (request->closed) return 0;  // ends the transfer
    if (request->Buffered() >= kBodyCap) {
      request->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    request->body.append(data, bytes);
    if (request->notify_pending) {
      request->notify_pending = false;
      if (auto self = request->self.lock()) {
        Core::Get().PostCompletion(self, true, static_cast<DWORD>(request->Buffered()));
      }
    }
  }
  // Bytes are news at once: the caller may read them while the transfer
  // goes on (the end of a short body, the close of the connection).
  request->network->DeliverEvents();
  return bytes;
}

int OnPrerequest(void* user, char*, char*, int, int) {
  auto* request = static_cast<Request*>(user);
  std::lock_guard<std::mutex> lock(request->mu);
  if (request->state == Request::State::kSending) {
    request->state = Request::State::kSent;
    if (auto self = request->self.lock()) Core::Get().PostCompletion(self, true, 0);
  }
  return CURL_PREREQFUNC_OK;
}

template <typename T>
std::shared_ptr<T> FindAs(HINTERNET id, Kind kind) {
  std::shared_ptr<Handle> handle = Core::Get().Find(id);
  if (!handle || handle->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(handle);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool HasControlCharacter(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Copies `text` out as HttpQueryInfoA does.
BOOL AnswerText(const std::string& text, void* buffer, DWORD* length) {
  if (length == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (buffer == nullptr || *length < text.size() + 1) {
    *length = static_cast<DWORD>(text.size() + 1);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *length = static_cast<DWORD>(text.size());
  return TRUE;
}

}  // namespace

HINTERNET InternetOpenA(const char* agent, DWORD access_type, const char* proxy,
                        const char* proxy_bypass, DWORD flags) {
  auto session = std::make_shared<Session>();
  session->agent = agent != nullptr ? agent : "";
  return Core::Get().Publish(session);
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackA(HINTERNET id,
                                                    INTERNET_STATUS_CALLBACK callback) {
  auto session = FindAs<Session>(id, Kind::kSession);
  if (!session) return nullptr;
  std::lock_guard<std::mutex> lock(session->mu);
  std::swap(session->callback, callback);
  return callback;
}

HINTERNET InternetConnectA(HINTERNET session_id, const char* server, INTERNET_PORT port,
                           const char* user, const char* password, DWORD service, DWORD flags,
                           DWORD_PTR context) {
  auto session = FindAs<Session>(session_id, Kind::kSession);
  if (!session) return nullptr;
  if (server == nullptr || !IsValidHostName(server) || (user != nullptr && *user != '\0') ||
      (password != nullptr && *password != '\0') || service != INTERNET_SERVICE_HTTP) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  auto connect = std::make_shared<Connect>();
  connect->session = session;
  connect->host = server;
  connect->port = port;
  connect->secure = (flags & INTERNET_FLAG_SECURE) != 0;
  connect->context = context;
  return Core::Get().Publish(connect);
}

HINTERNET HttpOpenRequestA(HINTERNET connect_id, const char* verb, const char* object,
                           const char* version, const char* referrer, const char** accept_types,
                           DWORD flags, DWORD_PTR context) {
  auto connect = FindAs<Connect>(connect_id, Kind::kConnect);
  if (!connect) return nullptr;
  std::string target = object != nullptr ? object : "";
  if (!target.empty() && target.front() == '/') target.erase(0, 1);
  if ((verb != nullptr && std::strcmp(verb, "GET") != 0) || HasControlCharacter(target) ||
      target.find_first_of(" #") != std::string::npos) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  auto request = std::make_shared<Request>();
  request->connect = connect;
  request->object = target;
  request->context = context;
  request->self = request;
  if (referrer != nullptr && *referrer != '\0' && !HasControlCharacter(referrer)) {
    request->added_headers.push_back(std::string("Referer: ") + referrer);
  }
  return Core::Get().Publish(request);
}

BOOL InternetSetOptionA(HINTERNET id, DWORD option, void* buffer, DWORD length) {
  if (option != INTERNET_OPTION_RECEIVE_TIMEOUT) return Fail(ERROR_INVALID_PARAMETER);
  if (buffer == nullptr || length < sizeof(DWORD)) return Fail(ERROR_INVALID_PARAMETER);
  auto request = FindAs<Request>(id, Kind::kRequest);
  if (!request) return FALSE;
  DWORD value;
  std::memcpy(&value, buffer, sizeof value);
  std::lock_guard<std::mutex> lock(request->mu);
  request->receive_timeout = value;
  return TRUE;
}

BOOL HttpAddRequestHeadersA(HINTERNET id, const char* headers, DWORD length, DWORD modifiers) {
  auto request = FindAs<Request>(id, Kind::kRequest);
  if (!request) return FALSE;
  if (headers == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::string line = length == static_cast<DWORD>(-1) ? std::string(headers)
                                                       : std::string(headers, length);
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
  std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string::npos || line.find_first_of("\r\n", 0) != std::string::npos ||
      line.find('\0') != std::string::npos) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::string name = line.substr(0, colon);
  std::lock_guard<std::mutex> lock(request->mu);
  if (request->state != Request::State::kOpened) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  auto& list = request->added_headers;
  if ((modifiers & HTTP_ADDREQ_FLAG_REPLACE) != 0) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& existing) {
                                return existing.size() > name.size() &&
                                       existing[name.size()] == ':' &&
                                       strncasecmp(existing.c_str(), name.c_str(), name.size()) == 0;
                              }),
               list.end());
  }
  list.push_back(line);
  return TRUE;
}

BOOL HttpSendRequestExA(HINTERNET id, INTERNET_BUFFERSA* buffers_in,
                        INTERNET_BUFFERSA* buffers_out, DWORD flags, DWORD_PTR context) {
  auto request = FindAs<Request>(id, Kind::kRequest);
  if (!request) return FALSE;
  if (buffers_in != nullptr && buffers_in->dwBufferTotal != 0) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(request->mu);
  if (request->state != Request::State::kOpened) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  request->state = Request::State::kSending;
  request->send_tick = GetTickCount();
  request->header_timeout = request->receive_timeout;
  request->network = Core::Get().NextNetwork();
  request->network->PostCommand(Command::Type::kAdd, request);
  return Fail(ERROR_IO_PENDING);
}

BOOL HttpEndRequestA(HINTERNET id, INTERNET_BUFFERSA* buffers_out, DWORD flags,
                     DWORD_PTR context) {
  auto request = FindAs<Request>(id, Kind::kRequest);
  if (!request) return FALSE;
  std::lock_guard<std::mutex> lock(request->mu);
  // A transfer that ended before its headers were complete fails here; one
  // that failed after them (a body cut short) ends well, and its reads give
  // the error, whichever came first on the network.
  if (request->published && !request->headers_complete) {
    return Fail(request->error != 0 ? request->error : ERROR_HTTP_INVALID_SERVER_RESPONSE);
  }
  if (request->state != Request::State::kSent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (request->headers_complete) {
    Core::Get().PostCompletion(request, true, 0);
  } else {
    request->end_pending = true;
  }
  return Fail(ERROR_IO_PENDING);
}

BOOL HttpQueryInfoA(HINTERNET id, DWORD info_level, void* buffer, DWORD* length, DWORD* index) {
  auto request = FindAs<Request>(id, Kind::kRequest);
  if (!request) return FALSE;
  bool number = (info_level & HTTP_QUERY_FLAG_NUMBER) != 0;
  DWORD level = info_level & ~HTTP_QUERY_FLAG_NUMBER;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(request->mu);
    if (!request->headers_complete) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    if (level == HTTP_QUERY_STATUS_CODE) {
      text = std::to_string(request->status_code);
    } else {
      const char* name = level == HTTP_QUERY_CONTENT_LENGTH ? "Content-Length"
                         : level == HTTP_QUERY_LOCATION     ? "Location"
                         : level == HTTP_QUERY_CONTENT_TYPE ? "Content-Type"
                                                            : nullptr;
      if (name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
      bool found = false;
      for (const auto& [key, value] : request->response_headers) {
        if (strcasecmp(key.c_str(), name) == 0) {
          text = value;  // the last occurrence wins
          found = true;
        }
      }
      if (!found) return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    }
  }
  if (!number) return AnswerText(text, buffer, length);
  if (length == nullptr || buffer == nullptr || *length < sizeof(DWORD)) {
    if (length != nullptr) *length = sizeof(DWORD);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || end == nullptr || *end != '\0') return Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
  DWORD dword = static_cast<DWORD>(value);
  std::memcpy(buffer, &dword, sizeof dword);
  *length = sizeof dword;
  return TRUE;
}

BOOL InternetQueryDataAvailable(HINTERNET id, DWORD* available, DWORD flags, DWORD_PTR context) {
  auto request = FindAs<Request>(id, Kind::kRequest);
  if (!request) return FALSE;
  if (available == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *available = 0;
  std::lock_guard<std::mutex> lock(request->mu);
  if (request->Buffered() > 0) {
    *available = static_cast<DWORD>(request->Buffered());
    return TRUE;
  }
  if (request->published) return request->error == 0 ? TRUE : Fail(request->error);
  if (request->state != Request::State::kSent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (request->receive_timeout == 0) return Fail(ERROR_INTERNET_TIMEOUT);
  request->notify_pending = true;
  return Fail(ERROR_IO_PENDING);
}

BOOL InternetReadFile(HINTERNET id, void* buffer, DWORD to_read, DWORD* read) {
  auto request = FindAs<Request>(id, Kind::kRequest);
  if (!request) return FALSE;
  if (read == nullptr || (buffer == nullptr && to_read > 0)) return Fail(ERROR_INVALID_PARAMETER);
  *read = 0;
  NetworkThread* unpause = nullptr;
  {
    std::lock_guard<std::mutex> lock(request->mu);
    std::size_t buffered = request->Buffered();
    if (buffered == 0) {
      if (request->published) return request->error == 0 ? TRUE : Fail(request->error);
      if (request->state != Request::State::kSent) {
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
      }
      request->notify_pending = true;
      return Fail(ERROR_IO_PENDING);
    }
    std::size_t n = std::min<std::size_t>(buffered, to_read);
    std::memcpy(buffer, request->body.data() + request->body_offset, n);
    request->body_offset += n;
    if (request->body_offset == request->body.size()) {
      request->body.clear();
      request->body_offset = 0;
    } else if (request->body_offset > 65536 && request->body_offset * 2 > request->body.size()) {
      request->body.erase(0, request->body_offset);
      request->body_offset = 0;
    }
    *read = static_cast<DWORD>(n);
    if (request->paused && request->Buffered() < kBodyCap / 2) {
      request->paused = false;
      unpause = request->network;
    }
  }
  if (unpause != nullptr) unpause->PostCommand(Command::Type::kUnpause, request);
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET id) {
  std::shared_ptr<Handle> handle = Core::Get().Remove(id);
  if (!handle) return Fail(ERROR_INVALID_HANDLE);
  if (handle->kind == Kind::kRequest) {
    auto request = std::static_pointer_cast<Request>(handle);
    NetworkThread* network;
    {
      // A transfer that has ended is no longer in the network thread's hands.
      std::lock_guard<std::mutex> lock(request->mu);
      if (request->finished || request->published) return TRUE;
      network = request->network;
    }
    // A request never sent has nothing to take back.
    if (network != nullptr) network->PostCommand(Command::Type::kRemove, std::move(request));
  }
  return TRUE;
}
