/*
 * Gives tests a throwaway folder and whole-file reads and writes. TempDir creates its folder on
 * construction, resolves relative names against that path, hands most of the work to the free
 * functions below and deletes the tree in its destructor. write_deep stands apart: it walks down
 * by directory descriptor and never builds the full path.
 */
#include "tests/support/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kittest {

namespace {

void remove_tree(const std::string& path) {
  // chmod comes first because rm cannot empty a folder its owner may not write or search. The
  // semicolon lets rm run even when chmod fails, and the status tested below is that of rm.
  std::string cmd = "chmod -R u+rwx '" + path + "' 2>/dev/null; rm -rf '" + path + "'";
  if (std::system(cmd.c_str()) != 0) {
    // Nothing to do: a leftover temporary folder is harmless.
  }
}

}  // namespace

TempDir::TempDir(const std::string& tag, bool in_memory) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : "/tmp";
  // Memory is only a wish: without a writable /dev/shm the base chosen above stays.
  if (in_memory && access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  std::string tmpl = base + "/" + tag + "-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable buffer with a closing NUL.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp " + tmpl + ": " + std::strerror(errno));
  path_ = buf.data();
}

TempDir::~TempDir() { remove_tree(path_); }

void TempDir::write(const std::string& rel, const std::string& bytes) const {
  std::string full = sub(rel);
  make_dirs(full.substr(0, full.rfind('/')));
  write_file(full, bytes);
}

std::string TempDir::read(const std::string& rel) const { return read_file(sub(rel)); }

bool TempDir::exists(const std::string& rel) const {
  struct stat st;
  return ::stat(sub(rel).c_str(), &st) == 0;
}

void TempDir::mkdir(const std::string& rel) const { make_dirs(sub(rel)); }

std::vector<std::string> TempDir::list(const std::string& rel) const {
  const std::string folder = rel.empty() ? path_ : sub(rel);
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) throw std::runtime_error("opendir " + folder + ": " + std::strerror(errno));
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    // Copied at once, as the next readdir may overwrite the entry.
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

void make_dirs(const std::string& path) {
  // Starting at 1 skips a leading slash: "/tmp/a" makes "/tmp", then "/tmp/a". Parts that exist
  // are accepted, and an empty path does nothing.
  for (size_t i = 1; i <= path.size(); i++) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("mkdir " + part + ": " + std::strerror(errno));
    }
  }
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_deep(const std::string& base, const std::string& rel, const std::string& file, const std::string& bytes) {
  int dir = open(base.c_str(), O_DIRECTORY | O_RDONLY);
  if (dir < 0) throw std::runtime_error("open " + base + ": " + std::strerror(errno));
  std::size_t i = 0;
  // dir is the one open descriptor, for the folder reached so far. With rel "a/bc" the names are
  // [0,1) and [2,4), then i = 5 ends the loop. A doubled slash would give an empty name, which
  // openat refuses.
  while (i < rel.size()) {
    std::size_t j = rel.find('/', i);
    if (j == std::string::npos) j = rel.size();
    const std::string name = rel.substr(i, j - i);
    // The result is ignored because the folder may exist already; a real failure shows in the
    // openat that follows.
    mkdirat(dir, name.c_str(), 0755);
    int next = openat(dir, name.c_str(), O_DIRECTORY | O_RDONLY);
    close(dir);
    if (next < 0) throw std::runtime_error("open " + name + ": " + std::strerror(errno));
    dir = next;
    i = j + 1;
  }
  if (!file.empty()) {
    int fd = openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A short write counts as a failure too.
    bool ok = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) close(fd);
    if (!ok) {
      close(dir);
      throw std::runtime_error("cannot write " + file);
    }
  }
  close(dir);
}

long long file_size(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace kittest
