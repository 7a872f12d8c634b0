#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/start.h"
#include "ticketgen/ticketgen.h"

#ifdef _WIN32
// The arguments in UTF-16, as Windows holds them (-municode), so that
// --output takes a file name of any characters.
int wmain(int argc, wchar_t** argv) {
  rt::start();
  std::vector<std::u16string> args;
  for (int k = 1; k < argc; k++) {
    const std::wstring a(argv[k]);
    args.emplace_back(a.begin(), a.end());
  }
  ticketgen_program(args);
}
#else
int main(int argc, char** argv) {
  rt::start();
  std::vector<std::u16string> args;
  for (int k = 1; k < argc; k++) args.push_back(plat::arg_path(argv[k]));
  ticketgen_program(args);
}
#endif
