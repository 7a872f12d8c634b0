// The command-line arguments after the program's name, as wide paths: on
// Windows as it holds them (wmain, linked with -municode), on POSIX decoded
// by plat::arg_path, so that a file name of any bytes names the same file.
#pragma once

#include <string>
#include <vector>

#include "runtime/platform.h"

namespace rt {

#ifdef _WIN32
inline std::vector<std::u16string> wide_arguments(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int k = 1; k < argc; k++) {
    const std::wstring a(argv[k]);
    args.emplace_back(a.begin(), a.end());
  }
  return args;
}
#else
inline std::vector<std::u16string> wide_arguments(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int k = 1; k < argc; k++) args.push_back(plat::arg_path(argv[k]));
  return args;
}
#endif

}  // namespace rt
