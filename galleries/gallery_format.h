#ifndef SNAPVINE_GALLERIES_GALLERY_FORMAT_H_
#define SNAPVINE_GALLERIES_GALLERY_FORMAT_H_

// The fixed texts and value rules of the gallery description file, shared by
// its writers (the gallery, its records and pictures, the gallery.txt
// import) and its readers.

#include <cstdint>
#include <string>
#include <string_view>

class CTextBuffer;

// The namespace of every element of the file, and the style sheet named on
// its second line (never fetched by the system; ".invalid" never resolves).
inline constexpr char kGalleryNamespace[] = "urn:snapvine:gallery";
inline constexpr char kGalleryStyleSheet[] = "http://snapvine.invalid/gallery.xsl";

// The selection namespaces a reader creates its document with: "gdf" for the
// gallery namespace, "ms" for the XSLT extension namespace.
inline constexpr char kGallerySelectionNamespaces[] =
    "xmlns:gdf='urn:snapvine:gallery' xmlns:ms='urn:schemas-microsoft-com:xslt'";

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
