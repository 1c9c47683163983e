#ifndef SNAPVINE_GALLERIES_GALLERY_H_
#define SNAPVINE_GALLERIES_GALLERY_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "galleries/gallery_description.h"
#include "galleries/gallery_pictures.h"
#include "galleries/gallery_records.h"
#include "galleries/name_order.h"
#include "galleries/xml_persist.h"
#include "platform/base/types.h"

struct CCrawlOptions;
class CGalleryCollection;
class CGalleryDownload;
class CPicture;
class ICrawlPage;
class RealFolder;

// A gallery's face towards the navigator, the view page and the controller.
class IGallery {
 public:
  virtual ~IGallery() = default;

  // Records a download with `start_page` and `options` (either may be null),
  // or reuses a recorded one with the same start page and equal options; it
  // becomes the current download, which owns newly stored pictures.
  virtual CGalleryDownload* BeginDownload(const char* start_page, const CCrawlOptions* options) = 0;
  // Recorded downloads; the content is not loaded for this.
  virtual int GetDownloadCount() = 0;
  // Null for an index out of range or when the pending content cannot load.
  virtual CGalleryDownload* GetDownload(int index) = 0;
  // Pictures that are not deleted; 0 when the content cannot be loaded.
  virtual uint32_t GetPictureCount() = 0;
  // False while the content is pending; else whether no live picture is left.
  virtual bool IsEmpty() = 0;
  virtual bool IsDeleted() = 0;
  // The description file's path, "" while the gallery keeps none.
  virtual std::string GetXmlPath() = 0;
  // location + "/" + name.
  virtual std::string GetFolderPath() = 0;
  virtual std::string GetTypeText() = 0;
};

// One folder inside the gallery location and what is known of it: its
// description, its recorded downloads and its pictures ordered by file name
// (ignoring case). The content is read from disk when first needed and kept
// in step with the description file, which is rewritten whole (atomically,
// through a temporary file) after every change; pictures stored by a crawl
// are written in batches instead (StorePicture, SavePendingPictures).
//
// Owned by its collection; the pictures and downloads belong to the gallery
// and live as long as it does (a deleted picture only gets a name no file can
// have). Threads: every public operation takes the collection's mutex, so the
// user-interface thread may call it while a download job's thread stores
// pictures; a gallery without collection (a temporary copy read during a
// reload) is used by one thread only.
class CGallery : public IGallery, public IGalleryPictures, public IXmlPersist {
 public:
  explicit CGallery(CGalleryCollection* collection);
  ~CGallery() override;
  CGallery(const CGallery&) = delete;
  CGallery& operator=(const CGallery&) = delete;

  // IGallery.
  CGalleryDownload* BeginDownload(const char* start_page, const CCrawlOptions* options) override;
  int GetDownloadCount() override;
  CGalleryDownload* GetDownload(int index) override;
  uint32_t GetPictureCount() override;
  bool IsEmpty() override;
  bool IsDeleted() override;
  std::string GetXmlPath() override;
  std::string GetFolderPath() override;
  std::string GetTypeText() override;

  // Binds the gallery to location/name, creating the folder when nothing is
  // there and writing its first description file. An existing folder is
  // bound as OpenGalleryFolder does, so its description file is never
  // overwritten; a folder spelled in another case is taken as it is on disk.
  // False for an unsafe name, a plain file in the way, or a failed mkdir.
  bool CreateGalleryFolder(const std::string& location, const std::string& name);
  // Binds the gallery to the existing folder location/name (not a link): its
  // first "*.xml" file, else a converted "gallery.txt", else a folder
  // listing. The content is pending until first needed.
  bool OpenGalleryFolder(const std::string& location, const std::string& folder_name);

  // Holds a picture whose address is exactly the page's URL and whose file
  // exists.
  bool HasPictureFor(ICrawlPage* page);
  // Saves the page's content under a free file name and records it; null
  // when nothing was stored (no content, no free name, write failure, the
  // gallery deleted or its content unreadable). The description file is
  // rewritten at once; with `batched` (a crawl's pictures) only once
  // kSavePictures pictures or kSaveIntervalMs have gathered since the last
  // write, the new records pending until then.
  CPicture* StorePicture(ICrawlPage* page, bool keep_folders, bool batched = false);
  static constexpr int kSavePictures = 50;
  static constexpr DWORD kSaveIntervalMs = 1000;
  // Writes the description file when stored pictures are pending; true
  // when nothing is left pending.
  bool SavePendingPictures();
  // Deletes the picture's file (to the Trash with `recycle`), purges the
  // picture and rewrites the description file.
  void DeletePicture(bool recycle, CPicture* picture);
  // With `delete_files`, the whole folder goes to the Trash (`recycle`) or
  // the gallery's own files are deleted; then every picture is purged and
  // the gallery is marked deleted.
  void DeleteGalleryFiles(bool delete_files, bool recycle);
  // Loads pending content (a failure counts as no pictures); true when the
  // gallery is deleted or holds no live picture.
  bool IsEmptyOrDeleted();

  // Live pictures in file-name order: the one after / before `picture` (the
  // first / last for null); null at the ends and for a picture not held.
  CPicture* FindNextPicture(CPicture* picture) override;
  CPicture* FindPreviousPicture(CPicture* picture);
  // 1 for the first live picture; 0 for a deleted picture or one not held.
  uint32_t GetPicturePosition(CPicture* picture);

  void SetMark(bool mark);
  bool IsMarked();
  std::string GetName();
  void SetName(const std::string& name);
  std::string GetLocation();

  // Appends a recorded download (taking ownership) and makes it current.
  void AddDownload(CGalleryDownload* download);
  // Adds a picture (taking ownership) unless one of an equal file name
  // (ignoring case) is held; on false the caller keeps and deletes it.
  bool AddPicture(CPicture* picture) override;
  // Every picture held, deleted ones included, in file-name order.
  std::vector<CPicture*> GetPictures();
  // A file or folder exists at folder/file_name, reached without passing a
  // link; false for a name that is not a safe relative name.
  bool PictureFileExists(const std::string& file_name) override;
  CGallery* AsGallery() override { return this; }

  // Reading the content, following changes on disk.
  bool LoadGallery();
  // With `force` writes pending pictures, then only marks the content
  // pending; otherwise re-reads and merges the description file when its
  // write time changed (pending pictures stay, the file not yet listing
  // them), and marks the gallery deleted (files untouched) when it has gone
  // or cannot be read.
  void ReloadIfChanged(bool force);
  void MergeFrom(CGallery* other);
  void MergeDownload(CGallery* other, CGalleryDownload* download);
  // Deleted or not; by file name ignoring case.
  CPicture* FindPictureByName(const std::string& file_name) override;
  // The first live picture whose address equals `address` exactly.
  CPicture* FindPictureByUrl(const std::string& address);
  void QueuePurge(CPicture* picture);
  void PurgeQueued();
  void PurgePictures(bool only_seen);

  // The description file; a write leaves no picture pending.
  bool SaveGalleryXml();
  bool OpenGalleryXml();
  bool UpdateXmlFileTime();
  // The root element: the description, then every recorded download.
  bool ReadXml(const XmlNode* root) override;
  bool WriteXml(CTextBuffer* buffer) override;
  // Takes what a description file holds: its description (the name stays
  // the folder's) and its downloads, each folded into an equal recorded one
  // with its pictures (CGalleryDownload::TakeRecord).
  void TakeRecord(GalleryRecord record);

 private:
  using PictureMap = std::map<std::string, std::unique_ptr<CPicture>, NameLessIgnoringCase>;

  // Holds the collection's mutex (re-entrant) for the caller's scope; holds
  // nothing for a gallery without collection.
  std::unique_lock<std::recursive_mutex> Guard();
  bool BindFolder(const std::string& location, const std::string& folder_name, bool import_list);
  bool EnsureLoaded();
  // The first recorded download equal to `download`, or null.
  CGalleryDownload* FindEqualDownload(const CGalleryDownload& download);
  bool IsNameTaken(const std::string& file_name, const std::string& path);
  void DeleteFolderContents(const std::string& sub_folder);
  std::string PathOf(const std::string& file_name) const;
  std::string FolderPath() const;

  CGalleryCollection* const collection_;  // null for a temporary copy
  CGalleryDescription description_;
  std::string location_;
  std::string xml_name_;
  std::vector<std::unique_ptr<CGalleryDownload>> downloads_;
  CGalleryDownload* current_download_ = nullptr;
  PictureMap pictures_;
  std::map<std::string, CPicture*, NameLessIgnoringCase> purge_queue_;
  // Stored since the description file was last written, and when that was.
  std::set<const CPicture*> pending_pictures_;
  DWORD last_save_tick_ = 0;
  FILETIME xml_time_ = {0, 0};
  bool xml_time_known_ = false;  // xml_time_ was read after a read or write
  bool content_pending_ = false;
  uint32_t purged_count_ = 0;
  bool deleted_ = false;
  bool mark_ = false;
  bool has_xml_ = true;
  // The gallery's folder, opened once while a description file is read.
  const RealFolder* reading_folder_ = nullptr;
};

#endif  // SNAPVINE_GALLERIES_GALLERY_H_
