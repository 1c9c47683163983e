/*
 * Answers popup menus in place of a person. A command leaves an Expectation for its thread; when a
 * menu is shown, Choose takes it, records the menu's description, and has FindMenuEntry walk the
 * path down the submenus to a command id. An answer of 0 dismisses the menu. Descriptions and
 * lookups both read entries through Readable, so a text copied from the description matches in a
 * path.
 */
#include "host/menu_chooser.h"

#include <vector>

#include "platform/base/ascii.h"
#include "platform/win/menu.h"

namespace {

// One slot per thread, so windows on different threads do not take each other's expectation. The
// pointer does not own its target.
thread_local HostMenuChooser::Expectation* t_expectation = nullptr;

std::string EntryText(HMENU menu, int position) {
  // The first call, without a buffer, only measures; the second copies. The extra byte is for the
  // terminator, which the resize cuts off again.
  int length = GetMenuStringA(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  int copied = GetMenuStringA(menu, static_cast<UINT>(position), text.data(),
                              static_cast<int>(text.size()), MF_BYPOSITION);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

// The text as a person reads it: no '&' marks ("&&" is one '&'), nothing
// after a tab, no blanks at the ends.
std::string Readable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    // Skips the mark and keeps the character after it, so "&Options" gives "Options" and "Fish &&
    // Chips" gives "Fish & Chips". A single '&' at the very end stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return Trimmed(out);
}

void Describe(HMENU menu, int depth, std::string* out) {
  int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    std::string line(static_cast<size_t>(2 + 2 * depth), ' ');
    if ((state & MF_SEPARATOR) != 0) {
      *out += line + "----\n";
      continue;
    }
    line += "\"" + Readable(EntryText(menu, position)) + "\"";
    HMENU submenu = GetSubMenu(menu, position);
    if (submenu != nullptr) line += " >";
    if ((state & (MF_GRAYED | MF_DISABLED)) != 0) line += " grayed";
    if ((state & MF_CHECKED) != 0) line += " checked";
    *out += line + "\n";
    if (submenu != nullptr) Describe(submenu, depth + 1, out);
  }
}

// The entry texts a person gave, as they typed them.
std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  size_t begin = 0;
  for (;;) {
    size_t arrow = path.find('>', begin);
    // Without a further '>' the length is npos - begin, still more than what remains, so substr
    // takes the rest. An empty path yields one empty part, never an empty list.
    parts.push_back(Trimmed(path.substr(begin, arrow - begin)));
    if (arrow == std::string::npos) return parts;
    begin = arrow + 1;
  }
}

}  // namespace

std::string DescribeMenu(HMENU menu) {
  std::string out;
  Describe(menu, 0, &out);
  return out;
}

bool FindMenuEntry(HMENU menu, const std::string& path, UINT* id, std::string* error) {
  std::vector<std::string> parts = PathParts(path);
  for (size_t part = 0; part < parts.size(); ++part) {
    int count = GetMenuItemCount(menu);
    int found = -1;
    // Stops at the first match, so of two entries with the same text the upper one is chosen.
    for (int position = 0; position < count && found < 0; ++position) {
      if ((GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0) {
        continue;
      }
      if (EqualsIgnoringAsciiCase(Readable(EntryText(menu, position)), parts[part])) {
        found = position;
      }
    }
    if (found < 0) {
      *error = "the menu has no entry \"" + parts[part] + "\"";
      return false;
    }
    HMENU submenu = GetSubMenu(menu, found);
    // The last part must name a command that can be chosen; each earlier part must open a submenu,
    // which becomes the menu for the next round. *id is written only on success.
    if (part + 1 == parts.size()) {
      if (submenu != nullptr) {
        *error = "\"" + parts[part] + "\" opens a submenu; name one of its entries";
        return false;
      }
      UINT state = GetMenuState(menu, static_cast<UINT>(found), MF_BYPOSITION);
      if ((state & (MF_GRAYED | MF_DISABLED)) != 0) {
        *error = "\"" + parts[part] + "\" is grayed";
        return false;
      }
      *id = GetMenuItemID(menu, found);
      return true;
    }
    if (submenu == nullptr) {
      *error = "\"" + parts[part] + "\" has no submenu";
      return false;
    }
    menu = submenu;
  }
  return false;
}

HostMenuChooser::HostMenuChooser() : previous_(SetPopupMenuChooser(this)) {}

// Puts back the chooser found at construction, so choosers must be destroyed in the reverse order
// of their creation.
HostMenuChooser::~HostMenuChooser() { SetPopupMenuChooser(previous_); }

void HostMenuChooser::Expect(Expectation* expectation) { t_expectation = expectation; }

UINT HostMenuChooser::Choose(const ShownPopupMenu& shown) {
  Expectation* expectation = t_expectation;
  t_expectation = nullptr;  // one menu per expectation; a nested one is dismissed
  if (expectation == nullptr) return 0;
  // Filled in before the choice is tried, so the command can print the menu even when its entry is
  // not found.
  expectation->shown = true;
  expectation->menu = DescribeMenu(shown.menu);
  if (expectation->path.empty()) return 0;
  UINT id = 0;
  if (!FindMenuEntry(shown.menu, expectation->path, &id, &expectation->error)) return 0;
  expectation->chosen = id;
  return id;
}
