#ifndef SNAPVINE_ENGINE_COMMON_FILE_TYPE_SET_H_
#define SNAPVINE_ENGINE_COMMON_FILE_TYPE_SET_H_

#include <set>
#include <string>
#include <string_view>

// The file extensions and picture types that a crawl wants (or refuses).
//
// Extensions are kept exactly as added (no dot, case kept) in byte order;
// beside them a set of picture type codes (2 JPEG, 3 GIF, 4 PNG, 5 BMP, the
// picture codes of the crawl page's type). A plain value: copy it freely; one
// thread at a time.
class CFileTypeSet {
 public:
  CFileTypeSet() = default;
  CFileTypeSet(const CFileTypeSet&) = default;
  CFileTypeSet& operator=(const CFileTypeSet&) = default;
  // Not virtual: the set is embedded by value and never deleted through a
  // base pointer.
  ~CFileTypeSet() = default;

  // Inserts `extension` unchanged. Exactly "jpg" brings "jpeg" with it and
  // exactly "jpeg" brings "jpg"; exactly "jpg"/"jpeg", "gif", "png" and "bmp"
  // also insert the type codes 2, 3, 4 and 5. These comparisons are
  // case-sensitive: "JPG" is stored alone and adds no type code.
  void Add(std::string_view extension);

  // Clear, then Add every piece of `text` split at each single blank. The
  // split is literal: a leading blank or two blanks in a row add an empty
  // extension; a trailing blank adds nothing.
  virtual void Parse(std::string_view text);

  // Clear, then Add every item of a terminated string list: the texts of
  // `items` before its first empty text. A null list only clears.
  void Assign(const char* const* items);

  void Clear();

  // The extensions in set order joined by single blanks, without a leading
  // or trailing blank (an empty extension adds nothing); "" for an empty set.
  std::string Join() const;

  // False for a missing extension (null); otherwise whether `extension`
  // equals one of the set's extensions, ignoring ASCII case.
  bool HasExtension(const char* extension) const;
  bool HasType(int type_code) const;

  const std::set<std::string>& Extensions() const { return extensions_; }

  // Same number of extensions, and every extension of this set occurs byte
  // for byte in `other`. Type codes are not compared.
  bool operator==(const CFileTypeSet& other) const;

 private:
  std::set<std::string> extensions_;
  std::set<int> type_codes_;
};

#endif  // SNAPVINE_ENGINE_COMMON_FILE_TYPE_SET_H_
