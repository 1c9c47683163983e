#ifndef SNAPVINE_ENGINE_HTTP_PATH_ENCODING_H_
#define SNAPVINE_ENGINE_HTTP_PATH_ENCODING_H_

// The percent-encoding of a request path before it is sent. Pure.

#include <string>

// Encodes byte by byte: letters, digits, ~ : / + @ & ? = . _ - and existing
// "%XX" escapes pass; every other byte (NUL, blanks, "%" without two hex
// digits, bytes of 128 and above) becomes "%XX" with uppercase digits.
std::string EncodeUrlPath(const std::string& path);

#endif  // SNAPVINE_ENGINE_HTTP_PATH_ENCODING_H_
