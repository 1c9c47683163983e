#ifndef SNAPVINE_GALLERIES_GALLERY_FORMAT_H_
#define SNAPVINE_GALLERIES_GALLERY_FORMAT_H_

// Value rules of the gallery description file, shared by its writers (the
// gallery, its records and pictures, the gallery.txt import) and its readers.
// The fixed texts are in gallery_xml_format.h.

#include <cstdint>
#include <string>
#include <string_view>

#include "galleries/gallery_xml_format.h"

class CTextBuffer;

// Appends the file's first two lines: the XML declaration and the style-sheet
// line, each ending in CR LF.
void AppendGalleryXmlHead(CTextBuffer* buffer);

// The leading decimal integer of `text`: optional blanks (space, TAB), an
// optional sign, then digits; 0 when there are none. Values beyond the 32-bit
// range are clamped to it.
int32_t LeadingDecimal(std::string_view text);

// `url` with every control byte (0x00-0x1F and 0x7F) percent-encoded
// ("%0A"), an equivalent address that XML can hold: raw control bytes would
// make the whole file unreadable, and TAB, CR and LF would not survive an
// attribute value.
std::string EscapeUrlControls(std::string_view url);

#endif  // SNAPVINE_GALLERIES_GALLERY_FORMAT_H_
