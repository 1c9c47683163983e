#ifndef SNAPVINE_PLATFORM_FILES_TEMP_FILE_H_
#define SNAPVINE_PLATFORM_FILES_TEMP_FILE_H_

// Temporary files of this program, in the user's private temporary folder
// (GetTempPath). Each process keeps its files in a folder of its own,
// "proc-<pid>/", and holds an exclusive lock on "proc-<pid>.lock" beside it
// for as long as it lives, so that a process that was killed leaves files
// that every later process can tell from those of a living one: the first
// temporary file a process makes in a temporary folder first removes the
// folders of processes that no longer hold their lock, and a process that
// ends by exit() removes its own. Any thread.

#include <string>

// Creates a new file "tmp%05d.%d.%s" (number, thread id, extension; without
// ".%s" for a null extension) in the process's folder, the first free number
// from 0, exclusively (never through a symbolic link) and with mode 0600.
// Returns the open descriptor and sets *path, or -1.
int CreateTempFile(std::string* path, const char* extension);

// Removes, from the current temporary folder, the folders (and lock files)
// of processes of this program that no longer live. Returns how many it
// removed. CreateTempFile does it once per temporary folder and process.
int RemoveStaleTempFiles();

// Removes this process's folders, with whatever is left in them, and its
// lock files. Run at exit (registered by the first CreateTempFile); call it
// otherwise only when none of the process's temporary files is in use.
void RemoveOwnTempFiles();

#endif  // SNAPVINE_PLATFORM_FILES_TEMP_FILE_H_
