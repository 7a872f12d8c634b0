// Running a program's main body in a child process, once per input, with the
// child's coverage counted for the fuzzer: the programs end through a process
// exit, so each input gets a fork of its own (tests/support/child.h), and
// what the child covered comes back through child_coverage.cc.
#pragma once

#include <functional>

#include "tests/support/child.h"

namespace fuzzchild {

// kittest::run_child(opts, body), with the coverage of the child folded into
// the fuzzer's once it has ended (opts.in_child is taken for that). Its standard error is passed on to the
// fuzzer's, where a sanitizer report from the child belongs.
kittest::RunResult run_covered(kittest::RunOptions opts, const std::function<int()>& body);

}  // namespace fuzzchild
