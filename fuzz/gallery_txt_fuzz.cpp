// The legacy picture list: the input is a gallery's "gallery.txt", converted
// when the gallery folder is first opened.

#include <cstdint>
#include <string_view>

#include "fuzz/gallery_folder_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadFuzzedGalleryFolder("gallery.txt",
                          std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
