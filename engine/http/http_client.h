#ifndef SNAPVINE_ENGINE_HTTP_HTTP_CLIENT_H_
#define SNAPVINE_ENGINE_HTTP_HTTP_CLIENT_H_

// The asynchronous HTTP/1.0 GET client of the crawler. A connection stands
// for one host and carries one request at a time. The crawl thread sends,
// watches (request_monitor.h) and closes requests; the library's callback
// thread and one reader thread per request reach a request only by its
// context id (request_registry.h). The reader wakes whenever the library
// reports something, so a request's end and its bytes reach the crawl
// thread's monitor at once.
//
// Every function here runs on the crawl thread that made the connection.

#include <string>

#include "engine/http/web_request.h"
#include "platform/base/kernel.h"

class CPageData;

// A new connection to `host` ("name" or "name:port"), or null when the
// library cannot be opened or the host is not a valid host name. `secure`
// fetches over TLS (https; port 443 unless the host names one); otherwise
// port 80 unless the host names one.
CWebConnection* HttpConnect(const char* host, bool secure = false);
// Closes the current request and the connection, and frees it.
void HttpDisconnect(CWebConnection* connection);
// Closes the current request; with `reconnect` also opens a new connect
// handle. False when that fails.
bool HttpReconnect(CWebConnection* connection, bool reconnect);

// Sends a GET for `path` (without its leading "/"; a "#fragment" is not
// sent) with the referer (its user name, password and fragment left out;
// none from an https page to an http connection). Returns the request's
// context id, or 0 when the connection has no connect handle, still has a
// current request (until HttpReconnect or HttpDisconnect closes it, cache
// hits included), or the request could not be sent. Some answers come at
// once, as complete requests: a cache hit (status 200), and a URL longer
// than browsers send (8192 bytes), which is refused with
// ERROR_INTERNET_INVALID_URL and never sent.
DWORD SendHttpRequest(CWebConnection* connection, const char* path, DWORD receive_timeout_ms,
                      const char* referer, bool use_cache, const ResponseLimit& limit = {});
// Ends the reading of a running request early: it no longer counts as
// running and its page data is the crawler's. A redirect whose headers are
// in becomes its redirect page (status 200) now.
void ForceRequestFinish(DWORD context_id, bool forced);

// A current request exists and is not closed.
bool IsRequestOpen(CWebConnection* connection);
// The current request's error: 997 (ERROR_IO_PENDING) while it runs; 0 when
// there is none, when it was forced or ended fine; else the error recorded.
DWORD GetRequestError(CWebConnection* connection);

// What the current request holds, read under one lock. Without a request
// every field is 0, false or null.
struct RequestResult {
  DWORD error = 0;           // as GetRequestError
  // As read from the headers once they are in (200 for a cache hit or a
  // converted redirect); 0 before.
  DWORD status_code = 0;
  DWORD bytes_received = 0;  // the page data's size
  // While running the Content-Length; after a clean end the content's size;
  // after an error 0.
  DWORD size = 0;
  // The body was cut at its ResponseLimit, or not read at all because its
  // Content-Length was above it.
  bool cut = false;
  // The content once the request is complete or forced, else null; the
  // caller adds its own reference to keep it past the request's close.
  CPageData* page_data = nullptr;
};
RequestResult GetRequestResult(CWebConnection* connection);

// The page a redirect response becomes: one link to `location`, quoted and
// escaped as an HTML attribute.
std::string RedirectPage(const std::string& location);

#endif  // SNAPVINE_ENGINE_HTTP_HTTP_CLIENT_H_
