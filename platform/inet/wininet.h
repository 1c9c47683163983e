#ifndef SNAPVINE_PLATFORM_INET_WININET_H_
#define SNAPVINE_PLATFORM_INET_WININET_H_

// Asynchronous HTTP in the shape of WinINet, over libcurl's multi interface.
//
// Handles: a session (InternetOpenA) holds the status callback; a connection
// (InternetConnectA) names a host, a port and whether TLS is used, and does
// no network I/O; a request (HttpOpenRequestA) is one GET on a connection.
// Every handle is closed with InternetCloseHandle; a closed handle is unknown
// to every later call (ERROR_INVALID_HANDLE).
//
// Threads. A few process-wide network threads drive the transfers (each
// request stays on the one it was sent on); the thread of a request also
// delivers its status callback, after each round of network work and as
// soon as body bytes arrive, so a callback that blocks holds up the other
// transfers of that thread. Every
// call may be made from any thread and none waits for the network: send, end, query
// and read answer at once, FALSE with ERROR_IO_PENDING when the answer comes
// later through INTERNET_STATUS_REQUEST_COMPLETE. The callback:
//   - is never called from inside a call of this file (no re-entry), and
//     never while this layer holds a lock of its own, so it may take the
//     caller's locks and call back into this file;
//   - gets the events of one handle in the order they happened;
//   - is not started for a handle once InternetCloseHandle has returned (one
//     already running may still finish).
//
// Requests. HttpSendRequestExA completes when the request has gone out
// (REQUEST_COMPLETE {TRUE, 0}) or failed ({FALSE, error}); HttpEndRequestA
// completes when the response headers are in. When the receive time-out
// passes after the send without complete headers, the request fails with
// ERROR_INTERNET_TIMEOUT. The transfer never follows redirects. The
// connection closes after every response: INTERNET_STATUS_CLOSING_CONNECTION
// is delivered before the end of the body can be read. No coding is asked
// for (no TE, no Accept-Encoding) and none is undone but chunked framing: a
// response with another Transfer-Encoding fails with
// ERROR_HTTP_INVALID_SERVER_RESPONSE, and a Content-Encoding stays as sent.
//
// Body. InternetQueryDataAvailable answers TRUE with the bytes buffered, TRUE
// with 0 at a clean end, FALSE with the error after a failure (a body shorter
// than its Content-Length is ERROR_INTERNET_CONNECTION_ABORTED), or, with
// nothing buffered yet, FALSE/ERROR_IO_PENDING and a later REQUEST_COMPLETE:
// {TRUE, bytes}, {TRUE, 0} at the end, {FALSE, error}. When the receive
// time-out option is 0, a new query with nothing buffered on an open stream
// fails with ERROR_INTERNET_TIMEOUT instead; changing the option never
// cancels a query already pending. InternetReadFile never keeps the caller's
// buffer: it copies what is buffered, TRUE with 0 at the end, or answers
// FALSE/ERROR_IO_PENDING with a later REQUEST_COMPLETE as for a query.

#include <cstdint>

#include "platform/base/types.h"
#include "platform/inet/inet_errors.h"

struct InternetHandle;
using HINTERNET = InternetHandle*;
using DWORD_PTR = std::uintptr_t;
using INTERNET_PORT = WORD;

using INTERNET_STATUS_CALLBACK = void (*)(HINTERNET handle, DWORD_PTR context, DWORD status,
                                          void* information, DWORD information_length);

struct INTERNET_ASYNC_RESULT {
  DWORD_PTR dwResult;  // TRUE or FALSE
  DWORD dwError;       // the error for FALSE; bytes available for a query's TRUE
};

struct INTERNET_BUFFERSA {
  DWORD dwStructSize;
  INTERNET_BUFFERSA* Next;
  const char* lpcszHeader;
  DWORD dwHeadersLength;
  DWORD dwHeadersTotal;
  void* lpvBuffer;
  DWORD dwBufferLength;
  DWORD dwBufferTotal;
  DWORD dwOffsetLow;
  DWORD dwOffsetHigh;
};

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_FLAG_ASYNC = 0x10000000;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

// Connection flags (InternetConnectA) and request flags (HttpOpenRequestA).
// INTERNET_FLAG_SECURE on the connection speaks TLS with the peer's
// certificate and name checked; there is no fallback to plain HTTP.
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;
constexpr DWORD INTERNET_FLAG_NEED_FILE = 0x00000010;

constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

constexpr DWORD HTTP_ADDREQ_FLAG_ADD = 0x20000000;
constexpr DWORD HTTP_ADDREQ_FLAG_REPLACE = 0x80000000;

constexpr DWORD HSR_ASYNC = 0x00000001;
constexpr DWORD HSR_INITIATE = 0x00000008;

constexpr DWORD HTTP_QUERY_CONTENT_TYPE = 1;
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_LOCATION = 33;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

constexpr DWORD INTERNET_STATUS_CLOSING_CONNECTION = 50;
constexpr DWORD INTERNET_STATUS_REQUEST_COMPLETE = 100;

HINTERNET InternetOpenA(const char* agent, DWORD access_type, const char* proxy,
                        const char* proxy_bypass, DWORD flags);
// Sets the callback of a session; connections and requests made under it
// use it. Returns the previous callback.
INTERNET_STATUS_CALLBACK InternetSetStatusCallbackA(HINTERNET session,
                                                    INTERNET_STATUS_CALLBACK callback);
// `server` is a host name [A-Za-z0-9._-], an IPv4 address or a bracketed
// IPv6 address, without a port; anything else fails with
// ERROR_INTERNET_INVALID_URL. A user name or password fails too. Port 0
// means the default port of the scheme. `context` is the connection's
// callback context.
HINTERNET InternetConnectA(HINTERNET session, const char* server, INTERNET_PORT port,
                           const char* user, const char* password, DWORD service, DWORD flags,
                           DWORD_PTR context);
// Only "GET" (or null). `object` is the request target without its leading
// "/", already percent-encoded, with an optional "?query"; blanks, control
// characters and "#" make the call fail with ERROR_INTERNET_INVALID_URL.
HINTERNET HttpOpenRequestA(HINTERNET connect, const char* verb, const char* object,
                           const char* version, const char* referrer, const char** accept_types,
                           DWORD flags, DWORD_PTR context);
BOOL InternetSetOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD length);
// One "Name: value" line (length -1: NUL-terminated), before the send. A
// value holding CR, LF or NUL is refused (ERROR_INVALID_PARAMETER).
BOOL HttpAddRequestHeadersA(HINTERNET request, const char* headers, DWORD length,
                            DWORD modifiers);
BOOL HttpSendRequestExA(HINTERNET request, INTERNET_BUFFERSA* buffers_in,
                        INTERNET_BUFFERSA* buffers_out, DWORD flags, DWORD_PTR context);
BOOL HttpEndRequestA(HINTERNET request, INTERNET_BUFFERSA* buffers_out, DWORD flags,
                     DWORD_PTR context);
// Before the headers: ERROR_INTERNET_INCORRECT_HANDLE_STATE. A missing
// header: ERROR_HTTP_HEADER_NOT_FOUND. A buffer too small:
// ERROR_INSUFFICIENT_BUFFER with *length the size needed (NUL included).
// On success *length is the text's length without its NUL, or 4 for a number.
BOOL HttpQueryInfoA(HINTERNET request, DWORD info_level, void* buffer, DWORD* length,
                    DWORD* index);
BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* available, DWORD flags,
                                DWORD_PTR context);
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD to_read, DWORD* read);
BOOL InternetCloseHandle(HINTERNET handle);

#endif  // SNAPVINE_PLATFORM_INET_WININET_H_
