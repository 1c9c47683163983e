#include "platform/xml/xml_document.h"

#include <libxml/parser.h>

#include <climits>
#include <mutex>

#include "platform/browser/res_protocol.h"
#include "platform/files/whole_file.h"
#include "platform/xml/xml_tree.h"

namespace {

// Every external entity, external DTD subset and XInclude goes through the
// loader: none is ever fetched or opened.
xmlParserInputPtr RefuseEntity(const char* url, const char* id, xmlParserCtxtPtr context) {
  return nullptr;
}

// Options that make libxml2 load or expand something (NOENT, DTDLOAD,
// DTDATTR, DTDVALID, XINCLUDE, HUGE) are deliberately absent.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

bool IsNameChar(char c) {
  return c != '=' && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\'' && c != '"';
}

// Parses "xmlns:p='uri' xmlns:q=\"uri\" ..." into prefix/URI pairs; false
// when the text is not a list of such declarations.
bool ParseSelectionNamespaces(const std::string& text,
                              std::vector<std::pair<std::string, std::string>>* out) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t i = 0;
  while (true) {
    while (i < text.size() && space(text[i])) ++i;
    if (i == text.size()) return true;
    size_t start = i;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    std::string name = text.substr(start, i - start);
    while (i < text.size() && space(text[i])) ++i;
    if (i == text.size() || text[i] != '=') return false;
    ++i;
    while (i < text.size() && space(text[i])) ++i;
    if (i == text.size() || (text[i] != '\'' && text[i] != '"')) return false;
    char quote = text[i++];
    size_t end = text.find(quote, i);
    if (end == std::string::npos) return false;
    std::string uri = text.substr(i, end - i);
    i = end + 1;
    if (name == "xmlns") continue;  // a default namespace: XPath 1.0 cannot use it
    if (name.rfind("xmlns:", 0) != 0 || name.size() == 6) return false;
    out->emplace_back(name.substr(6), uri);
  }
}

}  // namespace

void EnsureXmlParser() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseEntity);
  });
}

void IgnoreXmlError(void* context, xmlErrorPtr error) {}

SilentXmlErrors::SilentXmlErrors()
    : old_handler_(xmlStructuredError), old_context_(xmlStructuredErrorContext) {
  xmlSetStructuredErrorFunc(nullptr, IgnoreXmlError);
}

SilentXmlErrors::~SilentXmlErrors() { xmlSetStructuredErrorFunc(old_context_, old_handler_); }

XmlDocument::XmlDocument() : XmlNode(nullptr, nullptr) { EnsureXmlParser(); }

XmlDocument::~XmlDocument() = default;

bool XmlDocument::SetAsync(bool async) { return true; }

bool XmlDocument::SetValidateOnParse(bool validate) { return !validate; }

bool XmlDocument::SetResolveExternals(bool resolve) { return !resolve; }

bool XmlDocument::SetProperty(const std::string& name, const std::string& value) {
  if (name == "SelectionLanguage") return value == "XPath";
  if (name != "SelectionNamespaces") return false;
  std::vector<std::pair<std::string, std::string>> parsed;
  if (!ParseSelectionNamespaces(value, &parsed)) return false;
  namespaces_ = std::move(parsed);
  if (tree_ != nullptr) tree_->SetNamespaces(namespaces_);
  return true;
}

bool XmlDocument::Load(const std::string& path) {
  tree_.reset();
  node_ = nullptr;
  std::string bytes;
  bool read = IsResUrl(path) ? ReadResUrl(path, &bytes) : ReadWholeFile(path, &bytes);
  return read && Parse(bytes);
}

bool XmlDocument::LoadXml(const std::string& text) {
  tree_.reset();
  node_ = nullptr;
  return Parse(text);
}

bool XmlDocument::Parse(const std::string& bytes) {
  if (bytes.size() >= INT_MAX) return false;
  SilentXmlErrors silent;
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (context == nullptr) return false;
  xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, nullptr, kParseOptions);
  bool well_formed = context->wellFormed != 0;
  xmlFreeParserCtxt(context);
  if (doc == nullptr) return false;
  // The files read here never need a DTD's entities; refusing every document
  // that declares one keeps any text read from growing past the file.
  const xmlDtdPtr dtd = doc->intSubset;
  const bool declares_entities =
      dtd != nullptr && (dtd->entities != nullptr || dtd->pentities != nullptr);
  if (!well_formed || declares_entities || xmlDocGetRootElement(doc) == nullptr) {
    xmlFreeDoc(doc);
    return false;
  }
  tree_ = std::make_shared<XmlTree>(doc);
  // A byte of the document decodes to at most three bytes of UTF-8 (a
  // character of a single-byte code page); four leave room.
  tree_->text_limit = bytes.size() * 4;
  tree_->SetNamespaces(namespaces_);
  node_ = reinterpret_cast<xmlNodePtr>(doc);
  return true;
}
