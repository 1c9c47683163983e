#include "engine/common/image_size.h"

#include <stdio.h>

#include <cstdint>

#include "engine/common/file_utils.h"
#include "engine/common/picture_types.h"

namespace {

// Reads a picture's header byte by byte, from a file or from bytes in
// memory. Every read reports whether the bytes were there; after the first
// failure every later read fails too, so a reader may test once after a run
// of reads.
class HeaderReader {
 public:
  explicit HeaderReader(const char* name) : file_(name != nullptr ? fopen(name, "rbe") : nullptr) {
    failed_ = file_ == nullptr;
  }
  HeaderReader(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {
    failed_ = bytes == nullptr && length > 0;
  }
  ~HeaderReader() {
    if (file_ != nullptr) fclose(file_);
  }
  HeaderReader(const HeaderReader&) = delete;
  HeaderReader& operator=(const HeaderReader&) = delete;

  bool ok() const { return !failed_; }
  // A read failed because the bytes ended (as opposed to a wrong value).
  bool ran_out() const { return ran_out_; }

  bool Byte(uint8_t* value) {
    if (!ok()) return false;
    int c = EOF;
    if (file_ != nullptr) {
      c = fgetc(file_);
    } else if (offset_ < length_) {
      c = bytes_[offset_++];
    }
    if (c == EOF) {
      failed_ = true;
      ran_out_ = true;
      return false;
    }
    *value = static_cast<uint8_t>(c);
    return true;
  }

  bool Skip(uint32_t count) {
    if (file_ == nullptr && ok()) {
      if (count > length_ - offset_) {
        offset_ = length_;
        failed_ = true;
        ran_out_ = true;
        return false;
      }
      offset_ += count;
      return true;
    }
    uint8_t ignored;
    for (uint32_t i = 0; i < count; ++i) {
      if (!Byte(&ignored)) return false;
    }
    return ok();
  }

  // Whether the next bytes are `signature` (consumed either way).
  bool Expect(const uint8_t* signature, size_t length) {
    for (size_t i = 0; i < length; ++i) {
      uint8_t value;
      if (!Byte(&value) || value != signature[i]) return false;
    }
    return true;
  }

  // Unsigned integers of `bytes` bytes; 0 once a read failed.
  uint32_t BigEndian(int bytes) { return Read(bytes, true); }
  uint32_t LittleEndian(int bytes) { return Read(bytes, false); }

 private:
  uint32_t Read(int bytes, bool big_endian) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      uint8_t byte = 0;
      if (!Byte(&byte)) return 0;
      value = big_endian ? (value << 8) | byte : value | (uint32_t{byte} << (8 * i));
    }
    return value;
  }

  FILE* file_ = nullptr;
  const uint8_t* bytes_ = nullptr;
  size_t length_ = 0;
  size_t offset_ = 0;
  bool failed_ = false;
  bool ran_out_ = false;
};

constexpr int64_t kMaxDimension = INT32_MAX;

bool IsDimension(int64_t value) { return value >= 1 && value <= kMaxDimension; }

// Stores a size that a picture can have: both dimensions from 1 to 2^31-1,
// except that a bitmap stored top-down gives its height negative. Anything
// else (0, a PNG dimension of 2^31 or more, a negative bitmap width) is no
// size a valid picture has, and counts as not found.
bool Found(HeaderReader& reader, int64_t width, int64_t height, int32_t* width_out,
           int32_t* height_out, bool top_down_allowed = false) {
  if (!reader.ok() || !IsDimension(width)) return false;
  if (!IsDimension(height) && !(top_down_allowed && IsDimension(-height))) return false;
  *width_out = static_cast<int32_t>(width);
  *height_out = static_cast<int32_t>(height);
  return true;
}

bool IsStartOfFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool ReadJpegSize(HeaderReader& reader, int32_t* width, int32_t* height) {
  static const uint8_t kStartOfImage[] = {0xFF, 0xD8};
  if (!reader.Expect(kStartOfImage, sizeof kStartOfImage)) return false;
  for (;;) {
    uint8_t marker = 0;
    // Up to a 0xFF, then past any fill bytes 0xFF: the marker.
    do {
      if (!reader.Byte(&marker)) return false;
    } while (marker != 0xFF);
    do {
      if (!reader.Byte(&marker)) return false;
    } while (marker == 0xFF);

    if (IsStartOfFrame(marker)) {
      reader.Skip(3);  // segment length, sample precision
      uint32_t frame_height = reader.BigEndian(2);
      uint32_t frame_width = reader.BigEndian(2);
      return Found(reader, frame_width, frame_height, width, height);
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end of image, start of scan
    uint32_t length = reader.BigEndian(2);
    if (!reader.ok() || length < 2 || !reader.Skip(length - 2)) return false;
  }
}

bool ReadGifSize(HeaderReader& reader, int32_t* width, int32_t* height) {
  static const uint8_t kSignature[] = {'G', 'I', 'F'};
  if (!reader.Expect(kSignature, sizeof kSignature)) return false;
  reader.Skip(3);  // version
  uint32_t screen_width = reader.LittleEndian(2);
  uint32_t screen_height = reader.LittleEndian(2);
  return Found(reader, screen_width, screen_height, width, height);
}

bool ReadPngSize(HeaderReader& reader, int32_t* width, int32_t* height) {
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!reader.Expect(kSignature, sizeof kSignature)) return false;
  reader.Skip(8);  // the first chunk's length and type
  uint32_t picture_width = reader.BigEndian(4);
  uint32_t picture_height = reader.BigEndian(4);
  return Found(reader, picture_width, picture_height, width, height);
}

bool ReadBmpSize(HeaderReader& reader, int32_t* width, int32_t* height) {
  static const uint8_t kSignature[] = {'B', 'M'};
  if (!reader.Expect(kSignature, sizeof kSignature)) return false;
  reader.Skip(16);
  // Both are signed; only the height may be negative (top-down).
  const auto picture_width = static_cast<int32_t>(reader.LittleEndian(4));
  const auto picture_height = static_cast<int32_t>(reader.LittleEndian(4));
  return Found(reader, picture_width, picture_height, width, height, true);
}

bool ReadPictureSize(int type_code, HeaderReader& reader, int32_t* width, int32_t* height) {
  switch (type_code) {
    case kPictureJpeg: return ReadJpegSize(reader, width, height);
    case kPictureGif: return ReadGifSize(reader, width, height);
    case kPicturePng: return ReadPngSize(reader, width, height);
    case kPictureBmp: return ReadBmpSize(reader, width, height);
    default: return false;
  }
}

// One of the readers above, on the file `name`.
template <bool (*kRead)(HeaderReader&, int32_t*, int32_t*)>
bool ReadFile(const char* name, int32_t* width, int32_t* height) {
  HeaderReader reader(name);
  return kRead(reader, width, height);
}

}  // namespace

bool GetJpegSize(const char* name, int32_t* width, int32_t* height) {
  return ReadFile<ReadJpegSize>(name, width, height);
}
bool GetGifSize(const char* name, int32_t* width, int32_t* height) {
  return ReadFile<ReadGifSize>(name, width, height);
}
bool GetPngSize(const char* name, int32_t* width, int32_t* height) {
  return ReadFile<ReadPngSize>(name, width, height);
}
bool GetBmpSize(const char* name, int32_t* width, int32_t* height) {
  return ReadFile<ReadBmpSize>(name, width, height);
}

bool GetPictureSize(int type_code, const char* name, int32_t* width, int32_t* height) {
  HeaderReader reader(name);
  return ReadPictureSize(type_code, reader, width, height);
}

bool GetPictureSizeOfBytes(int type_code, const void* bytes, size_t length, int32_t* width,
                           int32_t* height, bool* cut_short) {
  HeaderReader reader(static_cast<const uint8_t*>(bytes), length);
  bool found = ReadPictureSize(type_code, reader, width, height);
  if (cut_short != nullptr) *cut_short = !found && reader.ran_out();
  return found;
}

bool GetImageSize(const char* name, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  const char* extension = GetFileExtension(name);
  if (extension == nullptr) return false;
  return GetPictureSize(PictureTypeOfExtension(extension, LetterCase::kIgnored), name, width,
                        height);
}
