// The gallery description file: writing it whole after every change and
// reading it when the gallery's content is first needed.

#include <memory>

#include "galleries/gallery.h"
#include "galleries/gallery_download.h"
#include "engine/common/file_utils.h"
#include "galleries/gallery_folder.h"
#include "galleries/gallery_format.h"
#include "galleries/picture.h"
#include "galleries/safe_name.h"
#include "support/text_buffer.h"
#include "support/xml_helpers.h"

namespace {

// An element's text, or false when the element is absent.
bool ReadChildText(const XmlNode* parent, const char* xpath, std::string* text) {
  std::unique_ptr<XmlNode> child = SelectXmlChildNode(parent, xpath);
  if (!child) return false;
  *text = GetXmlText(child.get());
  return true;
}

void WriteOptionalElement(CTextBuffer* buffer, const char* element, const std::string& text) {
  if (text.empty()) return;
  buffer->AppendFormat("<%s>%s</%s>\r\n", element, XmlEscape(text).c_str(), element);
}

}  // namespace

bool CGallery::SaveGalleryXml() {
  auto lock = Guard();
  if (!has_xml_) return true;
  // A file that was never read is never overwritten, and nothing is written
  // for a gallery that has been deleted.
  if (content_pending_ || deleted_) return false;
  if (!IsSafeGalleryName(description_.name)) return false;
  CTextBuffer buffer;
  AppendGalleryXmlHead(&buffer);
  WriteXml(&buffer);
  if (xml_name_.empty()) xml_name_ = description_.name + ".xml";
  if (GetEntryKind(FolderPath()) != EntryKind::kFolder) return false;
  if (!WriteXmlFile(FolderPath() + "/" + xml_name_, buffer.GetText())) return false;
  UpdateXmlFileTime();
  return true;
}

bool CGallery::OpenGalleryXml() {
  auto lock = Guard();
  std::unique_ptr<XmlDocument> document = CreateXmlDocument(false, kGallerySelectionNamespaces);
  if (!document) return false;
  if (xml_name_.empty() || !LoadXmlFile(document.get(), FolderPath() + "/" + xml_name_)) {
    return false;
  }
  std::unique_ptr<XmlNode> root = SelectXmlNode(document.get(), kGalleryRootXPath);
  if (!root) return false;
  const bool read = ReadXml(root.get());
  content_pending_ = false;
  UpdateXmlFileTime();
  return read;
}

bool CGallery::UpdateXmlFileTime() {
  auto lock = Guard();
  if (xml_name_.empty()) return false;
  if (!GetFileWriteTime((FolderPath() + "/" + xml_name_).c_str(), &xml_time_)) return false;
  xml_time_known_ = true;
  return true;
}

bool CGallery::ReadXml(const XmlNode* root) {
  auto lock = Guard();
  description_.ClearKeywords();
  if (std::unique_ptr<XmlNode> description =
          SelectXmlChildNode(root, "child::gdf:description[position()=1]")) {
    ReadChildText(description.get(), "child::gdf:category[position()=1]", &description_.category);
    ReadChildText(description.get(), "child::gdf:comments[position()=1]", &description_.comments);
    ReadChildText(description.get(), "child::gdf:creator[position()=1]", &description_.creator);
    int32_t count = 0;
    if (std::unique_ptr<XmlNodeList> keywords =
            SelectXmlNodes(description.get(), "child::gdf:keyword", &count)) {
      for (int32_t i = 0; i < count; ++i) {
        if (std::unique_ptr<XmlNode> keyword = keywords->GetItem(i)) {
          description_.AddKeyword(GetXmlText(keyword.get()));
        }
      }
    }
  }
  int32_t count = 0;
  std::unique_ptr<XmlNodeList> downloads = SelectXmlNodes(root, "child::gdf:download", &count);
  for (int32_t i = 0; downloads && i < count; ++i) {
    std::unique_ptr<XmlNode> element = downloads->GetItem(i);
    if (!element) continue;
    auto download = std::make_unique<CGalleryDownload>(this);
    download->ReadXml(element.get());
    CGalleryDownload* equal = FindEqualDownload(*download);
    if (equal == nullptr) {
      AddDownload(download.release());
      continue;
    }
    // Two elements of one download become one record holding both's pictures.
    for (const auto& [name, picture] : pictures_) {
      if (picture->GetDownload() == download.get()) picture->SetDownload(equal);
    }
  }
  return true;
}

bool CGallery::WriteXml(CTextBuffer* buffer) {
  auto lock = Guard();
  buffer->AppendFormat("<gallery xmlns=\"%s\" name=\"%s\" type=\"gallery\">\r\n", kGalleryNamespace,
                       XmlEscape(description_.name).c_str());
  buffer->AppendFormat("%s", "<description>\r\n");
  WriteOptionalElement(buffer, "category", description_.category);
  for (const std::string& keyword : description_.keywords) {
    buffer->AppendFormat("<keyword>%s</keyword>\r\n", XmlEscape(keyword).c_str());
  }
  WriteOptionalElement(buffer, "comments", description_.comments);
  WriteOptionalElement(buffer, "creator", description_.creator);
  buffer->AppendFormat("%s", "</description>\r\n");
  for (const auto& download : downloads_) download->WriteXml(buffer);
  buffer->AppendFormat("%s", "</gallery>\r\n");
  return true;
}
