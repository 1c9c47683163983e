#ifndef SNAPVINE_TOOLS_CRAWL_FLAGS_H_
#define SNAPVINE_TOOLS_CRAWL_FLAGS_H_

// The crawl flags: a crawl's options on the command line, read alike by
// snapvine-crawl and by the host's one-shot download (snapvine download).
//
//   --depth N  --same-server  --types "EXT ..."  --disabled "EXT ..."
//   --min-size BYTES  --max-size BYTES  --min-width PX  --min-height PX
//   --require RE  --ignore RE  --priority RE (each repeatable)
//   --total N  --per-server N  --buffer N  --timeout MS
//
// Threads: any; no state.

#include <string>

#include "engine/common/crawl_options.h"

// The usage lines of the flags, with their defaults in the crawl program.
extern const char kCrawlFlagsUsage[];

enum class CrawlFlagResult {
  kNotACrawlFlag,  // argv[*index] is some other argument; nothing moved
  kTaken,          // the flag (and its value) is in *crawl
  kBad,            // a value is missing or no number; the reason in *error
};

// Reads the crawl flag at argv[*index] into `crawl` and moves *index to the
// last argument it took (its value, when it has one).
CrawlFlagResult TakeCrawlFlag(int argc, const char* const* argv, int* index, CCrawlOptions* crawl,
                              std::string* error);

// A whole decimal number of 32 bits; false for anything else.
bool ParseFlagNumber(const char* text, int* value);

#endif  // SNAPVINE_TOOLS_CRAWL_FLAGS_H_
