// The files a problem setter's commands write. Every regular file that the
// kit's own options write is whole or untouched: for each program, (the command, what is on the disk before, a fault made
// for real) -> (the status or the signal it ended by, the files after). The
// faults: a file-size limit, a small file system that fills up (a tmpfs in a
// mount namespace, where one can be made), and SIGINT, SIGTERM and SIGHUP
// sent while the new file is being written. And an output is never one of
// the command's own inputs.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

// A command run in its own folder `work`; its inputs lie in `in`, beside
// it, so that the folder of the output holds the output alone.
struct Command {
  const char* name;
  const char* program;
  std::vector<std::string> args;  // "IN/" stands for the inputs' folder
  const char* target;             // the file it writes, in the work folder
  int failure_status;             // how a failed write ends it
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; k++) out += s;
  return out;
}

// Every output is far above the limits below (64 KiB).
const Command COMMANDS[] = {
    {"ticketjudge --answer", "ticketjudge", {"--answer", "IN/case.in", "ans.out"}, "ans.out", 3},
    {"ticketgen --output", "ticketgen", {"--seed", "1", "--n", "100000", "--output", "t.in"}, "t.in", 101},
    {"game --input --output", "game", {"--input", "IN/g.in", "--output", "g.out"}, "g.out", 101},
    {"game --input, answers in game.out", "game", {"--input", "IN/g.in"}, "game.out", 101},
    {"casegen --count", "casegen", {"--seed", "1", "--count", "100000"}, "game.inp", 101},
};

void write_inputs(const std::string& in) {
  // 30000 clients with one ticket: the answer names them all.
  kittest::write_file(in + "/case.in", "30000 10 5\n" + repeat("7\n", 30000));
  kittest::write_file(in + "/g.in", "30000\r\n" + repeat("1 0 0 1\r\n", 30000));
}

enum class Fault { NONE, FILE_SIZE_LIMIT, FULL_FILE_SYSTEM, SIGNAL };

struct Row {
  Fault fault;
  int sig;       // for Fault::SIGNAL
  bool earlier;  // an earlier file in the target's place
};

const Row ROWS[] = {
    {Fault::NONE, 0, false},          {Fault::NONE, 0, true},
    {Fault::FILE_SIZE_LIMIT, 0, false}, {Fault::FILE_SIZE_LIMIT, 0, true},
    {Fault::FULL_FILE_SYSTEM, 0, false}, {Fault::FULL_FILE_SYSTEM, 0, true},
    {Fault::SIGNAL, SIGINT, true},    {Fault::SIGNAL, SIGTERM, true},
    {Fault::SIGNAL, SIGHUP, false},   {Fault::SIGNAL, SIGHUP, true},
};

std::string describe(const Row& row) {
  std::string s = row.fault == Fault::NONE              ? "no fault"
                  : row.fault == Fault::FILE_SIZE_LIMIT ? "a file-size limit"
                  : row.fault == Fault::FULL_FILE_SYSTEM ? "a file system that fills up"
                                                         : std::string("signal ") + strsignal(row.sig);
  return s + (row.earlier ? ", over an earlier file" : ", no file before");
}

const std::string EARLIER = "earlier contents\n";
const mode_t EARLIER_MODE = 0640;

// What the driver reports: how the program ended, the names in the work
// folder, and the target's mode and bytes.
struct Outcome {
  int status = -1;  // exit status, or -1
  int sig = 0;      // the signal that ended it
  bool raced = false;  // the program had finished before the signal could be sent
  std::vector<std::string> names;
  mode_t mode = 0;
  std::string target;
};

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (struct dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Starts the program in `work` with the fault of `row` and waits for it.
// For a signal, the program is stopped as soon as its new file holds bytes,
// sent the signal and let go on. 77: no file system could be mounted.
int drive(const Command& c, const Row& row, const std::string& work, const std::string& in, Outcome* o) {
  if (row.fault == Fault::FULL_FILE_SYSTEM &&
      (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
       mount("tmpfs", work.c_str(), "tmpfs", 0, "size=64k") != 0))
    return 77;
  if (row.earlier) {
    kittest::write_file(work + "/" + c.target, EARLIER);
    chmod((work + "/" + c.target).c_str(), EARLIER_MODE);
  }
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, work.c_str(), IN_CREATE) < 0) return 125;
  std::vector<std::string> args = {c.program};
  for (const std::string& a : c.args) args.push_back(a.compare(0, 3, "IN/") == 0 ? in + a.substr(2) : a);
  const std::string program = kittest::program_path(c.program);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(work.c_str()) != 0)
      _exit(125);
    if (row.fault == Fault::FILE_SIZE_LIMIT) {
      struct rlimit lim = {65536, 65536};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(126);
  }
  if (pid < 0) return 125;
  if (row.fault == Fault::SIGNAL) {
    const std::string prefix = std::string(c.target) + ".";
    std::string temp;
    char buf[4096];
    while (temp.empty()) {
      const ssize_t n = read(watch, buf, sizeof buf);
      if (n <= 0) return 125;
      for (ssize_t at = 0; at < n;) {
        const struct inotify_event* e = reinterpret_cast<const struct inotify_event*>(buf + at);
        if (e->len > 0 && std::string(e->name).compare(0, prefix.size(), prefix) == 0) temp = e->name;
        at += static_cast<ssize_t>(sizeof *e + e->len);
      }
    }
    for (;;) {
      kill(pid, SIGSTOP);
      struct stat st;
      if (stat((work + "/" + temp).c_str(), &st) != 0) {
        o->raced = true;
        kill(pid, SIGCONT);
        break;
      }
      if (st.st_size >= 256) {
        kill(pid, row.sig);
        kill(pid, SIGCONT);
        break;
      }
      kill(pid, SIGCONT);
      usleep(20);
    }
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 125;
  o->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o->sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  o->names = names_in(work);
  struct stat st;
  const std::string target = work + "/" + c.target;
  if (stat(target.c_str(), &st) == 0) {
    o->mode = st.st_mode & 07777;
    o->target = kittest::read_file(target);
  }
  return 0;
}

// The driver runs in a child of its own (a mount namespace stays there) and
// hands its outcome back on standard output, one field a line.
bool run_row(const Command& c, const Row& row, Outcome* o, std::string* skip) {
  kittest::TempDir dir;
  dir.mkdir("work");
  dir.mkdir("in");
  write_inputs(dir.sub("in"));
  const std::string work = dir.sub("work"), in = dir.sub("in");
  kittest::RunOptions opts;
  opts.body = [&c, &row, work, in]() -> int {
    Outcome out;
    const int r = drive(c, row, work, in, &out);
    if (r != 0) return r;
    std::string report = std::to_string(out.status) + "\n" + std::to_string(out.sig) + "\n" +
                         (out.raced ? "1" : "0") + "\n" + std::to_string(out.mode) + "\n" +
                         std::to_string(out.names.size()) + "\n";
    for (const std::string& n : out.names) report += n + "\n";
    report += out.target;
    if (write(1, report.data(), report.size()) != static_cast<ssize_t>(report.size())) return 125;
    return 0;
  };
  opts.timeout_ms = 120000;
  const kittest::RunResult r = kittest::run(opts);
  if (r.status == 77) {
    *skip = "no mount namespace or tmpfs can be made here";
    return false;
  }
  EXPECT_EQ(r.status, 0) << "the driver failed";
  std::size_t at = 0;
  auto line = [&]() {
    const std::size_t end = r.out.find('\n', at);
    const std::string s = r.out.substr(at, end - at);
    at = end == std::string::npos ? r.out.size() : end + 1;
    return s;
  };
  o->status = std::stoi(line());
  o->sig = std::stoi(line());
  o->raced = line() == "1";
  o->mode = static_cast<mode_t>(std::stoul(line()));
  const int count = std::stoi(line());
  for (int k = 0; k < count; k++) o->names.push_back(line());
  o->target = r.out.substr(at);
  return true;
}

TEST(WholeFiles, WholeOrUntouchedWhateverEndsTheRun) {
  if (kittest::under_runner()) GTEST_SKIP() << "the faults are made with POSIX calls";
  for (const Command& c : COMMANDS) {
    for (const Row& row : ROWS) {
      SCOPED_TRACE(std::string(c.name) + ", " + describe(row));
      Outcome o;
      std::string skip;
      bool ran = false;
      // A signal that comes after the program has finished tests nothing:
      // the run is made again.
      for (int attempt = 0; attempt < 20; attempt++) {
        o = Outcome();
        ran = run_row(c, row, &o, &skip);
        if (!ran || !o.raced) break;
      }
      if (!ran) {
        std::cout << "skipped: " << skip << "\n";
        continue;
      }
      ASSERT_FALSE(o.raced) << "the program always finished before the signal";
      const std::vector<std::string> only_target = {c.target};
      if (row.fault == Fault::NONE) {
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.names, only_target);
        EXPECT_GT(o.target.size(), 65536u);
        if (row.earlier) {
          EXPECT_EQ(o.mode, EARLIER_MODE);
        }
        continue;
      }
      if (row.fault == Fault::SIGNAL) {
        // First of all: the program died of that signal, rather than
        // ignoring it and finishing.
        EXPECT_EQ(o.sig, row.sig);
        EXPECT_EQ(o.status, -1);
      } else {
        EXPECT_EQ(o.status, c.failure_status);
        EXPECT_EQ(o.sig, 0);
      }
      EXPECT_EQ(o.names, row.earlier ? only_target : std::vector<std::string>{});
      if (row.earlier) {
        EXPECT_EQ(o.target, EARLIER);
        EXPECT_EQ(o.mode, EARLIER_MODE);
      }
    }
  }
}

// (the command, how its output meets its input) -> a usage error with the
// program's status, and every file as it was; the same commands on other
// files run. "<" gives the file as standard input, ">>" appends standard
// output to it.
TEST(OutputNeverInput, TheSameFileByNameLinkOrStreamIsAUsageError) {
  const std::string lottery = "3 10 5\n7\n8\n7\n", games = "1\r\n1 0 0 1\r\n";
  const struct {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    const char* in;   // standard input from this file, or nullptr
    const char* out;  // standard output appended to this file, or nullptr
    int status;
    bool linux_only;  // needs what a Windows program under Wine cannot see: symbolic links, or the
                      // identity of a Linux file handed over as a standard stream (tests/wine has its own)
  } rows[] = {
      {"the same name", "ticketjudge", {"--answer", "c.in", "c.in"}, nullptr, nullptr, 3, false},
      {"a hard link", "ticketjudge", {"--answer", "c.in", "hard.in"}, nullptr, nullptr, 3, false},
      {"a symbolic link", "ticketjudge", {"--answer", "c.in", "link.in"}, nullptr, nullptr, 3, true},
      {"standard input", "ticketjudge", {"--answer", "-", "c.in"}, "c.in", nullptr, 3, true},
      {"standard output", "ticketjudge", {"--answer", "c.in"}, nullptr, "c.in", 3, true},
      {"both streams", "ticketjudge", {"--answer", "-", "-"}, "c.in", "c.in", 3, true},
      {"the same name", "game", {"--input", "g.in", "--output", "g.in"}, nullptr, nullptr, 64, false},
      {"a hard link", "game", {"--input=g.in", "--output=ghard.in"}, nullptr, nullptr, 64, false},
      {"a symbolic link", "game", {"--input", "glink.in", "--output", "g.in"}, nullptr, nullptr, 64, true},
      {"standard input", "game", {"--input", "-", "--output", "g.in"}, "g.in", nullptr, 64, true},
      {"standard output", "game", {"--input", "g.in", "--output", "-"}, nullptr, "g.in", 64, true},
      {"game.inp, the default input", "game", {"--output", "game.inp"}, nullptr, nullptr, 64, false},
      {"game.out, the default output", "game", {"--input", "game.out"}, nullptr, nullptr, 64, false},
      {"game.inp as the count of the prompt", "casegen", {"--seed", "1"}, "game.inp", nullptr, 64, true},
      // Other files on the same streams: no refusal.
      {"a case on standard input", "ticketjudge", {"--answer", "-"}, "c.in", nullptr, 0, false},
      {"games on standard input", "game", {"--input", "-", "--output", "-"}, "g.in", nullptr, 0, false},
  };
  for (const auto& row : rows) {
    if (row.linux_only && kittest::under_runner()) continue;
    SCOPED_TRACE(std::string(row.program) + ": " + row.what);
    kittest::TempDir dir;
    dir.write("c.in", lottery);
    dir.write("g.in", games);
    dir.write("game.inp", games);
    dir.write("game.out", "earlier\r\n");
    ASSERT_EQ(link(dir.sub("c.in").c_str(), dir.sub("hard.in").c_str()), 0);
    ASSERT_EQ(link(dir.sub("g.in").c_str(), dir.sub("ghard.in").c_str()), 0);
    ASSERT_EQ(symlink("c.in", dir.sub("link.in").c_str()), 0);
    ASSERT_EQ(symlink("g.in", dir.sub("glink.in").c_str()), 0);
    const std::vector<std::string> before = dir.list();
    kittest::RunOptions opts;
    opts.program = row.program;
    opts.args = row.args;
    opts.cwd = dir.path();
    if (row.in != nullptr) opts.stdin_path = dir.sub(row.in);
    if (row.out != nullptr) {
      const std::string out = dir.sub(row.out);
      opts.in_child = [out] {
        const int fd = open(out.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(125);
        close(fd);
      };
    }
    const kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, row.status) << r.err;
    if (row.status != 0) {
      EXPECT_NE(r.err.find("is the same file as"), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.list(), before);
    EXPECT_EQ(dir.read("c.in"), lottery);
    EXPECT_EQ(dir.read("g.in"), games);
    EXPECT_EQ(dir.read("game.inp"), games);
    EXPECT_EQ(dir.read("game.out"), "earlier\r\n");
  }
}

}  // namespace
