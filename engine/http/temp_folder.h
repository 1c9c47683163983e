#ifndef SNAPVINE_ENGINE_HTTP_TEMP_FOLDER_H_
#define SNAPVINE_ENGINE_HTTP_TEMP_FOLDER_H_

// Folders the page data needs: the user's private temporary folder and the
// creation of a folder path.

#include <string>

// The user's private temporary folder, ending in '/': $SNAPVINE_TEMP_DIR
// when set, else $XDG_CACHE_HOME/snapvine/tmp (~/.cache/snapvine/tmp).
// Created 0700 when missing; false unless it is a real folder (not a
// symlink) owned by the user and closed to others.
bool GetPrivateTempFolder(std::string* folder);

// Makes sure the folder `path` exists, creating missing folders from the
// outside in; true when it exists afterwards.
bool CreateFolderPath(const std::string& path);

#endif  // SNAPVINE_ENGINE_HTTP_TEMP_FOLDER_H_
