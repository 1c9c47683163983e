#ifndef SNAPVINE_HOST_DOWNLOAD_PROGRAM_H_
#define SNAPVINE_HOST_DOWNLOAD_PROGRAM_H_

// `snapvine download`: one download by the product, for scripts.
//
//   snapvine download [--band LIBRARY] [--gallery-folder DIR] [CRAWL FLAGS] URL
//
// The crawl flags are those of snapvine-crawl (tools/crawl_flags.h); the
// ones the band keeps a setting for become its options (band_settings.h)
// and stay so, as options confirmed on its options page do. Then the host
// starts as ever (registering the band library on first run), opens URL,
// presses the toolbar's Download button, waits until the download ends,
// prints the Status box and the files the download stored in the gallery
// folder, and quits.
//
// Exit status: 0 once the download ended; 1 when the page cannot be opened
// or the download does not start; 2 for bad arguments.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/common/crawl_options.h"
#include "host/band_settings.h"

struct DownloadProgramOptions {
  std::string band_library;
  std::string gallery_folder;
  std::string url;
  CCrawlOptions crawl;           // the crawl flags as read
  std::vector<GivenFlag> given;  // which ones were given
};

// Fills `options` from the arguments after "download" (argv[0] is
// "download"). False with a message in `error` for a bad or missing
// argument; after --help `error` holds the usage text, which starts with
// "usage:".
bool ParseDownloadArguments(int argc, const char* const* argv, DownloadProgramOptions* options,
                            std::string* error);

// Runs the download; everything goes to `out`, errors to stderr too.
// Returns the exit status.
int RunDownloadProgram(int argc, const char* const* argv, FILE* out);

#endif  // SNAPVINE_HOST_DOWNLOAD_PROGRAM_H_
