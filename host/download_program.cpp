/*
 * Runs one download from the command line by driving a host with the same text commands a user
 * could give it. The arguments are read first, the crawl flags among them become band settings in
 * the registry, and then the host starts, opens the page, clicks Download and waits. What was
 * stored is found by comparing two listings of the gallery folder, one taken before the page opens
 * and one after the download, so files that something else changes there meanwhile are listed too.
 */
#include "host/download_program.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>

#include "host/band_registry.h"
#include "host/command_words.h"
#include "host/host.h"
#include "host/product_conditions.h"
#include "host/program_arguments.h"
#include "host/registry_text.h"
#include "platform/files/special_folders.h"
#include "tools/crawl_flags.h"

namespace {

// Keeps "usage:" at its start, as the header promises, and a line break at its end, because the
// crawl flags' own usage text is joined straight onto it.
const char kUsageHead[] =
    "usage: snapvine download [--band LIBRARY] [--gallery-folder DIR] [options] URL\n"
    "Opens URL in the browser, presses the toolbar's Download button, waits until\n"
    "the download ends and prints the Status box and the files it stored.\n"
    "  --band LIBRARY        the band library to register on first run\n"
    "  --gallery-folder DIR  the product's gallery folder\n"
    "The crawl options of snapvine-crawl; those the band keeps (--depth,\n"
    "--same-server, --types, --disabled, --min-size in whole kilobytes, --timeout in\n"
    "whole seconds) become its options, the others are refused:\n";

// Long enough for any download; the band's own time-outs end a stuck one.
constexpr char kDownloadWait[] = "wait 86400000 until download-end";

// What a file in the gallery folder looked like.
struct FileState {
  off_t size = 0;
  long long modified_ns = 0;
  // Size and time both count: a picture overwritten by another of the same size still shows as
  // changed through its modification time.
  bool operator==(const FileState&) const = default;
};
using FolderState = std::map<std::string, FileState>;

// The regular files below `folder`, a few levels deep (galleries and the
// folders of their pictures), links not followed.
void ReadFolder(const std::string& folder, int levels, FolderState* state) {
  DIR* dir = opendir(folder.c_str());
  // A folder that does not exist or cannot be read adds nothing. When the gallery folder is first
  // made by the download, the earlier listing is empty and its files count as new.
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + name;
    struct stat info;
    // lstat describes a link itself, not its target, so links are neither files nor folders below
    // and are passed over. An entry that has gone since readdir is skipped as well.
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      (*state)[path] = FileState{info.st_size, info.st_mtim.tv_sec * 1000000000LL +
                                                   info.st_mtim.tv_nsec};
    } else if (S_ISDIR(info.st_mode) && levels > 1) {
      // `levels` counts the folder being read: with 3, files are found in the folder, its
      // subfolders and theirs, and no deeper.
      ReadFolder(path, levels - 1, state);
    }
  }
  closedir(dir);
}

bool EndsWithXml(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0;
}

// The gallery folder the band uses: the option stored, else its default.
std::string GalleryFolderInUse() {
  // An empty stored option counts as none, so the search goes on to the pictures folder and then
  // the personal one.
  std::string folder;
  if (ReadRegistryString(HKEY_CURRENT_USER, kProductKey, kGalleryLocationValue, &folder) &&
      !folder.empty()) {
    return folder;
  }
  if (SHGetSpecialFolderPath(CSIDL_MYPICTURES, true, &folder)) return folder;
  if (SHGetSpecialFolderPath(CSIDL_PERSONAL, true, &folder)) return folder;
  return "";
}

// The files that are new or changed in `after`: the pictures stored, then
// the description files written.
std::string StoredFiles(const FolderState& before, const FolderState& after) {
  std::string pictures;
  std::string descriptions;
  int count = 0;
  for (const auto& [path, state] : after) {
    auto old = before.find(path);
    // A path missing from the earlier listing is new; one found with an equal state is unchanged.
    // Files that were deleted do not show up, since the loop walks `after`.
    if (old != before.end() && old->second == state) continue;
    if (EndsWithXml(path)) {
      descriptions += "Description file: " + path + "\n";
    } else {
      ++count;
      pictures += "  " + path + " (" + std::to_string(state.size) + " bytes)\n";
    }
  }
  std::string text = count == 0 ? std::string("No picture was stored\n")
                                : std::to_string(count) + (count == 1 ? " picture" : " pictures") +
                                      " stored:\n" + pictures;
  return text + descriptions;
}

// Starts `host`, downloads from `url` and reports; the exit status.
int DownloadWithHost(Host* host, const HostOptions& host_options, const std::string& url,
                     FILE* out) {
  std::string why;
  FolderState before;
  std::string folder;
  if (!host->Start(host_options)) {
    why = "the browser does not start";
  } else {
    folder = GalleryFolderInUse();
    // Must come before the page is opened, so that whatever the download writes differs from this
    // listing.
    ReadFolder(folder, 3, &before);
    // QuoteWord keeps a URL with quotes or semicolons in it one word of the command. A step runs
    // when the one before it is done, so `why` names the first that failed.
    if (host->Execute("open " + QuoteWord(url)) != CommandOutcome::kDone) {
      why = "the page " + url + " cannot be opened";
    } else if (host->Execute("click Download") != CommandOutcome::kDone) {
      why = "the download does not start";
    } else if (host->Execute(kDownloadWait) != CommandOutcome::kDone) {
      why = "the download does not end";
    }
  }
  if (!why.empty()) {
    // Writes out what the host has printed so far, so that it comes before the error message when
    // both streams go to the same place.
    fflush(out);
    fprintf(stderr, "snapvine download: %s\n", why.c_str());
    return 1;
  }
  host->Execute("status");
  // The slideshow that follows a download is of no use to a script.
  if (!host->ConditionHolds("slideshow-end")) host->Execute("click \"Stop Slideshow\"");
  FolderState after;
  // Uses the same folder text and depth as the first listing. The paths are the map's keys, so
  // another spelling of the folder would make old files look new.
  ReadFolder(folder, 3, &after);
  fputs(StoredFiles(before, after).c_str(), out);
  fprintf(out, "Gallery folder: %s\n", folder.c_str());
  fflush(out);
  return 0;
}

}  // namespace

bool ParseDownloadArguments(int argc, const char* const* argv, DownloadProgramOptions* options,
                            std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      *error = std::string(kUsageHead) + kCrawlFlagsUsage;
      return false;
    }
    // TakeCrawlFlag moves `i` on when the flag has a value. If the flag stands at 3 and `i` comes
    // back as 4, argv[4] is its value; if `i` is still 3, the flag is recorded with an empty one.
    const int at = i;
    switch (TakeCrawlFlag(argc, argv, &i, &options->crawl, error)) {
      case CrawlFlagResult::kTaken:
        options->given.push_back(GivenFlag{argument, i > at ? argv[i] : ""});
        // Goes on with the for loop, whereas the break below leaves just the switch, so that the
        // argument is tried as one of this program's own.
        continue;
      case CrawlFlagResult::kBad:
        *error += "\n";
        return false;
      case CrawlFlagResult::kNotACrawlFlag:
        break;
    }
    std::string* value = nullptr;
    if (argument == "--band") value = &options->band_library;
    if (argument == "--gallery-folder") value = &options->gallery_folder;
    // rfind from position 0 asks whether the argument begins with "-"; one that does not is the
    // URL, and a second such argument is refused.
    if (value == nullptr && argument.rfind("-", 0) != 0) {
      if (!options->url.empty()) {
        *error = "give one URL, not " + options->url + " and " + argument + "\n";
        return false;
      }
      options->url = argument;
      continue;
    }
    if (value == nullptr) {
      *error = "unknown argument " + argument + " (--help lists them)\n";
      return false;
    }
    if (!TakeFlagValue(argc, argv, &i, value, error)) return false;
  }
  if (options->url.empty()) {
    *error = "no URL given (--help tells more)\n";
    return false;
  }
  return true;
}

int RunDownloadProgram(int argc, const char* const* argv, FILE* out) {
  DownloadProgramOptions options;
  std::string error;
  if (!ParseDownloadArguments(argc, argv, &options, &error)) return EndForArguments(error, "snapvine download: ", out);
  std::vector<BandSetting> settings;
  // Runs before anything is stored: a crawl flag that cannot become a setting ends the program
  // with 2 and leaves the registry as it was.
  if (!BandSettingsFromCrawlFlags(options.given, options.crawl, &settings, &error)) {
    fprintf(stderr, "snapvine download: %s\n", error.c_str());
    return 2;
  }
  if (!WriteBandSettings(settings)) {
    fprintf(stderr, "snapvine download: the band's options cannot be kept in the registry\n");
    return 1;
  }

  HostOptions host_options;
  host_options.band_library =
      options.band_library.empty() ? DefaultBandLibrary() : options.band_library;
  host_options.gallery_folder = options.gallery_folder;
  Host host(out);
  // Has to come before the download, whose steps refer to conditions by name.
  RegisterProductConditions(&host.wait_conditions());
  int status = DownloadWithHost(&host, host_options, options.url, out);
  // Reached after a failed download too; `status` already holds the result, so shutting the host
  // down does not change it.
  host.EndOfInput();
  host.Quit();
  return status;
}
