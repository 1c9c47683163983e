// The collection's service to the store sink: where a crawled picture goes.

#include "engine/crawler/crawl_page_interface.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/gallery_name.h"

CGallery* CGalleryCollection::TargetGallery(ICrawlPage* page, bool create) {
  if (download_gallery_ != nullptr) return download_gallery_;
  if (location_.empty()) return nullptr;
  const std::string name = GalleryNameFromUrl(page->GetReferer());
  if (name.empty()) return nullptr;
  if (create) return FindOrCreateGallery(name);
  CGallery* found = FindLiveGallery(name);
  return found != nullptr && !found->IsDeleted() ? found : nullptr;
}

bool CGalleryCollection::IsAlreadyStored(ICrawlPage* page) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (page == nullptr) return false;
  CGallery* gallery = TargetGallery(page, false);
  return gallery != nullptr && gallery->HasPictureFor(page);
}

void CGalleryCollection::SavePendingGalleries() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& [name, gallery] : galleries_) gallery->SavePendingPictures();
  for (const auto& gallery : previous_locations_) gallery->SavePendingPictures();
}

CPicture* CGalleryCollection::StoreResource(ICrawlPage* page) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (page == nullptr) return nullptr;
  CGallery* gallery = TargetGallery(page, true);
  if (gallery == nullptr || gallery->IsDeleted() || gallery->HasPictureFor(page)) return nullptr;
  CPicture* picture = gallery->StorePicture(page, keep_folders_, true);
  // Storing reloads first; a gallery found deleted then is retired at once.
  if (gallery->IsDeleted()) RetireGallery(gallery, false, false);
  return picture;
}
