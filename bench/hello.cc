// The floor of start-up: a static program that writes one line and ends.
#include <unistd.h>

int main() { return write(1, "hello\n", 6) == 6 ? 0 : 1; }
