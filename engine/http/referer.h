#ifndef SNAPVINE_ENGINE_HTTP_REFERER_H_
#define SNAPVINE_ENGINE_HTTP_REFERER_H_

// The Referer a request sends for the page that linked to it. Pure.

#include <optional>
#include <string>

// The referring URL as it may be sent: without its user name and password,
// its "#fragment" and control characters. None (nullopt) for a null or empty
// referer, for an https referer when the request goes over plain http (as
// browsers do), and for a value of 1000 bytes or more.
std::optional<std::string> RefererToSend(const char* referer, bool secure_request);

#endif  // SNAPVINE_ENGINE_HTTP_REFERER_H_
