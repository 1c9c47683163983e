#ifndef SNAPVINE_GALLERIES_XML_PERSIST_H_
#define SNAPVINE_GALLERIES_XML_PERSIST_H_

class CTextBuffer;
class XmlNode;

// An object that reads its own element of the gallery description file and
// writes it back. Implemented by the gallery (the root), recorded downloads
// (`download`) and pictures (`file`). Objects are never deleted through this
// interface.
class IXmlPersist {
 public:
  // Reads `element` (an element of the file, selected with the prefix "gdf"
  // bound to kGalleryNamespace); false when the element is not usable.
  virtual bool ReadXml(const XmlNode* element) = 0;
  // Appends the element's lines (each ending in CR LF); always true.
  virtual bool WriteXml(CTextBuffer* buffer) = 0;

 protected:
  ~IXmlPersist() = default;
};

#endif  // SNAPVINE_GALLERIES_XML_PERSIST_H_
