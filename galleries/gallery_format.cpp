#include "galleries/gallery_format.h"

#include "platform/inet/percent_escape.h"
#include "support/text_buffer.h"

void AppendGalleryXmlHead(CTextBuffer* buffer) {
  buffer->AppendFormat("%s", kGalleryXmlDeclarationLine);
  buffer->AppendFormat("%s", kGalleryStyleSheetLine);
}

int32_t LeadingDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX + int64_t{1}) value = INT32_MAX + int64_t{1};
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

std::string EscapeUrlControls(std::string_view url) {
  return PercentEscapeWhere(url, [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
}
