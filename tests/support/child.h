// Running a piece of the kit in a forked child process, on standard handles
// of the test's making: a part of the run-time library, or a program's main
// body with some system calls replaced.
#pragma once

#include <functional>
#include <string>

namespace kittest {

struct ChildOptions {
  std::string input;          // bytes on the child's standard input (a pipe)
  bool close_stdin = false;   // start with descriptor 0 closed instead
  bool close_stdout = false;  // start with descriptor 1 closed instead
  bool stdout_reader_gone = false;  // standard output is a pipe nobody reads
  std::string cwd;                  // working folder of the child, when set
  void (*before_start)() = nullptr; // runs in the child before rt::start()
};

struct ChildResult {
  std::string out;  // what the child wrote to standard output
  int status = -1;  // exit status, -1 after a signal
  int signal = 0;
};

// Forks; the child enters cwd, runs before_start, calls rt::start(), runs body, writes OUTPUT out and exits
// with body's result. The body must not use gtest assertions.
ChildResult run_child(const ChildOptions& opts, const std::function<int()>& body);

}  // namespace kittest
