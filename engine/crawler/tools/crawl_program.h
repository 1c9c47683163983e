#ifndef SNAPVINE_ENGINE_CRAWLER_TOOLS_CRAWL_PROGRAM_H_
#define SNAPVINE_ENGINE_CRAWLER_TOOLS_CRAWL_PROGRAM_H_

#include <cstdio>
#include <string>
#include <vector>

#include "engine/common/crawl_options.h"

// The whole-process crawl behind snapvine-crawl and the crawl benchmark:
// crawls from the start URLs with the given options, reports every page's
// fate and saves the accepted pictures into a folder.
struct CrawlProgramOptions {
  // The start pages; the first one's host is the start host of
  // --same-server.
  std::vector<std::string> urls;
  std::string out_dir = "pictures";
  CCrawlOptions crawl;
  // Process-wide connection slots (the download engine's 8); 0 for none.
  int process_slots = 8;
  // No line per page, only the summary.
  bool quiet = false;
};

struct CrawlSummary {
  int buffered = 0;
  int skipped = 0;
  int dropped = 0;
  int done = 0;
  int failed = 0;
  int pictures_saved = 0;
  long long bytes_saved = 0;
  double seconds = 0;
};

// Fills `options` from the command line (argv[0] is the program). False with
// a message in `error` for a bad or missing argument; `error` is "" (and the
// result false) after --help, whose text goes to `error` as well.
bool ParseCrawlArguments(int argc, const char* const* argv, CrawlProgramOptions* options,
                         std::string* error);

// The file name a picture is saved under: the URL's last path segment
// without query, every character but letters, digits, '.', '-' and '_'
// replaced by '_', leading dots dropped, "picture" when nothing is left, and
// the type's extension added when it has none. Never a path.
std::string PictureFileName(const char* url, int type);

// Runs one crawl on the calling thread; writes the crawl log and one line per
// finished page to `out` (unless quiet) and returns the counts. False when
// the output folder cannot be made or the page parser cannot start.
bool RunCrawlProgram(const CrawlProgramOptions& options, FILE* out, CrawlSummary* summary);

#endif  // SNAPVINE_ENGINE_CRAWLER_TOOLS_CRAWL_PROGRAM_H_
