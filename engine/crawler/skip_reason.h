#ifndef SNAPVINE_ENGINE_CRAWLER_SKIP_REASON_H_
#define SNAPVINE_ENGINE_CRAWLER_SKIP_REASON_H_

// The fate code of a crawl page. The crawler never sets kSkipUnknown or
// kSkipServerRatio; kSkipAlreadyDownloaded comes from a listener's Filter.
enum SkipReason : int {
  kSkipOk = 0,
  kSkipUnknown = 1,
  kSkipFileTypeDisabled = 2,
  kSkipFileTooSmall = 3,
  kSkipFileTooLarge = 4,
  kSkipServerDisabled = 5,
  kSkipDownloadError = 6,
  kSkipKilled = 7,
  kSkipBufferFull = 8,
  kSkipMaxDepth = 9,
  kSkipServerRatio = 10,
  kSkipAlreadyDownloaded = 11,
  kSkipMissingRequiredPattern = 12,
  kSkipIgnoredPattern = 13,
  kSkipPictureTooSmall = 14,
};

// The fixed text of a code ("OK", "Buffer full", ...), or null for a code
// without one (14, and anything outside 0..13).
const char* SkipReasonText(int reason);

#endif  // SNAPVINE_ENGINE_CRAWLER_SKIP_REASON_H_
