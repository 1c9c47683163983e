#include "engine/common/file_type_set.h"

#include "platform/base/ascii.h"

namespace {

// Picture type codes of the crawl page's type, by exact extension.
int TypeCodeOf(std::string_view extension) {
  if (extension == "jpg" || extension == "jpeg") return 2;
  if (extension == "gif") return 3;
  if (extension == "png") return 4;
  if (extension == "bmp") return 5;
  return 0;
}

}  // namespace

void CFileTypeSet::Add(std::string_view extension) {
  extensions_.emplace(extension);
  if (extension == "jpg") extensions_.emplace("jpeg");
  if (extension == "jpeg") extensions_.emplace("jpg");
  int code = TypeCodeOf(extension);
  if (code != 0) type_codes_.insert(code);
}

void CFileTypeSet::Parse(std::string_view text) {
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) {
      Add(text.substr(start));
      break;
    }
    Add(text.substr(start, blank - start));
    start = blank + 1;
  }
}

void CFileTypeSet::Assign(const char* const* items) {
  Clear();
  if (items == nullptr) return;
  for (; *items != nullptr && **items != '\0'; ++items) Add(*items);
}

void CFileTypeSet::Clear() {
  extensions_.clear();
  type_codes_.clear();
}

std::string CFileTypeSet::Join() const {
  std::string text;
  for (const std::string& extension : extensions_) {
    if (!text.empty()) text += ' ';
    text += extension;
  }
  return text;
}

bool CFileTypeSet::HasExtension(const char* extension) const {
  if (extension == nullptr) return false;
  for (const std::string& candidate : extensions_) {
    if (EqualsIgnoringAsciiCase(candidate, extension)) return true;
  }
  return false;
}

bool CFileTypeSet::HasType(int type_code) const { return type_codes_.count(type_code) != 0; }

bool CFileTypeSet::operator==(const CFileTypeSet& other) const {
  if (extensions_.size() != other.extensions_.size()) return false;
  for (const std::string& extension : extensions_) {
    if (other.extensions_.count(extension) == 0) return false;
  }
  return true;
}
