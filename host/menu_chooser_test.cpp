/*
 * Tests lookup, description and automatic choice on one small menu that has a submenu, a
 * separator, a checked entry and a grayed one. The first two tests call the functions directly;
 * the last goes through TrackPopupMenuEx, with the chooser installed as it is in the host.
 */
#include "host/menu_chooser.h"

#include "gtest/gtest.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"

namespace {

class MenuChooserTest : public ::testing::Test {
 protected:
  // menu_ already exists here, because member initializers run before the constructor's body.
  MenuChooserTest() {
    HMENU advanced = CreatePopupMenu();
    // Carries both an '&' mark and a tabbed shortcut, neither of which belongs to the text that a
    // path has to match.
    AppendMenuA(advanced, MF_STRING, 31, "&Proxy...\tCtrl+P");
    AppendMenuA(advanced, MF_STRING | MF_CHECKED, 32, "Cache");
    AppendMenuA(menu_, MF_STRING, 21, "&Options");
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(advanced), "Advanced");
    AppendMenuA(menu_, MF_STRING | MF_GRAYED, 22, "Uninstall");
    AppendMenuA(menu_, MF_STRING, 23, "Fish && Chips");
  }
  // Destroys the "Advanced" submenu too, since DestroyMenu also takes the submenus attached to a
  // menu.
  ~MenuChooserTest() override { DestroyMenu(menu_); }

  HMENU menu_ = CreatePopupMenu();
};

TEST_F(MenuChooserTest, EntriesAreFoundByTheirReadableTextDownTheSubmenus) {
  struct Case {
    const char* path;
    UINT id;  // 0: refused
    const char* error;
  } cases[] = {
      {"Options", 21, ""},
      {"options", 21, ""},
      {"Advanced > Proxy...", 31, ""},
      {" advanced>cache ", 32, ""},
      {"Fish & Chips", 23, ""},
      {"Uninstall", 0, "\"Uninstall\" is grayed"},
      {"Advanced", 0, "\"Advanced\" opens a submenu; name one of its entries"},
      {"Options > Proxy...", 0, "\"Options\" has no submenu"},
      {"Advanced > Fly", 0, "the menu has no entry \"Fly\""},
      {"", 0, "the menu has no entry \"\""},
  };
  for (const Case& c : cases) {
    UINT id = 0;
    std::string error;
    EXPECT_EQ(FindMenuEntry(menu_, c.path, &id, &error), c.id != 0) << c.path;
    // For refused paths this also checks that the id keeps its initial 0, that is, nothing is
    // written on failure.
    EXPECT_EQ(id, c.id) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST_F(MenuChooserTest, TheMenuIsDescribedWithItsSubmenusAndStates) {
  EXPECT_EQ(DescribeMenu(menu_),
            "  \"Options\"\n"
            "  ----\n"
            "  \"Advanced\" >\n"
            "    \"Proxy...\"\n"
            "    \"Cache\" checked\n"
            "  \"Uninstall\" grayed\n"
            "  \"Fish & Chips\"\n");
}

TEST_F(MenuChooserTest, TheChooserAnswersTheNextMenuOfItsThreadOnce) {
  WNDCLASSA plain;
  plain.lpfnWndProc = DefWindowProcA;
  plain.lpszClassName = "MenuChooserTestOwner";
  RegisterClassA(&plain);
  HWND owner = CreateWindowExA(0, "MenuChooserTestOwner", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  HostMenuChooser chooser;
  HostMenuChooser::Expectation wanted;
  wanted.path = "Advanced > Cache";
  // Must come before the menu is shown: Choose reads the expectation while TrackPopupMenuEx runs.
  HostMenuChooser::Expect(&wanted);
  // With TPM_RETURNCMD the call returns the chosen command id, here 32 for "Cache", or 0 when the
  // menu is dismissed.
  EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 0, 0, owner, nullptr), 32);
  EXPECT_TRUE(wanted.shown);
  EXPECT_EQ(wanted.chosen, 32u);
  EXPECT_EQ(wanted.menu, DescribeMenu(menu_));
  // The expectation was used up: the next menu is dismissed.
  EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 0, 0, owner, nullptr), 0);

  HostMenuChooser::Expectation missing;
  missing.path = "Nothing";
  HostMenuChooser::Expect(&missing);
  EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 0, 0, owner, nullptr), 0);
  // A menu that was shown but lacks the entry is told apart from one that never appeared: shown is
  // true and error holds the reason.
  EXPECT_TRUE(missing.shown);
  EXPECT_EQ(missing.error, "the menu has no entry \"Nothing\"");
  DestroyWindow(owner);
}

}  // namespace
