#ifndef SNAPVINE_APP_PLAY_STATE_H_
#define SNAPVINE_APP_PLAY_STATE_H_

// The band's situation as its toolbar shows it: the play state, which says
// what the Play button does next, the Play button's face in each, and which
// of the product's commands are enabled.
//
// Threads: any; no state.

#include <cstdint>

enum PlayState : int32_t {
  kPlayDownloading = 1,  // Play stops the download (and its slideshow)
  kPlaySlideshow = 2,    // Play stops the slideshow
  kPlayInView = 3,       // Play starts a slideshow
  kPlayIdle = 4,         // Play starts a download with a slideshow following it
};

// Decided in this order: downloading, slideshow running, in view, idle.
PlayState DecidePlayState(bool downloading, bool slideshow_running, bool in_view);

// The Play button's bitmap (resource id) and caption.
struct PlayButtonFace {
  int32_t bitmap;
  const char* caption;
};
PlayButtonFace PlayButtonFaceOf(PlayState state);

// What the enabled states are decided from. The moves are the navigator's
// answers to peeks: whether each move would find a destination.
struct CommandSituation {
  PlayState play_state = kPlayIdle;
  bool in_view = false;
  bool has_pictures = false;         // the collection holds a picture
  bool has_current_picture = false;  // the navigator has one
  bool previous_picture = false;
  bool next_picture = false;
  bool picture_to_delete = false;
  bool previous_gallery = false;
  bool next_gallery = false;
  bool gallery_to_delete = false;
  int32_t active_jobs = 0;  // download jobs running in the process
  int32_t max_jobs = 8;
};

// The enabled states of the commands that follow the situation (Home, Help,
// Options and About stay enabled; Zoom, Info and Status always are).
struct CommandStates {
  bool previous_picture = false;
  bool next_picture = false;
  bool delete_picture = false;
  bool previous_gallery = false;
  bool next_gallery = false;
  bool delete_gallery = false;
  bool go = false;
  bool play = false;

  bool operator==(const CommandStates&) const = default;
};
CommandStates DecideCommandStates(const CommandSituation& situation);

#endif  // SNAPVINE_APP_PLAY_STATE_H_
