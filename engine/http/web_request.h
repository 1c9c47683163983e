#ifndef SNAPVINE_ENGINE_HTTP_WEB_REQUEST_H_
#define SNAPVINE_ENGINE_HTTP_WEB_REQUEST_H_

// One HTTP GET of a connection and the records around it. Every field of a
// CWebRequest is guarded by the request's mutex in the request registry:
// the crawl thread, the status callback and the reader thread reach it only
// by its context id through CRequestLock.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/inet/wininet.h"

class CPageData;
class CWakeEvent;
class CWakeSignal;
class CWebConnection;

// How much of a response body a request reads. 0 is no limit (the page
// data's own cap of 2 GiB).
struct ResponseLimit {
  // Bytes read at most of a body whose first bytes sniff as text ("text/...")
  // and of any other body. Until the first 256 bytes are in, the larger one
  // holds (no limit
  // while either is 0). A body cut at its limit ends the request there.
  DWORD max_text_bytes = 0;
  DWORD max_other_bytes = 0;
  // A Content-Length above both limits ends the request as soon as the
  // headers are in, with no body read; with `keep_head` the body is read up
  // to the limit instead.
  bool keep_head = false;
};

// Where the reader stands while it reads.
enum RequestPhase : DWORD {
  kPhaseReading = 0,
  kPhaseFoundInCache = 1,
  kPhaseErrorStatus = 2,
  kPhaseTimedOut = 3,        // the receive time-out was cut to 0
  kPhaseForcedTimeout = 4,   // three receive time-outs have passed
};

class CWebRequest {
 public:
  CWebConnection* connection = nullptr;  // the owner
  HINTERNET handle = nullptr;            // null before the open and once closed
  CPageData* page_data = nullptr;        // one reference
  std::optional<std::string> referer;
  std::optional<std::string> path;  // percent-encoded, without a leading "/"
  bool sent = false;            // the send completed and the end was issued
  bool reader_started = false;
  bool complete = false;        // nothing changes the content any more
  bool waiting = false;         // a query or read is pending
  bool data_ready = false;      // the pending query or read has completed
  DWORD error = 0;
  DWORD content_length = 0;  // at most 0xFFFFFFFF
  DWORD status_code = 0;     // read as soon as the headers are in
  std::optional<std::string> location;  // of a redirect, read with the status
  DWORD context_id = 0;  // set by the registry, never 0 once registered
  DWORD receive_timeout = 0;
  DWORD wait_start = 0;
  bool forced = false;
  DWORD phase = kPhaseReading;
  bool wait_cut = false;  // the receive time-out option was cut to 0
  bool use_cache = false;

  ResponseLimit limit;
  bool type_known = false;  // the body's first bytes were sniffed for the limit
  bool is_text = false;
  bool cut = false;         // the body was cut at its limit (or refused by its length)
  // The floor rate: the tick and the byte count at which the current window
  // of one receive time-out began.
  DWORD floor_start = 0;
  LONG floor_bytes = 0;

  // The reader appends to the page data without the lock held: meanwhile
  // `writing` is set, the page data's size is taken as it was before
  // (`size_before_write`), and the crawl thread waits for `write_done`
  // before it hands the page data out, replaces it or closes the request
  // (LockOutsideWrite in http_client.cpp).
  bool writing = false;
  LONG size_before_write = 0;
  std::shared_ptr<CWakeSignal> write_done;

  // Who is woken when the request changes: its reader, and the monitor of
  // the thread that sent it.
  std::shared_ptr<CWakeSignal> reader_wake;
  std::shared_ptr<CWakeEvent> monitor_wake;
};

// A per-connection session: the library handle and its status callback.
// Reference-counted; deletes itself when the last reference goes.
class CWebSession {
 public:
  virtual ~CWebSession() = default;
  virtual HINTERNET GetHandle() = 0;
  void AddRef() { ++references_; }
  void Release() {
    if (--references_ == 0) delete this;
  }

 private:
  std::atomic<LONG> references_{0};
};

// One host (with an optional ":port") and the scheme it is fetched with.
// Used only by the crawl thread that made it.
class CWebConnection {
 public:
  CWebSession* session = nullptr;  // one reference
  HINTERNET connect = nullptr;
  std::string host;   // as the link gave it, port included
  bool secure = false;  // https: TLS on port 443 unless the host names one
  CWebRequest* request = nullptr;  // the current request, owned
  // Set by the status callback (another thread) when the server closes the
  // connection; the next send reconnects first.
  std::atomic<bool> closing{false};
};

#endif  // SNAPVINE_ENGINE_HTTP_WEB_REQUEST_H_
