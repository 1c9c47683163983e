#ifndef SNAPVINE_HOST_KEY_NAMES_H_
#define SNAPVINE_HOST_KEY_NAMES_H_

// Keys as a person names them at the host's prompt: "Enter", "Right",
// "Delete", "F5", "a", "7", with modifiers in front: "Ctrl+Shift+F",
// "Alt+Left". Names and modifiers ignore case. Pure functions; any thread.

#include <string>

struct KeyStroke {
  int virtual_key = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// False, with the reason in `error`, for an unknown key or modifier.
bool ParseKeyStroke(const std::string& text, KeyStroke* stroke, std::string* error);

// The stroke as ParseKeyStroke reads it back ("Ctrl+Shift+F").
std::string KeyStrokeName(const KeyStroke& stroke);

// The names of the keys that are not letters or digits, for the help text.
std::string KnownKeyNames();

#endif  // SNAPVINE_HOST_KEY_NAMES_H_
