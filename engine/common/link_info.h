#ifndef SNAPVINE_ENGINE_COMMON_LINK_INFO_H_
#define SNAPVINE_ENGINE_COMMON_LINK_INFO_H_

#include <optional>
#include <string>
#include <string_view>

// Splits an http or https URL (the scheme compared ignoring ASCII case) into
// host, path and query. Every output starts as none (std::nullopt).
//   - Not http or https (ftp, mailto, a relative address): false, all none.
//   - No "/" after the scheme: host is the whole rest, path is "", true.
//   - Otherwise host is the text before the first "/" (a port, or a "?"
//     before that "/", stays in the host). When `query` is given and a "?"
//     follows the "/", path is the text between them and query the text
//     after the "?"; otherwise path is everything after the "/" (and query,
//     when given, stays none).
// `query` may be null (not asked for).
bool SplitUrl(std::string_view url, std::optional<std::string>* host,
              std::optional<std::string>* path, std::optional<std::string>* query);

// One URL with its host, path (without the leading "/") and query as
// SplitUrl gives them, query asked for. A plain value.
class CLinkInfo {
 public:
  explicit CLinkInfo(std::string_view url);

  // The getters return the stored texts, null where absent (host and path of
  // a URL that is not http or https; a URL without query). Valid as long as
  // the object.
  const char* GetUrl() const { return url_.c_str(); }
  const char* GetHost() const { return host_ ? host_->c_str() : nullptr; }
  const char* GetPath() const { return path_ ? path_->c_str() : nullptr; }
  const char* GetQuery() const { return query_ ? query_->c_str() : nullptr; }

 private:
  std::string url_;
  std::optional<std::string> host_;
  std::optional<std::string> path_;
  std::optional<std::string> query_;
};

#endif  // SNAPVINE_ENGINE_COMMON_LINK_INFO_H_
