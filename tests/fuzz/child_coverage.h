// Running a program's main body in a child process, once per input, with the
// child's coverage counted for the fuzzer: the programs end through a process
// exit, so each input gets a fork of its own (tests/support/child.h), and
// what the child covered comes back through child_coverage.cc.
#pragma once

#include <functional>
#include <string>

#include "tests/support/child.h"

namespace fuzzchild {

// Runs body after rt::start() in a child (kittest::run_child) whose working
// folder is cwd and standard input the file stdin_path, killed after 10 s;
// then folds the child's coverage into the fuzzer's. The child's standard
// error is passed on to the fuzzer's, where a sanitizer report belongs.
kittest::RunResult run_covered(const std::string& cwd, const std::string& stdin_path,
                               const std::function<int()>& body);

}  // namespace fuzzchild
