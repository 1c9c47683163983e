#include "tools/crawl_program.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "downloads/download_engine.h"
#include "downloads/download_job.h"
#include "downloads/download_listener.h"
#include "downloads/download_manager.h"
#include "downloads/download_request.h"
#include "engine/crawler/crawl_log.h"
#include "engine/crawler/crawl_page.h"
#include "engine/crawler/skip_reason.h"
#include "galleries/crawl_target.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/gallery_name.h"
#include "galleries/picture.h"
#include "platform/inet/inet_errors.h"
#include "platform/win/message_pump.h"
#include "support/xml_helpers.h"
#include "tools/crawl_flags.h"
#include "tools/page_browser.h"

namespace {

constexpr const char kUsageHead[] =
    "usage: snapvine-crawl [options] URL [URL ...]\n"
    "Downloads the pictures found from the URLs into the gallery named after the\n"
    "first one, inside a gallery folder.\n"
    "  --gallery-folder DIR the gallery folder (default: a fresh folder, printed)\n"
    "  --out DIR            the same as --gallery-folder\n"
    "  --from-page          the one URL is a page to download from, as from the\n"
    "                       page shown in the browser: its links are the start links\n";
constexpr const char kUsageTail[] =
    "  --slots N            process-wide download slots (default 8, 0: up to 100)\n"
    "  --quiet              print only the summary\n";

std::string Usage() { return std::string(kUsageHead) + kCrawlFlagsUsage + kUsageTail; }

constexpr int kMostSlots = 100;

// The transport's errors by the names of their constants.
#define SNAPVINE_NAMED(error) \
  { error, #error }
constexpr struct {
  DWORD error;
  const char* name;
} kErrorNames[] = {
    SNAPVINE_NAMED(ERROR_IO_PENDING),
    SNAPVINE_NAMED(WSAEWOULDBLOCK),
    SNAPVINE_NAMED(ERROR_INTERNET_TIMEOUT),
    SNAPVINE_NAMED(ERROR_INTERNET_INTERNAL_ERROR),
    SNAPVINE_NAMED(ERROR_INTERNET_INVALID_URL),
    SNAPVINE_NAMED(ERROR_INTERNET_NAME_NOT_RESOLVED),
    SNAPVINE_NAMED(ERROR_INTERNET_INCORRECT_HANDLE_STATE),
    SNAPVINE_NAMED(ERROR_INTERNET_CANNOT_CONNECT),
    SNAPVINE_NAMED(ERROR_INTERNET_CONNECTION_ABORTED),
    SNAPVINE_NAMED(ERROR_INTERNET_CONNECTION_RESET),
    SNAPVINE_NAMED(ERROR_INTERNET_SECURITY_CHANNEL_ERROR),
    SNAPVINE_NAMED(ERROR_INTERNET_INVALID_CA),
    SNAPVINE_NAMED(ERROR_HTTP_HEADER_NOT_FOUND),
    SNAPVINE_NAMED(ERROR_HTTP_INVALID_SERVER_RESPONSE),
};
#undef SNAPVINE_NAMED

const char* ErrorName(DWORD error) {
  for (const auto& named : kErrorNames) {
    if (named.error == error) return named.name;
  }
  return nullptr;
}

// A page at the first URL whose links are all the URLs: the start links of
// a download from several URLs.
std::string StartPageHtml(const std::vector<std::string>& urls) {
  std::string html = "<html><body>";
  // XML's escapes are HTML's too.
  for (const std::string& url : urls) html += "<a href=\"" + XmlEscape(url) + "\">link</a>";
  return html + "</body></html>";
}

std::string MakeFreshFolder() {
  const char* temp = getenv("TMPDIR");
  std::string pattern =
      std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/snapvine-gallery.XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Reports every finished page, the stored pictures with their files, and
// counts; runs on the job's worker thread (and OnJobAdded on the caller's).
class ReportingListener : public CDownloadListener {
 public:
  ReportingListener(FILE* out, CGalleryCollection* collection, CrawlSummary* summary)
      : out_(out), collection_(collection), summary_(summary), log_([out](const std::string& line) {
          if (out == nullptr) return;
          fprintf(out, "%s\n", line.c_str());
          fflush(out);
        }) {}

  // The crawl log's lines come from the job's events, in their order.
  void OnPageBuffered(CDownloadJob* job, ICrawlPage* page) override {
    ++summary_->buffered;
    log_.OnBuffered(page);
  }
  void OnPageDropped(CDownloadJob* job, ICrawlPage* page) override {
    ++summary_->dropped;
    log_.OnDropped(page);
  }
  void OnPageSkipped(CDownloadJob* job, ICrawlPage* page) override {
    ++summary_->skipped;
    if (page->GetReason() == kSkipAlreadyDownloaded) ++summary_->already_held;
    log_.OnSkipped(page);
  }
  void OnPageDownloading(CDownloadJob* job, ICrawlPage* page) override { log_.OnDownloading(page); }

  void OnPageFinished(CDownloadJob* job, ICrawlPage* page) override {
    auto* crawl_page = dynamic_cast<CCrawlPage*>(page);
    if (crawl_page != nullptr && crawl_page->GetState() == kPageFailed) {
      ++summary_->failed;
      Print("FAILED: %s (REASON=%s)\n", page->GetUrl(), ReasonText(page).c_str());
      return;
    }
    ++summary_->done;
    if (page->GetType() == kPageText) {
      Print("DONE: %s (page, %d bytes)\n", page->GetUrl(), page->GetSize());
      return;
    }
    // The sink stored the page, if at all, just before this event: the
    // picture it stored is the only one in its queue.
    std::string path;
    {
      std::lock_guard<std::recursive_mutex> lock(collection_->Mutex());
      if (CPicture* stored = collection_->GetStoreSink()->NextStoredPicture(false)) {
        path = stored->GetPath();
      }
    }
    if (!path.empty()) {
      ++summary_->pictures_stored;
      summary_->bytes_stored += page->GetSize();
      Print("STORED: %s (%dx%d, %d bytes) -> %s\n", page->GetUrl(), page->GetWidth(),
            page->GetHeight(), page->GetSize(), path.c_str());
    } else if (page->GetReason() != kSkipOk) {
      Print("DONE: %s (type %d, %d bytes, REASON=%s)\n", page->GetUrl(), page->GetType(),
            page->GetSize(), ReasonText(page).c_str());
    } else {
      Print("DONE: %s (%d bytes) NOT STORED\n", page->GetUrl(), page->GetSize());
    }
  }

 private:
  static std::string ReasonText(ICrawlPage* page) {
    const int reason = page->GetReason();
    if (reason == kSkipPictureTooSmall) return "Picture too small";
    const char* text = SkipReasonText(reason);
    std::string result = text != nullptr ? text : std::to_string(reason);
    auto* crawl_page = dynamic_cast<CCrawlPage*>(page);
    if (reason == kSkipDownloadError && crawl_page != nullptr) {
      const std::string failure =
          DownloadFailureText(crawl_page->GetHttpStatus(), crawl_page->GetTransportError());
      if (!failure.empty()) result += ": " + failure;
    }
    return result;
  }
  template <typename... Args>
  void Print(const char* format, Args... args) {
    if (out_ == nullptr) return;
    fprintf(out_, format, args...);
    fflush(out_);  // in turn with the crawl log's lines
  }

  FILE* const out_;  // null when quiet
  CGalleryCollection* const collection_;
  CrawlSummary* const summary_;  // written on the worker thread, read after its end
  CCrawlLog log_;                // writes to out_
};

// Builds the request: the page, the start links or the generated start page.
bool BuildRequest(const CrawlProgramOptions& options, PageBrowser* browser,
                  CDownloadRequest* request) {
  if (options.from_page) {
    std::string error;
    if (!browser->Fetch(options.urls[0], options.crawl.ReceiveTimeoutMs, &error)) {
      fprintf(stderr, "snapvine-crawl: cannot fetch %s: %s\n", options.urls[0].c_str(),
              error.c_str());
      return false;
    }
    request->browser = browser;
  } else if (options.urls.size() == 1) {
    request->link_url = options.urls[0];
  } else {
    browser->Show(options.urls[0], StartPageHtml(options.urls));
    request->browser = browser;
  }
  BSTR start_page = request->link_url;
  if (request->browser != nullptr) browser->get_LocationURL(&start_page);
  if (GalleryNameFromUrl(start_page.c_str()).empty()) {
    fprintf(stderr, "snapvine-crawl: %s names no gallery (an http or https address is needed)\n",
            start_page.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string DownloadFailureText(DWORD http_status, DWORD transport_error) {
  if (http_status != 0) return "HTTP " + std::to_string(http_status);
  if (transport_error == 0) return "";
  const char* name = ErrorName(transport_error);
  return std::string(name != nullptr ? name : "error") + " (" + std::to_string(transport_error) +
         ")";
}

bool ParseCrawlArguments(int argc, const char* const* argv, CrawlProgramOptions* options,
                         std::string* error) {
  options->crawl.FileTypes.Parse("jpg gif png bmp");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      *error = Usage();
      return false;
    }
    switch (TakeCrawlFlag(argc, argv, &i, &options->crawl, error)) {
      case CrawlFlagResult::kTaken:
        continue;
      case CrawlFlagResult::kBad:
        *error += "\n";
        return false;
      case CrawlFlagResult::kNotACrawlFlag:
        break;
    }
    if (arg == "--quiet") {
      options->quiet = true;
      continue;
    }
    if (arg == "--from-page") {
      options->from_page = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      options->urls.push_back(arg);
      continue;
    }
    std::string* text = nullptr;
    if (arg == "--gallery-folder" || arg == "--out") text = &options->gallery_folder;
    if (text == nullptr && arg != "--slots") {
      *error = "unknown option " + arg + "\n" + Usage();
      return false;
    }
    if (i + 1 >= argc) {
      *error = arg + " needs a value\n" + Usage();
      return false;
    }
    const char* value = argv[++i];
    if (text != nullptr) {
      *text = value;
    } else if (!ParseFlagNumber(value, &options->process_slots)) {
      *error = arg + " needs a number, not \"" + value + "\"\n";
      return false;
    }
  }
  if (options->urls.empty()) {
    *error = std::string("no URL given\n") + Usage();
    return false;
  }
  if (options->from_page && options->urls.size() != 1) {
    *error = "--from-page takes one URL, the page\n";
    return false;
  }
  if (options->process_slots < 0 || options->process_slots > kMostSlots) {
    *error = "--slots needs a number from 0 to 100\n";
    return false;
  }
  return true;
}

bool RunCrawlProgram(const CrawlProgramOptions& options, FILE* out, CrawlSummary* summary,
                     const std::atomic<bool>* stop) {
  *summary = CrawlSummary();
  std::string folder = options.gallery_folder;
  if (folder.empty()) folder = MakeFreshFolder();
  CGalleryCollection collection;
  collection.SetFileTypes(options.crawl.FileTypes);
  if (folder.empty() || !collection.SetLocation(folder)) {
    fprintf(stderr, "snapvine-crawl: cannot use the gallery folder %s\n", folder.c_str());
    return false;
  }
  summary->gallery_folder = folder;
  PageBrowser browser;
  CDownloadRequest request;
  request.collection = &collection;
  request.crawl_options = &options.crawl;
  if (options.urls.empty() || !BuildRequest(options, &browser, &request)) return false;

  // A band's order: the engine, the manager with its listener, attached.
  AddRefDownloadEngine();
  SetDownloadConnectionCount(options.process_slots > 0 ? options.process_slots : kMostSlots);
  CDownloadManager* manager = CreateDownloadManager();
  ReportingListener reporter(options.quiet ? nullptr : out, &collection, summary);
  manager->AddListener(&reporter);
  AttachDownloadManager(manager);
  const auto start = std::chrono::steady_clock::now();
  IDownloadJob* job = manager->StartJob(&request);
  if (job != nullptr) {
    auto stopping = [stop] { return stop != nullptr && stop->load(); };
    WaitWhileDispatching([&] { return manager->IsRunning() && !stopping(); });
    summary->stopped = stopping() && manager->IsRunning();
    // Stops a running crawl and waits for the job's last step: every page,
    // and with it every temporary file, is gone afterwards.
    manager->Stop(true);
    if (CGallery* gallery = job->GetGallery()) {
      summary->gallery = gallery->GetFolderPath();
      summary->description_file = gallery->GetXmlPath();
    }
  }
  summary->seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  manager->RemoveListener(&reporter);
  DetachDownloadManager(manager);  // its last listener: the manager goes
  ReleaseDownloadEngine();
  if (job == nullptr) {
    fprintf(stderr, "snapvine-crawl: the download cannot start (no gallery for %s)\n",
            options.urls[0].c_str());
    return false;
  }
  return true;
}
