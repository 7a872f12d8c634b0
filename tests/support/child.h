// Running a piece of the kit in a forked child process on standard handles
// of the test's making: a part of the run-time library, or a program's main
// body with some system calls replaced.
#pragma once

#include <functional>

#include "tests/support/process.h"

namespace kittest {

// The child enters opts.cwd, runs opts.in_child, calls rt::start(), runs
// body, writes OUTPUT out and exits with body's result. opts.body and
// opts.program are not used. The body must not use gtest assertions.
RunResult run_child(const RunOptions& opts, const std::function<int()>& body);

}  // namespace kittest
