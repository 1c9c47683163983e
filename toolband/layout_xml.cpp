#include "toolband/layout_xml.h"

#include <memory>

#include "platform/browser/res_protocol.h"
#include "platform/xml/xml_document.h"

namespace {

constexpr char kNopCommand[] = "ToolBand.Nop";

struct ElementKind {
  const char* name;
  int32_t kind;
  bool has_style;  // button, label and menu work out a style; the others get 0
};

constexpr ElementKind kElementKinds[] = {
    {"separator", kToolBandSeparator, false},
    {"label", kToolBandLabel, true},
    {"button", kToolBandButton, true},
    {"edit", kToolBandEdit, false},
    {"read-only", kToolBandReadOnly, false},
    {"combo-box", kToolBandComboBox, false},
    {"menu", kToolBandMenu, true},
};

const ElementKind* FindElementKind(const std::string& name) {
  for (const ElementKind& kind : kElementKinds) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

std::string Attribute(const XmlNode& element, const char* name) {
  std::string value;
  element.GetAttribute(name, &value);
  return value;
}

bool IsYes(const XmlNode& element, const char* name) { return Attribute(element, name) == "yes"; }

void AppendField(std::string* text, const std::string& field) {
  text->append(field);
  text->push_back(';');
}

bool ReadLayoutElement(const XmlNode& element, std::string* text);

// Appends the records of `element`'s child elements; false when one of them
// cannot be carried.
bool ReadChildElements(const XmlNode& element, std::string* text) {
  std::unique_ptr<XmlNodeList> children = element.SelectNodes("child::*");
  if (children == nullptr) return true;
  for (int32_t i = 0; i < children->GetLength(); ++i) {
    std::unique_ptr<XmlNode> child = children->GetItem(i);
    if (child != nullptr && !ReadLayoutElement(*child, text)) return false;
  }
  return true;
}

bool ReadLayoutElement(const XmlNode& element, std::string* text) {
  const ElementKind* kind = FindElementKind(element.GetName());
  if (kind == nullptr) return true;  // ignored, with its children

  std::string command = Attribute(element, "command");
  DWORD flags = 0;
  if (command.empty()) {
    command = kNopCommand;
    flags = kToolBandNoCommand;
  }
  const std::string caption = Attribute(element, "caption");
  const std::string image = Attribute(element, "image");
  // The layout string separates its fields with ';'.
  if (command.find(';') != std::string::npos || caption.find(';') != std::string::npos) {
    return false;
  }
  int32_t style = 0;
  if (kind->has_style) {
    if (!caption.empty() && IsYes(element, "show-caption")) style |= kToolBandShowCaption;
    if (!image.empty()) style |= kToolBandImageGiven;
  }
  if (IsYes(element, "auto-size")) flags |= kToolBandAutoSize;
  if (IsYes(element, "toggle-button")) flags |= kToolBandToggle;
  if (IsYes(element, "fixed-list")) flags |= kToolBandFixedList;
  const bool first_element = *text == kLayoutStringHeader;
  if (first_element && kind->kind == kToolBandMenu && flags == kToolBandNoCommand &&
      style == kToolBandImageGiven) {
    flags |= kToolBandImageMenu;
  }

  const bool is_separator = kind->kind == kToolBandSeparator;
  AppendField(text, is_separator ? "(separator)" : command);
  AppendField(text, std::to_string(kind->kind));
  AppendField(text, std::to_string(style));
  AppendField(text, is_separator || caption.empty() ? "(default)" : caption);
  AppendField(text, std::to_string(ReadLayoutInteger(Attribute(element, "width"))));
  AppendField(text, std::to_string(static_cast<int32_t>(flags)));
  AppendField(text, std::to_string(ReadLayoutInteger(image)));
  if (kind->kind == kToolBandMenu) {
    if (!ReadChildElements(element, text)) return false;
    text->append(kLayoutEndMenuRecord);
  }
  return true;
}

bool ConfigureDocument(XmlDocument* document, bool async) {
  return document->SetAsync(async) && document->SetValidateOnParse(false) &&
         document->SetResolveExternals(false) &&
         document->SetProperty("SelectionLanguage", "XPath") &&
         document->SetProperty("SelectionNamespaces",
                               std::string("xmlns:toolband='") + kToolBandLayoutNamespace +
                                   "' xmlns:ms='urn:schemas-microsoft-com:xslt'");
}

// The layout of a loaded document.
std::optional<ToolBandLayout> ReadLoadedDocument(const XmlDocument& document, int* error) {
  std::unique_ptr<XmlNode> root = document.SelectSingleNode("/toolband:toolband");
  if (root == nullptr) {
    *error = kLayoutErrorNoRoot;
    return std::nullopt;
  }
  std::string text = kLayoutStringHeader;
  if (!ReadChildElements(*root, &text)) {
    *error = kLayoutErrorUnreadable;
    return std::nullopt;
  }
  text.append(kLayoutEndBarRecord);
  std::optional<ToolBandLayout> layout = ParseLayoutString(text);
  if (!layout) *error = kLayoutErrorUnreadable;
  return layout;
}

}  // namespace

std::optional<ToolBandLayout> ReadLayoutXml(const std::string& url, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  XmlDocument document;
  if (!ConfigureDocument(&document, url.rfind("res://", 0) == 0)) {
    *error = kLayoutErrorNoDocument;
    return std::nullopt;
  }
  // The band's own resources, or a local file; never the network.
  const bool local = IsResUrl(url) || (!url.empty() && url[0] == '/');
  if (!local || !document.Load(url)) {
    *error = kLayoutErrorUnreadable;
    return std::nullopt;
  }
  return ReadLoadedDocument(document, error);
}

std::optional<ToolBandLayout> ReadLayoutXmlText(const std::string& xml, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  XmlDocument document;
  if (!ConfigureDocument(&document, false)) {
    *error = kLayoutErrorNoDocument;
    return std::nullopt;
  }
  if (!document.LoadXml(xml)) {
    *error = kLayoutErrorUnreadable;
    return std::nullopt;
  }
  return ReadLoadedDocument(document, error);
}
