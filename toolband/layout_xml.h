#ifndef SNAPVINE_TOOLBAND_LAYOUT_XML_H_
#define SNAPVINE_TOOLBAND_LAYOUT_XML_H_

// The toolbar's layout document, read into a layout (layout_record.h).
//
// The document's root is the element `toolband` in the namespace
// kToolBandLayoutNamespace, declared as the default namespace so every
// element is unprefixed. The root's child elements, in document order, are
// the toolbar's items; a `menu`'s child elements are its entries, at any
// depth. Other elements, and the children of elements other than `menu`,
// are ignored. Names and kinds: `separator` 0, `label` 1, `button` 2, `edit`
// 3, `read-only` 4, `combo-box` 5, `menu` 6. Attributes (missing and empty
// are the same):
//   command        the command bound; none: "ToolBand.Nop" and the
//                  no-command flag
//   caption        the caption
//   image          bitmap resource id (decimal)
//   show-caption   "yes": the caption is shown (button, label, menu)
//   width          pixels (decimal); 0 or not a number: natural width
//   auto-size, toggle-button, fixed-list
//                  "yes" (exactly): the flag
// Button, label and menu get style bit 0 when a caption is given and
// show-caption is "yes", and bit 1 when an image is given; the other kinds
// get style 0. The document's first element becomes an image menu when it is
// a `menu` with no command, an image, no shown caption and none of the three
// flags.
//
// Documents are read from the band library's resources (a res: URL) or from
// a local file (an absolute path); nothing else is fetched. Parsing uses no
// network, loads no DTD and expands no entity (platform/xml).
//
// Threads: any thread; no state.

#include <optional>
#include <string>

#include "toolband/layout_record.h"

// The layout namespace, shared by the product's layout resource.
inline constexpr char kToolBandLayoutNamespace[] = "urn:snapvine:toolband-layout";

// ReadLayoutXml's error codes.
constexpr int kLayoutErrorNoDocument = 1;  // no document object could be made or set up
constexpr int kLayoutErrorUnreadable = 2;  // not loaded or not parsed, or no layout read back
constexpr int kLayoutErrorNoRoot = 4;      // no root `toolband` in the layout namespace

// The layout of the document at `url`, or none with *error set. A command
// or caption holding ';', which the layout string cannot carry, makes the
// document unreadable.
std::optional<ToolBandLayout> ReadLayoutXml(const std::string& url, int* error);

// As ReadLayoutXml, for the document given as text.
std::optional<ToolBandLayout> ReadLayoutXmlText(const std::string& xml, int* error);

#endif  // SNAPVINE_TOOLBAND_LAYOUT_XML_H_
