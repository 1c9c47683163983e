#ifndef SNAPVINE_TOOLBAND_BUILTIN_COMMANDS_H_
#define SNAPVINE_TOOLBAND_BUILTIN_COMMANDS_H_

// The framework's own commands, which any layout can bind to:
//   "ToolBand.Nop"            does nothing; the command of every layout
//                             element that names none;
//   "ToolBand.ToolbarLayout"  opens the Customize dialog, where the user
//                             chooses which toolbar items are shown;
//   "ToolBand.Uninstall"      runs the product's uninstaller
//                             (tool_band_uninstall_command.h).
// The host registers the first two itself; both are enabled.
//
// Threads: the user-interface thread.

#include "toolband/tool_band_command.h"

class CToolBandHost;

class CToolBandNopCommand : public CToolBandCommand {
 public:
  CToolBandNopCommand();
};

class CToolBandLayoutCommand : public CToolBandCommand {
 public:
  // `host` (not owned) must outlive the command; the toolbar and the frame
  // window are the host's current ones each time the command runs.
  explicit CToolBandLayoutCommand(CToolBandHost* host);

  // Shows the Customize dialog over the frame window; when the user's
  // choice was saved, the toolbar's items are shown and hidden to match.
  void Execute() override;

 private:
  CToolBandHost* const host_;
};

#endif  // SNAPVINE_TOOLBAND_BUILTIN_COMMANDS_H_
