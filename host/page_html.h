#ifndef SNAPVINE_HOST_PAGE_HTML_H_
#define SNAPVINE_HOST_PAGE_HTML_H_

// The page a browser window shows, as HTML text: for printing, and as a file
// that a real browser opens.
//
// Threads: the document's (the browser's user-interface thread).

#include <string>

namespace html {
class Document;
}

// The document's markup as it stands now (a band may have written into it),
// after a doctype line.
std::string PageHtml(const html::Document& document);

// PageHtml of a copy that reads the same in another browser: it says it is
// UTF-8 (the text is), and unless the page names a base of its own, its
// relative addresses are resolved against the page's own address (http,
// https and file pages). The shown document is not changed.
std::string PageHtmlForBrowser(const html::Document& document);

// Writes PageHtmlForBrowser to `path`, replacing the file in one piece.
// False, with the reason in `error`, when it cannot be written.
bool SavePage(const html::Document& document, const std::string& path, std::string* error);

// The picture a view page shows (its img named "PICTURE" with a file:
// address, and the element "LABEL" below it), as lines: the file, its
// gallery's folder and the label. False when the page shows none.
bool DescribeShownPicture(const html::Document& document, std::string* text);

#endif  // SNAPVINE_HOST_PAGE_HTML_H_
