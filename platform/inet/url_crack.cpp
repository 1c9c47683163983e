#include "platform/inet/url_crack.h"

#include <arpa/inet.h>

namespace {

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '-' || c == '_';
}

}  // namespace

bool IsValidHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    std::string inner = host.substr(1, host.size() - 2);
    unsigned char address[16];
    return inet_pton(AF_INET6, inner.c_str(), address) == 1;
  }
  if (host.front() == '.' || host.front() == '-') return false;
  for (char c : host) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

bool CrackHostPort(const std::string& text, std::string* host, WORD* port) {
  std::size_t colon = std::string::npos;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    if (close == std::string::npos) return false;
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return false;
      colon = close + 1;
    }
  } else {
    colon = text.find(':');
  }
  std::string name = text.substr(0, colon);
  unsigned value = 0;
  if (colon != std::string::npos) {
    std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
  }
  if (!IsValidHostName(name)) return false;
  *host = name;
  *port = static_cast<WORD>(value);
  return true;
}
