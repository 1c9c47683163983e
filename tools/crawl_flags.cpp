#include "tools/crawl_flags.h"

#include <cerrno>
#include <cstdlib>

const char kCrawlFlagsUsage[] =
    "  --depth N            link distance of the start links (default 1000)\n"
    "  --same-server        only pages on the start page's host\n"
    "  --types \"EXT ...\"    wanted file types (default: jpg gif png bmp)\n"
    "  --disabled \"EXT ...\" refused file types (default: none)\n"
    "  --min-size BYTES     smaller files are not kept (default 0: no limit)\n"
    "  --max-size BYTES     larger files are not kept (default 0: no limit)\n"
    "  --min-width PX       narrower pictures are not kept\n"
    "  --min-height PX      lower pictures are not kept\n"
    "  --require RE         a URL must match one such pattern (repeatable)\n"
    "  --ignore RE          a URL must match no such pattern (repeatable)\n"
    "  --priority RE        pages whose text matches are followed first (repeatable)\n"
    "  --total N            downloads at a time (default 8)\n"
    "  --per-server N       downloads per host at a time (default 2)\n"
    "  --buffer N           links kept waiting (default 1000)\n"
    "  --timeout MS         time-out of one request (default 10000)\n";

bool ParseFlagNumber(const char* text, int* value) {
  char* end = nullptr;
  errno = 0;
  long parsed = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || parsed < -2147483647L || parsed > 2147483647L) {
    return false;
  }
  *value = static_cast<int>(parsed);
  return true;
}

CrawlFlagResult TakeCrawlFlag(int argc, const char* const* argv, int* index, CCrawlOptions* crawl,
                              std::string* error) {
  const std::string flag = argv[*index];
  if (flag == "--same-server") {
    crawl->SameServer = true;
    return CrawlFlagResult::kTaken;
  }
  const struct {
    const char* name;
    int32_t* value;
  } numbers[] = {
      {"--depth", &crawl->MaxDepth},
      {"--min-size", &crawl->MinFileSize},
      {"--max-size", &crawl->MaxFileSize},
      {"--min-width", &crawl->MinPictureWidth},
      {"--min-height", &crawl->MinPictureHeight},
      {"--total", &crawl->ConnectionsTotal},
      {"--per-server", &crawl->ConnectionsPerServer},
      {"--buffer", &crawl->BufferSize},
      {"--timeout", &crawl->ReceiveTimeoutMs},
  };
  const struct {
    const char* name;
    PatternList* list;
  } patterns[] = {
      {"--require", &crawl->RequiredPatterns},
      {"--ignore", &crawl->IgnorePatterns},
      {"--priority", &crawl->PriorityPatterns},
  };
  int32_t* number = nullptr;
  PatternList* list = nullptr;
  CFileTypeSet* types = nullptr;
  for (const auto& entry : numbers) {
    if (flag == entry.name) number = entry.value;
  }
  for (const auto& entry : patterns) {
    if (flag == entry.name) list = entry.list;
  }
  if (flag == "--types") types = &crawl->FileTypes;
  if (flag == "--disabled") types = &crawl->DisabledFileTypes;
  if (number == nullptr && list == nullptr && types == nullptr) {
    return CrawlFlagResult::kNotACrawlFlag;
  }
  if (*index + 1 >= argc) {
    *error = flag + " needs a value";
    return CrawlFlagResult::kBad;
  }
  const char* value = argv[++*index];
  if (number != nullptr) {
    int parsed = 0;
    if (!ParseFlagNumber(value, &parsed)) {
      *error = flag + " needs a number, not \"" + value + "\"";
      return CrawlFlagResult::kBad;
    }
    *number = parsed;
  } else if (list != nullptr) {
    list->push_back(value);
  } else {
    types->Parse(value);
  }
  return CrawlFlagResult::kTaken;
}
