#ifndef SNAPVINE_PLATFORM_HTML_CHARSET_H_
#define SNAPVINE_PLATFORM_HTML_CHARSET_H_

// Page bytes to UTF-8, the narrow text of the system, before they are parsed.
// The encoding is chosen as browsers choose it: a byte-order mark, then the
// charset of the HTTP Content-Type, then a <meta> charset within the first
// 1024 bytes, else windows-1252. Pure functions (iconv handles are per call);
// any thread.

#include <string>
#include <string_view>

// Decodes `bytes` into well-formed UTF-8. `http_charset` is the charset
// parameter of the response's Content-Type ("" when none or unknown). A byte
// sequence that is not valid in the chosen encoding becomes U+FFFD, except
// that the five bytes windows-1252 leaves undefined stand for the control
// characters of the same value. A byte-order mark is dropped. When
// `encoding` is given it receives the iconv name of the encoding used.
std::string DecodeHtmlBytes(std::string_view bytes, std::string_view http_charset,
                            std::string* encoding = nullptr);

// The iconv name of the encoding a label names ("latin1" and "ascii" name
// windows-1252, "utf8" UTF-8, "shift_jis" CP932, ...), or "" when the label
// names no encoding this decoder knows.
std::string EncodingForLabel(std::string_view label);

// The charset parameter of a Content-Type value, unquoted, or "".
std::string CharsetFromContentType(std::string_view content_type);

// The label given by a <meta charset> or <meta http-equiv="Content-Type">
// within the first 1024 bytes, or "" when there is none.
std::string PrescanMetaCharset(std::string_view bytes);

// `text` as well-formed UTF-8: a byte that does not begin a complete, shortest
// sequence of a code point (surrogates excluded) becomes U+FFFD.
std::string ToValidUtf8(std::string_view text);

#endif  // SNAPVINE_PLATFORM_HTML_CHARSET_H_
