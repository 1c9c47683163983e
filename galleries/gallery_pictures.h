#ifndef SNAPVINE_GALLERIES_GALLERY_PICTURES_H_
#define SNAPVINE_GALLERIES_GALLERY_PICTURES_H_

// What a gallery's pictures and recorded downloads need of the gallery that
// holds them: its folder, its picture set, and a way back to the gallery
// itself. CGallery implements it; pictures and records keep a pointer to it
// (not owned) for their whole life. Calls run on the thread that holds the
// gallery collection's mutex, like every other gallery operation.

#include <string>

class CGallery;
class CPicture;

class IGalleryPictures {
 public:
  // The gallery itself (what CPicture::GetGallery and
  // CGalleryDownload::GetGallery answer).
  virtual CGallery* AsGallery() = 0;

  // The gallery's folder: location, "/" and name.
  virtual std::string GetFolderPath() = 0;

  // Whether a file or folder exists at the folder, "/" and `file_name` (its
  // '\' separators taken as '/').
  virtual bool PictureFileExists(const std::string& file_name) = 0;

  // The picture of the set whose file name equals `file_name` ignoring ASCII
  // case; null when there is none.
  virtual CPicture* FindPictureByName(const std::string& file_name) = 0;

  // Adds `picture` (made for this gallery) to the picture set; true when it
  // was added, and the set then owns it. False when the set holds a picture of
  // that name already; the caller keeps `picture` then.
  virtual bool AddPicture(CPicture* picture) = 0;

  // The pictures that are not deleted, in file-name order: with null the
  // first, otherwise the one after `picture`; null at the end.
  virtual CPicture* FindNextPicture(CPicture* picture) = 0;

 protected:
  ~IGalleryPictures() = default;
};

#endif  // SNAPVINE_GALLERIES_GALLERY_PICTURES_H_
