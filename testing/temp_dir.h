#ifndef SNAPVINE_TESTING_TEMP_DIR_H_
#define SNAPVINE_TESTING_TEMP_DIR_H_

#include <string>

namespace testing_support {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes. Path() has no trailing '/'.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + relative.
  std::string Join(const std::string& relative) const;

  // Writes `bytes` to Join(relative), creating parent folders; false on error.
  bool WriteFile(const std::string& relative, const std::string& bytes) const;
  // The whole content of Join(relative), or "" when it cannot be read.
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string path_;
};

// Removes `path` with everything below it, never following a link; folders
// left without write or search rights get them back first.
void RemoveTree(const std::string& path);

// Sets an environment variable for the object's lifetime, restoring the old
// value (or its absence) afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_value_;
  bool had_value_;
};

// The repository's source folder, for fixtures shipped in the tree.
std::string SourceDir();

}  // namespace testing_support

#endif  // SNAPVINE_TESTING_TEMP_DIR_H_
