#include "tests/support/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "runtime/start.h"
#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"

namespace kittest {

ChildResult run_child(const ChildOptions& opts, const std::function<int()>& body) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
  // Closed before the fork, so that no process holds the reading end.
  if (opts.stdout_reader_gone) close(out[0]);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (opts.close_stdin) close(0); else dup2(in[0], 0);
    if (opts.close_stdout) close(1); else dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    if (!opts.stdout_reader_gone) close(out[0]);
    close(out[1]);
    if (!opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0) _exit(126);
    if (opts.before_start) opts.before_start();
    rt::start();
    int status = body();
    rt::flush_output(OUTPUT);
    _exit(status);
  }
  close(in[0]);
  close(out[1]);
  // Inputs are small enough for the pipe's capacity.
  if (!opts.input.empty() && write(in[1], opts.input.data(), opts.input.size()) < 0) {
    // The child may have ended already; its result tells.
  }
  close(in[1]);
  ChildResult r;
  if (!opts.stdout_reader_gone) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    close(out[0]);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
  if (WIFSIGNALED(ws)) r.signal = WTERMSIG(ws);
  return r;
}

}  // namespace kittest
