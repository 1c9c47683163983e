// The band controller's actions: moving through pictures and galleries,
// deleting, zooming, the Play button, downloading, and the commands' states.

#include <cstdio>

#include "app/band_controller.h"
#include "app/band_options.h"
#include "app/download_status_listener.h"
#include "app/product_commands.h"
#include "app/toolbar_settings.h"
#include "downloads/download_engine.h"
#include "downloads/download_job.h"
#include "downloads/download_manager.h"
#include "downloads/download_request.h"
#include "galleries/gallery_collection.h"
#include "galleries/picture.h"
#include "galleries/picture_navigator.h"
#include "galleries/picture_viewer.h"
#include "platform/win/message_pump.h"
#include "platform/win/window.h"
#include "support/registry_helpers.h"
#include "support/resource_url.h"
#include "support/window_search.h"

namespace {

constexpr char kViewPage[] = "view.htm";

}  // namespace

// The state is worked out afresh from the three flags on every call and is stored nowhere. A
// method that changes one of the flags must do so before it calls UpdateCommands or UpdateStatus,
// or both will act on the old state.
PlayState CBandController::GetPlayState() const {
  return DecidePlayState(downloading_, slideshow_running_, in_view_);
}

// The stop goes through PlayToggle, so what else stops depends on the state GetPlayState answers:
// kPlaySlideshow ends the slideshow alone, kPlayDownloading ends the download as well.
void CBandController::StopSlideshowForAction() {
  if (slideshow_running_) PlayToggle();
}

void CBandController::PreviousPicture() {
  if (!initialized_) return;
  StopSlideshowForAction();
  ConsumeFrameActivation();
  // The false argument makes the move; UpdateCommands passes true to the same method just to ask
  // whether a move is possible. When no move was made, the picture on screen is left alone.
  if (navigator_->PreviousPicture(false)) ShowCurrentPicture();
  UpdateCommands(true);
}

void CBandController::NextPicture() {
  if (!initialized_) return;
  StopSlideshowForAction();
  ConsumeFrameActivation();
  if (navigator_->NextPicture(false)) ShowCurrentPicture();
  UpdateCommands(true);
}

void CBandController::FirstGallery() {
  if (!initialized_) return;
  StopSlideshowForAction();
  ConsumeFrameActivation();
  // With no gallery selected, the following NextGallery starts from the beginning and so lands on
  // the first gallery.
  navigator_->SelectGallery(nullptr);
  if (navigator_->NextGallery(false)) ShowCurrentPicture();
  UpdateCommands(true);
}

void CBandController::LastGallery() {
  if (!initialized_) return;
  StopSlideshowForAction();
  ConsumeFrameActivation();
  // The same reset as in FirstGallery, but the move goes backwards from no selection and so lands
  // on the last gallery.
  navigator_->SelectGallery(nullptr);
  if (navigator_->PreviousGallery(false)) ShowCurrentPicture();
  UpdateCommands(true);
}

// Both gallery buttons share this body and differ just in the navigator method passed as a member
// pointer. The callers have already tested initialized_, so navigator_ is not null here.
void CBandController::MoveGallery(bool (IPictureNavigator::*move)(bool peek)) {
  StopSlideshowForAction();
  ConsumeFrameActivation();
  // Off the view page the gallery buttons first bring back the picture the
  // user left.
  if (!in_view_ && navigator_->GetCurrentPicture() != nullptr) {
    // The selection is not moved in this case: the first press returns to the remembered picture,
    // and a second press changes the gallery.
    ShowCurrentPicture();
  } else if ((navigator_.get()->*move)(false)) {
    ShowCurrentPicture();
  }
  UpdateCommands(true);
}

void CBandController::PreviousGallery() {
  if (initialized_) MoveGallery(&IPictureNavigator::PreviousGallery);
}

void CBandController::NextGallery() {
  if (initialized_) MoveGallery(&IPictureNavigator::NextGallery);
}

// Relies on the navigator having settled its selection during the deletion: a current picture
// means there is something left to show at that place. A refused or failed deletion changes
// nothing on screen.
void CBandController::ShowAfterDelete(bool deleted) {
  if (!deleted) return;
  if (navigator_->GetCurrentPicture() != nullptr) {
    ShowCurrentPicture();
  } else if (collection_->HasPictures()) {
    // The gallery went with its last picture: the next one with pictures,
    // else the first.
    if (!navigator_->NextGallery(false)) {
      // Nothing follows the deleted gallery, so the search wraps round. With galleries A, B and C,
      // deleting C finds no next one, clears the selection and moves on to A.
      navigator_->SelectGallery(nullptr);
      navigator_->NextGallery(false);
    }
    ShowCurrentPicture();
  } else {
    GetBrowser()->GoHome();
  }
}

void CBandController::DeletePicture() {
  if (!initialized_) return;
  StopSlideshowForAction();
  // Recycle comes from the user's settings, and false asks for a real deletion. UpdateCommands
  // calls the same method with true, which only tests whether there is something to delete.
  ShowAfterDelete(navigator_->DeletePicture(settings_->Recycle, false));
  UpdateCommands(true);
}

void CBandController::DeleteGallery() {
  if (!initialized_) return;
  StopSlideshowForAction();
  ShowAfterDelete(navigator_->DeleteGallery(settings_->Recycle, false));
  UpdateCommands(true);
}

void CBandController::SetFitToWindow(bool fit) {
  if (!initialized_) return;
  // Stored at once, so that the next band to run Initialize starts with the same zoom choice.
  SetRegDword(HKEY_CURRENT_USER, kProductKey, "FitToWindow", fit ? 1 : 0);
  viewer_->SetFitToWindow(fit);
  if (in_view_) ShowCurrentPicture();
  UpdateCommands(true);
}

void CBandController::ShowCurrentPicture() {
  if (!initialized_) return;
  // Raised for the whole call, because browser events can arrive while the picture is being shown.
  // OnDocumentComplete shows the picture again only when this is 0, which keeps it from starting a
  // second show inside the first. Every path below must reach the matching decrement.
  ++showing_picture_;
  if (!in_view_) {
    // Set before navigating, so that code running during the navigation already finds the band in
    // view.
    in_view_ = true;
    NavigateToResource(GetBrowser(), ModulePath(), kViewPage);
  }
  if (CPicture* picture = navigator_->GetCurrentPicture()) {
    viewer_->ShowPicture(GetBrowser(), picture);
  } else {
    NavigateToResource(GetBrowser(), ModulePath(), kViewPage);
  }
  UpdateInfo();
  UpdateStatus();
  --showing_picture_;
}

void CBandController::PlayToggle() {
  if (!initialized_) return;
  switch (GetPlayState()) {
    case kPlayDownloading:
      // The slideshow ends first because StopDownload dispatches messages while it waits, and a
      // timer tick could otherwise change the picture meanwhile.
      StopSlideshow();
      StopDownload(false);
      break;
    case kPlaySlideshow:
      StopSlideshow();
      break;
    case kPlayInView:
      StartSlideshow();
      break;
    case kPlayIdle:
      // The slideshow follows the download.
      if (StartDownload()) StartSlideshow();
      break;
  }
}

bool CBandController::StartDownload() {
  if (!initialized_ || downloading_ || manager_ == nullptr) return false;
  CDownloadRequest request;
  request.browser = GetBrowser();
  request.owner_window = GetFrameWindow();
  request.collection = collection_.get();
  request.crawl_options = &settings_->CrawlOptions;
  // Each download counts its own pages from 0.
  status_listener_->Reset(false);
  IDownloadJob* job = manager_->StartJob(&request);
  // No job means downloading_ stays false and the selection is untouched, although the status
  // listener has already been reset.
  if (job == nullptr) return false;
  // The flag goes up before UpdateCommands and UpdateStatus, which both read it through
  // GetPlayState.
  downloading_ = true;
  navigator_->SelectGallery(job->GetGallery());
  UpdateCommands(true);
  UpdateStatus();
  return true;
}

// Waits for the end whatever `wait` says; the argument is just handed to the manager. With nothing
// running it returns at once and leaves downloading_ to OnJobFinishedHere.
bool CBandController::StopDownload(bool wait) {
  if (manager_ == nullptr || !manager_->IsRunning()) return true;
  // The wait below dispatches messages, so clicks still arrive. Disabled buttons keep the user
  // from starting another action in the middle of the stop.
  DisableAllCommands();
  status_listener_->ShowStopping();
  manager_->Stop(wait);
  // Timed slices: the end is seen even when no message comes, and a
  // WM_QUIT met meanwhile is kept for the outer loop while the wait goes on.
  WaitWhileDispatching([this] { return manager_ != nullptr && manager_->IsRunning(); }, 50);
  status_listener_->Clear();
  // Cleared before the two updates: with the flag still up, the commands would be set for a
  // running download.
  downloading_ = false;
  UpdateCommands(true);
  UpdateStatus();
  return true;
}

void CBandController::UpdateCommands(bool focus_view) {
  if (!initialized_) return;
  CommandSituation situation;
  situation.play_state = GetPlayState();
  situation.in_view = in_view_;
  situation.has_pictures = collection_->HasPictures();
  situation.has_current_picture = navigator_->GetCurrentPicture() != nullptr;
  // From here on, true means peek: the navigator answers whether the move or deletion could be
  // done and does nothing.
  situation.previous_picture = navigator_->PreviousPicture(true);
  situation.next_picture = navigator_->NextPicture(true);
  situation.picture_to_delete = navigator_->DeletePicture(false, true);
  situation.previous_gallery = navigator_->PreviousGallery(true);
  situation.next_gallery = navigator_->NextGallery(true);
  situation.gallery_to_delete = navigator_->DeleteGallery(false, true);
  situation.active_jobs = GetActiveDownloadJobCount();
  situation.max_jobs = GetMaxDownloadJobs();
  CommandStates states = DecideCommandStates(situation);

  Commands& c = commands_;
  // A command is null when its registration was refused, so each pointer is tested before use.
  auto enable = [](CToolBandCommand* command, bool enabled) {
    if (command != nullptr) command->SetEnabled(enabled);
  };
  enable(c.previous_picture, states.previous_picture);
  enable(c.next_picture, states.next_picture);
  enable(c.delete_picture, states.delete_picture);
  enable(c.previous_gallery, states.previous_gallery);
  enable(c.next_gallery, states.next_gallery);
  enable(c.delete_gallery, states.delete_gallery);
  // Zoom, Info and Status do not depend on the situation, but must be switched on again here after
  // DisableAllCommands.
  enable(c.zoom, true);
  enable(c.info, true);
  enable(c.go, states.go);
  enable(c.status, true);
  enable(c.play, states.play);
  if (c.play != nullptr) c.play->UpdatePlayButton(situation.play_state);

  if (focus_view) {
    // This is the window class in which Internet Explorer shows a document. Without the focus
    // there, keys would stay with the toolbar after a click.
    HWND document = FindDescendantWindow(GetFrameWindow(), "Internet Explorer_Server", nullptr, 2);
    if (document != nullptr) SetFocus(document);
  }
}

void CBandController::DisableAllCommands() {
  Commands& c = commands_;
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (CToolBandCommand* command :
       {static_cast<CToolBandCommand*>(c.previous_picture),
        static_cast<CToolBandCommand*>(c.next_picture),
        static_cast<CToolBandCommand*>(c.delete_picture),
        static_cast<CToolBandCommand*>(c.previous_gallery),
        static_cast<CToolBandCommand*>(c.next_gallery),
        static_cast<CToolBandCommand*>(c.delete_gallery), static_cast<CToolBandCommand*>(c.zoom),
        static_cast<CToolBandCommand*>(c.info), static_cast<CToolBandCommand*>(c.go),
        static_cast<CToolBandCommand*>(c.status), static_cast<CToolBandCommand*>(c.play)}) {
    if (command != nullptr) command->SetEnabled(false);
  }
}

void CBandController::UpdateStatus() {
  if (!initialized_) return;
  switch (GetPlayState()) {
    case kPlayDownloading:
      return;  // the download's figures stand
    case kPlayIdle:
      SetStatusText("");
      return;
    case kPlaySlideshow:
    case kPlayInView:
      break;
  }
  // Position 3 of 12 gives "3/12", position 0 of 12 gives "X/12", and a count of 0 leaves the text
  // empty. Two 32-bit numbers take at most 10 digits each, so with the slash and the terminator 22
  // of the 32 characters suffice.
  uint32_t position = 0;
  uint32_t count = 0;
  navigator_->GetPosition(&position, &count);
  char text[32] = "";
  if (position > 0 && count > 0) {
    std::snprintf(text, sizeof text, "%u/%u", position, count);
  } else if (count > 0) {
    std::snprintf(text, sizeof text, "X/%u", count);
  }
  SetStatusText(text);
}
