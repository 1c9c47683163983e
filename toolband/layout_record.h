#ifndef SNAPVINE_TOOLBAND_LAYOUT_RECORD_H_
#define SNAPVINE_TOOLBAND_LAYOUT_RECORD_H_

// The toolbar's layout as a flat list of records, and its text form (the
// layout string): the intermediate form of the layout document and the
// user's customized copy kept in the registry.
//
// A layout lists the records in document order: the entries of a menu follow
// the menu's record and end with a closing record, and the top level ends
// with a closing record too, which is the last record of the layout.
//
// The layout string is ';'-terminated fields: a header, the number of fields
// per record ("7;" when written), then one record after the other as
//   command;kind;style;caption;width;flags;image;
// with integers in signed decimal (the hidden flag makes flags negative) and
// a null caption as "(default)". A menu's entries are closed by
// "(end-menu);-1;-1;(default);0;0;0;" and the whole layout by
// "(end-bar);-1;-1;(default);0;0;0;". A separator's command is
// "(separator)". A text holding ';', or one of these bracketed words, cannot
// be carried as a command or caption.
//
// Threads: no state; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "toolband/tool_band_item_kind.h"

// The texts of the layout string's header and closing records.
inline constexpr char kLayoutStringHeader[] = "7;";
inline constexpr char kLayoutEndMenuRecord[] = "(end-menu);-1;-1;(default);0;0;0;";
inline constexpr char kLayoutEndBarRecord[] = "(end-bar);-1;-1;(default);0;0;0;";

// The deepest nesting of menus a layout may have; deeper layouts are
// malformed (so that no walker's recursion depends on outside input).
constexpr int kMaxLayoutMenuDepth = 64;

struct ToolBandLayoutRecord {
  // The command name; none for a record that closes a menu's entries or the
  // layout.
  std::optional<std::string> command;
  int32_t kind = -1;                   // a ToolBandItemKind; -1 in closing records
  int32_t style = 0;                   // kToolBandShowCaption, kToolBandImageGiven
  std::optional<std::string> caption;  // none: no caption ("" is a caption)
  int32_t width = 0;                   // 0: natural width
  DWORD flags = 0;                     // item flags (tool_band_item_kind.h)
  int32_t image_id = 0;                // 0: none

  bool IsClosing() const { return !command.has_value(); }
  bool IsHidden() const { return (flags & kToolBandHidden) != 0; }

  friend bool operator==(const ToolBandLayoutRecord&, const ToolBandLayoutRecord&) = default;
};

using ToolBandLayout = std::vector<ToolBandLayoutRecord>;

// The record of `layout` after record `index` and, for a menu, after its
// entries and their closing record: the next record of the same level (or
// that level's closing record). layout.size() when the layout ends first.
size_t NextLayoutSibling(const ToolBandLayout& layout, size_t index);

// An integer field read as atoi reads it (white space, a sign, digits; 0
// without digits), taken modulo 2^32 so that no text overflows it.
int32_t ReadLayoutInteger(std::string_view field);

// The layout a text describes, or none when it is malformed:
//  - the header is the integer at the start (read as atoi does; fewer than
//    6 counts as 6) up to the first ';', which must exist;
//  - after it, each record has exactly that many fields and is shorter than
//    1024 characters, up to the end of the text; fields beyond the seventh
//    are skipped, and with six the image id is 0;
//  - the records form a layout: every menu record opens a level closed by
//    "(end-menu)", menus nest at most kMaxLayoutMenuDepth deep, and exactly
//    one "(end-bar)", at the top level, ends the text; the other records are
//    of the seven kinds (0..6).
// "(end-menu)" and "(end-bar)" give closing records (whose other fields are
// ignored: they are read as the layout string writes them), "(default)" a
// caption of none; integers are read with ReadLayoutInteger.
std::optional<ToolBandLayout> ParseLayoutString(std::string_view text);

// Appends to *text the records of one level, from *cursor up to that level's
// closing record, stepping into menus; the closing record is written as
// "(end-menu)..." when `inside_menu`, else "(end-bar)...". *cursor is left on
// the closing record (or at the end of a layout that lacks one).
void FormatLayoutRecords(const ToolBandLayout& layout, size_t* cursor, std::string* text,
                         bool inside_menu);

// The whole layout string of `layout`: the header "7;", then its records.
std::string FormatLayoutString(const ToolBandLayout& layout);

// Whether `a` and `b` describe the same toolbar: record for record, equal
// commands, kinds, styles, captions (none matching only none), widths,
// image ids and flags apart from the hidden flag, and their closing records
// in the same places.
bool LayoutRecordsEqual(const ToolBandLayout& a, const ToolBandLayout& b);

#endif  // SNAPVINE_TOOLBAND_LAYOUT_RECORD_H_
