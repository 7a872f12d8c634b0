// Starting the checker's programs in an end-to-end test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace tjtest {

// Runs `program` with `args`, `input` on standard input, in `cwd` (empty:
// here). The run must end by itself: within `timeout_ms`, not by a signal.
inline kittest::RunResult run_to_end(const std::string& program, const std::vector<std::string>& args,
                                     const std::string& input = "", const std::string& cwd = "",
                                     int timeout_ms = 30000) {
  kittest::RunOptions opts;
  opts.program = program;
  opts.args = args;
  opts.input = input;
  opts.cwd = cwd;
  opts.timeout_ms = timeout_ms;
  kittest::RunResult r = kittest::run(opts);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  return r;
}

// The CMS checker, bin/cms/checker beside the other programs.
inline std::string cms_checker() {
  const std::string p = kittest::program_path("ticketjudge");
  const char* suffix = std::getenv("KIT_EXE_SUFFIX");
  return p.substr(0, p.rfind('/')) + "/cms/checker" + (suffix ? suffix : "");
}

}  // namespace tjtest
