#include "platform/files/trash.h"

#include <gio/gio.h>

#include <cstring>

bool MoveToTrash(const char* path) {
  if (path == nullptr || path[0] == '\0' || std::strspn(path, "/") == std::strlen(path)) return false;
  GFile* file = g_file_new_for_path(path);
  GError* error = nullptr;
  gboolean trashed = g_file_trash(file, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  g_object_unref(file);
  return trashed != FALSE;
}
