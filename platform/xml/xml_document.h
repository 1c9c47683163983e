#ifndef SNAPVINE_PLATFORM_XML_XML_DOCUMENT_H_
#define SNAPVINE_PLATFORM_XML_XML_DOCUMENT_H_

// An XML document over libxml2, standing in for the DOM document the system
// reads its XML files with. It is itself a node (the document node), so
// selections can start from it.
//
// Loading is done within the call: the whole file (or text) is read into
// memory and parsed at once, so a caller that asked for asynchronous loading
// finds the load complete when the call returns. Parsing never touches the
// network, never loads a DTD and never resolves an external entity: a
// process-wide entity loader refuses every request, whatever the options. A
// document whose DTD declares entities is refused (the system's files never
// need them), so no text read from a document can grow beyond what the
// document's own bytes decode to. Errors are never printed.
//
// Threads: a document is used by one thread at a time and never shared;
// different documents may be used on different threads at once.

#include <string>
#include <utility>
#include <vector>

#include "platform/xml/xml_node.h"

class XmlDocument : public XmlNode {
 public:
  XmlDocument();
  ~XmlDocument() override;

  // Either loading mode is accepted (see above). No validation and no
  // external entities are supported: asking for them fails (false) and
  // changes nothing.
  bool SetAsync(bool async);
  bool SetValidateOnParse(bool validate);
  bool SetResolveExternals(bool resolve);

  // "SelectionLanguage": only "XPath". "SelectionNamespaces": a text of
  // declarations such as "xmlns:a='urn:x' xmlns:b=\"urn:y\"" binding XPath
  // prefixes (a default declaration "xmlns='...'" is accepted and, as XPath
  // 1.0 has no default namespace, binds nothing). False for an unknown
  // property or a value that cannot be used; nothing changes then.
  bool SetProperty(const std::string& name, const std::string& value);

  // Reads the file at `path` (a regular file: a FIFO is refused, not waited
  // on), or the resource a res: URL names (platform/browser/res_protocol.h),
  // and parses it. True when it was read, is well-formed and declares no
  // entities; otherwise false, and the document holds no file (nodes taken
  // before stay valid on the tree they came from).
  bool Load(const std::string& path);
  // As Load, for a document given as text.
  bool LoadXml(const std::string& text);

 private:
  bool Parse(const std::string& bytes);

  std::vector<std::pair<std::string, std::string>> namespaces_;  // prefix, URI
};

#endif  // SNAPVINE_PLATFORM_XML_XML_DOCUMENT_H_
