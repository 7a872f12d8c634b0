/*
 * Adapts a callable to run(): the copied options get a body that brackets it between runtime
 * start-up and the OUTPUT flush.
 */
#include "tests/support/child.h"

#include "runtime/rterror.h"
#include "runtime/start.h"
#include "runtime/textfile.h"

namespace kittest {

RunResult run_child(const RunOptions& opts, const std::function<int()>& body) {
  RunOptions in_child = opts;
  in_child.body = [&body] {
    rt::start();
    int status = body();
    rt::flush_output(OUTPUT);
    return status;
  };
  return run(in_child);
}

}  // namespace kittest
