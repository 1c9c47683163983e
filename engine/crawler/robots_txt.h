#ifndef SNAPVINE_ENGINE_CRAWLER_ROBOTS_TXT_H_
#define SNAPVINE_ENGINE_CRAWLER_ROBOTS_TXT_H_

#include <cstddef>
#include <string_view>

class CStringSet;

// The most of a robots.txt file that is read; the rest is ignored (servers
// may answer with anything, and the whole body would otherwise be copied).
constexpr size_t kRobotsTxtLimit = 512000;

// Adds to `disallowed` the path prefixes (without their leading '/') that
// `text` disallows for every robot: the "Disallow:" lines of the groups whose
// "User-agent:" value is exactly "*". Keys are matched ignoring case; lines of
// 1024 characters or more are passed over; CR LF ends a line like LF; a last
// line without a line feed counts unless `truncated` says the text was cut
// (then the cut line is dropped). "Disallow: /" adds the empty prefix, which
// CSite reads as "every path".
void ParseRobotsText(std::string_view text, bool truncated, CStringSet* disallowed);

#endif  // SNAPVINE_ENGINE_CRAWLER_ROBOTS_TXT_H_
