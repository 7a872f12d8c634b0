// The whole checker in a child of the test, with one system call replaced,
// for the failures that real files and streams cannot produce on demand.
#include <errno.h>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "ticketjudge/forms.h"

namespace {

int g_failing_write = 0;  // the number of the write to standard output that fails, counted from 1
int g_writes = 0;

ssize_t write_failing_once(int fd, const void* buf, size_t n) {
  if (fd == 1 && ++g_writes == g_failing_write) {
    errno = EIO;
    return -1;
  }
  return ::write(fd, buf, n);
}

int open_case_on_read_only_medium(const char* path, int flags, mode_t mode) {
  if (std::string(path).find("LOTTERY.INP") != std::string::npos) {
    errno = EROFS;
    return -1;
  }
  return ::open(path, flags, mode);
}

ssize_t read_of_a_file_stale(int fd, void* buf, size_t n) {
  if (fd > 2) {
    errno = ESTALE;
    return -1;
  }
  return ::read(fd, buf, n);
}

// Every file reports the file system of the given magic number.
unsigned long g_fs_magic = 0;
int fstatfs_reporting(int fd, struct statfs* st) {
  int r = ::fstatfs(fd, st);
  st->f_type = static_cast<decltype(st->f_type)>(g_fs_magic);
  return r;
}

char* getcwd_failing(char*, size_t) {
  errno = EACCES;
  return nullptr;
}

// Runs the checker in a child with the given folder as working folder and
// the given standard input; `setup` replaces system calls in the child.
kittest::RunResult run_in_child(const kittest::TempDir& dir, const std::string& input, void (*setup)()) {
  kittest::RunOptions opts;
  opts.input = input;
  opts.cwd = dir.path();
  opts.in_child = setup;
  return kittest::run_child(opts, [] {
    ticketjudge_program(Args(), Starter::TICKETJUDGE);
    return 0;
  });
}

const std::string& kCase = kittest::example_case();
const std::string& kAnswer = kittest::example_answer();

// The example's case and accepted answer in the working folder, and nothing
// on standard input.
kittest::RunResult run_on_example(void (*setup)()) {
  kittest::TempDir dir;
  dir.write("LOTTERY.INP", kCase);
  dir.write("LOTTERY.OUT", kAnswer);
  return run_in_child(dir, "", setup);
}

TEST(MainBody, FailureOfTheHandlerEndsWithTheLastChanceReport) {
  kittest::TempDir dir;  // neither file exists: "File not open" is to be written
  kittest::RunResult r = run_in_child(dir, "\n\n", [] {
    g_failing_write = 1;
    plat::set_syscall("write", reinterpret_cast<plat::SyscallPtr>(&write_failing_once));
  });
  EXPECT_EQ(r.status, 217);
  const std::regex report(
      "An unhandled exception occurred at \\$[0-9A-F]{8} :\r\n"
      "EInOutError : Disk Full\r\n"
      "(  \\$[0-9A-F]{8}\r\n){2,17}"
      "\r\n");
  EXPECT_TRUE(std::regex_match(r.out, report)) << r.out;
}

TEST(MainBody, OtherFailureOfAFileOperationFollowsWhatWasWritten) {
  kittest::RunResult r = run_on_example([] {
    g_failing_write = 3;  // the third commentary line
    plat::set_syscall("write", reinterpret_cast<plat::SyscallPtr>(&write_failing_once));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Checking the first line: \r\n  . Answer: 50 2\r\nDisk Full\r\n0.0\r\n");
}

TEST(MainBody, OpenFailureWithoutTextOfItsOwnIsReplacedByFileNotOpen) {
  // Opening the case fails with a code that has no text ("Unknown Run-Time
  // error : 150"); closing the unopened file fails next and replaces it.
  kittest::RunResult r = run_on_example([] {
    plat::set_syscall("open", reinterpret_cast<plat::SyscallPtr>(&open_case_on_read_only_medium));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "File not open\r\n0.0\r\n");
}

// The starting folder is held, not named: a folder whose name cannot be
// read is returned to all the same, and the participant's own answer is the
// one judged, not a decoy inside the case folder.
// Standard error joined to standard output in the child, so that the order
// of the diagnostics and the verdict shows.
void stderr_into_stdout() {
  if (::dup2(1, 2) < 0) _exit(125);
}

// The diagnostics go to standard error, before the verdict, and change
// nothing in it.
TEST(MainBody, DiagnosticsGoToStandardErrorBeforeTheVerdict) {
  kittest::TempDir dir;
  dir.write("c/LOTTERY.INP", kCase);
  kittest::RunResult r = run_in_child(dir, "c\nmissing\n", stderr_into_stdout);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ticketjudge: cannot enter " + dir.sub("missing") +
                       ": No such file or directory\nFile not open\r\n0.0\r\n");
}

// An operating-system error without a row in the platform's table is no
// "Out of memory".
TEST(MainBody, UnknownSystemErrorKeepsItsCode) {
  kittest::RunResult r = run_on_example([] {
    plat::set_syscall("read", reinterpret_cast<plat::SyscallPtr>(&read_of_a_file_stale));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Unknown Run-Time error : 199\r\n0.0\r\n");
}

TEST(MainBody, StartingFolderThatCannotBeNamedIsReturnedTo) {
  kittest::TempDir dir;
  dir.write("c/LOTTERY.INP", kCase);
  dir.write("p/LOTTERY.OUT", "50 2\r\n1 3\r\n");
  dir.write("c/p/LOTTERY.OUT", kAnswer);
  kittest::RunResult r = run_in_child(dir, "c\np\n", [] {
    plat::set_syscall("getcwd", reinterpret_cast<plat::SyscallPtr>(&getcwd_failing));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            kittest::example_clients() + "Client 1 does not have lucky number\r\n0.0\r\n");
}

int open_refusing_the_start_folder(const char* path, int flags, mode_t mode) {
  if (std::string(path) == ".") {
    errno = EMFILE;
    return -1;
  }
  return ::open(path, flags, mode);
}

// When the starting folder cannot be held, a participant's folder that would
// be resolved against it fails the check; an absolute one is judged.
TEST(MainBody, StartingFolderThatCannotBeHeld) {
  kittest::TempDir dir;
  dir.write("c/LOTTERY.INP", kCase);
  dir.write("p/LOTTERY.OUT", kAnswer);
  dir.write("c/p/LOTTERY.OUT", kAnswer);
  dir.write("c/LOTTERY.OUT", kAnswer);
  const struct {
    std::string input, out;
  } cases[] = {
      {"c\np\n", "File not open\r\n0.0\r\n"},
      {"c\n\n", "File not open\r\n0.0\r\n"},
      {"c\n" + dir.sub("missing") + "\n", "File not open\r\n0.0\r\n"},
      {"c\n" + dir.sub("p") + "\n", kittest::example_accepted()},
  };
  for (const auto& c : cases) {
    kittest::RunResult r = run_in_child(dir, c.input, [] {
      plat::set_syscall("open", reinterpret_cast<plat::SyscallPtr>(&open_refusing_the_start_folder));
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out) << c.input;
  }
}

}  // namespace

namespace {

// A participant folder line that reaches a pseudo file system (through a
// linked folder, say) is refused at once; the case file may lie anywhere.
// Which file systems count, by the magic number the system reports.
TEST(MainBody, AnswerOnAPseudoFileSystemIsRefused) {
  const struct {
    unsigned long magic;
    std::string out, err;
  } cases[] = {
      {0x9fa0, "File not open\r\n0.0\r\n", "On a pseudo file system (proc)"},
      {0x62656572, "File not open\r\n0.0\r\n", "On a pseudo file system (sysfs)"},
      {0x63677270, "File not open\r\n0.0\r\n", "On a pseudo file system (cgroup2)"},
      {0x6165676c, "File not open\r\n0.0\r\n", "On a pseudo file system (pstore)"},
      {0xEF53, kittest::example_accepted(), ""},      // ext4
      {0x01021994, kittest::example_accepted(), ""},  // tmpfs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magic);
    g_fs_magic = c.magic;
    kittest::TempDir dir;
    dir.write("c/LOTTERY.INP", kCase);
    dir.write("p/LOTTERY.OUT", kAnswer);
    kittest::RunResult r = run_in_child(dir, "c\np\n", [] {
      stderr_into_stdout();
      plat::set_syscall("fstatfs", reinterpret_cast<plat::SyscallPtr>(&fstatfs_reporting));
    });
    EXPECT_EQ(r.status, 0);
    const std::string diagnostic =
        c.err.empty() ? "" : "ticketjudge: cannot open " + dir.sub("p/LOTTERY.OUT") + ": " + c.err + "\n";
    EXPECT_EQ(r.out, diagnostic + c.out);
  }
}

}  // namespace
