#ifndef SNAPVINE_GALLERIES_GALLERY_COLLECTION_H_
#define SNAPVINE_GALLERIES_GALLERY_COLLECTION_H_

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/file_type_set.h"
#include "galleries/gallery_store_sink.h"
#include "galleries/name_order.h"

class CGallery;
class CPicture;
class ICrawlPage;

// The in-memory view of one gallery folder (the location): every folder in
// it is one gallery, named after the folder.
class IGalleryCollection {
 public:
  virtual ~IGalleryCollection() = default;

  // Sets the gallery folder, creating it with its parents, and reads its
  // galleries; false (nothing changed) when it cannot be made a folder. The
  // same path again changes nothing.
  virtual bool SetLocation(const std::string& path) = 0;
  // The embedded store sink, through which download jobs run their crawls.
  virtual ICrawlTarget* GetStoreSink() = 0;
  // The gallery named after `url`, created with its folder when missing;
  // null for an address that names no gallery, with no location set, or
  // when the folder cannot be made.
  virtual CGallery* FindOrCreateGalleryForUrl(const char* url) = 0;
  // The gallery every stored picture goes into while a download runs (not
  // owned); null for none.
  virtual void SetDownloadGallery(CGallery* gallery) = 0;
  virtual void ClearDownloadGallery() = 0;
  // Re-reads one gallery when its description file changed; retires it when
  // it turned out deleted.
  virtual void ReloadGallery(CGallery* gallery) = 0;
  // Follows folders added and removed by other programs (mark and sweep);
  // with `force` every known gallery's content is read again when next
  // needed.
  virtual void Refresh(bool force) = 0;
  // Some gallery holds a picture that is not deleted.
  virtual bool HasPictures() = 0;
  // The live gallery of that name (ignoring case), else a retired one under
  // that key ("name.Deleted.n"); null when none.
  virtual CGallery* FindGallery(const char* name) = 0;
  // Which extensions count as pictures in a folder without description file.
  virtual void SetFileTypes(const CFileTypeSet& types) = 0;
  // A copy of the gallery folder; "" while unset.
  virtual std::string GetLocation() = 0;
  // Store pictures below folders named after their address's folders.
  virtual void SetKeepFolders(bool keep) = 0;
};

// A new, empty collection (no location); deleted through the interface.
IGalleryCollection* CreateGalleryCollection();

// Ownership: the collection owns every gallery it has held since its
// location was set; galleries are never destroyed before the collection, so
// that pointers held by the navigator, a download job or the store queue
// stay valid. A deleted gallery, and every gallery of a previous location,
// is retired: flagged deleted (all its pictures too) and kept.
//
// Threads: the user-interface thread and one download job's thread. mutex_
// (re-entrant) guards every field and every gallery and picture of the
// collection; galleries take it themselves, so their getters may be called
// from either thread. It is a leaf: nothing else is locked while it is held.
class CGalleryCollection : public IGalleryCollection {
 public:
  CGalleryCollection();
  ~CGalleryCollection() override;
  CGalleryCollection(const CGalleryCollection&) = delete;
  CGalleryCollection& operator=(const CGalleryCollection&) = delete;

  // IGalleryCollection.
  bool SetLocation(const std::string& path) override;
  ICrawlTarget* GetStoreSink() override { return &store_sink_; }
  CGallery* FindOrCreateGalleryForUrl(const char* url) override;
  void SetDownloadGallery(CGallery* gallery) override;
  void ClearDownloadGallery() override;
  void ReloadGallery(CGallery* gallery) override;
  void Refresh(bool force) override;
  bool HasPictures() override;
  CGallery* FindGallery(const char* name) override;
  void SetFileTypes(const CFileTypeSet& types) override;
  std::string GetLocation() override;
  void SetKeepFolders(bool keep) override;

  // The first / last live picture of `gallery`; null when it counts as empty.
  CPicture* FirstPicture(CGallery* gallery);
  CPicture* LastPicture(CGallery* gallery);
  // The live picture after / before `picture` in its gallery.
  CPicture* NextPicture(CPicture* picture);
  CPicture* PreviousPicture(CPicture* picture);
  // The first picture of the next / previous gallery (in name order) that
  // does not count as empty, starting from the picture's gallery, else from
  // `gallery`, else from before the first / after the last gallery. A
  // retired gallery starts from the place its name had. No wrap-around.
  CPicture* NextGalleryPicture(CGallery* gallery, CPicture* picture);
  CPicture* PreviousGalleryPicture(CGallery* gallery, CPicture* picture);
  // Deletes a picture (its file to the Trash with `recycle`); a gallery left
  // without pictures is deleted with its folder.
  void DeletePicture(bool recycle, CPicture* picture);
  // Deletes a gallery with its files and retires it.
  void DeleteGallery(bool recycle, CGallery* gallery);
  // The file types; read by the galleries under mutex_.
  const CFileTypeSet* GetFileTypes();
  bool GetKeepFolders();
  CGallery* GetDownloadGallery();

  // The target gallery of a crawl page (the download gallery, else the one
  // named after the page's referring page) already holds its address.
  bool IsAlreadyStored(ICrawlPage* page);
  // Stores the page's content as a picture of its target gallery, its
  // record written in a batch (CGallery::StorePicture); null when nothing
  // was stored.
  CPicture* StoreResource(ICrawlPage* page);
  // Writes the description file of every gallery with stored pictures
  // pending (CGallery::SavePendingPictures): at the end of a crawl, on its
  // stop and when the collection goes.
  void SavePendingGalleries();

  // The live galleries in name order.
  std::vector<CGallery*> GetGalleries();

  // The collection's mutex, for the galleries and the store sink.
  std::recursive_mutex& Mutex() { return mutex_; }

 private:
  using GalleryMap = std::map<std::string, std::unique_ptr<CGallery>, NameLessIgnoringCase>;

  void LoadAllGalleries();
  CGallery* OpenGallery(const std::string& folder_name);
  CGallery* FindLiveGallery(const std::string& name);
  CGallery* FindOrCreateGallery(const std::string& name);
  CGallery* TargetGallery(ICrawlPage* page, bool create);
  void RetireGallery(CGallery* gallery, bool delete_files, bool recycle);
  GalleryMap::iterator FindLiveEntry(CGallery* gallery);
  // The name whose place `gallery` holds among the live galleries: its own,
  // or for a retired gallery the one it had. False for a gallery of another
  // location.
  bool PlaceOf(CGallery* gallery, std::string* name);

  std::recursive_mutex mutex_;
  CGalleryStoreSink store_sink_{this};      // reaches back for mutex_
  GalleryMap galleries_;                     // live galleries, by name
  GalleryMap retired_;                       // by "name.Deleted.n"
  std::map<const CGallery*, std::string> retired_from_;  // the names they had
  std::vector<std::unique_ptr<CGallery>> previous_locations_;
  std::string location_;
  CGallery* download_gallery_ = nullptr;     // not owned
  CFileTypeSet file_types_;
  bool keep_folders_ = false;
};

#endif  // SNAPVINE_GALLERIES_GALLERY_COLLECTION_H_
