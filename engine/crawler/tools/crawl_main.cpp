// snapvine-crawl: crawls a site from a start URL with the crawl options on
// the command line, prints every page's fate and saves the accepted
// pictures into a folder. See --help.

#include <cstdio>
#include <string>

#include "engine/crawler/tools/crawl_program.h"

int main(int argc, char** argv) {
  CrawlProgramOptions options;
  std::string error;
  if (!ParseCrawlArguments(argc, argv, &options, &error)) {
    fputs(error.c_str(), error.rfind("usage:", 0) == 0 ? stdout : stderr);
    return error.rfind("usage:", 0) == 0 ? 0 : 2;
  }
  CrawlSummary summary;
  if (!RunCrawlProgram(options, stdout, &summary)) return 1;
  printf("\n%d pages done, %d failed, %d skipped, %d dropped; %d pictures (%lld bytes) saved "
         "into %s in %.2f s (%.1f pages/s, %.1f pictures/s)\n",
         summary.done, summary.failed, summary.skipped, summary.dropped, summary.pictures_saved,
         summary.bytes_saved, options.out_dir.c_str(), summary.seconds,
         summary.seconds > 0 ? (summary.done + summary.failed) / summary.seconds : 0.0,
         summary.seconds > 0 ? summary.pictures_saved / summary.seconds : 0.0);
  return 0;
}
