// Charset decoding: the input's first line is a response's Content-Type
// value, the rest the page's bytes.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/html/charset.h"

using fuzz_support::Require;

// Checks both ways to text: decoding with the charset from the first line, and repairing the raw
// bytes. ToValidUtf8 is its own measure, since well-formed text must pass through it unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_support::Split input = fuzz_support::SplitFirstLine(data, size);
  const std::string charset = CharsetFromContentType(input.line);
  std::string encoding;
  const std::string text = DecodeHtmlBytes(input.rest, charset, &encoding);
  Require(!encoding.empty(), "some encoding is always chosen");
  Require(ToValidUtf8(text) == text, "decoded text is well-formed UTF-8");

  // The label and the result of its lookup are not checked; the calls only have to survive
  // arbitrary bytes.
  const std::string label = PrescanMetaCharset(input.rest);
  EncodingForLabel(label);
  const std::string valid = ToValidUtf8(input.rest);
  Require(ToValidUtf8(valid) == valid, "well-formed UTF-8 stays as it is");
  return 0;
}
