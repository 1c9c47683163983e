#ifndef SNAPVINE_HOST_PAGE_SELECTION_H_
#define SNAPVINE_HOST_PAGE_SELECTION_H_

// Selecting part of a page as a person does with the mouse, for the host's
// "select" command: the document's selection (platform/html) is set, which
// the band reads as the browser's selection.
//
// Threads: the document's (the browser's user-interface thread).

#include <string>

namespace html {
class Document;
}

// Both set the selection and put the text it holds, as a reader sees it
// (blanks collapsed), in `selected`; on failure they change nothing and give
// the reason in `error`.

// From the start of the element with id `from` to the end of the element
// with id `to` (the two in either order), both included. Fails when either
// id names no element.
bool SelectBetweenElements(html::Document* document, const std::string& from, const std::string& to,
                           std::string* selected, std::string* error);

// The first place where the page's shown text reads `words`: blanks match
// any run of blanks (and the break between two blocks), letters match
// ignoring ASCII case; the text of scripts, styles and the head does not
// count. Fails when the page does not read so.
bool SelectWords(html::Document* document, const std::string& words, std::string* selected,
                 std::string* error);

#endif  // SNAPVINE_HOST_PAGE_SELECTION_H_
