// The floor of the checker's reading: standard input (its two folder lines)
// and then the named files, one after the other, in 256-byte blocks with
// read(), the system calls the text files make, each checked: a failed read
// ends the loop with status 1. Linked as the kit's programs are, so that its
// time is the reads and the process itself, nothing else.
#include <fcntl.h>
#include <unistd.h>

namespace {

unsigned sum = 0;

bool read_all(int fd) {
  char buf[256];
  for (;;) {
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0) return false;
    if (got == 0) return true;
    sum += static_cast<unsigned char>(buf[got - 1]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!read_all(0)) return 1;
  for (int i = 1; i < argc; i++) {
    const int fd = open(argv[i], O_RDONLY);
    if (fd < 0 || !read_all(fd) || close(fd) != 0) return 1;
  }
  return sum == 1 ? 1 : 0;  // keeps the loop from being dropped
}
