#ifndef SNAPVINE_PLATFORM_FILES_TRASH_H_
#define SNAPVINE_PLATFORM_FILES_TRASH_H_

// The user's Recycle Bin: the freedesktop Trash (through GIO). GIO reads
// HOME and XDG_DATA_HOME once per process, on first use.

// Moves the file or folder (with everything in it) at `path` to the Trash,
// with its .trashinfo record: the home Trash for a path on the home file
// system, the Trash at the top of the path's own file system otherwise. The
// path is taken literally (no patterns, no list); a symbolic link is moved
// itself, never what it points at. True when the entry is in the Trash and
// gone from `path`. False when it cannot be trashed (no such entry, the root,
// no usable Trash): nothing is then deleted for good. Any thread.
bool MoveToTrash(const char* path);

#endif  // SNAPVINE_PLATFORM_FILES_TRASH_H_
