// XML documents: the input is a document as read from a file. Every node is
// visited through XPath and its text and attributes are read.

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_node.h"

using fuzz_support::Require;

namespace {

// A byte of a document gives at most three bytes of UTF-8, and no entity is
// ever expanded, so what a document holds is bounded by its size.
void ReadNodes(const XmlNode& from, const char* xpath, size_t document_size) {
  const size_t most = document_size * 3;
  std::unique_ptr<XmlNodeList> nodes = from.SelectNodes(xpath);
  Require(nodes != nullptr, "a valid node-set expression gives a list");
  for (int32_t i = 0; i < nodes->GetLength(); ++i) {
    std::unique_ptr<XmlNode> node = nodes->GetItem(i);
    Require(node != nullptr, "every item of a list is there");
    std::string text;
    Require(node->GetText(&text), "every node of a loaded document has its text");
    Require(text.size() <= most, "no text is longer than the document decodes to");
    std::string value;
    node->GetAttribute("name", &value);
    node->GetAttribute("xmlns", &value);
    Require(value.size() <= most, "no attribute is longer than the document decodes to");
  }
  Require(nodes->GetItem(nodes->GetLength()) == nullptr, "no item past the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  XmlDocument document;
  Require(document.SetProperty("SelectionNamespaces", "xmlns:g='urn:g' xmlns:t='urn:t'"),
          "namespaces bind");
  if (!document.LoadXml(text)) {
    Require(document.SelectSingleNode("/*") == nullptr, "a refused document holds nothing");
    return 0;
  }
  ReadNodes(document, "//node()", size);
  ReadNodes(document, "//@*", size);
  ReadNodes(document, "//g:*|//t:*/@*", size);
  return 0;
}
