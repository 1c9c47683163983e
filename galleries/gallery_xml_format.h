#ifndef SNAPVINE_GALLERIES_GALLERY_XML_FORMAT_H_
#define SNAPVINE_GALLERIES_GALLERY_XML_FORMAT_H_

// Fixed texts of the gallery description file, shared by its writer and
// reader and by the import of the older gallery list. Every line of the file
// ends with CR LF.

// The namespace of every element of the file.
inline constexpr char kGalleryNamespace[] = "urn:snapvine:gallery";

// The prefix bound to kGalleryNamespace for XPath, and the selection
// namespaces a reader registers.
inline constexpr char kGalleryPrefix[] = "gdf";
inline constexpr char kGallerySelectionNamespaces[] =
    "xmlns:gdf='urn:snapvine:gallery' "
    "xmlns:ms='urn:schemas-microsoft-com:xslt'";

// The style sheet that shows a description file in a browser (never fetched
// by the system; ".invalid" never resolves).
inline constexpr char kGalleryStyleSheet[] = "http://snapvine.invalid/gallery.xsl";

// The first two lines of every description file, CR LF included.
inline constexpr char kGalleryXmlDeclarationLine[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
inline constexpr char kGalleryStyleSheetLine[] =
    "<?xml-stylesheet href=\"http://snapvine.invalid/gallery.xsl\" type=\"text/xsl\"?>\r\n";

// XPath of the root element, evaluated from the document.
inline constexpr char kGalleryRootXPath[] = "//child::gdf:gallery[position()=1]";

#endif  // SNAPVINE_GALLERIES_GALLERY_XML_FORMAT_H_
