/*
 * Runs a program under test as a child process and collects its output, exit status or signal,
 * within a time limit. run() sets up pipes, forks, feeds input and gathers output in one poll
 * loop, then reaps the child and takes what is left on standard error. Environment variables
 * choose the program folder, a suffix and an optional runner that starts the program. TempDir and
 * the file functions give tests a scratch folder that is removed on destruction.
 */
#include "tests/support/kit_test.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#ifndef KIT_DEFAULT_BIN_DIR
#define KIT_DEFAULT_BIN_DIR "build/bin"
#endif

namespace kittest {

namespace {

// A variable that is set but empty counts as unset.
std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

long long now_ms() {
  struct timespec ts;
  // The monotonic clock keeps timeouts right when the system time is changed.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void make_dirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); i++) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("mkdir " + part + ": " + std::strerror(errno));
    }
  }
}

void remove_tree(const std::string& path) {
  std::string cmd = "chmod -R u+rwx '" + path + "' 2>/dev/null; rm -rf '" + path + "'";
  if (std::system(cmd.c_str()) != 0) {
    // Nothing to do: a leftover temporary folder is harmless.
  }
}

}  // namespace

bool under_runner() { return !env_or("KIT_RUNNER", "").empty(); }

std::string program_path(const std::string& name) {
  // A name with a slash is taken as it stands, without folder or suffix; with no variables set,
  // "tool" becomes "build/bin/tool".
  if (name.find('/') != std::string::npos) return name;
  return env_or("KIT_BIN_DIR", KIT_DEFAULT_BIN_DIR) + "/" + name + env_or("KIT_EXE_SUFFIX", "");
}

// Throws only when a pipe or the fork fails. Trouble inside the child shows as status 126 for a
// folder or output file that cannot be opened, and 127 when the program cannot be started.
RunResult run(const RunOptions& opts) {
  RunResult result;
  // A child that stops reading its standard input must not kill the test
  // process with SIGPIPE: the write then just fails.
  signal(SIGPIPE, SIG_IGN);
  std::string path = program_path(opts.program);
  std::string runner = env_or("KIT_RUNNER", "");

  // -1 marks a pipe that was not made; the parent tests for it before closing or polling an end.
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  if (!opts.close_stdin && pipe(in_pipe) != 0) throw std::runtime_error("pipe");
  if (!opts.close_stdout && opts.stdout_path.empty() && pipe(out_pipe) != 0)
    throw std::runtime_error("pipe");
  // Made even when standard error goes to a file: the parent then just reads end of file from it.
  if (pipe(err_pipe) != 0) throw std::runtime_error("pipe");

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so the program would otherwise inherit the
    // parent's setting.
    signal(SIGPIPE, SIG_DFL);
    // Done before the files are opened, so relative output paths are taken from cwd. _exit leaves
    // the stdio buffers copied from the parent unflushed.
    if (!opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0) _exit(126);
    if (opts.close_stdin) {
      close(0);
    } else {
      dup2(in_pipe[0], 0);
      close(in_pipe[0]);
      // While the child held this write end itself, it would never see the end of its input.
      close(in_pipe[1]);
    }
    if (opts.close_stdout) {
      close(1);
    } else if (!opts.stdout_path.empty()) {
      int fd = open(opts.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(126);
      dup2(fd, 1);
      close(fd);
    } else {
      dup2(out_pipe[1], 1);
      close(out_pipe[0]);
      close(out_pipe[1]);
    }
    if (!opts.stderr_path.empty()) {
      int fd = open(opts.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(126);
      dup2(fd, 2);
      close(fd);
    } else {
      dup2(err_pipe[1], 2);
    }
    close(err_pipe[0]);
    close(err_pipe[1]);
    // Runs with the standard handles in place and just before exec, so what it changes in the
    // process can carry over to the program.
    if (opts.in_child) opts.in_child();
    std::vector<char*> argv;
    // With a runner, the runner is what gets executed and the program's path is its first
    // argument.
    if (!runner.empty()) argv.push_back(const_cast<char*>(runner.c_str()));
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : opts.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }

  // The parent drops its copies of the child's ends; an open write end here would keep out_fd from
  // ever reaching end of file.
  if (in_pipe[0] >= 0) close(in_pipe[0]);
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  close(err_pipe[1]);
  int in_fd = in_pipe[1];
  int out_fd = out_pipe[0];
  int err_fd = err_pipe[0];
  // A blocking write of a large input could deadlock: the child may be stuck on a full output pipe
  // that the parent is not reading.
  if (in_fd >= 0) fcntl(in_fd, F_SETFL, O_NONBLOCK);
  size_t written = 0;
  // With nothing to send, closing at once gives the child end of file.
  if (in_fd >= 0 && opts.input.empty()) {
    close(in_fd);
    in_fd = -1;
  }

  // One deadline covers both the exchange of data and the wait for the exit.
  long long deadline = now_ms() + opts.timeout_ms;
  // Standard error is read along, but does not keep the loop going: a
  // process that the child leaves behind (Wine's) may hold it open.
  fcntl(err_fd, F_SETFL, O_NONBLOCK);
  while (in_fd >= 0 || out_fd >= 0) {
    struct pollfd fds[3];
    int n = 0;
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    long long left = deadline - now_ms();
    if (left <= 0) {
      result.timed_out = true;
      break;
    }
    int r = poll(fds, n, static_cast<int>(left));
    // After an interrupted poll the revents fields are not to be relied on.
    if (r < 0 && errno == EINTR) continue;
    for (int i = 0; i < n; i++) {
      if (fds[i].fd == in_fd && (fds[i].revents & (POLLOUT | POLLERR | POLLHUP))) {
        ssize_t w = write(in_fd, opts.input.data() + written, opts.input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // On a real error, such as a child that closed its input, the rest counts as written, so
        // the descriptor is closed and the loop can end.
        if (w < 0 && errno != EAGAIN) written = opts.input.size();
        if (written == opts.input.size()) {
          close(in_fd);
          in_fd = -1;
        }
      } else if ((fds[i].fd == out_fd || fds[i].fd == err_fd) && (fds[i].revents & (POLLIN | POLLERR | POLLHUP))) {
        // A reference, so that closing below resets the right variable and its address tells which
        // buffer gets the bytes.
        int& fd = fds[i].fd == out_fd ? out_fd : err_fd;
        char buf[65536];
        ssize_t got = read(fd, buf, sizeof buf);
        if (got > 0) {
          (&fd == &out_fd ? result.out : result.err).append(buf, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          // End of file or a real error; EINTR and EAGAIN leave the descriptor open for the next
          // round.
          close(fd);
          fd = -1;
        }
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (out_fd >= 0) close(out_fd);

  int wstatus = 0;
  if (result.timed_out) kill(pid, SIGKILL);
  // A child may close its output and keep running, so the wait polls every millisecond against the
  // deadline and does not block.
  for (;;) {
    pid_t w = waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (now_ms() > deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      // Blocking is fine after SIGKILL, and it reaps the child.
      waitpid(pid, &wstatus, 0);
      break;
    }
    usleep(1000);
  }
  // Takes what was still in the pipe when the child ended. The descriptor is non-blocking, so an
  // empty pipe held open by another process ends the loop with EAGAIN; one closed earlier is -1
  // and ends it as well.
  for (;;) {
    char buf[65536];
    ssize_t got = read(err_fd, buf, sizeof buf);
    if (got > 0) {
      result.err.append(buf, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  if (err_fd >= 0) close(err_fd);
  // At most one of the two applies; the other field keeps its initial value.
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus) & 0xFF;
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  return result;
}

TempDir::TempDir() {
  std::string base = env_or("TMPDIR", "/tmp");
  std::string tmpl = base + "/kit-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp");
  path_ = buf.data();
}

TempDir::~TempDir() { remove_tree(path_); }

void TempDir::write(const std::string& rel, const std::string& bytes) const {
  std::string full = sub(rel);
  size_t slash = full.rfind('/');
  // sub() puts a slash after the folder, so rfind finds one; for a plain name this is the folder
  // itself.
  make_dirs(full.substr(0, slash));
  write_file(full, bytes);
}

std::string TempDir::read(const std::string& rel) const { return read_file(sub(rel)); }

bool TempDir::exists(const std::string& rel) const {
  struct stat st;
  return ::stat(sub(rel).c_str(), &st) == 0;
}

void TempDir::mkdir(const std::string& rel) const { make_dirs(sub(rel)); }

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace kittest
