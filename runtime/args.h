// The command-line arguments after the program's name, as wide paths: on
// Windows as it holds them (wmain, linked with -municode), on POSIX decoded
// by plat::arg_path, so that a file name of any bytes names the same file.
// Each back end defines the form its entry receives (posix/platform.cc the
// bytes, win32/platform.cc the UTF-16 strings).
#pragma once

#include <string>
#include <vector>

namespace rt {

std::vector<std::u16string> wide_arguments(int argc, char** argv);
std::vector<std::u16string> wide_arguments(int argc, wchar_t** argv);

}  // namespace rt

// The program of an executable linked with the library runtime_entry, whose
// back end holds the entry itself (posix/entry.cc: main, win32/entry.cc:
// wmain) and calls this with the arguments after the program's name.
int kit_main(const std::vector<std::u16string>& args);
