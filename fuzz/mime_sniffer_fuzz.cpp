// The MIME sniffer: the input is the first bytes of a downloaded content.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/urlmon/mime_sniffer.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string mime = "unset";
  bool found = SniffMimeType(data, size, &mime);
  Require(found == (size > 0), "every content but the empty one has a type");
  if (!found) {
    Require(mime == "unset", "no type leaves the output alone");
    return 0;
  }
  // Only the first 256 bytes count.
  if (size > 256) {
    std::string prefix_mime;
    SniffMimeType(data, 256, &prefix_mime);
    Require(prefix_mime == mime, "bytes after the first 256 change nothing");
  }
  return 0;
}
