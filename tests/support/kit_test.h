// Test support shared by the end-to-end tests: run a real program of the kit
// as a child process in a folder of its own, with given standard input, and
// collect its standard output and exit status; make and inspect temporary
// folders.
//
// The programs are looked up in KIT_BIN_DIR (default: the build's bin/),
// with the suffix KIT_EXE_SUFFIX (default none) and started through
// KIT_RUNNER when it is set (for example "wine" for the Windows build).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kittest {

struct RunOptions {
  std::string program;       // "ticketjudge", "game" or "casegen", or a full path
  std::vector<std::string> args;  // command-line arguments after the program
  std::string cwd;           // working folder of the child
  std::string input;         // bytes written to its standard input
  bool close_stdin = false;  // start with descriptor 0 closed
  bool close_stdout = false; // start with descriptor 1 closed
  std::string stdout_path;   // when set, standard output goes to this file
  std::string stderr_path;   // when set, standard error goes to this file
  std::function<void()> in_child;  // runs in the child just before exec
  int timeout_ms = 60000;
};

struct RunResult {
  std::string out;        // everything the child wrote to standard output
  std::string err;        // everything the child wrote to standard error
  int status = -1;        // exit status, 0..255; -1 if it did not exit
  int signal = 0;         // the signal that ended it, if any
  bool timed_out = false; // killed after RunOptions::timeout_ms
};

RunResult run(const RunOptions& opts);

// Full path of a program of the kit, as run() would start it.
std::string program_path(const std::string& name);
// True when the programs are run through KIT_RUNNER (Wine).
bool under_runner();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string sub(const std::string& rel) const { return path_ + "/" + rel; }
  // Creates the folders on the way.
  void write(const std::string& rel, const std::string& bytes) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;
  void mkdir(const std::string& rel) const;

 private:
  std::string path_;
};

// Whole-file helpers on absolute paths.
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

}  // namespace kittest
