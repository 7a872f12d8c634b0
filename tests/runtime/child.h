// Running a piece of the run-time library in a child process, on standard
// handles of the test's making.
#pragma once

#include <functional>
#include <string>

namespace rttest {

struct ChildOptions {
  std::string input;          // bytes on the child's standard input (a pipe)
  bool close_stdin = false;   // start with descriptor 0 closed instead
  bool close_stdout = false;  // start with descriptor 1 closed instead
  bool stdout_reader_gone = false;  // standard output is a pipe nobody reads
};

struct ChildResult {
  std::string out;  // what the child wrote to standard output
  int status = -1;  // exit status, -1 after a signal
  int signal = 0;
};

// Forks; the child calls rt::start(), runs body, writes OUTPUT out and exits
// with body's result. The body must not use gtest assertions.
ChildResult run_child(const ChildOptions& opts, const std::function<int()>& body);

}  // namespace rttest
