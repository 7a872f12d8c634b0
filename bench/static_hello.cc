// The yardstick of the start-up benchmark: a statically linked program that
// writes one line with one system call and exits, the least any program can
// cost to start.
#include <unistd.h>

int main() { return write(1, "hello\n", 6) == 6 ? 0 : 1; }
