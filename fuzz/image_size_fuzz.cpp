// Picture headers: the input is a picture file, measured by the reader of
// every picture type and, under a name with each extension, by the reader
// its extension picks.

#include <cstdint>
#include <string>

#include "engine/common/image_size.h"
#include "engine/common/picture_types.h"
#include "fuzz/fuzz_support.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_support::ProcessTempDir() + "/picture";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz_support::WriteFileOrDie(path, bytes);
  for (const PictureType& type : kPictureTypes) {
    int32_t width = -7;
    int32_t height = -7;
    if (GetPictureSize(type.code, path.c_str(), &width, &height)) {
      // Only a bitmap's height may be negative (a top-down bitmap).
      Require(width > 0 && height != 0 && height != INT32_MIN,
              "a size found is one that a valid picture has");
      Require(height > 0 || type.code == kPictureBmp, "only a bitmap's height may be negative");
    } else {
      Require(width == -7 && height == -7, "a reader that finds no size writes no output");
    }
    const std::string named = path + "." + std::string(type.extensions[0]);
    fuzz_support::WriteFileOrDie(named, bytes);
    int32_t by_name_width = -7;
    int32_t by_name_height = -7;
    bool by_name = GetImageSize(named.c_str(), &by_name_width, &by_name_height);
    int32_t by_type_width = 0;
    int32_t by_type_height = 0;
    bool by_type = GetPictureSize(type.code, named.c_str(), &by_type_width, &by_type_height);
    Require(
        by_name == by_type && by_name_width == by_type_width && by_name_height == by_type_height,
        "the extension picks the reader of its type");
  }
  return 0;
}
