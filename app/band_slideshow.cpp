// The band controller's slideshow, on the thread's slideshow timer, and its
// frame-activation hook.

#include "app/band_controller.h"
#include "app/toolbar_settings.h"
#include "galleries/gallery_collection.h"
#include "galleries/picture.h"
#include "galleries/picture_navigator.h"

void CBandController::StartSlideshow() {
  if (!initialized_ || detached_) return;
  // A thread whose timer cannot be set has no slideshow: it is not counted
  // as running.
  if (!CSlideshowTimer::Start(this, static_cast<UINT>(settings_->SlideIntervalMs))) return;
  slideshow_running_ = true;
  if (downloading_) {
    // Each step shows the next picture the download stored.
    navigator_->SetMode(kSlideshowStop);
    navigator_->SetState(kNavigatorFollowingDownload);
  } else {
    navigator_->SetMode(static_cast<SlideshowMode>(2 * settings_->SlideAllGalleries +
                                                   settings_->SlideRestart));
    navigator_->SetState(kNavigatorNormal);
  }
  if (CPicture* picture = navigator_->GetCurrentPicture()) {
    uint32_t position = 0;
    uint32_t count = 0;
    navigator_->GetPosition(&position, &count);
    // At the last picture of a gallery of several, the first step starts
    // the gallery again.
    if (position > 1 && position == count) navigator_->SelectGallery(picture->GetGallery());
  } else if (CGallery* gallery = navigator_->GetCurrentGallery()) {
    navigator_->SelectGallery(gallery);
  }
  UpdateCommands(true);
}

void CBandController::OnSlideshowTimer() {
  if (navigator_->NextPicture(false)) {
    ShowCurrentPicture();
    UpdateCommands(true);
  } else if (!downloading_) {
    PlayToggle();
    UpdateCommands(true);
  }
  // Otherwise the download has stored nothing new yet: the next tick looks
  // again.
}

void CBandController::StopSlideshow() {
  if (!slideshow_running_) return;
  collection_->GetStoreSink()->ClearStoreQueue();
  navigator_->SetMode(kSlideshowStop);
  navigator_->SetState(kNavigatorNormal);
  CSlideshowTimer::Stop(this);
  slideshow_running_ = false;
  UpdateCommands(true);
}

void CBandController::OnCbtEvent(int code, WPARAM wparam, LPARAM) {
  if (CFrameActivationHook::IsFrameActivation(code, wparam)) frame_activated_ = true;
}

void CBandController::ConsumeFrameActivation() {
  if (!frame_activated_) return;
  frame_activated_ = false;
  collection_->Refresh(false);
}
