// The Win32 entry of a program that defines kit_main (runtime/args.h): the
// arguments in UTF-16, as Windows holds them. They are taken from the command
// line here, so that the program needs no -municode (wmain) and builds with a
// plain compiler line, as its single source file must.
#include <new>

#include "runtime/args.h"
#include "runtime/win32/system.h"
// After windows.h, which it needs.
#include <shellapi.h>

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // It fails only for want of memory, as building the list can.
  if (argv == nullptr) throw std::bad_alloc();
  std::vector<std::u16string> args = rt::wide_arguments(argc, argv);
  LocalFree(argv);
  return kit_main(args);
}
