#ifndef SNAPVINE_APP_PICTURE_INFO_H_
#define SNAPVINE_APP_PICTURE_INFO_H_

// Where a picture came from, as the toolbar's Info box tells it, and what
// Go opens for the entry chosen. The choice (the user's "InfoType") is:
//
//   0  "Start page: " + the start page of the download that stored it
//   1  "Referer: "    + the page that referred to it
//   2  "Address: "    + its own address
//   3  "Filename: "   + its file name inside the gallery
//
// An empty value leaves the label alone in its entry.
//
// Go opens only what is safe to open from a stored value (the values come
// from crawled pages and from description files, which anyone may edit):
// for 0 to 2 an http or https address, for 3 the picture's own file, when
// it is a picture file inside its gallery's folder (no link leads out of
// it), as a file: URL. Anything else opens nothing.
//
// Threads: the picture's rules (under its collection's mutex, one thread at
// a time).

#include <string>
#include <vector>

class IPicture;

inline constexpr int kInfoTypeCount = 4;

// The four entries of `picture`, in the order 0 to 3.
std::vector<std::string> InfoEntries(IPicture* picture);

// The InfoType an entry stands for, by its first character: 'S' 0, 'R' 1,
// 'A' 2, 'F' 3; -1 for any other (or no text).
int InfoTypeOfEntry(const char* text);

// What Go opens for `picture` with `info_type`; "" when nothing is to be
// opened (no value, a type outside 0 to 3, or a value that is refused).
std::string GoTarget(IPicture* picture, int info_type);

#endif  // SNAPVINE_APP_PICTURE_INFO_H_
