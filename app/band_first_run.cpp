// The band controller's first-run placement: once per band object, and once
// per user, the band moves to a rebar row of its own.

#include "app/band_controller.h"
#include "app/first_run_placement.h"

void CBandController::PlaceBandOnFirstRun() {
  if (!first_run_pending_) return;
  first_run_pending_ = false;
  PlaceBandOnItsOwnRow(GetFrameWindow(), GetBrowser(), GetClsidString(),
                       [this](const char* text) { SetStatusText(text); });
}
