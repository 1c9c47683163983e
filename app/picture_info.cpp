#include "app/picture_info.h"

#include <filesystem>
#include <system_error>

#include "galleries/gallery.h"
#include "galleries/gallery_download.h"
#include "galleries/picture.h"
#include "galleries/safe_name.h"
#include "galleries/view_page_html.h"
#include "platform/base/ascii.h"

namespace {

constexpr const char* kLabels[kInfoTypeCount] = {
    "Start page: ", "Referer: ", "Address: ", "Filename: "};

std::string Text(const char* text) { return text != nullptr ? text : ""; }

std::string InfoValue(IPicture* picture, int info_type) {
  switch (info_type) {
    case 0: {
      CGalleryDownload* download = picture->GetDownload();
      return download != nullptr ? Text(download->GetStartPage()) : "";
    }
    case 1:
      return Text(picture->GetReferer());
    case 2:
      return Text(picture->GetAddress());
    case 3:
      return Text(picture->GetFileName());
    default:
      return "";
  }
}

bool IsWebAddress(const std::string& url) {
  return StartsWithIgnoringAsciiCase(url, "http://") ||
         StartsWithIgnoringAsciiCase(url, "https://");
}

// The picture's file with every link resolved, when it is a picture file
// that lies inside its gallery's folder; "" otherwise.
std::string FileInsideGallery(IPicture* picture) {
  const std::string name = Text(picture->GetFileName());
  CGallery* gallery = picture->GetGallery();
  if (name.empty() || !IsSafeRelativeName(name) || !picture->IsPictureFile() ||
      gallery == nullptr || picture->GetPath() == nullptr) {
    return "";
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(gallery->GetFolderPath(), error);
  if (error) return "";
  const std::filesystem::path file = std::filesystem::canonical(picture->GetPath(), error);
  if (error || !std::filesystem::is_regular_file(file, error)) return "";
  const std::string inside = folder.string() + "/";
  if (file.string().compare(0, inside.size(), inside) != 0) return "";
  return file.string();
}

}  // namespace

std::vector<std::string> InfoEntries(IPicture* picture) {
  std::vector<std::string> entries;
  for (int info_type = 0; info_type < kInfoTypeCount; ++info_type) {
    entries.push_back(kLabels[info_type] + InfoValue(picture, info_type));
  }
  return entries;
}

int InfoTypeOfEntry(const char* text) {
  if (text == nullptr) return -1;
  for (int info_type = 0; info_type < kInfoTypeCount; ++info_type) {
    if (text[0] != '\0' && text[0] == kLabels[info_type][0]) return info_type;
  }
  return -1;
}

std::string GoTarget(IPicture* picture, int info_type) {
  if (picture == nullptr || info_type < 0 || info_type >= kInfoTypeCount) return "";
  if (info_type == 3) {
    const std::string file = FileInsideGallery(picture);
    return file.empty() ? "" : PictureFileUrl(file.c_str());
  }
  const std::string url = InfoValue(picture, info_type);
  return IsWebAddress(url) ? url : "";
}
