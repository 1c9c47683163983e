#ifndef SNAPVINE_ENGINE_COMMON_ASCII_H_
#define SNAPVINE_ENGINE_COMMON_ASCII_H_

#include <string_view>

// Comparisons that ignore ASCII case only, whatever the locale: bytes of 128
// and above compare exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

#endif  // SNAPVINE_ENGINE_COMMON_ASCII_H_
