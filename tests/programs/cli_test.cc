// The command-line layer that every program's --help, --version and usage
// error go through, run in a child on pipes of the test's making.
#include "runtime/cli.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/textfile.h"
#include "tests/support/child.h"

namespace {

struct CliCase {
  const char* what;
  std::function<int()> body;
  std::string out, err;
  int status;
};

TEST(Cli, LinesVersionAndUsageError) {
  const CliCase cases[] = {
      {"lines, each with the line end", [] { cli::put_lines("usage: x\n  --help  this text\n"); return IORESULT(); },
       "usage: x\n  --help  this text\n", "", 0},
      {"a last part without a line break stays without one", [] { cli::put_lines("one\ntwo"); return IORESULT(); },
       "one\ntwo", "", 0},
      {"the version after the program's name", [] { cli::put_version("casegen"); return IORESULT(); },
       std::string("casegen ") + KIT_VERSION + "\n", "", 0},
      {"a usage error with its summary and the usage status",
       [] { cli::usage_error("casegen: unknown option --x", "usage: casegen [--seed S]"); return 0; }, "",
       "casegen: unknown option --x\nusage: casegen [--seed S]\n", 64},
      {"a usage error with a status of its own and no summary",
       [] { cli::usage_error("FAIL expects at least three arguments", nullptr, 3); return 0; }, "",
       "FAIL expects at least three arguments\n", 3},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.what);
    const kittest::RunResult r = kittest::run_child(kittest::RunOptions(), c.body);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// A write that fails leaves its code for the caller, who decides whether it
// stops the program (casegen, ticketgen) or not (game, the checker).
TEST(Cli, AFailedWriteLeavesItsCodePending) {
  kittest::RunOptions opts;
  opts.stdout_path = "/dev/full";
  const kittest::RunResult r = kittest::run_child(opts, [] {
    cli::put_lines("text\n");
    return IORESULT() != 0 ? 1 : 0;
  });
  EXPECT_EQ(r.status, 1);
}

}  // namespace
