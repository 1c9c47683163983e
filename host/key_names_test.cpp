/*
 * Checks that key strokes parse to the right code and modifiers, print in their standard form, and
 * are refused with a reason when malformed.
 */
#include "host/key_names.h"

#include "gtest/gtest.h"
#include "platform/win/key_state.h"

namespace {

TEST(KeyNamesTest, NamesWithModifiersReadAsStrokes) {
  struct Case {
    const char* text;
    int key;
    bool ctrl, shift, alt;
    const char* name;
  } cases[] = {
      {"Enter", VK_RETURN, false, false, false, "Enter"},
      {"return", VK_RETURN, false, false, false, "Enter"},
      {"Right", VK_RIGHT, false, false, false, "Right"},
      {"ctrl+shift+f", 'F', true, true, false, "Ctrl+Shift+F"},
      {"Alt+Left", VK_LEFT, false, false, true, "Alt+Left"},
      {"Shift+Del", VK_DELETE, false, true, false, "Shift+Delete"},
      {"Control+7", '7', true, false, false, "Ctrl+7"},
      {"F5", 0x74, false, false, false, "F5"},
      {"f12", 0x7B, false, false, false, "F12"},
      {"a", 'A', false, false, false, "A"},
  };
  for (const Case& c : cases) {
    KeyStroke stroke;
    std::string error;
    ASSERT_TRUE(ParseKeyStroke(c.text, &stroke, &error)) << c.text << ": " << error;
    EXPECT_EQ(stroke.virtual_key, c.key) << c.text;
    EXPECT_EQ(stroke.ctrl, c.ctrl) << c.text;
    EXPECT_EQ(stroke.shift, c.shift) << c.text;
    EXPECT_EQ(stroke.alt, c.alt) << c.text;
    // The printed name can differ from the typed one: "Shift+Del" comes back as "Shift+Delete" and
    // "Control+7" as "Ctrl+7", because aliases print under the key's first name.
    EXPECT_EQ(KeyStrokeName(stroke), c.name) << c.text;
  }
}

TEST(KeyNamesTest, UnknownKeysAndModifiersAreRefusedWithTheReason) {
  // "" and "Ctrl+" end in an empty key, "Ctrl++" has an empty modifier, "F13" and "F0" lie just
  // outside the function key range, and "ab" is too long for a letter.
  for (const char* text : {"", "Ctrl+", "Hyper+A", "F13", "F0", "Enterr", "ab", "Ctrl++"}) {
    KeyStroke stroke;
    std::string error;
    EXPECT_FALSE(ParseKeyStroke(text, &stroke, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
