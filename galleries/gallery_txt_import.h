#ifndef SNAPVINE_GALLERIES_GALLERY_TXT_IMPORT_H_
#define SNAPVINE_GALLERIES_GALLERY_TXT_IMPORT_H_

// Conversion of the legacy picture list "gallery.txt" of a gallery folder
// into a gallery description file, done once when a folder without
// description file is opened. The list stays where it is.
//
// The list is text whose lines end in LF (CR LF reads as LF): a first line
// that is skipped, then lines of a decimal code, a blank and a text. Code 4
// on the second line names the start page; then records: a code-1 line (the
// picture's address) followed, in any order, by code-2 (referring page) and
// code-3 (file name) lines, the later of two equal codes winning.
//
// Any malformed line fails the whole import and nothing is written. A record
// whose file name is not a safe relative name inside the gallery
// (IsSafeRelativeName) is left out of the converted file.

#include <cstddef>
#include <string>
#include <string_view>

class CTextBuffer;

// Converts location/name/gallery.txt into location/name/name.xml (replaced
// in one piece through a temporary file). True when the file was written;
// false when there is no list, it cannot be read, it is malformed, `name` is
// not a plain folder name, or the file cannot be written.
bool ImportGalleryTxt(const std::string& location, const std::string& name);

// Reads the record starting at *position of the list text `text` and
// appends its `file` element to `buffer` (nothing for a record with an
// unsafe file name). True, with *position moved past the record, when the
// record is well-formed; false otherwise (*position and what was appended
// are then of no use).
bool ReadGalleryTxtRecord(std::string_view text, size_t* position, CTextBuffer* buffer);

#endif  // SNAPVINE_GALLERIES_GALLERY_TXT_IMPORT_H_
