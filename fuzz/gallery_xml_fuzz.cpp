// The gallery description file: the input is a gallery's "g.xml". It is read
// as text by the pure reader, whose result must survive a write and a read
// unchanged, and then as the file of a gallery folder on disk.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/gallery_folder_harness.h"
#include "galleries/gallery_records.h"

using fuzz_support::Require;

namespace {

bool SameFiles(const std::vector<GalleryFileRecord>& a, const std::vector<GalleryFileRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].address != b[i].address || a[i].referer != b[i].referer) {
      return false;
    }
  }
  return true;
}

bool SameRecords(const GalleryRecord& a, const GalleryRecord& b) {
  const CGalleryDescription& x = a.description;
  const CGalleryDescription& y = b.description;
  if (x.category != y.category || x.keywords != y.keywords || x.comments != y.comments ||
      x.creator != y.creator || a.downloads.size() != b.downloads.size()) {
    return false;
  }
  for (size_t i = 0; i < a.downloads.size(); ++i) {
    const GalleryDownloadRecord& d = a.downloads[i];
    const GalleryDownloadRecord& e = b.downloads[i];
    if (d.start_page != e.start_page || !(d.options == e.options) || !SameFiles(d.files, e.files)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GalleryRecord record;
  if (ParseGalleryXml(text, &record)) {
    record.description.name = "g";
    GalleryRecord again;
    again.description.name = "g";
    Require(ParseGalleryXml(GalleryXmlText(record), &again), "a written file reads");
    Require(SameRecords(record, again), "a written file reads back to what was written");
  }
  ReadFuzzedGalleryFolder("g.xml", text);
  return 0;
}
