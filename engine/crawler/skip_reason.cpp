#include "engine/crawler/skip_reason.h"

#include <iterator>

namespace {

constexpr const char* kReasonTexts[] = {
    "OK",
    "Unknown",
    "File type disabled",
    "File too small",
    "File too large",
    "Server disabled",
    "Download error",
    "Killed",
    "Buffer full",
    "Maximum depth exceeded",
    "Server ratio exceeded",
    "Already downloaded",
    "URL must contain not fulfilled",
    "URL contains illegal pattern",
};

}  // namespace

const char* SkipReasonText(int reason) {
  if (reason < 0 || reason >= static_cast<int>(std::size(kReasonTexts))) return nullptr;
  return kReasonTexts[reason];
}
