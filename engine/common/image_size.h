#ifndef SNAPVINE_ENGINE_COMMON_IMAGE_SIZE_H_
#define SNAPVINE_ENGINE_COMMON_IMAGE_SIZE_H_

#include <cstddef>
#include <cstdint>

// Width and height of a picture file, read from its header without decoding
// it. Each reader returns true when it found the size and writes the outputs
// only then; a file that cannot be opened, a wrong signature or a header cut
// short gives false, and so does a size that no valid picture has (a
// dimension of 0, or of 2^31 or more, or a negative width). Any thread.

// Walks the markers up to the first start-of-frame header (C0-CF but not
// C4, C8 or CC); a scan or the end of the image before it gives false.
bool GetJpegSize(const char* name, int32_t* width, int32_t* height);
// "GIF", then the logical screen's width and height (offsets 6 and 8).
bool GetGifSize(const char* name, int32_t* width, int32_t* height);
// The PNG signature, then width and height at offsets 16 and 20 (the first
// chunk's type is not examined).
bool GetPngSize(const char* name, int32_t* width, int32_t* height);
// "BM", then width and height at offsets 18 and 22, both signed; a top-down
// bitmap's negative height stays negative.
bool GetBmpSize(const char* name, int32_t* width, int32_t* height);

// The reader of the picture type `type_code` (picture_types.h); false for a
// code that is no picture type.
bool GetPictureSize(int type_code, const char* name, int32_t* width, int32_t* height);
// The same from the first `length` bytes of a picture's content, without
// touching a file. When those bytes end before the header does, false with
// `*cut_short` set (may be null): the rest of the content may still hold
// the size. A wrong signature or a size no picture has leaves it clear.
bool GetPictureSizeOfBytes(int type_code, const void* bytes, size_t length, int32_t* width,
                           int32_t* height, bool* cut_short);

// Sets both outputs to 0, then picks the reader by the text after the last
// "." of `name`, ignoring ASCII case: jpg or jpeg, gif, bmp, png. False for
// any other extension or none.
bool GetImageSize(const char* name, int32_t* width, int32_t* height);

#endif  // SNAPVINE_ENGINE_COMMON_IMAGE_SIZE_H_
