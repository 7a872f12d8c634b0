// Temporary folders and whole files, for tests, fuzz targets and benchmarks.
// Failures throw std::runtime_error.
#pragma once

#include <string>
#include <vector>

namespace kittest {

// A fresh folder under TMPDIR (or /tmp), or in memory (/dev/shm) when asked
// and possible; removed with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "kit", bool in_memory = false);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string sub(const std::string& rel) const { return path_ + "/" + rel; }
  // Creates the folders on the way.
  void write(const std::string& rel, const std::string& bytes) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;
  void mkdir(const std::string& rel) const;
  // The names in the folder `rel` ("" for this one), sorted, without . and ..
  std::vector<std::string> list(const std::string& rel = "") const;

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
// -1 when there is no such file.
long long file_size(const std::string& path);
// Creates the folders on the way.
void make_dirs(const std::string& path);
// Makes the folders of `rel` below `base` and, unless `file` is empty,
// writes `file` in the last one, one name at a time: `rel` may be longer
// than the system takes in one path.
void write_deep(const std::string& base, const std::string& rel, const std::string& file, const std::string& bytes);

}  // namespace kittest
