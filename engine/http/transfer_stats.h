#ifndef SNAPVINE_ENGINE_HTTP_TRANSFER_STATS_H_
#define SNAPVINE_ENGINE_HTTP_TRANSFER_STATS_H_

// The statistics of one running download: its expected size and the bytes
// received so far. Used by the crawl thread only.

#include <memory>

#include "platform/base/types.h"

class ITransferStats {
 public:
  virtual ~ITransferStats() = default;
  virtual void Start() = 0;
  // The expected size; 0 or less (unknown) keeps a size already known.
  virtual void SetTotal(LONG expected) = 0;
  virtual void AddSample(LONG bytes_so_far) = 0;
  // The download has ended with this many bytes.
  virtual void SetFinalSize(LONG bytes) = 0;
  // True when the expected size is at least 1 and exactly that many bytes
  // arrived.
  virtual bool IsComplete() const = 0;
  virtual LONG GetExpected() const = 0;
  virtual LONG GetReceived() const = 0;
};

std::unique_ptr<ITransferStats> CreateTransferStats();

#endif  // SNAPVINE_ENGINE_HTTP_TRANSFER_STATS_H_
