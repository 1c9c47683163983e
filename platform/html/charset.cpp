#include "platform/html/charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/base/ascii.h"

namespace {

constexpr const char kUtf8[] = "UTF-8";
constexpr const char kWindows1252[] = "WINDOWS-1252";
constexpr size_t kPrescanLength = 1024;



std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

void AppendCodePoint(unsigned int cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

constexpr unsigned int kReplacement = 0xFFFD;

// Length of the valid UTF-8 sequence at the start of `text`, or 0.
size_t ValidSequenceLength(std::string_view text) {
  unsigned char c0 = static_cast<unsigned char>(text[0]);
  if (c0 < 0x80) return 1;
  size_t length;
  unsigned int min;
  unsigned int cp;
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    length = 2, min = 0x80, cp = c0 & 0x1F;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    length = 3, min = 0x800, cp = c0 & 0x0F;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    length = 4, min = 0x10000, cp = c0 & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Decodes through iconv; false when iconv does not know `encoding`.
bool IconvToUtf8(std::string_view bytes, const std::string& encoding, std::string* out) {
  iconv_t cd = iconv_open(kUtf8, encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  const bool is_1252 = encoding == kWindows1252;
  out->clear();
  out->reserve(bytes.size() + bytes.size() / 8);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char buffer[16384];
  while (in_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof(buffer);
    size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out->append(buffer, dst - buffer);
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (errno == EILSEQ && is_1252) {
      // 0x81, 0x8D, 0x8F, 0x90 and 0x9D: the C1 controls of the same value.
      AppendCodePoint(static_cast<unsigned char>(*in), out);
    } else {
      AppendCodePoint(kReplacement, out);
    }
    if (errno != EILSEQ) {
      break;  // EINVAL: a sequence cut off at the end of the text.
    }
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush a stateful encoding's shift sequence.
  char* dst = buffer;
  size_t dst_left = sizeof(buffer);
  iconv(cd, nullptr, nullptr, &dst, &dst_left);
  out->append(buffer, dst - buffer);
  iconv_close(cd);
  return true;
}

struct Label {
  const char* label;
  const char* encoding;
};

// Labels as browsers read them; iso-8859-N and windows-125N are handled in
// EncodingForLabel.
constexpr Label kLabels[] = {
    {"utf-8", kUtf8}, {"utf8", kUtf8}, {"unicode-1-1-utf-8", kUtf8},
    {"unicode11utf8", kUtf8}, {"unicode20utf8", kUtf8}, {"x-unicode20utf8", kUtf8},
    {"iso-8859-1", kWindows1252}, {"iso8859-1", kWindows1252}, {"iso_8859-1", kWindows1252},
    {"iso88591", kWindows1252}, {"latin1", kWindows1252}, {"l1", kWindows1252},
    {"ascii", kWindows1252}, {"us-ascii", kWindows1252}, {"ansi_x3.4-1968", kWindows1252},
    {"cp1252", kWindows1252}, {"x-cp1252", kWindows1252}, {"cp819", kWindows1252},
    {"ibm819", kWindows1252}, {"iso-ir-100", kWindows1252}, {"csisolatin1", kWindows1252},
    {"x-user-defined", kWindows1252},
    {"utf-16", "UTF-16LE"}, {"utf-16le", "UTF-16LE"}, {"utf-16be", "UTF-16BE"},
    {"shift_jis", "CP932"}, {"shift-jis", "CP932"}, {"sjis", "CP932"}, {"x-sjis", "CP932"},
    {"ms_kanji", "CP932"}, {"windows-31j", "CP932"}, {"csshiftjis", "CP932"},
    {"euc-jp", "EUC-JP"}, {"x-euc-jp", "EUC-JP"}, {"iso-2022-jp", "ISO-2022-JP"},
    {"gb2312", "GBK"}, {"gbk", "GBK"}, {"x-gbk", "GBK"}, {"chinese", "GBK"},
    {"csgb2312", "GBK"}, {"gb_2312-80", "GBK"}, {"gb18030", "GB18030"},
    {"big5", "BIG5-HKSCS"}, {"big5-hkscs", "BIG5-HKSCS"}, {"cn-big5", "BIG5-HKSCS"},
    {"x-x-big5", "BIG5-HKSCS"}, {"csbig5", "BIG5-HKSCS"},
    {"euc-kr", "CP949"}, {"ks_c_5601-1987", "CP949"}, {"korean", "CP949"},
    {"windows-949", "CP949"},
    {"koi8-r", "KOI8-R"}, {"koi8", "KOI8-R"}, {"koi", "KOI8-R"}, {"koi8-u", "KOI8-U"},
    {"koi8-ru", "KOI8-U"}, {"ibm866", "IBM866"}, {"cp866", "IBM866"}, {"866", "IBM866"},
    {"macintosh", "MACINTOSH"}, {"mac", "MACINTOSH"}, {"x-mac-roman", "MACINTOSH"},
    {"windows-874", "CP874"}, {"tis-620", "CP874"}, {"iso-8859-11", "CP874"},
    {"latin2", "ISO-8859-2"}, {"latin3", "ISO-8859-3"}, {"latin4", "ISO-8859-4"},
    {"cyrillic", "ISO-8859-5"}, {"arabic", "ISO-8859-6"}, {"greek", "ISO-8859-7"},
    {"hebrew", "ISO-8859-8"}, {"latin5", "WINDOWS-1254"}, {"iso-8859-9", "WINDOWS-1254"},
    {"latin6", "ISO-8859-10"},
};

// One to four digits (so that std::stoi cannot overflow).
bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Reads one attribute of a tag in the meta prescan, as browsers do; false at
// the end of the tag or of the text.
bool ReadAttribute(std::string_view text, size_t* pos, std::string* name, std::string* value) {
  size_t i = *pos;
  while (i < text.size() && (IsAsciiSpace(text[i]) || text[i] == '/')) ++i;
  if (i >= text.size() || text[i] == '>') {
    *pos = i;
    return false;
  }
  name->clear();
  value->clear();
  while (i < text.size() && text[i] != '=' && text[i] != '>' && text[i] != '/' && !IsAsciiSpace(text[i])) {
    name->push_back(AsciiToLower(text[i++]));
  }
  while (i < text.size() && IsAsciiSpace(text[i])) ++i;
  if (i < text.size() && text[i] == '=') {
    ++i;
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      char quote = text[i++];
      while (i < text.size() && text[i] != quote) value->push_back(AsciiToLower(text[i++]));
      if (i < text.size()) ++i;
    } else {
      while (i < text.size() && text[i] != '>' && !IsAsciiSpace(text[i])) value->push_back(AsciiToLower(text[i++]));
    }
  }
  *pos = i;
  return true;
}

}  // namespace

std::string ToValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // Runs of ASCII are copied as they stand.
    size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    out.append(text.data() + start, i - start);
    if (i >= text.size()) break;
    size_t length = ValidSequenceLength(text.substr(i));
    if (length == 0) {
      AppendCodePoint(kReplacement, &out);
      ++i;
    } else {
      out.append(text.data() + i, length);
      i += length;
    }
  }
  return out;
}

std::string EncodingForLabel(std::string_view label) {
  std::string name = AsciiLowercase(Trim(label));
  if (name.empty()) return "";
  for (const Label& entry : kLabels) {
    if (name == entry.label) return entry.encoding;
  }
  for (const char* prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
    size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) == 0 && AllDigits(name.substr(length))) {
      int part = std::stoi(name.substr(length));
      if (part >= 2 && part <= 16 && part != 12 && part != 11 && part != 9) {
        return "ISO-8859-" + std::to_string(part);
      }
    }
  }
  for (const char* prefix : {"windows-", "cp", "x-cp"}) {
    size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) == 0 && AllDigits(name.substr(length))) {
      int page = std::stoi(name.substr(length));
      if (page >= 1250 && page <= 1258) return "WINDOWS-" + std::to_string(page);
    }
  }
  return "";
}

std::string CharsetFromContentType(std::string_view content_type) {
  std::string lower = AsciiLowercase(content_type);
  size_t pos = 0;
  while ((pos = lower.find("charset", pos)) != std::string::npos) {
    size_t i = pos + 7;
    while (i < lower.size() && IsAsciiSpace(lower[i])) ++i;
    if (i >= lower.size() || lower[i] != '=') {
      pos = i;
      continue;
    }
    ++i;
    while (i < lower.size() && IsAsciiSpace(lower[i])) ++i;
    std::string value;
    if (i < lower.size() && (lower[i] == '"' || lower[i] == '\'')) {
      char quote = lower[i++];
      size_t end = lower.find(quote, i);
      if (end == std::string::npos) return "";
      value = lower.substr(i, end - i);
    } else {
      while (i < lower.size() && lower[i] != ';' && !IsAsciiSpace(lower[i])) value.push_back(lower[i++]);
    }
    return value;
  }
  return "";
}

std::string PrescanMetaCharset(std::string_view bytes) {
  std::string_view text = bytes.substr(0, kPrescanLength);
  size_t i = 0;
  std::string name;
  std::string value;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    if (text.compare(i, 4, "<!--") == 0) {
      size_t end = text.find("-->", i + 4);
      if (end == std::string_view::npos) return "";
      i = end + 3;
      continue;
    }
    bool is_meta = text.size() > i + 5 && AsciiLowercase(text.substr(i + 1, 4)) == "meta" &&
                   (IsAsciiSpace(text[i + 5]) || text[i + 5] == '/');
    bool is_tag = i + 1 < text.size() &&
                  (IsAsciiAlpha(text[i + 1]) ||
                   (text[i + 1] == '/' && i + 2 < text.size() && IsAsciiAlpha(text[i + 2])));
    if (is_meta) {
      size_t pos = i + 5;
      bool http_equiv = false;
      std::string charset;
      std::string content_charset;
      while (ReadAttribute(text, &pos, &name, &value)) {
        if (name == "http-equiv" && value == "content-type") http_equiv = true;
        if (name == "charset" && charset.empty()) charset = value;
        if (name == "content" && content_charset.empty()) content_charset = CharsetFromContentType(value);
      }
      std::string label = !charset.empty() ? charset : (http_equiv ? content_charset : "");
      if (!label.empty() && !EncodingForLabel(label).empty()) return label;
      i = pos;
    } else if (is_tag) {
      size_t pos = i + 1;
      while (pos < text.size() && !IsAsciiSpace(text[pos]) && text[pos] != '>') ++pos;
      while (ReadAttribute(text, &pos, &name, &value)) {
      }
      i = pos;
    } else if (i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '/' || text[i + 1] == '?')) {
      size_t end = text.find('>', i + 1);
      if (end == std::string_view::npos) return "";
      i = end + 1;
    } else {
      ++i;
    }
  }
  return "";
}

std::string DecodeHtmlBytes(std::string_view bytes, std::string_view http_charset,
                            std::string* encoding) {
  std::string chosen;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    chosen = kUtf8;
    bytes.remove_prefix(3);
  } else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) {
    chosen = "UTF-16BE";
    bytes.remove_prefix(2);
  } else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) {
    chosen = "UTF-16LE";
    bytes.remove_prefix(2);
  }
  if (chosen.empty()) chosen = EncodingForLabel(http_charset);
  if (chosen.empty()) {
    chosen = EncodingForLabel(PrescanMetaCharset(bytes));
    // A page that is read as ASCII bytes cannot be UTF-16 whatever it says.
    if (chosen == "UTF-16LE" || chosen == "UTF-16BE") chosen = kUtf8;
  }
  if (chosen.empty()) chosen = kWindows1252;

  std::string out;
  if (chosen != kUtf8 && !IconvToUtf8(bytes, chosen, &out)) {
    chosen = kWindows1252;
    if (!IconvToUtf8(bytes, chosen, &out)) out.clear();
  }
  if (chosen == kUtf8) out = ToValidUtf8(bytes);
  if (encoding != nullptr) *encoding = chosen;
  return out;
}
