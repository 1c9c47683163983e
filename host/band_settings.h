#ifndef SNAPVINE_HOST_BAND_SETTINGS_H_
#define SNAPVINE_HOST_BAND_SETTINGS_H_

// The product's options that the one-shot download sets from the crawl
// flags (tools/crawl_flags.h), written to the registry where the band's
// options engine reads them when its band starts, in the form the engine
// stores them: under HKEY_CURRENT_USER\<product key>, numbers and switches
// as REG_SZ texts ("3", "1"), the file-type lists as the REG_MULTI_SZ pair
// FileTypeList (wanted) and FileTypeListOff (refused).
//
//   --depth N          MaxLinkDist, from 1
//   --same-server      StartServerOnly 1
//   --types, --disabled  FileTypeList, FileTypeListOff; the list not given
//                      keeps the one stored (or the product's default)
//   --min-size BYTES   MinPictureSize, in kilobytes: a multiple of 1024
//   --timeout MS       ReceiveTimeout, in seconds: a multiple of 1000
//
// The band keeps no setting for the other crawl flags (its downloads take
// no size limit above, no picture size, no patterns and the crawler's own
// connection and queue limits), so they are refused rather than ignored.
// An option not given keeps what the user stored.
//
// Threads: any thread.

#include <string>
#include <vector>

#include "engine/common/crawl_options.h"
#include "platform/base/types.h"

struct BandSetting {
  std::string name;   // the registry value
  DWORD type = 0;     // REG_SZ or REG_MULTI_SZ
  std::string bytes;  // exactly as stored
};

// A crawl flag as given: its name ("--depth") and its value as written ("" for
// a switch).
struct GivenFlag {
  std::string name;
  std::string value;
};

// The settings for the crawl flags `given`, whose numbers `crawl` holds as
// read. False, with the reason in `error`, for a flag the band has no
// setting for or a value it cannot keep.
bool BandSettingsFromCrawlFlags(const std::vector<GivenFlag>& given, const CCrawlOptions& crawl,
                                std::vector<BandSetting>* settings, std::string* error);

// Writes them under the product's key; false at the first that fails.
bool WriteBandSettings(const std::vector<BandSetting>& settings);

#endif  // SNAPVINE_HOST_BAND_SETTINGS_H_
