#ifndef SNAPVINE_ENGINE_COMMON_CRAWL_OPTIONS_H_
#define SNAPVINE_ENGINE_COMMON_CRAWL_OPTIONS_H_

#include <cstdint>

#include "engine/common/file_type_set.h"
#include "engine/common/pattern_list.h"

// The complete record of one crawl's settings. A plain value: copying copies
// every field, the sets and lists deeply. Filled on the user-interface thread
// (options, gallery description file); each download job and crawler works on
// its own copy.
struct CCrawlOptions {
  // Link distance given to the start links.
  int32_t MaxDepth = 1000;
  // Only pages on the start page's host are buffered.
  bool SameServer = false;
  // Time-out of one HTTP request.
  int32_t ReceiveTimeoutMs = 10000;
  // Capacity of the crawler's page queue.
  int32_t BufferSize = 1000;
  CFileTypeSet FileTypes;
  CFileTypeSet DisabledFileTypes;
  // Size limits in bytes and pixels; 0 is no limit.
  int32_t MinFileSize = 0;
  int32_t MaxFileSize = 0;
  int32_t MinPictureWidth = 0;
  int32_t MinPictureHeight = 0;
  // A page URL must match one of RequiredPatterns and none of
  // IgnorePatterns; PriorityPatterns are matched against a downloaded HTML
  // page's source and body text.
  PatternList RequiredPatterns;
  PatternList IgnorePatterns;
  PatternList PriorityPatterns;
  // Simultaneous downloads of one crawler, and per host.
  int32_t ConnectionsTotal = 8;
  int32_t ConnectionsPerServer = 2;

  // Whether a recorded download with these options can be reused: compares
  // MaxDepth, SameServer, the four size limits, FileTypes (set equality) and
  // the three pattern lists (StringListsEqual). ReceiveTimeoutMs, BufferSize,
  // DisabledFileTypes and the connection limits are not compared.
  bool operator==(const CCrawlOptions& other) const;
};

#endif  // SNAPVINE_ENGINE_COMMON_CRAWL_OPTIONS_H_
