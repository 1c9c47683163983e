// The gallery description file: writing it whole after every change and
// reading it when the gallery's content is first needed.

#include <memory>

#include "engine/common/file_utils.h"
#include "galleries/gallery.h"
#include "galleries/gallery_download.h"
#include "galleries/gallery_folder.h"
#include "galleries/gallery_format.h"
#include "galleries/gallery_records.h"
#include "galleries/picture.h"
#include "galleries/safe_name.h"
#include "platform/base/kernel.h"
#include "support/text_buffer.h"
#include "support/xml_helpers.h"

bool CGallery::SaveGalleryXml() {
  auto lock = Guard();
  if (!has_xml_) return true;
  // A file that was never read is never overwritten, and nothing is written
  // for a gallery that has been deleted.
  if (content_pending_ || deleted_) return false;
  if (!IsSafeGalleryName(description_.name)) return false;
  CTextBuffer buffer;
  AppendGalleryXmlHead(&buffer);
  WriteXml(&buffer);
  if (xml_name_.empty()) xml_name_ = description_.name + ".xml";
  if (GetEntryKind(FolderPath()) != EntryKind::kFolder) return false;
  if (!WriteXmlFile(FolderPath() + "/" + xml_name_, buffer.GetText())) return false;
  pending_pictures_.clear();
  last_save_tick_ = GetTickCount();
  UpdateXmlFileTime();
  return true;
}

bool CGallery::SavePendingPictures() {
  auto lock = Guard();
  return pending_pictures_.empty() || SaveGalleryXml();
}

bool CGallery::OpenGalleryXml() {
  auto lock = Guard();
  std::unique_ptr<XmlDocument> document = CreateXmlDocument(false, kGallerySelectionNamespaces);
  if (!document) return false;
  if (xml_name_.empty() || !LoadXmlFile(document.get(), FolderPath() + "/" + xml_name_)) {
    return false;
  }
  std::unique_ptr<XmlNode> root = SelectXmlNode(document.get(), kGalleryRootXPath);
  if (!root) return false;
  // Every record's file is looked up in one opening of the folder.
  const RealFolder folder(FolderPath());
  reading_folder_ = &folder;
  const bool read = ReadXml(root.get());
  reading_folder_ = nullptr;
  content_pending_ = false;
  UpdateXmlFileTime();
  return read;
}

bool CGallery::UpdateXmlFileTime() {
  auto lock = Guard();
  if (xml_name_.empty()) return false;
  if (!GetFileWriteTime((FolderPath() + "/" + xml_name_).c_str(), &xml_time_)) return false;
  xml_time_known_ = true;
  return true;
}

bool CGallery::ReadXml(const XmlNode* root) {
  auto lock = Guard();
  GalleryRecord record;
  record.description = description_;  // what the file does not hold stays
  if (!ReadGalleryElement(root, &record)) return false;
  TakeRecord(std::move(record));
  return true;
}

void CGallery::TakeRecord(GalleryRecord record) {
  record.description.name = description_.name;  // always the folder's
  description_ = std::move(record.description);
  for (GalleryDownloadRecord& element : record.downloads) {
    auto download = std::make_unique<CGalleryDownload>(this);
    download->TakeRecord(std::move(element));
    CGalleryDownload* equal = FindEqualDownload(*download);
    if (equal == nullptr) {
      AddDownload(download.release());
      continue;
    }
    // Two elements of one download become one record holding both's pictures.
    for (const auto& [name, picture] : pictures_) {
      if (picture->GetDownload() == download.get()) picture->SetDownload(equal);
    }
  }
}

bool CGallery::WriteXml(CTextBuffer* buffer) {
  auto lock = Guard();
  AppendGalleryStart(description_, buffer);
  for (const auto& download : downloads_) download->WriteXml(buffer);
  AppendGalleryEnd(buffer);
  return true;
}
