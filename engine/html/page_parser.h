#ifndef SNAPVINE_ENGINE_HTML_PAGE_PARSER_H_
#define SNAPVINE_ENGINE_HTML_PAGE_PARSER_H_

// The page parser turns an HTML document into a link tree (link_node.h): a
// downloaded page's text, through an off-screen document, with the page's
// body text for the priority patterns; or the document the browser shows,
// where every link is marked when it lies inside the user's selection,
// anchors around a picture are told apart, and frames become subtrees.
//
// Threads: a parser is used by one thread (the one that called Init). The
// download job parses the live document on the browser's thread with one
// parser and hands a second one to the crawler for downloaded pages.

#include <memory>
#include <optional>
#include <string>

#include "engine/common/link_node.h"
#include "engine/html/html_doc_loader.h"
#include "platform/base/types.h"
#include "platform/html/document.h"

class IPageParser {
 public:
  virtual ~IPageParser() = default;

  // Makes the off-screen document loader; false when that fails.
  virtual bool Init() = 0;
  // Stores a time-out in milliseconds (no parse waits on it).
  virtual void SetTimeout(DWORD ms) = 0;
  // Parses a downloaded page: its URL and its NUL-terminated text as
  // downloaded. *tree receives the link tree (a root of kind Link with the
  // URL, its children the page's links in document order: anchors and areas
  // as Link, pictures as Picture, frames and iframes as Frame, none marked,
  // relative addresses combined with `url`); *text the body's text, none
  // when the page has no body or no text. Either output may be null (not
  // asked for); both are set to none first. False, with no tree, when the
  // page cannot be loaded.
  virtual bool ParsePage(const char* url, const char* html, std::unique_ptr<CLinkNode>* tree,
                         std::optional<std::string>* text) = 0;
  // Parses the document a browser shows (null: the browser has none, which
  // gives false). The tree's root is Link with the document's URL; its
  // children are the document's anchors (LinkAroundPicture when they hold an
  // img), pictures and areas, marked when inside the selection, then one
  // Frame subtree per frame or iframe whose document can be read. `text` is
  // set to none.
  virtual bool ParseBrowserDocument(const html::Document* document, std::unique_ptr<CLinkNode>* tree,
                                    std::optional<std::string>* text) = 0;
};

class CPageParser : public IPageParser {
 public:
  CPageParser() = default;
  ~CPageParser() override = default;
  CPageParser(const CPageParser&) = delete;
  CPageParser& operator=(const CPageParser&) = delete;

  bool Init() override;
  void SetTimeout(DWORD ms) override { timeout_ms_ = ms; }
  bool ParsePage(const char* url, const char* html, std::unique_ptr<CLinkNode>* tree,
                 std::optional<std::string>* text) override;
  bool ParseBrowserDocument(const html::Document* document, std::unique_ptr<CLinkNode>* tree,
                            std::optional<std::string>* text) override;

  // For tests: parses downloaded pages with this loader instead of the one
  // Init makes.
  void SetLoader(CHtmlDocLoader* loader) { loader_.reset(loader); }
  DWORD timeout_ms() const { return timeout_ms_; }

 private:
  std::unique_ptr<CHtmlDocLoader, HtmlDocLoaderDestroyer> loader_;
  DWORD timeout_ms_ = 10000;
};

// A new parser (time-out 10000 ms), or null.
IPageParser* CreatePageParser();

#endif  // SNAPVINE_ENGINE_HTML_PAGE_PARSER_H_
