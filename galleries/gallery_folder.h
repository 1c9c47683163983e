#ifndef SNAPVINE_GALLERIES_GALLERY_FOLDER_H_
#define SNAPVINE_GALLERIES_GALLERY_FOLDER_H_

#include <cstdint>
#include <string>
#include <vector>

// File-system operations of the gallery store. None of them follows a
// symbolic link inside the gallery location: a link is an entry of its own
// kind, never a folder to enter, write through or delete into. Any thread;
// callers serialise access to one gallery (the collection's mutex).

enum class EntryKind { kNone, kFile, kFolder, kOther };

// What is at `path` itself (lstat); kOther for links, devices, sockets.
EntryKind GetEntryKind(const std::string& path);

// What is at base/relative ('/'-separated) when every folder on the way
// below `base` is a real folder; kNone when one is missing or is a link, so
// that nothing is ever reached through a link inside the gallery.
EntryKind GetEntryKindBelow(const std::string& base, const std::string& relative);

// The names of the entries of `folder` except "." and "..", in byte order
// (so that repeated listings resolve case variants the same way). False, with
// `names` empty, when the folder cannot be opened.
bool ListFolder(const std::string& folder, std::vector<std::string>* names);

// The name of the first regular file of `folder` whose name ends in ".xml"
// (ignoring case), first in the case-folded order of names; "" when none.
std::string FindFirstXmlFile(const std::string& folder);

// Creates the folders of `relative` ('/'-separated) below the existing folder
// `base`, one level at a time; false when a level exists as anything but a
// real folder or cannot be made.
bool CreateFoldersBelow(const std::string& base, const std::string& relative);

// Removes the file or link at `path` (never what a link points to).
bool RemoveFileEntry(const std::string& path);

#endif  // SNAPVINE_GALLERIES_GALLERY_FOLDER_H_
