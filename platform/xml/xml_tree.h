#ifndef SNAPVINE_PLATFORM_XML_XML_TREE_H_
#define SNAPVINE_PLATFORM_XML_XML_TREE_H_

// Internal to platform/xml: the parsed tree shared by a document and the
// nodes taken from it, and the parser's process-wide set-up.

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Threads: a tree is used by one thread at a time, like the document and the
// nodes that share it, so its XPath state needs no lock.
struct XmlTree {
  explicit XmlTree(xmlDocPtr parsed) : doc(parsed) {}
  ~XmlTree();
  XmlTree(const XmlTree&) = delete;
  XmlTree& operator=(const XmlTree&) = delete;

  // Binds the XPath prefixes (prefix, URI) of every later selection.
  void SetNamespaces(std::vector<std::pair<std::string, std::string>> bound);

  // The XPath context of the tree with its prefixes bound, made when first
  // asked for and kept, so a selection costs no new context; null when it
  // cannot be made.
  xmlXPathContextPtr Context();

  // `xpath` compiled, kept for the next selection with the same text; null
  // for an expression that does not compile.
  xmlXPathCompExprPtr Compiled(const std::string& xpath);

  xmlDocPtr doc;  // owned
  // A bound on the UTF-8 the parsed text decodes to: no text read from the
  // tree can be longer, since no entity of the document is ever expanded.
  size_t text_limit = 0;

 private:
  void FreeXPath();

  std::vector<std::pair<std::string, std::string>> namespaces_;
  xmlXPathContextPtr context_ = nullptr;         // owned
  bool context_failed_ = false;                  // a prefix could not be bound
  std::unordered_map<std::string, xmlXPathCompExprPtr> compiled_;  // owned
};

// Runs xmlInitParser and installs the refusing entity loader, once per
// process; every entry point that parses or evaluates calls it first.
void EnsureXmlParser();

// While alive, libxml2 errors raised on this thread go nowhere.
class SilentXmlErrors {
 public:
  SilentXmlErrors();
  ~SilentXmlErrors();
  SilentXmlErrors(const SilentXmlErrors&) = delete;
  SilentXmlErrors& operator=(const SilentXmlErrors&) = delete;

 private:
  xmlStructuredErrorFunc old_handler_;
  void* old_context_;
};

// The silent handler, also given to XPath contexts.
void IgnoreXmlError(void* context, xmlErrorPtr error);

#endif  // SNAPVINE_PLATFORM_XML_XML_TREE_H_
