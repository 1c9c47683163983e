#ifndef SNAPVINE_APP_PRODUCT_COMMANDS_H_
#define SNAPVINE_APP_PRODUCT_COMMANDS_H_

// The fifteen Snapvine.* commands that stand in the toolbar. Each forwards
// its action to the band controller that created it; the controller keeps
// their enabled states (UpdateCommands) and the Play button's face. The
// framework's command registry owns and deletes them.
//
// Threads: the user-interface thread.

#include "app/play_state.h"
#include "toolband/tool_band_command.h"

class CBandController;

// The maker's pages that Home and Help open.
inline constexpr char kHomePageUrl[] = "http://www.vododu.com/";
inline constexpr char kHelpPageUrl[] = "http://www.vododu.com/snapvine/help/";

// The transparent colour of the toolbar's bitmaps (red 240, green 240,
// blue 226).
inline constexpr COLORREF kToolbarTransparentColor = RGB(240, 240, 226);

// A product command: its name, its enabled state at creation and the
// controller it acts on (not owned; the controller outlives its commands'
// actions).
class CProductCommand : public CToolBandCommand {
 protected:
  CProductCommand(CBandController* controller, const char* name, bool enabled);
  CBandController* controller() const { return controller_; }

 private:
  CBandController* controller_;
};

// The browser goes to a fixed page.
class CHomeCommand : public CProductCommand {
 public:
  explicit CHomeCommand(CBandController* controller);
  void Execute() override;
};

class CHelpCommand : public CProductCommand {
 public:
  explicit CHelpCommand(CBandController* controller);
  void Execute() override;
};

class COptionsCommand : public CProductCommand {
 public:
  explicit COptionsCommand(CBandController* controller);
  void Execute() override;
};

class CAboutCommand : public CProductCommand {
 public:
  explicit CAboutCommand(CBandController* controller);
  void Execute() override;
};

class CPreviousPictureCommand : public CProductCommand {
 public:
  explicit CPreviousPictureCommand(CBandController* controller);
  void Execute() override;
};

class CNextPictureCommand : public CProductCommand {
 public:
  explicit CNextPictureCommand(CBandController* controller);
  void Execute() override;
};

class CDeletePictureCommand : public CProductCommand {
 public:
  explicit CDeletePictureCommand(CBandController* controller);
  void Execute() override;
};

class CPreviousGalleryCommand : public CProductCommand {
 public:
  explicit CPreviousGalleryCommand(CBandController* controller);
  void Execute() override;
};

class CNextGalleryCommand : public CProductCommand {
 public:
  explicit CNextGalleryCommand(CBandController* controller);
  void Execute() override;
};

class CDeleteGalleryCommand : public CProductCommand {
 public:
  explicit CDeleteGalleryCommand(CBandController* controller);
  void Execute() override;
};

// A toggle: the framework flips its checked state before the action, which
// hands the new state to the controller.
class CZoomCommand : public CProductCommand {
 public:
  explicit CZoomCommand(CBandController* controller);
  void Execute() override;
};

// The Info box: a chosen entry decides what Go opens; clicking does nothing.
class CInfoCommand : public CProductCommand {
 public:
  explicit CInfoCommand(CBandController* controller);
  void Execute() override {}
  void OnTextChanged(const char* text) override;
};

class CGoCommand : public CProductCommand {
 public:
  explicit CGoCommand(CBandController* controller);
  void Execute() override;
};

// The Status box: a read-only field whose caption the controller and the
// download status listener set.
class CStatusCommand : public CProductCommand {
 public:
  explicit CStatusCommand(CBandController* controller);
  void Execute() override {}
};

class CPlayCommand : public CProductCommand {
 public:
  explicit CPlayCommand(CBandController* controller);
  void Execute() override;
  // The image and caption of `state` (PlayButtonFaceOf).
  void UpdatePlayButton(PlayState state);
};

#endif  // SNAPVINE_APP_PRODUCT_COMMANDS_H_
