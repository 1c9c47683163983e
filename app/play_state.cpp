/*
 * Turns plain flags and job counts into what the toolbar shows; the play state comes first,
 * because the button's face and, through the situation, the enabled commands depend on it.
 */
#include "app/play_state.h"

PlayState DecidePlayState(bool downloading, bool slideshow_running, bool in_view) {
  if (downloading) return kPlayDownloading;
  if (slideshow_running) return kPlaySlideshow;
  if (in_view) return kPlayInView;
  return kPlayIdle;
}

PlayButtonFace PlayButtonFaceOf(PlayState state) {
  switch (state) {
    case kPlayDownloading:
      return {213, "Stop Download"};
    case kPlaySlideshow:
      return {213, "Stop Slideshow"};
    case kPlayInView:
      return {212, "Start Slideshow"};
    case kPlayIdle:
      // Idle shares the final return, so a value outside the enumerators also gets the Download
      // face.
      break;
  }
  return {211, "Download"};
}

CommandStates DecideCommandStates(const CommandSituation& s) {
  CommandStates states;
  // Off the view page the gallery buttons bring the galleries back into
  // view, so they are offered whenever there is something to show.
  bool bring_back = !s.in_view && s.has_pictures;
  states.previous_picture = s.in_view && s.previous_picture;
  states.next_picture = s.in_view && s.next_picture;
  states.delete_picture = s.in_view && s.picture_to_delete;
  states.previous_gallery = bring_back || s.previous_gallery;
  states.next_gallery = bring_back || s.next_gallery;
  states.delete_gallery = s.in_view && s.gallery_to_delete;
  states.go = s.in_view && s.has_current_picture;
  // The job limit bars only a start from idle: at 8 of 8 jobs an idle Play is disabled, while a
  // running download can still be stopped.
  states.play = s.play_state != kPlayIdle || s.active_jobs < s.max_jobs;
  return states;
}
