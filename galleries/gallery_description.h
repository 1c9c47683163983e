#ifndef SNAPVINE_GALLERIES_GALLERY_DESCRIPTION_H_
#define SNAPVINE_GALLERIES_GALLERY_DESCRIPTION_H_

#include <string>
#include <vector>

// The descriptive record of a gallery, as its description file holds it.
// Apart from the name, the system never changes it: what the file holds is
// written back unchanged. A plain value; copies are deep.
struct CGalleryDescription {
  std::string name;  // the gallery's name: its folder's name and its key
  std::string category;
  std::vector<std::string> keywords;  // in the order they were read
  std::string comments;
  std::string creator;

  void ClearKeywords() { keywords.clear(); }
  void AddKeyword(const std::string& keyword) { keywords.push_back(keyword); }
};

#endif  // SNAPVINE_GALLERIES_GALLERY_DESCRIPTION_H_
