#ifndef SNAPVINE_TOOLBAND_LAYOUT_BUILDER_H_
#define SNAPVINE_TOOLBAND_LAYOUT_BUILDER_H_

// The toolbar's items, built from the layout document and the user's
// customized copy of it (customized_layout.h), and the copy's hidden marks
// applied to a built toolbar.
//
// Every record is bound to a command by name through the host. A record
// whose command nobody knows is skipped: a menu with its entries, so that
// the rest of its level is built as the layout says. The same records are
// skipped when the hidden marks are applied, so each mark reaches the item
// built from its record.
//
// Threads: the user-interface thread.

#include <cstddef>

#include "toolband/layout_record.h"

class CToolBandCtrl;
class CToolBandItem;
class IToolBandHost;

// The message box's caption for a layout that cannot be read.
inline constexpr char kLayoutErrorCaption[] = "Vododu Toolbar Configuration";

// Reads the host's layout document and builds the toolbar's items from it.
// When the copy in the registry describes the same toolbar (apart from the
// hidden marks) the copy is built, so the user's hidden items stay hidden;
// otherwise the document's layout is built and becomes the copy. False with
// no message for a host without a layout URL; false after a message box
// owned by the toolbar ("Can't find XML document %s.", "The XML document %s
// does not contain a toolband tag." or "Unable to parse XML document %s.")
// for a document that cannot be read.
bool LoadToolBandLayout(CToolBandCtrl* toolbar, IToolBandHost* host);

// Builds the records of one level from *cursor up to its closing record,
// into `parent_menu`'s entries (null: the toolbar's own items), and leaves
// *cursor on that closing record.
bool BuildToolBandItems(CToolBandCtrl* toolbar, IToolBandHost* host, const ToolBandLayout& layout,
                        size_t* cursor, CToolBandItem* parent_menu);

// Shows and hides the toolbar's layout items as the copy's top-level records
// say. False when there is no copy.
bool ApplyLayoutVisibility(CToolBandCtrl* toolbar, IToolBandHost* host);

#endif  // SNAPVINE_TOOLBAND_LAYOUT_BUILDER_H_
