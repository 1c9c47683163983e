#ifndef SNAPVINE_FUZZ_GALLERY_FOLDER_HARNESS_H_
#define SNAPVINE_FUZZ_GALLERY_FOLDER_HARNESS_H_

// One gallery folder read from a fuzzed file: the file is put into gallery
// "g" of a fresh gallery location inside the process's temporary folder,
// beside picture files, a sibling gallery, links that lead out of the
// location and a home folder for the Trash and the registry. The gallery is
// read, saved, read again by a second collection, and deleted with its
// files. Nothing outside the gallery's own folder may be created, changed or
// deleted on the way; a file that does not read stays as it was until the
// gallery is deleted; a saved file reads back to the same pictures.

#include <string>
#include <string_view>

// `file_name` is the name the input gets in the gallery folder ("g.xml",
// "gallery.txt").
void ReadFuzzedGalleryFolder(const std::string& file_name, std::string_view bytes);

#endif  // SNAPVINE_FUZZ_GALLERY_FOLDER_HARNESS_H_
