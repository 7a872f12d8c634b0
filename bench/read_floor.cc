// The floor of reading: the named files, one after the other, in 256-byte
// blocks with read(), the number of system calls the text files make.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  unsigned sum = 0;
  for (int i = 1; i < argc; i++) {
    int fd = open(argv[i], O_RDONLY);
    if (fd < 0) return 1;
    char buf[256];
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0) sum += static_cast<unsigned char>(buf[got - 1]);
    close(fd);
  }
  return sum == 1 ? 1 : 0;  // keeps the loop from being dropped
}
