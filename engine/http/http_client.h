#ifndef SNAPVINE_ENGINE_HTTP_HTTP_CLIENT_H_
#define SNAPVINE_ENGINE_HTTP_HTTP_CLIENT_H_

// The asynchronous HTTP/1.0 GET client of the crawler. A connection stands
// for one host and carries one request at a time. The crawl thread sends,
// watches and closes requests; the library's callback thread and one reader
// thread per request reach a request only by its context id (see
// request_registry.h). The crawl thread learns what happened through watches
// on its own request monitor, polled every 100 ms by RunRequestMonitor.
//
// Every function here except the status callback and the reader runs on the
// crawl thread that made the connection.

#include <string>

#include "engine/http/web_request.h"
#include "platform/base/kernel.h"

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
// sent). Returns the request's context id, or 0 when the connection has no
// connect handle, still has a current request (until HttpReconnect or
// HttpDisconnect closes it, cache hits included), or the request could not
// be sent. A cache hit answers at once: complete, status 200.
DWORD SendHttpRequest(CWebConnection* connection, const char* path, DWORD receive_timeout_ms,
                      const char* referer, bool use_cache);
// Ends the reading of a running request early: it no longer counts as
// running and its page data is the crawler's.
void ForceRequestFinish(DWORD context_id, bool forced);

// On the connection's current request (the answer without one in brackets):
// a current request exists and is not closed [false].
bool IsRequestOpen(CWebConnection* connection);
// 0 when forced or fine, the recorded error, or 997 (ERROR_IO_PENDING) while
// the request runs [0].
DWORD GetRequestError(CWebConnection* connection);
DWORD GetBytesReceived(CWebConnection* connection);  // [0]
// While running the Content-Length, after a clean end the content's size,
// after an error 0 [0].
DWORD GetResponseSize(CWebConnection* connection);
DWORD GetStatusCode(CWebConnection* connection);  // [0]
// The page data once complete or forced, else null; the caller adds its own
// reference.
CPageData* GetResponsePageData(CWebConnection* connection);
// The sniffed MIME type's length, with the text and its NUL copied into
// `buffer` when not null; 0 unless the request is complete or forced with
// content of a known type.
DWORD GetResponseMimeType(CWebConnection* connection, char* buffer);

// The request monitor of the calling thread.
enum WatchEvent : DWORD {
  kWatchConnectionFree = 1,
  kWatchDone = 2,
  kWatchProgress = 4,
  kWatchStalled = 8,
};
using WatchCallback = void (*)(CWebConnection* connection, DWORD event, void* context);

// Adds a watch for the connection's request to the calling thread's monitor.
void WatchRequest(CWebConnection* connection, DWORD mask, WatchCallback callback, void* context);
// Polls the calling thread's watches every 100 ms; returns when none is left
// or `stop_event` (may be null) is signalled. Watches whose requests still
// run then get up to 10 s in all, and are reported done with error 997.
void RunRequestMonitor(HANDLE stop_event);
// Test seam: the number of 100 ms pauses RunRequestMonitor grants running
// requests when it stops (100 by default).
void SetMonitorGraceForTesting(int pauses);

// The Windows version class that chooses the User-Agent line (0 to 4),
// asked once and kept (a class of 0 is asked again).
int GetOsClass();
// 1 for the Windows 95 family; for NT 2 (major other than 5), 3 (5.0) or 4
// (5.1 and later 5.x); 0 otherwise.
int OsClassFromVersion(DWORD platform, DWORD major, DWORD minor);
// The User-Agent line for a class.
const char* UserAgentLine(int os_class);

// Percent-encodes a path byte by byte: letters, digits, ~ : / + @ & ? = . _ -
// and existing "%XX" escapes pass, every other byte becomes "%XX".
std::string EncodeUrlPath(const std::string& path);

#endif  // SNAPVINE_ENGINE_HTTP_HTTP_CLIENT_H_
