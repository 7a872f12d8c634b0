// The POSIX entry of a program that defines kit_main (runtime/args.h).
#include "runtime/args.h"

int main(int argc, char** argv) { return kit_main(rt::wide_arguments(argc, argv)); }
