#ifndef SNAPVINE_PLATFORM_FILES_WRITE_ALL_H_
#define SNAPVINE_PLATFORM_FILES_WRITE_ALL_H_

#include <cstddef>

// Writes all `length` bytes at `data` to the descriptor `fd`, retrying after
// interrupted and partial writes. False on an error or a write that makes no
// progress (a full disk, a file-size limit): a short write is a failure.
bool WriteAll(int fd, const void* data, std::size_t length);

#endif  // SNAPVINE_PLATFORM_FILES_WRITE_ALL_H_
