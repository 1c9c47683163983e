// The keyboard shortcuts on a band in a browser window: each key on the view
// page starts its action, and off the view page, in the toolbar or with the
// option off, no key does anything.

#include <string>
#include <vector>

#include "app/test_band_fixture.h"
#include "platform/win/key_state.h"
#include "platform/win/user_actions.h"
#include "testing/message_log.h"

namespace {

using testing_support::MakePng;

struct Keys {
  int key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

std::string NameOf(const Keys& keys) {
  std::string name = keys.ctrl ? "Ctrl+" : "";
  if (keys.shift) name += "Shift+";
  if (keys.alt) name += "Alt+";
  switch (keys.key) {
    case VK_RETURN:
      return name + "Enter";
    case VK_LEFT:
      return name + "Left";
    case VK_RIGHT:
      return name + "Right";
    case VK_DELETE:
      return name + "Delete";
    default:
      return name + static_cast<char>(keys.key);
  }
}

// Three galleries of three pictures, the band on the view page showing the
// middle one's second picture, the keyboard's focus in the page.
class BandShortcutsTest : public BandFixture {
 protected:
  BandShortcutsTest() {
    for (const char* gallery : {"a", "b", "c"}) {
      for (int i = 1; i <= 3; ++i) {
        PutPicture(gallery, gallery + std::to_string(i) + ".png", MakePng(10 + i, 10));
      }
    }
  }

  // Shows b2; false when the band did not get there.
  bool ShowMiddle(TestBandWindow& band) {
    for (const char* command :
         {"Snapvine.NextGallery", "Snapvine.NextGallery", "Snapvine.NextPicture"}) {
      if (!band.Click(command)) return false;
    }
    return Until([&] { return Shown(band) == "b2.png"; }) &&
           GetFocus() == band.browser()->DocumentWindow();
  }

  // Presses the keys on the window with the focus, as the user does.
  static void Press(const Keys& keys) {
    SetKeyDown(VK_SHIFT, keys.shift);
    SetKeyDown(VK_CONTROL, keys.ctrl);
    if (keys.alt) {
      PressSystemKey(GetFocus(), keys.key);
    } else {
      PressKey(GetFocus(), keys.key);
    }
    SetKeyDown(VK_SHIFT, false);
    SetKeyDown(VK_CONTROL, false);
    PumpPendingMessages();
  }

  // What the band shows and holds: the picture shown (or the address when
  // off the view page), the Zoom button, the slideshow, the pictures left.
  std::string State(TestBandWindow& band) {
    std::string shown = Shown(band);
    std::string state = shown.empty() ? band.Location() : shown;
    state += band.Checked("Snapvine.Zoom") ? " zoom" : "";
    state += band.controller().slideshow_running() ? " slideshow" : "";
    for (const char* gallery : {"a", "b", "c"}) {
      state += " " + std::string(gallery) + ":" + std::to_string(GalleryFiles(gallery).size());
    }
    return state;
  }
};

TEST_F(BandShortcutsTest, EachKeyOnTheViewPageStartsItsAction) {
  struct Case {
    Keys keys;
    std::string after;
  } cases[] = {
      {{VK_RETURN}, "b2.png slideshow a:3 b:3 c:3"},
      {{VK_RIGHT}, "b3.png a:3 b:3 c:3"},
      {{VK_LEFT}, "b1.png a:3 b:3 c:3"},
      {{VK_DELETE}, "b3.png a:3 b:2 c:3"},
      {{VK_LEFT, false, true}, "a1.png a:3 b:3 c:3"},
      {{VK_RIGHT, false, true}, "c1.png a:3 b:3 c:3"},
      {{VK_DELETE, false, true}, "c1.png a:3 b:0 c:3"},
      {{VK_DELETE, true, false}, "c1.png a:3 b:0 c:3"},
      {{VK_LEFT, true, true}, "a1.png a:3 b:3 c:3"},
      {{VK_RIGHT, true, true}, "c1.png a:3 b:3 c:3"},
      {{'F', true, true}, "b2.png zoom a:3 b:3 c:3"},
      // Nothing else.
      {{VK_RIGHT, true, false}, "b2.png a:3 b:3 c:3"},
      {{VK_LEFT, true, false}, "b2.png a:3 b:3 c:3"},
      {{VK_RETURN, true, false}, "b2.png a:3 b:3 c:3"},
      {{VK_DELETE, true, true}, "b2.png a:3 b:3 c:3"},
      {{'F', false, true}, "b2.png a:3 b:3 c:3"},
      {{VK_LEFT, false, false, true}, "b2.png a:3 b:3 c:3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.keys));
    // Each key on a band of its own, the galleries as they were.
    for (const char* gallery : {"a", "b", "c"}) {
      for (int i = 1; i <= 3; ++i) {
        std::string name = gallery + std::to_string(i) + ".png";
        if (!InGallery(std::string(gallery) + "/" + name)) PutPicture(gallery, name, MakePng(10 + i, 10));
      }
    }
    StoreDword("FitToWindow", 0);
    TestBandWindow band;
    ASSERT_TRUE(band.ok());
    ASSERT_TRUE(ShowMiddle(band));
    Press(c.keys);
    EXPECT_TRUE(Until([&] { return State(band) == c.after; })) << State(band);
  }
}

TEST_F(BandShortcutsTest, NoKeyActsOffTheViewPage) {
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(ShowMiddle(band));
  ASSERT_TRUE(band.Open("about:blank"));  // a current picture, but another page
  SetFocus(band.browser()->DocumentWindow());
  const std::string before = State(band);
  ASSERT_EQ(before, "about:blank a:3 b:3 c:3");
  for (const Keys& keys : {Keys{VK_RETURN}, Keys{VK_RIGHT}, Keys{VK_LEFT}, Keys{VK_DELETE},
                           Keys{VK_LEFT, false, true}, Keys{VK_RIGHT, false, true},
                           Keys{VK_DELETE, false, true}, Keys{VK_DELETE, true, false},
                           Keys{VK_LEFT, true, true}, Keys{VK_RIGHT, true, true},
                           Keys{'F', true, true}}) {
    Press(keys);
    EXPECT_EQ(State(band), before) << NameOf(keys);
  }
}

TEST_F(BandShortcutsTest, KeysInTheToolbarAreTheToolbars) {
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(ShowMiddle(band));
  std::vector<CToolBandItem*> info = band.toolbar()->FindByCommandName("Snapvine.Info");
  ASSERT_FALSE(info.empty());
  SetFocus(info.front()->GetControlWindow());
  Press({VK_RIGHT});
  EXPECT_EQ(State(band), "b2.png a:3 b:3 c:3");
}

TEST_F(BandShortcutsTest, WithTheOptionOffNoKeyIsHandled) {
  StoreOption("Keyboard", "0");
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(ShowMiddle(band));
  Press({VK_RIGHT});
  EXPECT_EQ(State(band), "b2.png a:3 b:3 c:3");
}

TEST_F(BandShortcutsTest, FitToWindowTwiceComesBackAndScrollsToTheTopEachTime) {
  TestBandWindow band;
  ASSERT_TRUE(band.ok());
  ASSERT_TRUE(ShowMiddle(band));
  testing_support::MessageLog log;
  log.Watch(band.browser()->DocumentWindow(), "document", {WM_VSCROLL});
  Press({'F', true, true});
  EXPECT_TRUE(band.Checked("Snapvine.Zoom"));
  EXPECT_EQ(StoredDword("FitToWindow"), 1u);
  Press({'F', true, true});
  EXPECT_FALSE(band.Checked("Snapvine.Zoom"));
  EXPECT_EQ(StoredDword("FitToWindow"), 0u);
  EXPECT_EQ(log.Take(), std::vector<std::string>(2, "document WM_VSCROLL SB_TOP"));
}

}  // namespace
