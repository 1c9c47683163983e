/*
 * Translates between typed key strokes and virtual key codes. ParseKeyStroke splits the text at
 * each '+', takes the last part as the key through KeyFromName and the parts before it as
 * modifiers; KeyStrokeName goes the other way. Both directions and the help text share one name
 * table, so a key added there is parsed, printed and listed alike.
 */
#include "host/key_names.h"

#include "platform/base/ascii.h"
#include "platform/win/key_state.h"

namespace {

struct NamedKey {
  const char* name;
  int virtual_key;
};

// The first name of a key is the one it is printed with.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", VK_RETURN},  {"Return", VK_RETURN}, {"Tab", VK_TAB},     {"Backspace", VK_BACK},
    {"Escape", VK_ESCAPE}, {"Esc", VK_ESCAPE},    {"Space", VK_SPACE}, {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT}, {"End", VK_END},       {"Home", VK_HOME},   {"Left", VK_LEFT},
    {"Up", VK_UP},         {"Right", VK_RIGHT},   {"Down", VK_DOWN},   {"Delete", VK_DELETE},
    {"Del", VK_DELETE},    {"Insert", 0x2D},
};

// F1 to F12 have consecutive codes, so F5 is 0x70 + 5 - 1 = 0x74.
constexpr int kF1 = 0x70;

bool KeyFromName(const std::string& name, int* key) {
  if (name.size() == 1) {
    char c = name[0];
    // The virtual key codes of letters and digits equal their ASCII characters, with letters in
    // upper case.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      *key = c;
      return true;
    }
    return false;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (EqualsIgnoringAsciiCase(name, named.name)) {
      *key = named.virtual_key;
      return true;
    }
  }
  // An empty name gets this far, where name[0] is '\0' and fails the test. A lone "F" was already
  // taken as the letter above. The length limit keeps the number to two digits: "F13" gives 13 and
  // is refused.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
      number = number * 10 + (name[i] - '0');
    }
    if (number >= 1 && number <= 12) {
      *key = kF1 + number - 1;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseKeyStroke(const std::string& text, KeyStroke* stroke, std::string* error) {
  *stroke = KeyStroke();
  size_t begin = 0;
  for (;;) {
    // begin is at most the text's length, so substr cannot throw: "Ctrl+" leaves an empty last
    // part, which KeyFromName refuses. Blanks are not trimmed, so "Ctrl + F" fails at "Ctrl ".
    size_t plus = text.find('+', begin);
    // A '+' at the very end is the key itself ("Ctrl++" is not a key here).
    std::string part =
        text.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin);
    if (plus == std::string::npos) {
      if (!KeyFromName(part, &stroke->virtual_key)) {
        *error =
            "no key is named \"" + part + "\" (keys: letters, digits, " + KnownKeyNames() + ")";
        return false;
      }
      return true;
    }
    if (EqualsIgnoringAsciiCase(part, "ctrl") || EqualsIgnoringAsciiCase(part, "control")) {
      stroke->ctrl = true;
    } else if (EqualsIgnoringAsciiCase(part, "shift")) {
      stroke->shift = true;
    } else if (EqualsIgnoringAsciiCase(part, "alt")) {
      stroke->alt = true;
    } else {
      *error = "\"" + part + "\" in \"" + text + "\" is not Ctrl, Shift or Alt";
      return false;
    }
    begin = plus + 1;
  }
}

std::string KeyStrokeName(const KeyStroke& stroke) {
  std::string name;
  if (stroke.ctrl) name += "Ctrl+";
  if (stroke.shift) name += "Shift+";
  if (stroke.alt) name += "Alt+";
  int key = stroke.virtual_key;
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    return name + static_cast<char>(key);
  }
  if (key >= kF1 && key < kF1 + 12) return name + "F" + std::to_string(key - kF1 + 1);
  for (const NamedKey& named : kNamedKeys) {
    if (named.virtual_key == key) return name + named.name;
  }
  // Reached for codes without a name, such as "#0" for a stroke still at its default.
  return name + "#" + std::to_string(key);
}

std::string KnownKeyNames() {
  std::string names;
  int last = -1;
  for (const NamedKey& named : kNamedKeys) {
    // Drops an alias only when it directly follows the key's first name, so names of one key must
    // stay adjacent in the table.
    if (named.virtual_key == last) continue;
    last = named.virtual_key;
    names += std::string(names.empty() ? "" : ", ") + named.name;
  }
  return names + ", F1 to F12";
}
