/*
 * Checks the toolbar's decisions as tables of inputs and expected results, without a window or a
 * controller. The first two tests cover the play state and the button face it selects. The third
 * starts from a default situation or a fully enabled view, changes a few fields for each case, and
 * compares the resulting command states one by one. A trace names the row in each failure.
 */
#include "app/play_state.h"

#include <string>

#include "gtest/gtest.h"

namespace {

TEST(PlayStateTest, DecidedInOrderDownloadingSlideshowInViewIdle) {
  struct Case {
    bool downloading, slideshow, in_view;
    PlayState state;
  };
  // The rows with several flags set prove the precedence: all three true must give downloading,
  // and slideshow with in view must give slideshow.
  const Case kCases[] = {
      {true, true, true, kPlayDownloading},  {true, false, false, kPlayDownloading},
      {true, true, false, kPlayDownloading}, {false, true, true, kPlaySlideshow},
      {false, true, false, kPlaySlideshow},  {false, false, true, kPlayInView},
      {false, false, false, kPlayIdle},
  };
  for (const Case& c : kCases) {
    // Message writes each bool as a word, so a failure in the third row is traced as
    // "truetruefalse".
    SCOPED_TRACE(testing::Message() << c.downloading << c.slideshow << c.in_view);
    EXPECT_EQ(DecidePlayState(c.downloading, c.slideshow, c.in_view), c.state);
  }
}

TEST(PlayStateTest, ThePlayButtonsFaceFollowsThePlayState) {
  struct Case {
    PlayState state;
    int32_t bitmap;
    // A std::string here makes the comparison with the face's const char* caption compare text,
    // not addresses.
    std::string caption;
  };
  const Case kCases[] = {
      {kPlayDownloading, 213, "Stop Download"},
      {kPlaySlideshow, 213, "Stop Slideshow"},
      {kPlayInView, 212, "Start Slideshow"},
      {kPlayIdle, 211, "Download"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    PlayButtonFace face = PlayButtonFaceOf(c.state);
    EXPECT_EQ(face.bitmap, c.bitmap);
    EXPECT_EQ(face.caption, c.caption);
  }
}

// One situation per row; the states are previous picture, next picture,
// delete picture, previous gallery, next gallery, delete gallery, go, play.
TEST(PlayStateTest, TheEnabledStatesBySituation) {
  // The fullest view: every move and deletion is possible and no jobs run. Cases copy it and clear
  // only what they are about, so a changed result points at that field.
  auto view = [](PlayState state) {
    CommandSituation s;
    s.play_state = state;
    s.in_view = true;
    s.has_pictures = s.has_current_picture = true;
    s.previous_picture = s.next_picture = s.picture_to_delete = true;
    s.previous_gallery = s.next_gallery = s.gallery_to_delete = true;
    return s;
  };
  struct Case {
    const char* name;
    CommandSituation situation;
    CommandStates states;
  };
  // All defaults: idle, off the view page, nothing to show and 0 of 8 jobs, which leaves Play as
  // the only enabled command.
  CommandSituation idle_empty;
  CommandSituation idle_with_pictures;
  idle_with_pictures.has_pictures = true;
  CommandSituation idle_busy_process = idle_with_pictures;
  // This equals the default max_jobs, and 8 < 8 is false, so Play goes off while the gallery
  // buttons stay on.
  idle_busy_process.active_jobs = 8;
  CommandSituation idle_seven_jobs = idle_with_pictures;
  // One below the limit: 7 < 8 still allows a start.
  idle_seven_jobs.active_jobs = 7;
  CommandSituation downloading_busy_process;
  downloading_busy_process.play_state = kPlayDownloading;
  downloading_busy_process.active_jobs = 8;
  CommandSituation view_first = view(kPlayInView);
  view_first.previous_picture = view_first.previous_gallery = false;
  CommandSituation view_busy = view(kPlayInView);
  // Even above the limit Play stays enabled, since in view it starts a slideshow and not a
  // download.
  view_busy.active_jobs = 9;
  CommandSituation slideshow_busy = view(kPlaySlideshow);
  slideshow_busy.active_jobs = 8;
  CommandSituation view_deleted = view(kPlayInView);
  // Without a current picture Go and Delete Picture go off, but the moves keep their own answers
  // and stay on.
  view_deleted.has_current_picture = view_deleted.picture_to_delete = false;
  CommandSituation view_empty;
  view_empty.play_state = kPlayInView;
  // In view the bring-back rule does not apply, so with no destinations both gallery buttons are
  // off.
  view_empty.in_view = true;
  CommandSituation idle_peeks_only = idle_empty;  // a current picture off the view page
  // With has_pictures false, Next Gallery is enabled by its peek alone; Go stays off because it
  // also needs the view page.
  idle_peeks_only.next_gallery = idle_peeks_only.has_current_picture = true;

  const Case kCases[] = {
      {"idle, no pictures", idle_empty, {false, false, false, false, false, false, false, true}},
      {"idle, pictures", idle_with_pictures, {false, false, false, true, true, false, false, true}},
      {"idle, 8 jobs", idle_busy_process, {false, false, false, true, true, false, false, false}},
      {"idle, 7 jobs", idle_seven_jobs, {false, false, false, true, true, false, false, true}},
      {"downloading, 8 jobs",
       downloading_busy_process,
       {false, false, false, false, false, false, false, true}},
      {"view, middle", view(kPlayInView), {true, true, true, true, true, true, true, true}},
      {"view, first", view_first, {false, true, true, false, true, true, true, true}},
      {"view, 9 jobs", view_busy, {true, true, true, true, true, true, true, true}},
      {"slideshow, 8 jobs", slideshow_busy, {true, true, true, true, true, true, true, true}},
      {"view, picture deleted", view_deleted, {true, true, false, true, true, true, false, true}},
      {"view, nothing", view_empty, {false, false, false, false, false, false, false, true}},
      {"idle, next gallery",
       idle_peeks_only,
       {false, false, false, false, true, false, false, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CommandStates states = DecideCommandStates(c.situation);
    // Comparing field by field makes a failure name the command, which one comparison of the whole
    // struct would not.
    EXPECT_EQ(states.previous_picture, c.states.previous_picture);
    EXPECT_EQ(states.next_picture, c.states.next_picture);
    EXPECT_EQ(states.delete_picture, c.states.delete_picture);
    EXPECT_EQ(states.previous_gallery, c.states.previous_gallery);
    EXPECT_EQ(states.next_gallery, c.states.next_gallery);
    EXPECT_EQ(states.delete_gallery, c.states.delete_gallery);
    EXPECT_EQ(states.go, c.states.go);
    EXPECT_EQ(states.play, c.states.play);
  }
}

}  // namespace
