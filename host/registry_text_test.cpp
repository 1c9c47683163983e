/*
 * Checks path parsing, the text of the dump and the string helpers against registry keys that the
 * tests write themselves. The fixture gives each test its own temporary directory and names a
 * place in it through SNAPVINE_REGISTRY_DIR before the test's body runs. Raw values go in through
 * Set, and the results are read back through the functions under test.
 */
#include "host/registry_text.h"

#include <string>

#include "gtest/gtest.h"
#include "testing/temp_dir.h"

namespace {

class RegistryTextTest : public ::testing::Test {
 protected:
  RegistryTextTest() : registry_("SNAPVINE_REGISTRY_DIR", dir_.Join("registry")) {}

  // Stores the bytes exactly as given, so a test can write a string without its NUL. A failed
  // ASSERT_EQ returns from Set alone, and the test that called it goes on.
  void Set(const char* path, const char* name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }

  // dir_ has to stand before registry_: members are built in this order, and registry_ is built
  // from dir_. They go in reverse, so the directory outlives the setting.
  testing_support::TempDir dir_;
  testing_support::ScopedEnv registry_;
};

TEST_F(RegistryTextTest, PathsNameTheirRootInFullOrShortAndEitherSeparator) {
  struct Case {
    const char* text;
    HKEY root;
    const char* name;
    const char* path;
  } cases[] = {
      {"HKCU\\Software\\Vododu", HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software\\Vododu"},
      {"hkey_local_machine/Software/", HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "Software"},
      {"HKCR", HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", ""},
  };
  for (const Case& c : cases) {
    HKEY root = nullptr;
    std::string name;
    std::string path;
    ASSERT_TRUE(ParseRegistryPath(c.text, &root, &name, &path)) << c.text;
    EXPECT_EQ(root, c.root) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(path, c.path) << c.text;
  }
  HKEY root = nullptr;
  std::string name;
  std::string path;
  // HKEY_USERS is not in the table of roots, and an empty text has an empty root name that matches
  // none.
  EXPECT_FALSE(ParseRegistryPath("HKEY_USERS\\x", &root, &name, &path));
  EXPECT_FALSE(ParseRegistryPath("", &root, &name, &path));
}

TEST_F(RegistryTextTest, EachTypeOfValueIsShownReadably) {
  Set("Software\\T", "Text", REG_SZ, std::string("a \"b\"\\c", 7) + '\0');
  // Stored without a NUL, which shows that the last letter is not cut off in its place.
  Set("Software\\T", "Tab", REG_SZ, std::string("x\ty"));
  Set("Software\\T", "Number", REG_DWORD, std::string("\xFF\xFF\xFF\xFF", 4));
  // The explicit length carries the NULs inside the literal; without it the string would end after
  // "jpg".
  Set("Software\\T", "List", REG_MULTI_SZ, std::string("jpg\0gif\0\0", 9));
  Set("Software\\T", "", REG_BINARY, std::string("\x00\xAB", 2));
  Set("Software\\T\\Sub", "Deep", REG_EXPAND_SZ, std::string("$HOME") + '\0');
  // Values are expected in the order they were set, and the subkey after all the values of its
  // parent.
  EXPECT_EQ(DumpRegistry(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software\\T"),
            "HKEY_CURRENT_USER\\Software\\T\n"
            "  Text = REG_SZ \"a \\\"b\\\"\\\\c\"\n"
            "  Tab = REG_SZ \"x\\x09y\"\n"
            "  Number = REG_DWORD 0xffffffff (-1)\n"
            "  List = REG_MULTI_SZ [\"jpg\", \"gif\"]\n"
            "  (default) = type 3 [00 ab]\n"
            "HKEY_CURRENT_USER\\Software\\T\\Sub\n"
            "  Deep = REG_EXPAND_SZ \"$HOME\"\n");
  EXPECT_EQ(DumpRegistry(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software\\None"),
            "HKEY_CURRENT_USER\\Software\\None (no such key)\n");
}

TEST_F(RegistryTextTest, TextsAreWrittenWithTheirNulAndReadWithoutIt) {
  ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, "Software\\T", "Folder", "/home/u/p"));
  std::string text;
  // The name is in lower case here although "Folder" was written, as names match without regard to
  // case.
  ASSERT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, "Software\\T", "folder", &text));
  EXPECT_EQ(text, "/home/u/p");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\T", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD size = 0;
  RegQueryValueExA(key, "Folder", nullptr, nullptr, nullptr, &size);
  RegCloseKey(key);
  // Nine characters and the NUL.
  EXPECT_EQ(size, 10u);
  // This value exists but is no text, so it is the check of the type that refuses it.
  Set("Software\\T", "Number", REG_DWORD, std::string(4, '\0'));
  EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, "Software\\T", "Number", &text));
  EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, "Software\\T", "Missing", &text));
  EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, "Software\\None", "x", &text));
  EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, "Software\\T"),
            (std::vector<std::string>{"Folder", "Number"}));
  EXPECT_TRUE(RegistryValueNames(HKEY_CURRENT_USER, "Software\\None").empty());
}

}  // namespace
