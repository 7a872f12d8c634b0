// The Win32 entry of a program that defines kit_main (runtime/args.h): the
// arguments in UTF-16, as Windows holds them (wmain, linked with -municode).
#include "runtime/args.h"

int wmain(int argc, wchar_t** argv) { return kit_main(rt::wide_arguments(argc, argv)); }
