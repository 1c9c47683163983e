#ifndef SNAPVINE_PLATFORM_INET_URL_CRACK_H_
#define SNAPVINE_PLATFORM_INET_URL_CRACK_H_

// Validation of the host part of a URL before it names a peer.

#include <string>

#include "platform/base/types.h"

// True for a host name of letters, digits, '.', '-' and '_' (not starting
// with '.' or '-'), an IPv4 address, or a bracketed IPv6 address; at most 253
// characters.
bool IsValidHostName(const std::string& host);

// Splits "host" or "host:port" as a link's host part holds it. True when the
// host is valid and the port, when present, is a decimal 1-65535; *port is 0
// when there is none. A user name ("user@host") is not valid.
bool CrackHostPort(const std::string& text, std::string* host, WORD* port);

#endif  // SNAPVINE_PLATFORM_INET_URL_CRACK_H_
