#ifndef SNAPVINE_PLATFORM_URLMON_MIME_SNIFFER_H_
#define SNAPVINE_PLATFORM_URLMON_MIME_SNIFFER_H_

// MIME type detection from the first bytes of a content, with no URL, no
// proposed type and no headers (FindMimeFromData's place). Looks at the
// first 256 bytes at most:
//   FF D8 FF                          image/jpeg
//   "GIF87a" / "GIF89a"               image/gif
//   89 "PNG" 0D 0A 1A 0A               image/png
//   "BM" with a known DIB header size image/bmp
//   HTML markup (a tag such as <html, <head, <body, <a , <img, <p, <!doctype
//   html, ignoring case, anywhere in the prefix)  text/html
//   "<?xml"                           text/xml
//   only text bytes (printable ASCII, TAB, CR, LF, FF, and bytes of 128 and
//   above)                            text/plain
//   anything else                     application/octet-stream
// An empty content has no type. Pure code; any thread.

#include <cstddef>
#include <string>

// False (and *mime untouched) when `size` is 0.
bool SniffMimeType(const void* data, std::size_t size, std::string* mime);

#endif  // SNAPVINE_PLATFORM_URLMON_MIME_SNIFFER_H_
