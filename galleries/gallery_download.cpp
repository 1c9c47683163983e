#include "galleries/gallery_download.h"

#include <memory>

#include "galleries/gallery_format.h"
#include "galleries/gallery_pictures.h"
#include "galleries/picture.h"
#include "support/text_buffer.h"
#include "support/xml_helpers.h"

namespace {

// The text of the first child element `name` of `parent`; false when absent.
bool ChildText(const XmlNode* parent, const char* name, std::string* text) {
  auto child = SelectXmlChildNode(parent, std::string("child::gdf:") + name + "[position()=1]");
  if (child == nullptr) return false;
  *text = GetXmlText(child.get());
  return true;
}

void ReadInteger(const XmlNode* parent, const char* name, int32_t* value) {
  std::string text;
  if (ChildText(parent, name, &text)) *value = LeadingDecimal(text);
}

void ReadPatterns(const XmlNode* parent, const char* name, PatternList* list) {
  int32_t count = 0;
  auto nodes = SelectXmlNodes(parent, std::string("child::gdf:") + name, &count);
  for (int32_t i = 0; i < count; ++i) {
    if (auto node = nodes->GetItem(i)) AppendString(list, GetXmlText(node.get()).c_str());
  }
}

void WritePatterns(CTextBuffer* buffer, const char* name, const PatternList& list) {
  for (const std::string& pattern : list) {
    buffer->AppendFormat("<%s>%s</%s>\r\n", name, XmlEscape(pattern).c_str(), name);
  }
}

void WriteLimit(CTextBuffer* buffer, const char* name, int32_t value) {
  if (value > 0) buffer->AppendFormat("<%s>%d</%s>\r\n", name, value, name);
}

}  // namespace

CGalleryDownload::CGalleryDownload(IGalleryPictures* gallery) : gallery_(gallery) {}

CGalleryDownload::CGalleryDownload(IGalleryPictures* gallery, const char* start_page,
                                   const CCrawlOptions* options)
    : gallery_(gallery) {
  if (start_page != nullptr) start_page_ = start_page;
  if (options != nullptr) options_ = *options;
}

CGalleryDownload::~CGalleryDownload() = default;

CGallery* CGalleryDownload::GetGallery() { return gallery_->AsGallery(); }

bool CGalleryDownload::Equals(const CGalleryDownload& other) const {
  return start_page_ == other.start_page_ && options_ == other.options_;
}

void CGalleryDownload::ReadOptions(const XmlNode* options) {
  std::string text;
  if (ChildText(options, "filetypes", &text) && !text.empty()) options_.FileTypes.Parse(text);
  if (ChildText(options, "sameserver", &text)) options_.SameServer = text == "yes";
  ReadInteger(options, "depth", &options_.MaxDepth);
  ReadInteger(options, "minfilesize", &options_.MinFileSize);
  ReadInteger(options, "maxfilesize", &options_.MaxFileSize);
  ReadInteger(options, "minpicturewidth", &options_.MinPictureWidth);
  ReadInteger(options, "minpictureheight", &options_.MinPictureHeight);
  ReadPatterns(options, "required", &options_.RequiredPatterns);
  ReadPatterns(options, "ignore", &options_.IgnorePatterns);
  ReadPatterns(options, "priority", &options_.PriorityPatterns);
}

bool CGalleryDownload::ReadXml(const XmlNode* element) {
  start_page_ = GetXmlAttribute(element, "startpage");
  if (auto options = SelectXmlChildNode(element, "child::gdf:options[position()=1]")) {
    ReadOptions(options.get());
  }
  int32_t count = 0;
  auto files = SelectXmlNodes(element, "child::gdf:file", &count);
  for (int32_t i = 0; i < count; ++i) {
    auto file = files->GetItem(i);
    if (file == nullptr) continue;
    auto picture = std::make_unique<CPicture>(this);
    // The first record of a file name wins.
    if (picture->ReadXml(file.get()) &&
        gallery_->FindPictureByName(picture->GetFileName()) == nullptr &&
        gallery_->AddPicture(picture.get())) {
      picture.release();  // the gallery's set owns it now
    }
  }
  return true;
}

bool CGalleryDownload::WriteXml(CTextBuffer* buffer) {
  if (start_page_.empty()) {
    buffer->AppendFormat("%s", "<download>\r\n");
  } else {
    buffer->AppendFormat("<download startpage=\"%s\">\r\n", XmlEscape(start_page_).c_str());
  }
  buffer->AppendFormat("%s", "<options>\r\n");
  buffer->AppendFormat("<sameserver>%s</sameserver>\r\n", options_.SameServer ? "yes" : "no");
  buffer->AppendFormat("<depth>%d</depth>\r\n", options_.MaxDepth);
  std::string file_types = options_.FileTypes.Join();
  if (!file_types.empty()) {
    buffer->AppendFormat("<filetypes>%s</filetypes>\r\n", XmlEscape(file_types).c_str());
  }
  WriteLimit(buffer, "minfilesize", options_.MinFileSize);
  WriteLimit(buffer, "maxfilesize", options_.MaxFileSize);
  WriteLimit(buffer, "minpicturewidth", options_.MinPictureWidth);
  WriteLimit(buffer, "minpictureheight", options_.MinPictureHeight);
  WritePatterns(buffer, "required", options_.RequiredPatterns);
  WritePatterns(buffer, "ignore", options_.IgnorePatterns);
  WritePatterns(buffer, "priority", options_.PriorityPatterns);
  buffer->AppendFormat("%s", "</options>\r\n");
  for (CPicture* picture = gallery_->FindNextPicture(nullptr); picture != nullptr;
       picture = gallery_->FindNextPicture(picture)) {
    if (picture->GetDownload() == this && !picture->IsDeleted()) picture->WriteXml(buffer);
  }
  buffer->AppendFormat("%s", "</download>\r\n");
  return true;
}
