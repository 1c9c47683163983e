// Storing a crawled picture into a gallery under a file name of its own.

#include <unistd.h>

#include "engine/common/trace.h"
#include "engine/crawler/crawl_page_interface.h"
#include "galleries/gallery.h"
#include "galleries/gallery_folder.h"
#include "galleries/gallery_name.h"
#include "galleries/gallery_text.h"
#include "galleries/picture.h"
#include "galleries/picture_file_name.h"
#include "galleries/safe_name.h"
#include "platform/base/kernel.h"
#include "platform/files/files.h"

namespace {

constexpr int kLastAttempt = 99;

// The longest name the gallery's file system takes.
size_t MaxNameBytes(const std::string& folder) {
  const long max = pathconf(folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : kMaxFileNameBytes;
}

}  // namespace

bool CGallery::IsNameTaken(const std::string& file_name, const std::string& path) {
  if (GetEntryKindBelow(FolderPath(), ToFileSystemSeparators(file_name)) != EntryKind::kNone) {
    return true;
  }
  // What lies behind a link on the way counts as taken too (nothing is ever
  // written there: the folders are made without passing links); so does a
  // name the gallery holds (ignoring case) whose file is still there.
  if (GetEntryKind(path) != EntryKind::kNone) return true;
  CPicture* held = FindPictureByName(file_name);
  return held != nullptr && !held->IsDeleted() && PictureFileExists(TextOf(held->GetFileName()));
}

CPicture* CGallery::StorePicture(ICrawlPage* page, bool keep_folders, bool batched) {
  auto lock = Guard();
  if (page == nullptr || deleted_ || !EnsureLoaded()) return nullptr;
  ReloadIfChanged(false);
  // The reload may have found the gallery gone: nothing is stored into it,
  // nor through a link that took the place of its folder.
  if (deleted_ || GetEntryKind(FolderPath()) != EntryKind::kFolder) return nullptr;

  const std::string url = TextOf(page->GetUrl());
  const size_t max_name = MaxNameBytes(FolderPath());
  std::string name = MakePictureFileName(url, page->GetType(), 0, keep_folders, max_name);
  if (name.empty()) return nullptr;
  std::string path = PathOf(name);
  Trace("Storing %s", path.c_str());
  for (int attempt = 2; IsNameTaken(name, path); ++attempt) {
    if (attempt > kLastAttempt) return nullptr;
    name = MakePictureFileName(url, page->GetType(), attempt, keep_folders, max_name);
    if (name.empty()) return nullptr;
    path = PathOf(name);
  }
  const size_t last_separator = name.rfind('\\');
  if (last_separator != std::string::npos &&
      !CreateFoldersBelow(FolderPath(), ToFileSystemSeparators(name.substr(0, last_separator)),
                          0777)) {
    return nullptr;
  }
  if (!page->SaveAs(path.c_str())) return nullptr;

  if (current_download_ == nullptr) BeginDownload(nullptr, nullptr);
  auto picture =
      std::make_unique<CPicture>(current_download_, RecordableUrl(TextOf(page->GetUrl())), name);
  if (const char* referer = page->GetReferer()) {
    picture->SetReferer(RecordableUrl(referer).c_str());
  }
  picture->SetType(page->GetType());
  picture->SetWidth(page->GetWidth());
  picture->SetHeight(page->GetHeight());
  // A held picture of this name lost its file by hand: it gives way.
  if (CPicture* stale = FindPictureByName(name)) {
    QueuePurge(stale);
    PurgeQueued();
  }
  CPicture* stored = picture.get();
  pictures_.emplace(name, std::move(picture));
  // Rewriting the whole file for each picture would cost a crawl more than
  // its downloads: the records are written in batches, and at the end.
  pending_pictures_.insert(stored);
  if (!batched || pending_pictures_.size() >= static_cast<size_t>(kSavePictures) ||
      GetTickCount() - last_save_tick_ >= kSaveIntervalMs) {
    SaveGalleryXml();
  }
  return stored;
}

bool CGallery::HasPictureFor(ICrawlPage* page) {
  auto lock = Guard();
  if (page == nullptr || page->GetUrl() == nullptr || !EnsureLoaded()) return false;
  const std::string address = RecordableUrl(page->GetUrl());
  for (const auto& [name, picture] : pictures_) {
    if (!picture->IsDeleted() && TextOf(picture->GetAddress()) == address &&
        PictureFileExists(name)) {
      return true;
    }
  }
  return false;
}
