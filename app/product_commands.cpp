/*
 * Connects toolbar commands to the code that carries them out. Each constructor passes the
 * controller, a fixed command name and an initial enabled state to the shared base, and the action
 * then makes one call on that controller. Home and Help differ: they send the command's own
 * browser to a fixed page. Decisions about what an action means stay with the controller, so the
 * commands hold no state of their own beyond that pointer.
 */
#include "app/product_commands.h"

#include "app/band_controller.h"
#include "platform/browser/browser_calls.h"

// The enabled flag is only the starting value; the controller changes it later as the situation
// changes.
CProductCommand::CProductCommand(CBandController* controller, const char* name, bool enabled)
    : controller_(controller) {
  SetName(name);
  SetEnabled(enabled);
}

CHomeCommand::CHomeCommand(CBandController* c) : CProductCommand(c, "Snapvine.Home", true) {}
void CHomeCommand::Execute() { NavigateTo(GetBrowser(), kHomePageUrl); }

CHelpCommand::CHelpCommand(CBandController* c) : CProductCommand(c, "Snapvine.Help", true) {}
void CHelpCommand::Execute() { NavigateTo(GetBrowser(), kHelpPageUrl); }

COptionsCommand::COptionsCommand(CBandController* c)
    : CProductCommand(c, "Snapvine.Options", true) {}
void COptionsCommand::Execute() { controller()->ShowOptions(); }

CAboutCommand::CAboutCommand(CBandController* c) : CProductCommand(c, "Snapvine.About", true) {}
void CAboutCommand::Execute() { controller()->ShowAboutDialog(); }

// The picture and gallery commands start disabled, matching a default CommandStates, as no
// destination is known yet.
CPreviousPictureCommand::CPreviousPictureCommand(CBandController* c)
    : CProductCommand(c, "Snapvine.PreviousPicture", false) {}
void CPreviousPictureCommand::Execute() { controller()->PreviousPicture(); }

CNextPictureCommand::CNextPictureCommand(CBandController* c)
    : CProductCommand(c, "Snapvine.NextPicture", false) {}
void CNextPictureCommand::Execute() { controller()->NextPicture(); }

CDeletePictureCommand::CDeletePictureCommand(CBandController* c)
    : CProductCommand(c, "Snapvine.DeletePicture", false) {}
void CDeletePictureCommand::Execute() { controller()->DeletePicture(); }

CPreviousGalleryCommand::CPreviousGalleryCommand(CBandController* c)
    : CProductCommand(c, "Snapvine.PreviousGallery", false) {}
void CPreviousGalleryCommand::Execute() { controller()->PreviousGallery(); }

CNextGalleryCommand::CNextGalleryCommand(CBandController* c)
    : CProductCommand(c, "Snapvine.NextGallery", false) {}
void CNextGalleryCommand::Execute() { controller()->NextGallery(); }

CDeleteGalleryCommand::CDeleteGalleryCommand(CBandController* c)
    : CProductCommand(c, "Snapvine.DeleteGallery", false) {}
void CDeleteGalleryCommand::Execute() { controller()->DeleteGallery(); }

CZoomCommand::CZoomCommand(CBandController* c) : CProductCommand(c, "Snapvine.Zoom", true) {}
// The checked state is read after the framework's flip, so it is the new setting; the comparison
// turns the BOOL into a bool.
void CZoomCommand::Execute() { controller()->SetFitToWindow(IsChecked() != FALSE); }

CInfoCommand::CInfoCommand(CBandController* c) : CProductCommand(c, "Snapvine.Info", true) {}
void CInfoCommand::OnTextChanged(const char* text) { controller()->SetInfoType(text); }

CGoCommand::CGoCommand(CBandController* c) : CProductCommand(c, "Snapvine.Go", true) {}
void CGoCommand::Execute() { controller()->GoToInfo(); }

CStatusCommand::CStatusCommand(CBandController* c) : CProductCommand(c, "Snapvine.Status", true) {}

CPlayCommand::CPlayCommand(CBandController* c) : CProductCommand(c, "Snapvine.Play", true) {}
void CPlayCommand::Execute() { controller()->PlayToggle(); }

// Changes only the look, not whether the button is enabled. For example, kPlayInView gives bitmap
// 212 with "Start Slideshow".
void CPlayCommand::UpdatePlayButton(PlayState state) {
  PlayButtonFace face = PlayButtonFaceOf(state);
  SetImage(face.bitmap, kToolbarTransparentColor);
  SetCaption(face.caption);
}
