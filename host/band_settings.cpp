/*
 * Turns crawl flags into the registry values of the band's options and writes them. The flags
 * given decide which settings are made, while the numbers come from the already parsed
 * CCrawlOptions, so a default is not written over a stored choice. BandSettingsFromCrawlFlags
 * checks and builds without writing; WriteBandSettings stores the result afterwards.
 */
#include "host/band_settings.h"

#include <algorithm>

#include "host/band_registry.h"
#include "host/registry_text.h"

namespace {

// The last value given for `flag`, or null when it was not given.
const std::string* Given(const std::vector<GivenFlag>& given, const char* flag) {
  // Searched from the end, so with "--types gif --types jpg" the answer is "jpg". The pointer
  // leads into `given` and lasts as long as that vector is unchanged.
  for (auto entry = given.rbegin(); entry != given.rend(); ++entry) {
    if (entry->name == flag) return &entry->value;
  }
  return nullptr;
}

BandSetting Text(const char* name, const std::string& text) {
  return BandSetting{name, REG_SZ, text + '\0'};
}

// The multi-string of the blank-separated words of `text`: each with its
// NUL, then one more.
std::string MultiString(const std::string& text) {
  // For "jpg  png" the first word ends at 3, the empty word at 4 is skipped, and the last runs
  // from 5 to 8. With its NULs that makes 9 bytes. A text without words gives a single NUL.
  std::string bytes;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = std::min(text.find(' ', begin), text.size());
    if (end > begin) bytes += text.substr(begin, end - begin) + '\0';
    begin = end + 1;
  }
  return bytes + '\0';
}

// The stored list `name`, as its bytes, or `fallback` when none is stored.
BandSetting StoredList(const char* name, const std::string& fallback) {
  DWORD type = REG_NONE;
  std::string bytes;
  if (!ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, name, &type, &bytes)) bytes = fallback;
  return BandSetting{name, REG_MULTI_SZ, bytes};
}

}  // namespace

bool BandSettingsFromCrawlFlags(const std::vector<GivenFlag>& given, const CCrawlOptions& crawl,
                                std::vector<BandSetting>* settings, std::string* error) {
  static const char* const kUnkept[] = {"--max-size", "--min-width", "--min-height",
                                        "--require",  "--ignore",    "--priority",
                                        "--total",    "--per-server", "--buffer"};
  // Checked before `settings` is touched. With several such flags, the order of this table decides
  // which one is named.
  for (const char* flag : kUnkept) {
    if (Given(given, flag)) {
      *error = std::string(flag) +
               " has no setting in the band (its options page has none); snapvine-crawl takes it";
      return false;
    }
  }
  settings->clear();
  if (Given(given, "--depth")) {
    // From here on a refusal can leave earlier settings in the vector, so the caller must not use
    // it after false.
    if (crawl.MaxDepth < 1) {
      *error = "--depth needs a link distance of 1 or more";
      return false;
    }
    settings->push_back(Text("MaxLinkDist", std::to_string(crawl.MaxDepth)));
  }
  if (Given(given, "--same-server")) settings->push_back(Text("StartServerOnly", "1"));
  if (Given(given, "--min-size")) {
    // 20480 is stored as 20; 5000 leaves a remainder of 904 and is refused. The sign needs its own
    // test because -1024 is a multiple too.
    if (crawl.MinFileSize < 0 || crawl.MinFileSize % 1024 != 0) {
      *error = "--min-size needs a size in whole kilobytes (a multiple of 1024 bytes), as the "
               "band keeps it";
      return false;
    }
    settings->push_back(Text("MinPictureSize", std::to_string(crawl.MinFileSize / 1024)));
  }
  if (Given(given, "--timeout")) {
    if (crawl.ReceiveTimeoutMs < 1000 || crawl.ReceiveTimeoutMs % 1000 != 0) {
      *error = "--timeout needs whole seconds (a multiple of 1000 ms, from 1000), as the band "
               "keeps it";
      return false;
    }
    settings->push_back(Text("ReceiveTimeout", std::to_string(crawl.ReceiveTimeoutMs / 1000)));
  }
  const std::string* on = Given(given, "--types");
  const std::string* off = Given(given, "--disabled");
  // The lists are written as a pair even when one flag is given. The default list is passed with
  // its length, 17 bytes (four names of 4 bytes with their NULs, and the closing NUL), since a
  // plain C string would end at the first NUL.
  if (on || off) {
    // The product's default lists: every picture type wanted, none refused.
    settings->push_back(on ? BandSetting{"FileTypeList", REG_MULTI_SZ,
                                         MultiString(*on)}
                           : StoredList("FileTypeList", std::string("bmp\0gif\0jpg\0png\0\0", 17)));
    settings->push_back(off ? BandSetting{"FileTypeListOff", REG_MULTI_SZ,
                                          MultiString(*off)}
                            : StoredList("FileTypeListOff", std::string(1, '\0')));
  }
  return true;
}

// Settings written before a failure stay written; nothing is rolled back.
bool WriteBandSettings(const std::vector<BandSetting>& settings) {
  for (const BandSetting& setting : settings) {
    if (!WriteRegistryValue(HKEY_CURRENT_USER, kProductKey, setting.name, setting.type,
                            setting.bytes)) {
      return false;
    }
  }
  return true;
}
