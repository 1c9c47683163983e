// Reading a gallery's content, following changes that other programs make
// on disk, and purging pictures whose files are gone.

#include <cstdio>
#include <unordered_set>

#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/gallery_download.h"
#include "galleries/gallery_folder.h"
#include "galleries/gallery_text.h"
#include "galleries/picture.h"
#include "galleries/safe_name.h"

bool CGallery::LoadGallery() {
  auto lock = Guard();
  if (has_xml_) return OpenGalleryXml();

  // A folder without description file: its pictures are its picture files.
  content_pending_ = false;
  std::vector<std::string> entries;
  if (!ListFolder(FolderPath(), &entries)) return false;
  for (auto& [name, picture] : pictures_) picture->SetSeen(true);
  const CFileTypeSet* types = collection_ ? collection_->GetFileTypes() : nullptr;
  for (const std::string& entry : entries) {
    // A name that holds '\' or a character a gallery could not have written
    // is not a picture of the gallery (and never equals a purged name).
    if (!IsSafeGalleryName(entry)) continue;
    const size_t dot = entry.rfind('.');
    if (dot == std::string::npos || types == nullptr ||
        !types->HasExtension(entry.substr(dot + 1).c_str())) {
      continue;
    }
    if (CPicture* known = FindPictureByName(entry)) {
      known->SetSeen(false);
      continue;
    }
    if (current_download_ == nullptr) BeginDownload(nullptr, nullptr);
    const std::string address = "file://" + FolderPath() + "/" + entry;
    pictures_.emplace(entry, std::make_unique<CPicture>(current_download_, address, entry));
  }
  PurgePictures(true);
  for (auto& [name, picture] : pictures_) picture->SetSeen(false);
  return true;
}

void CGallery::ReloadIfChanged(bool force) {
  auto lock = Guard();
  if (force) {
    // What is re-read must hold the pictures stored meanwhile.
    SavePendingPictures();
    content_pending_ = true;
    return;
  }
  // A description file that was never read or written (a listed folder in
  // which a download has just begun) has no time to compare yet.
  if (content_pending_ || !has_xml_ || !xml_time_known_ || deleted_) return;
  const FILETIME kept = xml_time_;
  if (!UpdateXmlFileTime()) {
    DeleteGalleryFiles(false, true);
    return;
  }
  if (xml_time_.dwLowDateTime == kept.dwLowDateTime &&
      xml_time_.dwHighDateTime == kept.dwHighDateTime) {
    return;
  }

  // Read the rewritten file into a private copy and merge it in, so that the
  // pictures known on both sides stay the same objects.
  CGallery fresh(nullptr);
  const bool bound = fresh.BindFolder(location_, description_.name, false) && fresh.has_xml_;
  if (bound) fresh.xml_name_ = xml_name_;
  if (!bound || !fresh.LoadGallery()) {
    DeleteGalleryFiles(false, true);
    return;
  }
  std::unordered_set<std::string> fresh_addresses;
  for (const auto& [name, picture] : fresh.pictures_) {
    if (!picture->IsDeleted()) fresh_addresses.insert(TextOf(picture->GetAddress()));
  }
  for (const auto& [name, picture] : pictures_) {
    if (picture->IsDeleted()) continue;
    const std::string address = TextOf(picture->GetAddress());
    // A picture without address is matched by its file name instead.
    const bool listed = address.empty() ? fresh.FindPictureByName(name) != nullptr
                                        : fresh_addresses.count(address) != 0;
    // A picture stored since our last write is not in the file yet.
    if (!listed && pending_pictures_.count(picture.get()) == 0) QueuePurge(picture.get());
  }
  PurgeQueued();
  MergeFrom(&fresh);
  UpdateXmlFileTime();
}

void CGallery::MergeFrom(CGallery* other) {
  auto lock = Guard();
  std::vector<CGalleryDownload*> downloads;
  for (const auto& download : other->downloads_) downloads.push_back(download.get());
  for (CGalleryDownload* download : downloads) MergeDownload(other, download);
}

void CGallery::MergeDownload(CGallery* other, CGalleryDownload* download) {
  auto lock = Guard();
  const std::vector<CPicture*> snapshot = other->GetPictures();
  CGalleryDownload* target = FindEqualDownload(*download);
  if (target == nullptr) {
    downloads_.push_back(std::make_unique<CGalleryDownload>(this, download->GetStartPage(),
                                                            download->GetOptions()));
    target = downloads_.back().get();
  }
  std::unordered_set<std::string> addresses;
  for (const auto& [name, picture] : pictures_) {
    if (!picture->IsDeleted()) addresses.insert(TextOf(picture->GetAddress()));
  }
  for (CPicture* theirs : snapshot) {
    if (theirs->GetDownload() != download || theirs->IsDeleted()) continue;
    const std::string address = TextOf(theirs->GetAddress());
    const std::string name = TextOf(theirs->GetFileName());
    if (address.empty() ? FindPictureByName(name) != nullptr : addresses.count(address) != 0) {
      continue;
    }
    if (pictures_.count(name) != 0) continue;  // the name is taken: discard
    auto picture = std::make_unique<CPicture>(target, address, name);
    picture->SetReferer(theirs->GetReferer());
    picture->SetType(theirs->GetType());
    picture->SetWidth(theirs->GetWidth());
    picture->SetHeight(theirs->GetHeight());
    pictures_.emplace(name, std::move(picture));
    if (!address.empty()) addresses.insert(address);
  }
}

CGalleryDownload* CGallery::FindEqualDownload(const CGalleryDownload& download) {
  for (const auto& held : downloads_) {
    if (held->Equals(download)) return held.get();
  }
  return nullptr;
}

CPicture* CGallery::FindPictureByName(const std::string& file_name) {
  auto lock = Guard();
  auto it = pictures_.find(file_name);
  return it == pictures_.end() ? nullptr : it->second.get();
}

CPicture* CGallery::FindPictureByUrl(const std::string& address) {
  auto lock = Guard();
  if (address.empty()) return nullptr;
  for (const auto& [name, picture] : pictures_) {
    if (!picture->IsDeleted() && TextOf(picture->GetAddress()) == address) return picture.get();
  }
  return nullptr;
}

void CGallery::QueuePurge(CPicture* picture) {
  auto lock = Guard();
  if (picture == nullptr || picture->IsDeleted()) return;
  purge_queue_.emplace(TextOf(picture->GetFileName()), picture);
}

void CGallery::PurgeQueued() {
  auto lock = Guard();
  for (const auto& [queued_name, picture] : purge_queue_) {
    auto it = pictures_.find(queued_name);
    if (it == pictures_.end() || it->second.get() != picture) continue;
    std::unique_ptr<CPicture> held = std::move(it->second);
    pictures_.erase(it);
    // '?', ':', '*' and '"' are in no file name, so a purged name never
    // matches a file and never collides with a live picture's name.
    char purged[64];
    std::snprintf(purged, sizeof purged, "?:*\".Deleted.%u", purged_count_++);
    held->SetFileName(purged);
    held->SetAddress(purged);
    held->SetDeleted(true);
    pictures_.emplace(purged, std::move(held));
  }
  purge_queue_.clear();
}

void CGallery::PurgePictures(bool only_seen) {
  auto lock = Guard();
  for (const auto& [name, picture] : pictures_) {
    if (!picture->IsDeleted() && (!only_seen || picture->IsSeen())) QueuePurge(picture.get());
  }
  PurgeQueued();
}
