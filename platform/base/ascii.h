#ifndef SNAPVINE_PLATFORM_BASE_ASCII_H_
#define SNAPVINE_PLATFORM_BASE_ASCII_H_

// Case rules that touch ASCII letters only, whatever the locale: bytes of 128
// and above are kept and compare exactly. Names that Windows compares without
// case (registry keys, window classes, extensions, URL schemes) use these.

#include <string>
#include <string_view>

inline bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Space, tab, line feed, form feed and carriage return: the white space of
// HTML and URLs (vertical tab is not among it).
inline bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The value of a hex digit of either case, or -1 for any other character.
inline int AsciiHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline char AsciiToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with its ASCII capitals made small.
std::string AsciiLowercase(std::string_view text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

#endif  // SNAPVINE_PLATFORM_BASE_ASCII_H_
