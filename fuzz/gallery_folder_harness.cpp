/*
 * Takes a fuzzed file through a gallery's life, from first read to deletion, and aborts when
 * something around the gallery folder changes. FixedLayout makes the surroundings once per
 * process, while MakeLocation rebuilds the gallery location for each input. The snapshot is taken
 * once all of that and the fuzzed file are in place, and is compared after the save and again
 * after the deletion. Two collections open the location one after the other, so that the names
 * read by the first can be held against those of the second.
 */
#include "fuzz/gallery_folder_harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/common/file_type_set.h"
#include "fuzz/fuzz_support.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/gallery_download.h"
#include "galleries/gallery_text.h"
#include "galleries/picture.h"

using fuzz_support::Require;

namespace {

// The folders below the process's temporary folder.
struct Layout {
  std::string root;
  std::string location;  // root/location: the gallery location
  std::string gallery;   // location/g: the only folder that may change
};

void Link(const std::string& target, const std::string& path) {
  Require(symlink(target.c_str(), path.c_str()) == 0, "the fixture's links can be made");
}

// Made once: what lies outside the gallery location, and where the Trash
// and the registry would go.
const Layout& FixedLayout() {
  // The lambda runs on the first call only; the layout is never freed, so the reference stays good
  // until the process ends.
  static const Layout* layout = [] {
    auto* made = new Layout;
    made->root = fuzz_support::ProcessTempDir();
    made->location = made->root + "/location";
    made->gallery = made->location + "/g";
    const std::string outside = made->root + "/outside";
    fuzz_support::MakeFoldersOrDie(outside + "/g");
    // These files are what a followed link would reach, so a write or deletion through a link
    // shows in the snapshot.
    fuzz_support::WriteFileOrDie(outside + "/victim.jpg", "victim");
    fuzz_support::WriteFileOrDie(outside + "/g/a.jpg", "victim");
    fuzz_support::WriteFileOrDie(outside + "/g/g.xml", "victim");
    const std::string home = made->root + "/home";
    fuzz_support::MakeFoldersOrDie(home);
    // Points the user's folders into the temporary tree before any collection is made. As home
    // lies below root, a file written there counts as a change too.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("SNAPVINE_REGISTRY_DIR", (home + "/registry").c_str(), 1);
    return made;
  }();
  return *layout;
}

// A fresh location: gallery g with pictures, a sub-folder and links out,
// the sibling gallery h, and a gallery folder that is a link.
void MakeLocation(const Layout& layout) {
  // Clears what the previous input left. The old links go without being followed, so the files
  // outside survive for the next run.
  fuzz_support::RemoveTree(layout.location);
  const std::string& g = layout.gallery;
  fuzz_support::MakeFoldersOrDie(g + "/sub");
  fuzz_support::MakeFoldersOrDie(layout.location + "/h");
  for (const char* name : {"a.jpg", "B.png", "sub/c.gif", "notes.txt"}) {
    fuzz_support::WriteFileOrDie(g + "/" + name, "picture");
  }
  fuzz_support::WriteFileOrDie(layout.location + "/h/a.jpg", "picture");
  const std::string outside = layout.root + "/outside";
  Link(outside, g + "/out");
  Link(outside + "/victim.jpg", g + "/v.jpg");
  // A relative target starts from the folder that holds the link: from location/g, "../.." is
  // root, so this leads to root/outside/g.
  Link("../../outside/g", g + "/up");
  Link(outside, layout.location + "/linked");
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names keep the gallery's order, so comparing two such lists also compares the order of the
// pictures.
std::vector<std::string> LiveNames(CGallery* gallery) {
  std::vector<std::string> names;
  for (CPicture* p = gallery->FindNextPicture(nullptr); p; p = gallery->FindNextPicture(p)) {
    names.push_back(TextOf(p->GetFileName()));
  }
  return names;
}

// Everything a viewer of the gallery reads.
void ReadEverything(CGallery* gallery) {
  // Most results are dropped: the calls only have to survive what the fuzzed file put into the
  // gallery.
  gallery->GetPictureCount();
  gallery->GetTypeText();
  for (CPicture* p = gallery->FindNextPicture(nullptr); p; p = gallery->FindNextPicture(p)) {
    TextOf(p->GetAddress());
    TextOf(p->GetReferer());
    TextOf(p->GetPath());
    TextOf(p->GetDisplayName());
    TextOf(p->GetSizeText());
    int32_t width;
    int32_t height;
    p->GetImageSize(&width, &height);
    Require(p->GetDownload() != nullptr, "every picture belongs to a download");
  }
  for (int i = 0; i < gallery->GetDownloadCount(); ++i) {
    CGalleryDownload* download = gallery->GetDownload(i);
    Require(download != nullptr, "every counted download is there");
    TextOf(download->GetStartPage());
  }
}

CFileTypeSet PictureTypes() {
  CFileTypeSet types;
  types.Parse("jpg gif png bmp");
  return types;
}

}  // namespace

void ReadFuzzedGalleryFolder(const std::string& file_name, std::string_view bytes) {
  const Layout& layout = FixedLayout();
  MakeLocation(layout);
  const std::string file = layout.gallery + "/" + file_name;
  fuzz_support::WriteFileOrDie(file, bytes);
  // Taken after the fuzzed file is written. Only g is left out; its sibling h, the link beside it,
  // the outside files and home are all watched.
  const std::vector<std::string> around = fuzz_support::SnapshotTree(layout.root, "location/g");

  std::vector<std::string> names;
  {
    // The block destroys this collection before the second one opens the same location.
    CGalleryCollection collection;
    collection.SetFileTypes(PictureTypes());
    Require(collection.SetLocation(layout.location), "the location opens");
    CGallery* gallery = collection.FindGallery("g");
    Require(gallery != nullptr, "the gallery folder is a gallery");
    ReadEverything(gallery);
    // Read before the save, so that the second collection can be checked against it.
    names = LiveNames(gallery);
    const bool readable = gallery->LoadGallery();
    gallery->SaveGalleryXml();
    // A description file that does not read is never overwritten, and the
    // legacy list is never changed.
    if (!readable || file_name == "gallery.txt") {
      // A g.xml that loads is exempt, since the save may rewrite it.
      Require(ReadWhole(file) == bytes, "the fuzzed file stays as it was");
    }
    fuzz_support::CheckUnchanged(around, fuzz_support::SnapshotTree(layout.root, "location/g"),
                                 "reading the gallery: what lies around it");
  }
  {
    CGalleryCollection collection;
    collection.SetFileTypes(PictureTypes());
    Require(collection.SetLocation(layout.location), "the location opens again");
    CGallery* gallery = collection.FindGallery("g");
    Require(gallery != nullptr, "the gallery is there again");
    Require(LiveNames(gallery) == names, "a saved gallery reads back to the same pictures");
    // Deletes one picture by itself and then the gallery, so both ways of deleting are tried; a
    // gallery already marked as deleted is not deleted again.
    if (CPicture* first = gallery->FindNextPicture(nullptr)) collection.DeletePicture(false, first);
    if (!gallery->IsDeleted()) collection.DeleteGallery(false, gallery);
    // Compares with the snapshot from before the first collection, so nothing may have changed
    // over the whole run.
    fuzz_support::CheckUnchanged(around, fuzz_support::SnapshotTree(layout.root, "location/g"),
                                 "deleting the gallery: what lies around it");
  }
}
