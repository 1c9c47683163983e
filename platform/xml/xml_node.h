#ifndef SNAPVINE_PLATFORM_XML_XML_NODE_H_
#define SNAPVINE_PLATFORM_XML_XML_NODE_H_

// Nodes of a parsed XML document, in the shape of the DOM the system reads
// its files through: XPath selection from a node, node text, attributes.
//
// Ownership: every node and node list handed out is owned by the caller and
// keeps its document's tree alive, so a node stays valid after the document
// object is gone or has loaded another file.
//
// Threads: a document and every node taken from it belong to one thread at a
// time; nothing is shared between documents.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _xmlNode;
struct XmlTree;

enum class XmlNodeType { kDocument, kElement, kAttribute, kText, kOther };

class XmlNodeList;

class XmlNode {
 public:
  virtual ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  XmlNodeType GetType() const;
  bool IsElement() const { return GetType() == XmlNodeType::kElement; }

  // The node's name as the DOM gives it: an element's or attribute's
  // qualified name ("prefix:local", or "local" without a prefix), a
  // processing instruction's target, else "#document", "#text",
  // "#cdata-section" or "#comment" ("" for any other node).
  std::string GetName() const;

  // XPath 1.0 evaluated with this node as the context node and the selection
  // namespaces of the document bound. SelectSingleNode gives the first match
  // in document order, or null when nothing matches, the expression is not
  // valid or its value is not a node-set. SelectNodes gives every match (an
  // empty list when nothing matches) or null for an expression that is not
  // valid or not a node-set. Namespace nodes are never returned.
  std::unique_ptr<XmlNode> SelectSingleNode(const std::string& xpath) const;
  std::unique_ptr<XmlNodeList> SelectNodes(const std::string& xpath) const;

  // The concatenated text of the node and its descendants (UTF-8), with XML
  // white space (blank, TAB, CR, LF) trimmed at both ends and nothing
  // normalised inside. False when the node has no document, or (which a
  // loaded document never gives) when the text would be longer than the
  // document's bytes can decode to.
  bool GetText(std::string* text) const;

  // The value of the attribute of this element whose qualified name
  // ("prefix:local", or "local" when it has no prefix) is `name`. False when
  // the node is not an element or carries no such attribute.
  bool GetAttribute(const std::string& name, std::string* value) const;

 protected:
  XmlNode(std::shared_ptr<XmlTree> tree, _xmlNode* node);

  std::shared_ptr<XmlTree> tree_;  // null for a document that holds no file
  _xmlNode* node_;                 // belongs to tree_; null with it

  friend class XmlNodeList;
};

// The result of SelectNodes: nodes in document order.
class XmlNodeList {
 public:
  ~XmlNodeList();
  XmlNodeList(const XmlNodeList&) = delete;
  XmlNodeList& operator=(const XmlNodeList&) = delete;

  int32_t GetLength() const { return static_cast<int32_t>(nodes_.size()); }
  // The node at `index`, or null for an index outside 0 .. length - 1.
  std::unique_ptr<XmlNode> GetItem(int32_t index) const;

 private:
  XmlNodeList(std::shared_ptr<XmlTree> tree, std::vector<_xmlNode*> nodes);

  std::shared_ptr<XmlTree> tree_;
  std::vector<_xmlNode*> nodes_;  // belong to tree_

  friend class XmlNode;
};

#endif  // SNAPVINE_PLATFORM_XML_XML_NODE_H_
