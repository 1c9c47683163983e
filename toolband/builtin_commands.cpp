#include "toolband/builtin_commands.h"

#include "toolband/layout_builder.h"
#include "toolband/tool_band_customize_dlg.h"
#include "toolband/tool_band_host.h"

CToolBandNopCommand::CToolBandNopCommand() {
  SetName("ToolBand.Nop");
  SetEnabled(true);
}

CToolBandLayoutCommand::CToolBandLayoutCommand(CToolBandHost* host) : host_(host) {
  SetName("ToolBand.ToolbarLayout");
  SetCaption("Layout...");
  SetTooltip("Layout");
  SetEnabled(true);
}

void CToolBandLayoutCommand::Execute() {
  CToolBandCustomizeDlg dialog(host_, host_->GetFrameWindow());
  if (dialog.DoModal() != IDOK || !dialog.applied()) return;
  if (IToolBandToolbar* toolbar = host_->GetToolbar()) {
    ApplyLayoutVisibility(toolbar->GetToolBandCtrl(), host_);
  }
}
