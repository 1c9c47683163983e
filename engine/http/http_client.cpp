#include "engine/http/http_client.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/common/trace.h"
#include "engine/http/page_data.h"
#include "engine/http/request_registry.h"
#include "platform/base/ascii.h"
#include "platform/inet/os_version.h"
#include "platform/inet/percent_escape.h"
#include "platform/inet/url_cache.h"
#include "platform/inet/url_crack.h"

namespace {

constexpr LONG kPageDataLimit = 25600;
constexpr DWORD kHeaderBufferSize = 9999;
constexpr DWORD kReadBufferSize = 9999;
constexpr std::size_t kMaxRefererLength = 1000;
constexpr DWORD kReaderPauseMs = 20;

void HttpStatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, void* info,
                                 DWORD length);

class CWinInetSession : public CWebSession {
 public:
  CWinInetSession() {
    handle_ = InternetOpenA("Web", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                            INTERNET_FLAG_ASYNC);
    if (handle_ != nullptr) InternetSetStatusCallbackA(handle_, &HttpStatusCallback);
  }
  ~CWinInetSession() override {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  HINTERNET GetHandle() override { return handle_; }

 private:
  HINTERNET handle_ = nullptr;
};

const char* HostOf(const CWebRequest* request) { return request->connection->host.c_str(); }
const char* PathOf(const CWebRequest* request) {
  return request->path ? request->path->c_str() : "(no page)";
}

// Opens the connect handle of a connection whose host was validated.
bool OpenConnectHandle(CWebConnection* connection) {
  std::string name;
  WORD port = 0;
  if (!CrackHostPort(connection->host, &name, &port)) return false;
  connection->connect =
      InternetConnectA(connection->session->GetHandle(), name.c_str(), port, nullptr, nullptr,
                       INTERNET_SERVICE_HTTP, connection->secure ? INTERNET_FLAG_SECURE : 0, 0);
  return connection->connect != nullptr;
}

void SetReceiveTimeout(CWebRequest* request, DWORD ms) {
  if (request->handle != nullptr) {
    InternetSetOptionA(request->handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms);
  }
}

// True when `text` (a header value of the response) could be read.
bool QueryHeader(CWebRequest* request, DWORD level, std::string* text) {
  char buffer[kHeaderBufferSize];
  DWORD length = sizeof buffer;
  if (!HttpQueryInfoA(request->handle, level, buffer, &length, nullptr)) return false;
  text->assign(buffer, length);
  return true;
}

bool IsRedirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 305 || status == 307;
}

bool IsErrorStatus(CWebRequest* request) {
  DWORD status = 0;
  DWORD length = sizeof status;
  if (!HttpQueryInfoA(request->handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                      &length, nullptr)) {
    return false;
  }
  return IsRedirect(status) || (status >= 400 && status <= 415) || status == 449 ||
         (status >= 500 && status <= 505);
}

// The cache answers the request: its content becomes the cached file's.
// Caller holds the request's lock.
bool LookupUrlCache(CWebRequest* request) {
  if (!request->use_cache) return false;
  std::string url = std::string(request->connection->secure ? "https://" : "http://") +
                    request->connection->host + "/" + (request->path ? *request->path : "");
  std::string file;
  if (!GetUrlCacheEntryFile(url.c_str(), &file)) return false;
  DWORD length = 0;
  std::unique_ptr<char[]> content = ReadWholeFile(file, &length);
  if (!content) return false;
  if (request->page_data->GetSize() > 0) {
    request->page_data->Release();
    request->page_data = new CPageData(kPageDataLimit);
  }
  if (!request->page_data->Append(content.get(), static_cast<LONG>(length))) request->error = 29;
  request->complete = true;
  request->status_code = 200;
  return true;
}

DWORD ResponseWorker(DWORD id);

// The end's completion: the headers are in; the reader starts.
void OnEndComplete(CWebRequest* request) {
  request->reader_started = true;
  DWORD id = request->context_id;
  HANDLE thread = CreateThread([id] { return ResponseWorker(id); }, nullptr);
  if (thread != nullptr) {
    CloseHandle(thread);
  } else {
    request->error = ERROR_INTERNET_INTERNAL_ERROR;
    request->complete = true;
  }
}

// The send's completion: the request is ended. A synchronous success of
// either call is its own completion.
void OnSendComplete(CWebRequest* request) {
  request->sent = true;
  if (HttpEndRequestA(request->handle, nullptr, HSR_ASYNC, request->context_id)) {
    OnEndComplete(request);
  } else if (GetLastError() != ERROR_IO_PENDING) {
    request->error = GetLastError();
    request->complete = true;
  }
}

void HttpStatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, void* info,
                                 DWORD length) {
  CRequestLock lock(static_cast<DWORD>(context));
  CWebRequest* request = lock.get();
  if (request == nullptr || request->complete) return;
  if (status == INTERNET_STATUS_CLOSING_CONNECTION) {
    request->connection->closing = true;
    return;
  }
  if (status != INTERNET_STATUS_REQUEST_COMPLETE || info == nullptr) return;
  if (request->handle == nullptr || request->error != 0) return;
  const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(info);
  if (!result->dwResult) {
    if (result->dwError == 0) return;
    // Any failed completion ends the request with its error.
    Trace("Failed(%6u) : %s/%s", result->dwError, HostOf(request), PathOf(request));
    request->error = result->dwError;
    request->complete = true;
    return;
  }
  if (request->reader_started) {
    // Any success while waiting (bytes, or the end of the body) wakes it.
    request->data_ready = true;
  } else if (!request->sent) {
    OnSendComplete(request);
  } else {
    OnEndComplete(request);
  }
}

bool CheckResponseState(DWORD id, DWORD* available, bool* gone) {
  *available = 0;
  CRequestLock lock(id);
  CWebRequest* request = lock.get();
  // A forced request is the crawler's: the reader touches it no more.
  if (request == nullptr || request->complete || request->forced) {
    *gone = true;
    return false;
  }
  *gone = false;
  if (request->waiting && !request->data_ready) {
    DWORD waited = GetTickCount() - request->wait_start;
    switch (request->phase) {
      case kPhaseReading:
        if (LookupUrlCache(request)) {
          Trace("Found in cache : %s/%s", HostOf(request), PathOf(request));
          request->phase = kPhaseFoundInCache;
          return true;
        }
        if (IsErrorStatus(request)) {
          Trace("Redirected, or error : %s/%s", HostOf(request), PathOf(request));
          request->phase = kPhaseErrorStatus;
          return true;
        }
        if (waited <= request->receive_timeout) return true;
        Trace("Timed out      : %s/%s", HostOf(request), PathOf(request));
        SetReceiveTimeout(request, 0);
        request->phase = kPhaseTimedOut;
        return true;
      case kPhaseFoundInCache:
      case kPhaseErrorStatus:
        SetReceiveTimeout(request, 0);
        request->phase = kPhaseTimedOut;
        return true;
      case kPhaseTimedOut:
        if (waited <= 3 * request->receive_timeout) return true;
        Trace("Forced timeout : %s/%s", HostOf(request), PathOf(request));
        request->phase = kPhaseForcedTimeout;
        break;
      default:
        break;
    }
  }
  request->waiting = false;
  request->data_ready = false;
  request->wait_start = 0;
  SetLastError(0);
  DWORD count = 0;
  BOOL ok = InternetQueryDataAvailable(request->handle, &count, 0, 0);
  DWORD error = ok ? 0 : GetLastError();
  if (ok && count > 0) {
    request->phase = kPhaseReading;
    *available = count;
    return true;
  }
  if (error == ERROR_IO_PENDING) {
    request->phase = kPhaseReading;
    request->waiting = true;
    request->wait_start = GetTickCount();
    return true;
  }
  if (error == WSAEWOULDBLOCK || error == ERROR_ACCESS_DENIED) return true;
  request->error = error;
  return false;
}

bool ReadResponseData(DWORD id, DWORD available, bool* gone) {
  CRequestLock lock(id);
  CWebRequest* request = lock.get();
  if (request == nullptr || request->complete || request->forced) {
    *gone = true;
    return false;
  }
  *gone = false;
  if (available == 0) return true;
  char buffer[kReadBufferSize];
  DWORD remaining = available;
  DWORD last = 0;
  while (remaining > 0) {
    SetLastError(0);
    DWORD read = 0;
    BOOL ok = InternetReadFile(request->handle, buffer, std::min(remaining, kReadBufferSize), &read);
    last = ok ? read : 0;
    if (ok && read > 0) {
      if (!request->page_data->Append(buffer, static_cast<LONG>(read))) {
        request->error = 29;
        return false;
      }
      remaining -= std::min(read, remaining);
      continue;
    }
    DWORD error = ok ? 0 : GetLastError();
    if (error == ERROR_IO_PENDING) {
      // Nothing is left in the library's hands: wait and ask again.
      request->waiting = true;
      request->wait_start = GetTickCount();
      return true;
    }
    if (error == WSAEWOULDBLOCK) continue;
    request->error = error;
    return false;
  }
  Trace("Read(%5u)    : %s/%s", last, HostOf(request), PathOf(request));
  return last > 0;
}

// Replaces the body of a redirect with a page that links to its Location.
// Caller holds the request's lock.
void HandleRedirect(CWebRequest* request) {
  Trace(request->phase == kPhaseErrorStatus ? "Redirected (timeout)..." : "Redirected...");
  std::string location;
  if (!QueryHeader(request, HTTP_QUERY_LOCATION, &location)) return;
  Trace("Actual URL: %s", location.c_str());
  request->page_data->Release();
  request->page_data = new CPageData(kPageDataLimit);
  std::string page = "<html><body><a href=" + location + ">moved to</a></body></html>";
  if (!request->page_data->Append(page.data(), static_cast<LONG>(page.size()))) {
    request->error = 29;
    return;
  }
  request->status_code = 200;
  request->error = 0;
}

DWORD ResponseWorker(DWORD id) {
  {
    CRequestLock lock(id);
    CWebRequest* request = lock.get();
    if (request == nullptr || request->complete || request->forced) return 0;
    std::string length;
    if (QueryHeader(request, HTTP_QUERY_CONTENT_LENGTH, &length)) {
      request->content_length = static_cast<DWORD>(std::strtoul(length.c_str(), nullptr, 10));
    }
  }
  bool gone = false;
  for (;;) {
    DWORD available = 0;
    if (!CheckResponseState(id, &available, &gone)) break;
    if (!ReadResponseData(id, available, &gone)) break;
    Sleep(kReaderPauseMs);
  }
  if (gone) return 0;
  CRequestLock lock(id);
  CWebRequest* request = lock.get();
  if (request == nullptr || request->complete || request->forced) return 0;
  // A redirect whose body wait was cut by our own time-out still becomes
  // the redirect page.
  bool timed_out = request->error == ERROR_INTERNET_TIMEOUT && request->phase >= kPhaseErrorStatus;
  if (request->error == 0 || timed_out) {
    std::string status;
    if (QueryHeader(request, HTTP_QUERY_STATUS_CODE, &status)) {
      request->status_code = static_cast<DWORD>(std::strtoul(status.c_str(), nullptr, 10));
    }
    if (IsRedirect(request->status_code)) HandleRedirect(request);
  }
  request->complete = true;
  return 0;
}

void CloseHttpRequest(CWebRequest* request) {
  if (request == nullptr) return;
  CRequestLock lock(request->context_id);
  if (!lock) return;
  const char* outcome = request->phase == kPhaseForcedTimeout ? "-->Timed out   : %s/%s"
                        : request->complete                   ? "-->Completed   : %s/%s"
                        : request->forced                     ? "-->Forced OK   : %s/%s"
                        : request->page_data->GetSize() > 0   ? "-->Defunct     : %s/%s"
                                                              : "-->Aborting    : %s/%s";
  Trace(outcome, HostOf(request), PathOf(request));
  request->page_data->Release();
  request->page_data = nullptr;
  if (request->handle != nullptr) InternetCloseHandle(request->handle);
  request->handle = nullptr;
  if (request->connection->request == request) request->connection->request = nullptr;
  lock.Unregister();
  delete request;
}

// The request stays reachable through the registry until it is closed; so a
// send that fails closes its record at once.
DWORD FailSend(CRequestLock& lock, CWebRequest* request) {
  if (request->handle != nullptr) InternetCloseHandle(request->handle);
  request->handle = nullptr;
  request->page_data->Release();
  request->connection->request = nullptr;
  lock.Unregister();
  delete request;
  return 0;
}

std::string StripControls(const char* text) {
  std::string clean;
  for (const char* p = text; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c != 0x7F) clean.push_back(*p);
  }
  return clean;
}

std::atomic<int> cached_os_class{0};

}  // namespace

std::string EncodeUrlPath(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 std::strchr("~:/+@&?=._-", c) != nullptr;
    if (c != 0 && plain) {
      out.push_back(static_cast<char>(c));
    } else if (c == '%' && i + 2 < path.size() && AsciiHexValue(path[i + 1]) >= 0 &&
               AsciiHexValue(path[i + 2]) >= 0) {
      out.push_back('%');
    } else {
      AppendPercentEscape(&out, c);
    }
  }
  return out;
}

int OsClassFromVersion(DWORD platform, DWORD major, DWORD minor) {
  if (platform == VER_PLATFORM_WIN32_WINDOWS) return 1;
  if (platform != VER_PLATFORM_WIN32_NT) return 0;
  if (major != 5) return 2;
  return minor == 0 ? 3 : 4;
}

int GetOsClass() {
  int known = cached_os_class.load();
  if (known != 0) return known;
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 0;
  int value = OsClassFromVersion(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
  if (value != 0) cached_os_class = value;
  return value;
}

const char* UserAgentLine(int os_class) {
  switch (os_class) {
    case 2: return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 4.0;)";
    case 3: return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0;)";
    case 4: return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1;)";
    default: return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows 98;)";
  }
}

CWebConnection* HttpConnect(const char* host, bool secure) {
  std::string name;
  WORD port = 0;
  if (host == nullptr || !CrackHostPort(host, &name, &port)) {
    // The rejected text is not traced: it may hold a user name.
    Trace("Failed         : %s", "(invalid host)");
    return nullptr;
  }
  auto* session = new CWinInetSession;
  if (session->GetHandle() == nullptr) {
    delete session;
    return nullptr;
  }
  auto* connection = new CWebConnection;
  connection->session = session;
  session->AddRef();
  connection->host = host;
  connection->secure = secure;
  Trace("Connecting     : %s", host);
  if (!OpenConnectHandle(connection)) {
    Trace("Failed         : %s", host);
    session->Release();
    delete connection;
    return nullptr;
  }
  return connection;
}

bool HttpReconnect(CWebConnection* connection, bool reconnect) {
  CloseHttpRequest(connection->request);
  connection->request = nullptr;
  if (!reconnect) return true;
  if (connection->connect != nullptr) {
    Trace("Disconnecting  : %s", connection->host.c_str());
    InternetCloseHandle(connection->connect);
    connection->connect = nullptr;
  }
  Trace("Reconnecting   : %s", connection->host.c_str());
  if (!OpenConnectHandle(connection)) return false;
  connection->closing = false;
  return true;
}

void HttpDisconnect(CWebConnection* connection) {
  if (connection == nullptr) return;
  CloseHttpRequest(connection->request);
  connection->request = nullptr;
  if (connection->connect != nullptr) {
    Trace("Disconnecting  : %s", connection->host.c_str());
    InternetCloseHandle(connection->connect);
  }
  connection->session->Release();
  delete connection;
}

DWORD SendHttpRequest(CWebConnection* connection, const char* path, DWORD receive_timeout_ms,
                      const char* referer, bool use_cache) {
  if (connection == nullptr || connection->connect == nullptr || IsRequestOpen(connection)) return 0;
  // After the server closed the connection: reconnect (nothing is sent again).
  if (connection->closing && !HttpReconnect(connection, true)) return 0;

  auto* request = new CWebRequest;
  request->connection = connection;
  request->page_data = new CPageData(kPageDataLimit);
  if (referer != nullptr) request->referer = referer;
  if (path != nullptr) {
    std::string target = path;
    target.resize(std::min(target.size(), target.find('#')));  // the fragment stays here
    request->path = EncodeUrlPath(target);
  }
  request->receive_timeout = receive_timeout_ms;
  request->use_cache = use_cache;
  connection->request = request;
  CRequestRegistry::Instance().Register(request);
  DWORD id = request->context_id;

  CRequestLock lock(id);
  if (LookupUrlCache(request)) return id;
  request->handle = HttpOpenRequestA(connection->connect, "GET",
                                     request->path ? request->path->c_str() : nullptr, "HTTP/1.0",
                                     nullptr, nullptr,
                                     INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTO_REDIRECT |
                                         INTERNET_FLAG_NEED_FILE,
                                     id);
  if (request->handle == nullptr) {
    Trace("Failed (send)  : %s/%s", HostOf(request), PathOf(request));
    return FailSend(lock, request);
  }
  SetReceiveTimeout(request, receive_timeout_ms);
  if (referer != nullptr && std::strlen(referer) < kMaxRefererLength) {
    std::string line = "Referer: " + StripControls(referer);
    HttpAddRequestHeadersA(request->handle, line.c_str(), static_cast<DWORD>(-1),
                           HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
  }
  HttpAddRequestHeadersA(request->handle, UserAgentLine(GetOsClass()), static_cast<DWORD>(-1),
                         HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
  Trace("Requesting     : %s/%s", HostOf(request), PathOf(request));
  INTERNET_BUFFERSA buffers{};
  buffers.dwStructSize = sizeof buffers;
  if (HttpSendRequestExA(request->handle, &buffers, nullptr, HSR_INITIATE | HSR_ASYNC, id)) {
    OnSendComplete(request);
  } else if (GetLastError() != ERROR_IO_PENDING) {
    Trace("Failed (send)  : %s/%s", HostOf(request), PathOf(request));
    return FailSend(lock, request);
  }
  return id;
}

void ForceRequestFinish(DWORD context_id, bool forced) {
  CRequestLock lock(context_id);
  CWebRequest* request = lock.get();
  if (request == nullptr || request->handle == nullptr) return;
  request->forced = forced;
  SetReceiveTimeout(request, 0);
}

bool IsRequestOpen(CWebConnection* connection) {
  return connection != nullptr && connection->request != nullptr;
}

DWORD GetRequestError(CWebConnection* connection) {
  if (connection == nullptr || connection->request == nullptr) return 0;
  CRequestLock lock(connection->request->context_id);
  CWebRequest* request = lock.get();
  if (request == nullptr || request->forced) return 0;
  if (request->error != 0) return request->error;
  if (request->handle == nullptr || request->complete) return 0;
  return ERROR_IO_PENDING;
}

DWORD GetBytesReceived(CWebConnection* connection) {
  if (connection == nullptr || connection->request == nullptr) return 0;
  CRequestLock lock(connection->request->context_id);
  return lock ? static_cast<DWORD>(lock->page_data->GetSize()) : 0;
}

DWORD GetResponseSize(CWebConnection* connection) {
  DWORD state = GetRequestError(connection);
  if (connection == nullptr || connection->request == nullptr) return 0;
  CRequestLock lock(connection->request->context_id);
  if (!lock) return 0;
  if (state == ERROR_IO_PENDING) return lock->content_length;
  if (state != 0) return 0;
  return static_cast<DWORD>(lock->page_data->GetSize());
}

DWORD GetStatusCode(CWebConnection* connection) {
  if (connection == nullptr || connection->request == nullptr) return 0;
  CRequestLock lock(connection->request->context_id);
  return lock ? lock->status_code : 0;
}

CPageData* GetResponsePageData(CWebConnection* connection) {
  if (connection == nullptr || connection->request == nullptr) return nullptr;
  CRequestLock lock(connection->request->context_id);
  if (!lock || !(lock->complete || lock->forced)) return nullptr;
  return lock->page_data;
}

DWORD GetResponseMimeType(CWebConnection* connection, char* buffer) {
  if (connection == nullptr || connection->request == nullptr) return 0;
  CRequestLock lock(connection->request->context_id);
  if (!lock || !(lock->complete || lock->forced) || lock->page_data->GetSize() <= 0) return 0;
  std::string mime = lock->page_data->GetMimeType();
  if (mime.empty()) return 0;
  if (buffer != nullptr) std::memcpy(buffer, mime.c_str(), mime.size() + 1);
  return static_cast<DWORD>(mime.size());
}
