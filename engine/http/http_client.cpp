#include "engine/http/http_client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/common/trace.h"
#include "engine/http/page_data.h"
#include "engine/http/path_encoding.h"
#include "engine/http/reader_threads.h"
#include "engine/http/referer.h"
#include "engine/http/request_monitor.h"
#include "engine/http/request_registry.h"
#include "engine/http/user_agent.h"
#include "engine/http/wake_signal.h"
#include "platform/base/errors.h"
#include "platform/files/whole_file.h"
#include "platform/inet/url_cache.h"
#include "platform/inet/url_crack.h"
#include "platform/urlmon/mime_sniffer.h"

namespace {

constexpr LONG kPageDataLimit = 25600;
constexpr DWORD kHeaderBufferSize = 9999;
constexpr DWORD kReadBufferSize = 9999;
// A reader that is told to ask again later pauses this long.
constexpr DWORD kRetryPauseMs = 20;
// The longest a reader waits before it looks at its time-outs again.
constexpr DWORD kReaderTickMs = 100;
// Browsers send no longer URLs; a longer one is refused, not sent.
constexpr std::size_t kMaxUrlLength = 8192;
// A body that keeps arriving, but with fewer bytes than this within one
// receive time-out, ends as timed out.
constexpr LONG kFloorBytes = 1000;
// The bytes the MIME sniffer looks at.
constexpr LONG kSniffBytes = 256;
// Bytes read are appended to the page data in pieces of about this size.
constexpr std::size_t kBatchBytes = 256 * 1024;
// The error of a request whose page data refused bytes (the temporary file
// could not be written).
constexpr DWORD kErrorPageDataRefused = ERROR_WRITE_FAULT;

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

std::string UrlOf(const CWebRequest* request) {
  return std::string(request->connection->secure ? "https://" : "http://") +
         request->connection->host + "/" + (request->path ? *request->path : "");
}

// Wakes the request's reader and the monitor of the thread that sent it.
// Caller holds the request's lock.
void NotifyChange(CWebRequest* request) {
  if (request->reader_wake) request->reader_wake->Signal();
  if (request->monitor_wake) request->monitor_wake->Signal();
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

// Replaces the request's content with `bytes` in a new page data. Caller
// holds the request's lock.
void ReplaceContent(CWebRequest* request, const std::string& bytes) {
  request->page_data->Release();
  request->page_data = new CPageData(kPageDataLimit);
  if (!request->page_data->Append(bytes.data(), static_cast<LONG>(bytes.size()))) {
    request->error = kErrorPageDataRefused;
  }
}

// The cache answers the request: its content becomes the cached file's.
// Caller holds the request's lock.
bool LookupUrlCache(CWebRequest* request) {
  if (!request->use_cache) return false;
  std::string file;
  if (!GetUrlCacheEntryFile(UrlOf(request).c_str(), &file)) return false;
  std::string content;
  if (!ReadWholeFile(file, &content) || content.empty()) return false;
  ReplaceContent(request, content);
  request->complete = true;
  request->status_code = 200;
  return true;
}

// A redirect whose Location is known becomes the page that links to it.
// Caller holds the request's lock.
void ConvertRedirect(CWebRequest* request) {
  Trace(request->phase == kPhaseErrorStatus ? "Redirected (timeout)..." : "Redirected...");
  if (!request->location) return;
  Trace("Actual URL: %s", request->location->c_str());
  ReplaceContent(request, RedirectPage(*request->location));
  request->cut = false;
  if (request->error == kErrorPageDataRefused) return;
  request->status_code = 200;
  request->error = 0;
}

// What the reader learns once the headers are in: the length, the status
// and a redirect's Location. False when the request ends here, because its
// announced length is above its limit. Caller holds the request's lock.
bool ReadResponseHeaders(CWebRequest* request) {
  std::string text;
  unsigned long long length = 0;
  if (QueryHeader(request, HTTP_QUERY_CONTENT_LENGTH, &text)) {
    length = std::strtoull(text.c_str(), nullptr, 10);
    request->content_length = static_cast<DWORD>(std::min(length, 0xFFFFFFFFull));
  }
  if (QueryHeader(request, HTTP_QUERY_STATUS_CODE, &text)) {
    request->status_code = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
  }
  if (IsRedirect(request->status_code) && QueryHeader(request, HTTP_QUERY_LOCATION, &text)) {
    request->location = text;
  }
  const ResponseLimit& limit = request->limit;
  DWORD larger = limit.max_text_bytes == 0 || limit.max_other_bytes == 0
                     ? 0
                     : std::max(limit.max_text_bytes, limit.max_other_bytes);
  // A redirect's body is never kept: it is read (and cut) as usual.
  if (larger != 0 && length > larger && !limit.keep_head && !request->location) {
    Trace("Too large      : %s/%s (%llu bytes)", HostOf(request), PathOf(request), length);
    request->cut = true;
    return false;
  }
  return true;
}

// The bytes the request may still read under its limit, the bytes read but
// not yet appended (`pending`) counted; 0xFFFFFFFF for no limit. The type
// is sniffed from the first bytes, appended or pending. Caller holds the
// request's lock.
DWORD RoomLeft(CWebRequest* request, const std::string& pending) {
  const ResponseLimit& limit = request->limit;
  DWORD max = 0;
  const LONG held = request->page_data->GetSize();
  DWORD size = static_cast<DWORD>(held) + static_cast<DWORD>(pending.size());
  if (!request->type_known && size >= kSniffBytes) {
    request->type_known = true;
    std::string first(request->page_data->GetHead());
    first.append(pending, 0, std::min<std::size_t>(pending.size(), kSniffBytes));
    std::string mime;
    request->is_text =
        SniffMimeType(first.data(), first.size(), &mime) && mime.rfind("text/", 0) == 0;
  }
  if (request->type_known) {
    max = request->is_text ? limit.max_text_bytes : limit.max_other_bytes;
  } else if (limit.max_text_bytes != 0 && limit.max_other_bytes != 0) {
    max = std::max(limit.max_text_bytes, limit.max_other_bytes);
  }
  if (max == 0) return 0xFFFFFFFF;
  return size >= max ? 0 : max - size;
}

// How long the reader may wait before its next check: 0 when something is
// to do at once, else until its time-out is due (at most its tick). Caller
// holds the request's lock.
DWORD NextWait(CWebRequest* request) {
  if (!request->waiting || request->data_ready) return 0;
  DWORD now = GetTickCount();
  DWORD due;
  if (request->phase == kPhaseReading) {
    due = request->receive_timeout + 1;
  } else if (request->phase == kPhaseTimedOut) {
    due = 3 * request->receive_timeout + 1;
  } else {
    return 0;
  }
  DWORD waited = now - request->wait_start;
  DWORD wait = due > waited ? due - waited : 0;
  if (request->receive_timeout > 0) {
    DWORD window = now - request->floor_start;
    wait = std::min(wait, window < request->receive_timeout ? request->receive_timeout - window : 0);
  }
  return std::min(wait, kReaderTickMs);
}

// The floor rate: false when a window of one receive time-out has passed in
// which bytes arrived, but fewer than kFloorBytes. A window in which nothing
// arrived is left to the time-out phases. Caller holds the request's lock.
bool AboveFloorRate(CWebRequest* request) {
  if (request->receive_timeout == 0) return true;
  DWORD now = GetTickCount();
  if (now - request->floor_start < request->receive_timeout) return true;
  LONG arrived = request->page_data->GetSize() - request->floor_bytes;
  if (arrived > 0 && arrived < kFloorBytes) return false;
  request->floor_start = now;
  request->floor_bytes = request->page_data->GetSize();
  return true;
}

DWORD ResponseWorker(DWORD id, const std::shared_ptr<CWakeSignal>& wake);

// The end's completion: the headers are in; the reader starts.
void OnEndComplete(CWebRequest* request) {
  request->reader_started = true;
  DWORD id = request->context_id;
  std::shared_ptr<CWakeSignal> wake = request->reader_wake;
  if (!RunOnReaderThread([id, wake] { ResponseWorker(id, wake); })) {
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
  } else if (request->reader_started) {
    // Any success while waiting (bytes, or the end of the body) wakes it.
    request->data_ready = true;
    request->reader_wake->Signal();
    return;
  } else if (!request->sent) {
    OnSendComplete(request);
  } else {
    OnEndComplete(request);
  }
  if (request->complete) NotifyChange(request);
}

// One check of the reader; false when it is to stop. `*pause_ms` is set when
// the reader is to wait before it asks again.
bool CheckResponseState(DWORD id, DWORD* available, bool* gone, DWORD* pause_ms) {
  *available = 0;
  CRequestLock lock(id);
  CWebRequest* request = lock.get();
  // A forced request is the crawler's: the reader touches it no more.
  if (request == nullptr || request->complete || request->forced) {
    *gone = true;
    return false;
  }
  *gone = false;
  if (!AboveFloorRate(request)) {
    Trace("Too slow       : %s/%s", HostOf(request), PathOf(request));
    request->error = ERROR_INTERNET_TIMEOUT;
    return false;
  }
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
        request->wait_cut = true;
        request->phase = kPhaseTimedOut;
        return true;
      case kPhaseFoundInCache:
      case kPhaseErrorStatus:
        SetReceiveTimeout(request, 0);
        request->wait_cut = true;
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
  if (error == WSAEWOULDBLOCK || error == ERROR_ACCESS_DENIED) {
    *pause_ms = kRetryPauseMs;
    return true;
  }
  // Once our own time-out was cut to 0, an empty query times out even when
  // the library has all of an announced body and only its end is still on
  // the way: that is the end of the body.
  if (error == ERROR_INTERNET_TIMEOUT && request->wait_cut && request->content_length > 0 &&
      static_cast<DWORD>(request->page_data->GetSize()) >= request->content_length) {
    error = 0;
  }
  request->error = error;
  return false;
}

// Reads what is available into `batch` (until it holds about kBatchBytes);
// false when the reader is to stop. Sets `*last` to the size of the last
// read. Caller holds the request's lock.
bool ReadAvailable(CWebRequest* request, DWORD available, std::string* batch, DWORD* last) {
  char buffer[kReadBufferSize];
  DWORD remaining = available;
  while (remaining > 0 && batch->size() < kBatchBytes) {
    DWORD room = RoomLeft(request, *batch);
    if (room == 0) {
      Trace("Cut at limit   : %s/%s (%zu bytes)", HostOf(request), PathOf(request),
            request->page_data->GetSize() + batch->size());
      request->cut = true;
      return false;
    }
    SetLastError(0);
    DWORD read = 0;
    BOOL ok = InternetReadFile(request->handle, buffer, std::min({remaining, kReadBufferSize, room}),
                               &read);
    *last = ok ? read : 0;
    if (ok && read > 0) {
      batch->append(buffer, read);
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
  return true;
}

// Reads what is available and appends it to the page data; false when the
// reader is to stop. Sets `*pause_ms` to how long it may wait for more. The
// append (a file write, for a large body) runs without the request's lock,
// so the status callback and the crawl thread need not wait for the file
// system; meanwhile the request is marked as writing, and the crawl thread
// neither takes, replaces nor releases its page data (see LockOutsideWrite):
// one thread uses the page data at a time.
bool ReadResponseData(DWORD id, DWORD available, bool* gone, DWORD* pause_ms) {
  std::string batch;
  CPageData* target = nullptr;  // the page data appended to without the lock
  bool go_on = true;
  DWORD last = 0;
  {
    CRequestLock lock(id);
    CWebRequest* request = lock.get();
    if (request == nullptr || request->complete || request->forced) {
      *gone = true;
      return false;
    }
    *gone = false;
    go_on = ReadAvailable(request, available, &batch, &last);
    if (batch.empty()) {
      if (!go_on) return false;
    } else {
      target = request->page_data;
      request->size_before_write = target->GetSize();
      request->writing = true;
    }
  }
  // The request and its page data stay while it is marked as writing.
  const bool written =
      target == nullptr || target->Append(batch.data(), static_cast<LONG>(batch.size()));
  CRequestLock lock(id);
  CWebRequest* request = lock.get();
  if (request == nullptr) {
    *gone = true;
    return false;
  }
  if (target != nullptr) {
    request->writing = false;
    request->write_done->Signal();
    if (!written) {
      request->error = kErrorPageDataRefused;
      go_on = false;
    } else if (request->monitor_wake) {
      request->monitor_wake->Signal();
    }
  }
  if (!go_on) return false;
  if (available > 0 && !request->waiting) {
    Trace("Read(%5u)    : %s/%s", last, HostOf(request), PathOf(request));
    if (last == 0) return false;
  }
  *pause_ms = std::max(*pause_ms, NextWait(request));
  return true;
}

// The temporary file a reader thread made ahead, while it had nothing to
// read, for the next body that needs one. It goes with the thread.
struct SpareSpillFile {
  SpareSpillFile() = default;
  SpareSpillFile(const SpareSpillFile&) = delete;
  SpareSpillFile& operator=(const SpareSpillFile&) = delete;
  ~SpareSpillFile() {
    if (fd < 0) return;
    close(fd);
    unlink(path.c_str());
  }
  int fd = -1;
  std::string path;
  bool taken = false;  // a body wanted a file since the last refill
};
thread_local SpareSpillFile spare_spill_file;

// Gives a body announced longer than the spill limit its temporary file,
// made without the request's lock held (the thread's spare when it has one):
// the status callback, which serves many requests, need not wait for the
// file system meanwhile.
void PrepareSpillFile(DWORD id, DWORD content_length, LONG spill_limit) {
  if (content_length <= static_cast<DWORD>(spill_limit)) return;
  std::string path;
  int fd = spare_spill_file.fd;
  spare_spill_file.fd = -1;
  spare_spill_file.taken = true;
  if (fd >= 0) {
    path = std::move(spare_spill_file.path);
    // A spare whose folder was removed meanwhile (the temporary folders go
    // at exit, or with a test's own) is of no use.
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_nlink == 0) {
      close(fd);
      fd = -1;
    }
  }
  if (fd < 0) fd = CPageData::CreateSpillFile(&path);
  if (fd < 0) return;  // the first spill tries again
  CRequestLock lock(id);
  CWebRequest* request = lock.get();
  if (request != nullptr && !request->complete && !request->forced &&
      request->page_data->AdoptSpillFile(fd, path)) {
    return;
  }
  close(fd);
  unlink(path.c_str());
}

// Makes the reader thread's spare temporary file when a body took the last
// one, once the request it read no longer waits for the thread.
void RefillSpareSpillFile() {
  SpareSpillFile& spare = spare_spill_file;
  if (!spare.taken || spare.fd >= 0) return;
  spare.taken = false;
  spare.fd = CPageData::CreateSpillFile(&spare.path);
}

DWORD ReadResponse(DWORD id, const std::shared_ptr<CWakeSignal>& wake);

DWORD ResponseWorker(DWORD id, const std::shared_ptr<CWakeSignal>& wake) {
  DWORD result = ReadResponse(id, wake);
  RefillSpareSpillFile();
  return result;
}

DWORD ReadResponse(DWORD id, const std::shared_ptr<CWakeSignal>& wake) {
  DWORD content_length = 0;
  LONG spill_limit = 0;
  {
    CRequestLock lock(id);
    CWebRequest* request = lock.get();
    if (request == nullptr || request->complete || request->forced) return 0;
    request->floor_start = GetTickCount();
    if (!ReadResponseHeaders(request)) {
      request->complete = true;
      NotifyChange(request);
      return 0;
    }
    content_length = request->content_length;
    spill_limit = request->page_data->GetSpillLimit();
  }
  PrepareSpillFile(id, content_length, spill_limit);
  bool gone = false;
  for (;;) {
    DWORD available = 0;
    DWORD pause = 0;
    if (!CheckResponseState(id, &available, &gone, &pause)) break;
    if (!ReadResponseData(id, available, &gone, &pause)) break;
    if (pause > 0) wake->Wait(pause);
  }
  if (gone) return 0;
  CRequestLock lock(id);
  CWebRequest* request = lock.get();
  if (request == nullptr || request->complete || request->forced) return 0;
  // A redirect whose body wait was cut by our own time-out still becomes
  // the redirect page.
  bool timed_out = request->error == ERROR_INTERNET_TIMEOUT && request->wait_cut;
  if ((request->error == 0 || timed_out) && IsRedirect(request->status_code)) {
    ConvertRedirect(request);
  }
  request->complete = true;
  NotifyChange(request);
  return 0;
}

// The request's lock, taken once its reader is not appending to the page
// data: with `always` whenever it appends (the page data is to be replaced
// or released), else only when the request is complete or forced (its page
// data is then handed out).
CRequestLock LockOutsideWrite(DWORD id, bool always) {
  for (;;) {
    std::shared_ptr<CWakeSignal> done;
    {
      CRequestLock lock(id);
      CWebRequest* request = lock.get();
      if (request == nullptr || !request->writing ||
          !(always || request->complete || request->forced)) {
        return lock;
      }
      done = request->write_done;
    }
    done->Wait(kReaderTickMs);
  }
}

// The page data's size as the crawl thread may read it: while the reader
// appends, the size before the append. Caller holds the request's lock.
LONG BytesReceived(const CWebRequest* request) {
  return request->writing ? request->size_before_write : request->page_data->GetSize();
}

void CloseHttpRequest(CWebRequest* request) {
  if (request == nullptr) return;
  CRequestLock lock = LockOutsideWrite(request->context_id, true);
  if (!lock) return;
  const char* outcome = request->phase == kPhaseForcedTimeout ? "-->Timed out   : %s/%s"
                        : request->complete                   ? "-->Completed   : %s/%s"
                        : request->forced                     ? "-->Forced OK   : %s/%s"
                        : BytesReceived(request) > 0          ? "-->Defunct     : %s/%s"
                                                              : "-->Aborting    : %s/%s";
  Trace(outcome, HostOf(request), PathOf(request));
  request->page_data->Release();
  request->page_data = nullptr;
  if (request->handle != nullptr) InternetCloseHandle(request->handle);
  request->handle = nullptr;
  if (request->connection->request == request) request->connection->request = nullptr;
  // The reader stops; the connection is free for the monitor's watches.
  NotifyChange(request);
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

std::string HtmlAttributeEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string RedirectPage(const std::string& location) {
  return "<html><body><a href=\"" + HtmlAttributeEscape(location) +
         "\">moved to</a></body></html>";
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
                      const char* referer, bool use_cache, const ResponseLimit& limit) {
  if (connection == nullptr || connection->connect == nullptr || IsRequestOpen(connection)) return 0;
  // After the server closed the connection: reconnect (nothing is sent again).
  if (connection->closing && !HttpReconnect(connection, true)) return 0;

  auto* request = new CWebRequest;
  request->connection = connection;
  request->page_data = new CPageData(kPageDataLimit);
  std::optional<std::string> sent_referer = RefererToSend(referer, connection->secure);
  if (referer != nullptr) request->referer = referer;
  if (path != nullptr) {
    std::string target = path;
    target.resize(std::min(target.size(), target.find('#')));  // the fragment stays here
    request->path = EncodeUrlPath(target);
  }
  request->receive_timeout = receive_timeout_ms;
  request->use_cache = use_cache;
  request->limit = limit;
  request->reader_wake = std::make_shared<CWakeSignal>();
  request->write_done = std::make_shared<CWakeSignal>();
  request->monitor_wake = CurrentMonitorWake();
  connection->request = request;
  GetRequestRegistry().Register(request);
  DWORD id = request->context_id;

  CRequestLock lock(id);
  if (UrlOf(request).size() > kMaxUrlLength) {
    Trace("Refused        : %s/%.200s... (URL of %zu bytes)", HostOf(request), PathOf(request),
          UrlOf(request).size());
    request->error = ERROR_INTERNET_INVALID_URL;
    request->complete = true;
    return id;
  }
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
  if (sent_referer) {
    std::string line = "Referer: " + *sent_referer;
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
  CRequestLock lock = LockOutsideWrite(context_id, forced);
  CWebRequest* request = lock.get();
  if (request == nullptr || request->handle == nullptr) return;
  if (forced && !request->forced && !request->complete && IsRedirect(request->status_code)) {
    ConvertRedirect(request);
  }
  request->forced = forced;
  SetReceiveTimeout(request, 0);
  NotifyChange(request);
}

bool IsRequestOpen(CWebConnection* connection) {
  return connection != nullptr && connection->request != nullptr;
}

namespace {

// Caller holds the request's lock.
DWORD ErrorOf(const CWebRequest* request) {
  if (request->forced) return 0;
  if (request->error != 0) return request->error;
  if (request->handle == nullptr || request->complete) return 0;
  return ERROR_IO_PENDING;
}

}  // namespace

DWORD GetRequestError(CWebConnection* connection) {
  if (connection == nullptr || connection->request == nullptr) return 0;
  CRequestLock lock(connection->request->context_id);
  return lock ? ErrorOf(lock.get()) : 0;
}

RequestResult GetRequestResult(CWebConnection* connection) {
  RequestResult result;
  if (connection == nullptr || connection->request == nullptr) return result;
  // A request that failed while its reader was appending hands out its
  // content once the append is over.
  CRequestLock lock = LockOutsideWrite(connection->request->context_id, false);
  if (!lock) return result;
  const CWebRequest* request = lock.get();
  result.error = ErrorOf(request);
  result.status_code = request->status_code;
  result.bytes_received = static_cast<DWORD>(BytesReceived(request));
  result.size = result.error == ERROR_IO_PENDING ? request->content_length
                : result.error != 0              ? 0
                                                 : result.bytes_received;
  result.cut = request->cut;
  if (request->complete || request->forced) result.page_data = request->page_data;
  return result;
}
