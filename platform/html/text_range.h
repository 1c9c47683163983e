#ifndef SNAPVINE_PLATFORM_HTML_TEXT_RANGE_H_
#define SNAPVINE_PLATFORM_HTML_TEXT_RANGE_H_

// Ranges of text positions in a document, the way a browser's text ranges
// compare them. Every byte of text is one position; so is every picture-like
// element (img, area, input, br, hr, frame, iframe, embed, object, select,
// textarea, video, audio, canvas), whose contents are not text; and a block
// element (p, div, li, table, ...) has one position at its start and one at
// its end, as the line break a reader sees there. Inline markup (a, b, span)
// takes no position of its own, so a selection of exactly a link's text
// holds the link.
//
// An element's range (what moveToElementText gives) is its contents: from
// the first position inside it to the last, both ends inside its block
// boundaries; a picture-like element's range is its one position.

#include <cstddef>

namespace html {

class Node;

// A point between two nodes or inside a text, as a browser's selection holds
// it: in a text node, `offset` counts bytes; in an element (or the document
// root), it counts children.
struct Position {
  const Node* container = nullptr;
  size_t offset = 0;
};

enum class EndPoints { kStartToStart, kStartToEnd, kEndToStart, kEndToEnd };

struct TextRange {
  size_t begin = 0;
  size_t end = 0;

  bool IsEmpty() const { return begin == end; }
  // Compares this range's end point named first in `how` with `other`'s end
  // point named second: -1 before, 0 at the same position, 1 after.
  int CompareEndPoints(EndPoints how, const TextRange& other) const;
};

}  // namespace html

#endif  // SNAPVINE_PLATFORM_HTML_TEXT_RANGE_H_
