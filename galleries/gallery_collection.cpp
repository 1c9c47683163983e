/*
 * Turns the folders inside one location into galleries held in a map ordered by name, and walks,
 * refreshes and deletes them there. SetLocation fills the map; until a location is set, lookups
 * and walks find nothing and no gallery can be created. The public operations take the re-entrant
 * mutex and then call private helpers, which take no lock themselves and rely on the caller's. A
 * gallery that leaves the live map is moved to another container instead of being freed, so
 * pointers held elsewhere stay valid until the collection goes.
 */
#include "galleries/gallery_collection.h"

#include <cstdio>

#include "engine/common/file_utils.h"
#include "galleries/gallery.h"
#include "galleries/gallery_folder.h"
#include "galleries/gallery_name.h"
#include "galleries/picture.h"
#include "platform/files/files.h"

IGalleryCollection* CreateGalleryCollection() { return new CGalleryCollection(); }

CGalleryCollection::CGalleryCollection() = default;

CGalleryCollection::~CGalleryCollection() {
  // Stored pictures are recorded in batches, so the last batch has to be written while the
  // galleries still exist.
  SavePendingGalleries();
  // The galleries reach back for the mutex while they go; drop them first.
  galleries_.clear();
  retired_.clear();
  retired_from_.clear();
  previous_locations_.clear();
}

bool CGalleryCollection::SetLocation(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The paths are compared as plain text: "/pics" and "/pics/" count as different, and the second
  // would replace every gallery object with a freshly opened one.
  if (!location_.empty() && path == location_) return true;
  // The location itself may be a link the user chose; inside it, nothing is
  // followed.
  if (path.empty() || !CreateDirectoryPath(path.c_str()) || !IsFolder(path)) {
    return false;
  }
  // The old galleries are retired, not destroyed: the navigator, a download
  // job and the store queue may still hold them or their pictures.
  for (GalleryMap* map : {&galleries_, &retired_}) {
    for (auto& [key, gallery] : *map) {
      // Both flags are false, so the files stay on disk; the call only purges the pictures and
      // marks the gallery deleted.
      gallery->DeleteGalleryFiles(false, false);
      previous_locations_.push_back(std::move(gallery));
    }
    map->clear();
  }
  // Without an entry here, PlaceOf fails for galleries of the old location, so a walk that starts
  // from one ends with null instead of landing in the new location.
  retired_from_.clear();
  location_ = path;
  LoadAllGalleries();
  return true;
}

void CGalleryCollection::LoadAllGalleries() {
  std::vector<std::string> entries;
  if (location_.empty() || !ListFolder(location_, &entries)) return;
  for (const std::string& entry : entries) {
    // Folders differing only in case are one gallery: the first in byte
    // order wins, the same on every run.
    if (FindLiveGallery(entry) == nullptr) OpenGallery(entry);
  }
}

// The name must not be live yet: emplace never replaces an entry, so on a duplicate key the new
// gallery would be destroyed and the returned pointer would dangle.
CGallery* CGalleryCollection::OpenGallery(const std::string& folder_name) {
  auto gallery = std::make_unique<CGallery>(this);
  if (!gallery->OpenGalleryFolder(location_, folder_name)) return nullptr;
  CGallery* opened = gallery.get();
  galleries_.emplace(folder_name, std::move(gallery));
  return opened;
}

CGallery* CGalleryCollection::FindLiveGallery(const std::string& name) {
  auto it = galleries_.find(name);
  return it == galleries_.end() ? nullptr : it->second.get();
}

// Finding the name is not enough, so the pointer is compared too. A gallery of a previous location
// keeps its name, and the new location may hold a different gallery called the same.
CGalleryCollection::GalleryMap::iterator CGalleryCollection::FindLiveEntry(CGallery* gallery) {
  if (gallery == nullptr) return galleries_.end();
  auto it = galleries_.find(gallery->GetName());
  return it != galleries_.end() && it->second.get() == gallery ? it : galleries_.end();
}

CGallery* CGalleryCollection::FindOrCreateGallery(const std::string& name) {
  if (name.empty() || location_.empty()) return nullptr;
  if (CGallery* found = FindLiveGallery(name)) {
    if (!found->IsDeleted()) return found;
    // Frees the name for the new gallery; the old object is kept under a retired key and its files
    // are left alone.
    RetireGallery(found, false, false);
  }
  auto gallery = std::make_unique<CGallery>(this);
  if (!gallery->CreateGalleryFolder(location_, name)) return nullptr;
  CGallery* created = gallery.get();
  // The key is the name the gallery reports, since an existing folder may be spelled in another
  // case than requested. FindLiveEntry looks galleries up by that name.
  galleries_.emplace(created->GetName(), std::move(gallery));
  return created;
}

CGallery* CGalleryCollection::FindOrCreateGalleryForUrl(const char* url) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return FindOrCreateGallery(GalleryNameFromUrl(url));
}

void CGalleryCollection::SetDownloadGallery(CGallery* gallery) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  download_gallery_ = gallery;
}

void CGalleryCollection::ClearDownloadGallery() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  download_gallery_ = nullptr;
}

CGallery* CGalleryCollection::GetDownloadGallery() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return download_gallery_;
}

void CGalleryCollection::ReloadGallery(CGallery* gallery) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Retired galleries and those of a previous location are ignored.
  if (FindLiveEntry(gallery) == galleries_.end()) return;
  gallery->ReloadIfChanged(false);
  if (gallery->IsDeleted()) RetireGallery(gallery, false, false);
}

void CGalleryCollection::Refresh(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Without a location there is nothing to refresh (never the root folder).
  std::vector<std::string> entries;
  // A failed listing must end here, before a mark is set: treated as an empty list, it would make
  // the sweep below retire every gallery.
  if (location_.empty() || !ListFolder(location_, &entries)) return;
  // A mark means that the folder has not been seen yet in this pass.
  for (auto& [name, gallery] : galleries_) gallery->SetMark(!gallery->IsDeleted());
  for (const std::string& entry : entries) {
    CGallery* gallery = FindLiveGallery(entry);
    if (gallery == nullptr) {
      OpenGallery(entry);
      // A new gallery starts unmarked, so the sweep leaves it alone.
      continue;
    }
    gallery->ReloadIfChanged(force);
    gallery->SetMark(false);
  }
  // Retiring re-keys galleries, so the list is taken first. A gallery whose
  // folder has gone is still marked; one found deleted while reloading is
  // retired as well, so that no deleted gallery keeps a live name.
  for (CGallery* gallery : GetGalleries()) {
    if (gallery->IsMarked() || gallery->IsDeleted()) {
      gallery->SetMark(false);
      RetireGallery(gallery, false, false);
    }
  }
}

bool CGalleryCollection::HasPictures() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // May read descriptions from disk, since each gallery passed on the way to the first picture
  // loads its pending content.
  return NextGalleryPicture(nullptr, nullptr) != nullptr;
}

CGallery* CGalleryCollection::FindGallery(const char* name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (name == nullptr) return nullptr;
  if (CGallery* live = FindLiveGallery(name)) return live->IsDeleted() ? nullptr : live;
  auto it = retired_.find(name);
  return it == retired_.end() ? nullptr : it->second.get();
}

void CGalleryCollection::SetFileTypes(const CFileTypeSet& types) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  file_types_ = types;
}

const CFileTypeSet* CGalleryCollection::GetFileTypes() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The lock ends on return, so a caller must hold Mutex() for as long as it reads through the
  // pointer.
  return &file_types_;
}

std::string CGalleryCollection::GetLocation() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return location_;
}

void CGalleryCollection::SetKeepFolders(bool keep) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  keep_folders_ = keep;
}

bool CGalleryCollection::GetKeepFolders() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return keep_folders_;
}

std::vector<CGallery*> CGalleryCollection::GetGalleries() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<CGallery*> galleries;
  for (const auto& [name, gallery] : galleries_) {
    if (!gallery->IsDeleted()) galleries.push_back(gallery.get());
  }
  return galleries;
}

// --- Walking ----------------------------------------------------------------------

CPicture* CGalleryCollection::FirstPicture(CGallery* gallery) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // IsEmptyOrDeleted also loads pending content, so the pictures are there before the walk asks
  // for the first one.
  if (gallery == nullptr || gallery->IsEmptyOrDeleted()) return nullptr;
  return gallery->FindNextPicture(nullptr);
}

CPicture* CGalleryCollection::LastPicture(CGallery* gallery) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (gallery == nullptr || gallery->IsEmptyOrDeleted()) return nullptr;
  return gallery->FindPreviousPicture(nullptr);
}

CPicture* CGalleryCollection::NextPicture(CPicture* picture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (picture == nullptr || picture->GetGallery() == nullptr) return nullptr;
  CGallery* gallery = picture->GetGallery();
  if (gallery->IsEmptyOrDeleted()) return nullptr;
  return gallery->FindNextPicture(picture);
}

CPicture* CGalleryCollection::PreviousPicture(CPicture* picture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (picture == nullptr || picture->GetGallery() == nullptr) return nullptr;
  CGallery* gallery = picture->GetGallery();
  if (gallery->IsEmptyOrDeleted()) return nullptr;
  return gallery->FindPreviousPicture(picture);
}

// A retired gallery is now called something like "cats.Deleted.0", which may sort elsewhere, so
// the name it had before is used.
bool CGalleryCollection::PlaceOf(CGallery* gallery, std::string* name) {
  if (FindLiveEntry(gallery) != galleries_.end()) {
    *name = gallery->GetName();
    return true;
  }
  auto retired = retired_from_.find(gallery);
  if (retired == retired_from_.end()) return false;
  *name = retired->second;
  return true;
}

CPicture* CGalleryCollection::NextGalleryPicture(CGallery* gallery, CPicture* picture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  CGallery* start = picture != nullptr ? picture->GetGallery() : gallery;
  auto it = galleries_.begin();
  if (start != nullptr) {
    std::string place;
    if (!PlaceOf(start, &place)) return nullptr;
    // Strictly after the place, whether or not the name is still live: with "birds" and "dogs"
    // left, a retired "cats" leads to "dogs". A newer gallery also named "cats" is passed over.
    it = galleries_.upper_bound(place);
  }
  for (; it != galleries_.end(); ++it) {
    if (!it->second->IsEmptyOrDeleted()) return it->second->FindNextPicture(nullptr);
  }
  return nullptr;
}

CPicture* CGalleryCollection::PreviousGalleryPicture(CGallery* gallery, CPicture* picture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  CGallery* start = picture != nullptr ? picture->GetGallery() : gallery;
  auto it = galleries_.end();
  if (start != nullptr) {
    std::string place;
    if (!PlaceOf(start, &place)) return nullptr;
    // The first entry not before the place; the loop steps back before it looks, so from "cats" it
    // starts at "birds".
    it = galleries_.lower_bound(place);
  }
  while (it != galleries_.begin()) {
    --it;
    // Walking backwards still enters a gallery at its first picture, not its last.
    if (!it->second->IsEmptyOrDeleted()) return it->second->FindNextPicture(nullptr);
  }
  return nullptr;
}

// --- Deleting ------------------------------------------------------------------------

void CGalleryCollection::DeletePicture(bool recycle, CPicture* picture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (picture == nullptr || picture->IsDeleted() || picture->GetGallery() == nullptr) return;
  CGallery* gallery = picture->GetGallery();
  gallery->DeletePicture(recycle, picture);
  // Removing the last live picture takes the folder along, with the same choice between Trash and
  // deletion.
  if (gallery->GetPictureCount() == 0) RetireGallery(gallery, true, recycle);
}

void CGalleryCollection::DeleteGallery(bool recycle, CGallery* gallery) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (gallery == nullptr || gallery->IsDeleted()) return;
  RetireGallery(gallery, true, recycle);
}

// Moves a live gallery to the retired ones; a second call does nothing, because FindLiveEntry no
// longer finds it.
void CGalleryCollection::RetireGallery(CGallery* gallery, bool delete_files, bool recycle) {
  auto it = FindLiveEntry(gallery);
  if (it == galleries_.end()) return;
  // Must come before SetName: the folder path is built from the name, so a renamed gallery would
  // point at another folder.
  gallery->DeleteGalleryFiles(delete_files, recycle);
  const std::string name = gallery->GetName();
  std::string key;
  // Takes the lowest free number: the first "cats" retired becomes "cats.Deleted.0", and one
  // created later and retired in turn "cats.Deleted.1".
  for (unsigned n = 0;; ++n) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".Deleted.%u", n);
    key = name + suffix;
    if (retired_.count(key) == 0) break;
  }
  // Ownership is taken out first, as erasing the entry would otherwise destroy the gallery.
  std::unique_ptr<CGallery> held = std::move(it->second);
  galleries_.erase(it);
  held->SetName(key);
  // Has to precede the next line, which moves the pointer out of held.
  retired_from_.emplace(held.get(), name);
  retired_.emplace(key, std::move(held));
}
