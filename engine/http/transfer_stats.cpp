/*
 * Keeps the latest byte counts of a download: a sample replaces the received count instead of
 * adding to it, so callers pass running totals.
 */
#include "engine/http/transfer_stats.h"

namespace {

class CTransferStats : public ITransferStats {
 public:
  void Start() override {}
  void SetTotal(LONG expected) override {
    if (expected > 0) expected_ = expected;
  }
  void AddSample(LONG bytes_so_far) override { received_ = bytes_so_far; }
  void SetFinalSize(LONG bytes) override { received_ = bytes; }
  // While no size is known, 0 received of 0 expected is not complete.
  bool IsComplete() const override { return expected_ >= 1 && received_ == expected_; }
  LONG GetExpected() const override { return expected_; }
  LONG GetReceived() const override { return received_; }

 private:
  LONG expected_ = 0;
  LONG received_ = 0;
};

}  // namespace

std::unique_ptr<ITransferStats> CreateTransferStats() { return std::make_unique<CTransferStats>(); }
