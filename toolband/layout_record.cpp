/*
 * Converts toolbar layouts between a flat record list and ';'-terminated text, and compares and
 * walks such lists. Parsing cuts the text into fields, tracks nesting with a depth counter and
 * refuses the whole text at the first fault. Formatting recurses once per menu level with one
 * cursor shared by the levels, so the depth limit kept by parsing also bounds that recursion for
 * parsed layouts.
 */
#include "toolband/layout_record.h"

#include <array>

namespace {

constexpr char kEndBar[] = "(end-bar)";
constexpr char kEndMenu[] = "(end-menu)";
constexpr char kDefaultCaption[] = "(default)";
constexpr size_t kMaxRecordLength = 1024;  // a record must be shorter
constexpr int kWrittenFields = 7;

// The range from tab to carriage return covers codes 9 to 13, whatever the locale.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void AppendField(std::string* text, std::string_view field) {
  text->append(field);
  text->push_back(';');
}

// Needs a record that has a command; closing records are written from fixed texts instead.
void AppendRecord(const ToolBandLayoutRecord& record, std::string* text) {
  AppendField(text, *record.command);
  AppendField(text, std::to_string(record.kind));
  AppendField(text, std::to_string(record.style));
  AppendField(text, record.caption ? std::string_view(*record.caption) : kDefaultCaption);
  AppendField(text, std::to_string(record.width));
  AppendField(text, std::to_string(static_cast<int32_t>(record.flags)));
  AppendField(text, std::to_string(record.image_id));
}

bool IsMenu(const ToolBandLayoutRecord& record) {
  return !record.IsClosing() && record.kind == kToolBandMenu;
}

}  // namespace

int32_t ReadLayoutInteger(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && IsAsciiSpace(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // Unsigned arithmetic wraps without undefined behaviour: 4294967295 becomes -1, and negating
  // 2147483648 gives the bits of INT32_MIN.
  uint32_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10u + static_cast<uint32_t>(field[i] - '0');
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

size_t NextLayoutSibling(const ToolBandLayout& layout, size_t index) {
  if (index >= layout.size() || !IsMenu(layout[index])) return index + 1;
  // Counts the menus still open, beginning with the one at index, whose own closing record brings
  // the count to 0.
  int depth = 1;
  for (size_t i = index + 1; i < layout.size(); ++i) {
    if (layout[i].IsClosing()) {
      if (--depth == 0) return i + 1;
    } else if (IsMenu(layout[i])) {
      ++depth;
    }
  }
  return layout.size();
}

std::optional<ToolBandLayout> ParseLayoutString(std::string_view text) {
  int32_t fields_per_record = ReadLayoutInteger(text);
  if (fields_per_record < 6) fields_per_record = 6;
  const size_t header_end = text.find(';');
  if (header_end == std::string_view::npos) return std::nullopt;
  const std::string_view body = text.substr(header_end + 1);

  ToolBandLayout layout;
  int depth = 0;
  bool ended = false;
  size_t pos = 0;
  while (pos < body.size()) {
    // Even a single character after "(end-bar)" starts another round and ends here.
    if (ended) return std::nullopt;  // records after the end of the layout
    const size_t start = pos;
    std::array<std::string_view, kWrittenFields> fields;
    for (int32_t f = 0; f < fields_per_record; ++f) {
      const size_t end = body.find(';', pos);
      if (end == std::string_view::npos) return std::nullopt;
      // Surplus fields are not stored but still move pos, so the next record starts in the right
      // place.
      if (f < kWrittenFields) fields[f] = body.substr(pos, end - pos);
      pos = end + 1;
      // The length includes the last ';', so 1023 characters pass and 1024 do not. This also cuts
      // the loop short when the header asks for a huge number of fields.
      if (pos - start >= kMaxRecordLength) return std::nullopt;
    }

    ToolBandLayoutRecord record;
    if (fields[0] == kEndBar || fields[0] == kEndMenu) {
      // A closing record carries nothing but its place.
      if (fields[0] == kEndBar ? depth != 0 : depth == 0) return std::nullopt;
      if (fields[0] == kEndBar) {
        ended = true;
      } else {
        --depth;
      }
      // The default style is 0, but a closing record is written with -1; its kind is -1 already.
      record.style = -1;
      layout.push_back(std::move(record));
      continue;
    }
    record.command = std::string(fields[0]);
    record.kind = ReadLayoutInteger(fields[1]);
    if (record.kind < kToolBandSeparator || record.kind > kToolBandMenu) return std::nullopt;
    record.style = ReadLayoutInteger(fields[2]);
    if (fields[3] != kDefaultCaption) record.caption = std::string(fields[3]);
    record.width = ReadLayoutInteger(fields[4]);
    record.flags = static_cast<DWORD>(ReadLayoutInteger(fields[5]));
    record.image_id = fields_per_record > 6 ? ReadLayoutInteger(fields[6]) : 0;
    if (IsMenu(record) && ++depth > kMaxLayoutMenuDepth) return std::nullopt;
    layout.push_back(std::move(record));
  }
  if (!ended) return std::nullopt;
  return layout;
}

void FormatLayoutRecords(const ToolBandLayout& layout, size_t* cursor, std::string* text,
                         bool inside_menu) {
  for (; *cursor < layout.size(); ++*cursor) {
    const ToolBandLayoutRecord& record = layout[*cursor];
    if (record.IsClosing()) {
      text->append(inside_menu ? kLayoutEndMenuRecord : kLayoutEndBarRecord);
      return;
    }
    AppendRecord(record, text);
    if (IsMenu(record)) {
      // The nested call returns with the cursor on the menu's closing record, which the loop's
      // increment then passes.
      ++*cursor;
      FormatLayoutRecords(layout, cursor, text, true);
      // Returning here skips the increment, which would push the cursor beyond the end of the
      // list.
      if (*cursor >= layout.size()) return;
    }
  }
}

std::string FormatLayoutString(const ToolBandLayout& layout) {
  std::string text = kLayoutStringHeader;
  size_t cursor = 0;
  FormatLayoutRecords(layout, &cursor, &text, false);
  return text;
}

bool LayoutRecordsEqual(const ToolBandLayout& a, const ToolBandLayout& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const ToolBandLayoutRecord& x = a[i];
    const ToolBandLayoutRecord& y = b[i];
    // Must come first, because a closing record has no command to dereference below.
    if (x.IsClosing() || y.IsClosing()) {
      if (x.IsClosing() != y.IsClosing()) return false;
      continue;
    }
    if (*x.command != *y.command || x.kind != y.kind || x.style != y.style ||
        x.caption != y.caption || x.width != y.width || x.image_id != y.image_id ||
        (x.flags & ~kToolBandHidden) != (y.flags & ~kToolBandHidden)) {
      return false;
    }
  }
  return true;
}
