#ifndef SNAPVINE_GALLERIES_GALLERY_NAME_H_
#define SNAPVINE_GALLERIES_GALLERY_NAME_H_

#include <string>

// How a gallery is named after a web address. Pure functions, any thread.

// The gallery name for the address `url` (null gives ""): its host and path
// as CLinkInfo splits them, named by GalleryNameFromParts. Only http and
// https addresses name a gallery.
std::string GalleryNameFromUrl(const char* url);

// The gallery name for an address split into `host` and `path` (the path
// without its leading '/' and without the query; either may be null):
//   1. the path, or the host when the path is absent or empty;
//   2. only its last 64 characters;
//   3. cut at the last '.' when a '.' follows the last '/';
//   4. every character other than an ASCII letter, digit, '.', '-' or '@'
//      replaced by '-'.
// A name made only of dots (from a path such as "..x") would name the
// location itself or its parent, so the host is tried instead, and "" results
// when that gives no usable name either. The user and password part of the
// host never reaches the name. "" means: no gallery.
std::string GalleryNameFromParts(const char* host, const char* path);

// `url` without the "user:password@" part of its authority, for an http or
// https address; any other text is returned unchanged. Addresses are passed
// through this before they are recorded in a gallery.
std::string RemoveUrlUserInfo(const std::string& url);

// The form in which an address is recorded in a gallery's description file:
// without user info, and with its control bytes, which XML cannot hold,
// percent-encoded (EscapeUrlControls).
std::string RecordableUrl(const std::string& url);

// "" for null; the host of an http or https authority without its user info.
std::string HostWithoutUserInfo(const char* host);

#endif  // SNAPVINE_GALLERIES_GALLERY_NAME_H_
