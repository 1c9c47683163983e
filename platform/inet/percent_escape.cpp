#include "platform/inet/percent_escape.h"

void AppendPercentEscape(std::string* out, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out->push_back('%');
  out->push_back(kHex[byte >> 4]);
  out->push_back(kHex[byte & 0x0F]);
}

std::string PercentEscapeWhere(std::string_view text, bool (*must_escape)(unsigned char)) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char byte = static_cast<unsigned char>(ch);
    if (must_escape(byte)) {
      AppendPercentEscape(&out, byte);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}
