// Running a child process for a test, a fuzz target or a benchmark: a program
// of the kit (or any program) by exec, or a function in a forked child, on
// standard handles of the caller's making; collecting its standard output and
// error, exit status and the processor time and memory it used.
//
// The programs of the kit are looked up in KIT_BIN_DIR (default: the build's
// bin/), with the suffix KIT_EXE_SUFFIX (default none), and started through
// KIT_RUNNER when it is set (for example "wine" for the Windows build).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kittest {

struct RunOptions {
  std::string program;            // a program of the kit by name, or a path
  std::vector<std::string> args;  // command-line arguments after the program
  std::function<int()> body;      // instead of a program: runs in the forked child, which exits with its result
  std::string cwd;                // working folder of the child
  std::string input;              // bytes written to its standard input, a pipe
  std::string stdin_path;         // standard input from this file instead
  bool close_stdin = false;       // start with descriptor 0 closed
  bool close_stdout = false;      // start with descriptor 1 closed
  std::string stdout_path;        // standard output goes to this file
  std::string stderr_path;        // standard error goes to this file
  bool stdout_reader_gone = false;  // standard output is a pipe that nobody reads
  bool stdout_full = false;       // standard output is a pipe already full at the start; out holds what follows
  bool nonblocking_pipes = false; // the child's ends of its input and output pipes do not block
  int input_delay_ms = 0;         // the input is written only after this long
  int output_delay_ms = 0;        // the output is read only after this long
  std::function<void()> in_child; // runs in the child just before exec or body
  int timeout_ms = 60000;         // then the child is killed
};

struct RunResult {
  std::string out;         // what the child wrote to standard output
  std::string err;         // what the child wrote to standard error
  int status = -1;         // exit status, 0..255; -1 if it did not exit
  int signal = 0;          // the signal that ended it, if any
  bool timed_out = false;  // killed after RunOptions::timeout_ms
  double cpu_seconds = 0;  // processor time, user and system
  long max_rss_kib = 0;    // its peak resident set
};

// A child that is running: the caller may talk to it through the pipes
// (in_fd is -1 once the input is written or closed) before finish().
struct Started {
  pid_t pid = -1;
  int in_fd = -1;   // its standard input, when input is given and no delay is set
  int out_fd = -1;  // its standard output, when it is a pipe that the caller reads
  int err_fd = -1;
  std::string filler;  // what stood in a full standard-output pipe
  long long started_ms = 0;
};

// Throws std::runtime_error when no child can be started.
Started start(const RunOptions& opts);
// Writes what is left of opts.input, reads both outputs, waits for the
// child (killing it at the time limit) and closes every descriptor.
RunResult finish(Started& child, const RunOptions& opts);
RunResult run(const RunOptions& opts);

// Full path of a program of the kit, as run() would start it.
std::string program_path(const std::string& name);
// True when the programs are run through KIT_RUNNER (Wine).
bool under_runner();
// What the shell command `cmd` (/bin/sh -c) writes to its standard output.
std::string shell_output(const std::string& cmd);

}  // namespace kittest
