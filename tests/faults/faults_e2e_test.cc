// The three programs under failing surroundings: standard output closed,
// without reader or a full pipe, an empty non-blocking input, a full device,
// too few descriptors, missing folders, files held by another process,
// standard input ending early. Every condition is made for real, except the
// few at the end that only a failing system call can produce; those run a
// seam driver: the program's main body with one call of the platform layer
// replaced.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

const std::string FOLDERS = "case\r\nparticipant\r\n";
const std::string NOT_OPEN = "File not open\r\n0.0\r\n";
const std::string GAMES = "2\r\n1 0 0 1\r\n2 0 0 2\r\n";
const std::string ANSWERS = "A\r\nB\r\n";
const std::string STOPPING_GAMES = "2\r\n1 0 0 1\r\n9 9 9 9\r\n";  // the second game stops with 201
const std::string PROMPT = "nhap n: ";

// A folder with the example LOTTERY case and an accepted answer.
struct Lottery {
  kittest::TempDir dir;
  Lottery() {
    dir.write("case/LOTTERY.INP", kittest::example_case());
    dir.write("participant/LOTTERY.OUT", kittest::example_answer());
  }
};

kittest::RunOptions options_for(const std::string& program, const kittest::TempDir& dir, const std::string& input) {
  kittest::RunOptions opts;
  opts.program = program;
  opts.cwd = dir.path();
  opts.input = input;
  return opts;
}

// casegen's game lines: four counts 1..8, each followed by a blank.
bool is_generated(const std::string& inp, int games) {
  std::string line = "[1-8] [1-8] [1-8] [1-8] \r\n";
  std::string lines;
  for (int i = 0; i < games; i++) lines += line;
  return std::regex_match(inp, std::regex(std::to_string(games) + "\r\n" + lines));
}

// The run stopped with `code`: the exit status is its low byte, and the
// output is `before` and then a stop report.
::testing::AssertionResult stopped_with(const kittest::RunResult& r, int code, const std::string& before = "") {
  if (r.status == (code & 0xFF) && kittest::starts_with_stop(r.out, code, before)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "status " << r.status << ", output:\n" << r.out;
}

#define SKIP_UNDER_RUNNER() \
  if (kittest::under_runner()) GTEST_SKIP() << "needs POSIX descriptors in the started process"

// ---- standard output that takes nothing -------------------------------------

// Standard output closed, a pipe whose reader has gone before the program
// writes, or /dev/full. The checker ends with 217 when it cannot write the
// verdict, casegen at its prompt with 101 before it makes the case; game,
// which writes there only a stop report, is unaffected, and a stop keeps its
// code.
struct DeadStdout {
  const char* what;
  void (*make)(kittest::RunOptions&);
};

const DeadStdout kDeadStdouts[] = {
    {"closed", [](kittest::RunOptions& o) { o.close_stdout = true; }},
    {"a pipe without reader", [](kittest::RunOptions& o) { o.stdout_reader_gone = true; }},
    {"/dev/full", [](kittest::RunOptions& o) { o.stdout_path = "/dev/full"; }},
};

TEST(DeadStdout, EachProgramEndsWithItsCode) {
  SKIP_UNDER_RUNNER();
  for (const DeadStdout& d : kDeadStdouts) {
    SCOPED_TRACE(d.what);
    Lottery l;
    kittest::RunOptions judge = options_for("ticketjudge", l.dir, FOLDERS);
    d.make(judge);
    EXPECT_EQ(kittest::run(judge).status, 217);

    kittest::TempDir dir;
    kittest::RunOptions gen = options_for("casegen", dir, "3\r\n");
    d.make(gen);
    EXPECT_EQ(kittest::run(gen).status, 101);
    EXPECT_EQ(dir.read("game.inp"), "");

    dir.write("game.inp", GAMES);
    kittest::RunOptions game = options_for("game", dir, "");
    d.make(game);
    EXPECT_EQ(kittest::run(game).status, 0);
    EXPECT_EQ(dir.read("game.out"), ANSWERS);
    dir.write("game.inp", STOPPING_GAMES);
    EXPECT_EQ(kittest::run(game).status, 201);
  }
}

// ---- non-blocking pipes that are full or empty ------------------------------

// Standard input and output are pipes in non-blocking mode, as some grading
// systems leave them: either the output pipe is already full when the
// program starts, or the input arrives only after a while. Either way the
// reader acts after 300 ms: the program must wait, not fail and not take the
// empty pipe for the end of its input, and nothing it writes may be lost.
struct Pipes {
  bool stdout_full;
  int input_delay_ms;
};

kittest::RunOptions on_pipes(kittest::RunOptions opts, const Pipes& pipes) {
  opts.nonblocking_pipes = true;
  opts.stdout_full = pipes.stdout_full;
  opts.input_delay_ms = pipes.input_delay_ms;
  opts.output_delay_ms = 300;
  return opts;
}

void expect_each_program_waits(const Pipes& pipes) {
  Lottery l;
  kittest::RunResult judge = kittest::run(on_pipes(options_for("ticketjudge", l.dir, FOLDERS), pipes));
  EXPECT_EQ(judge.status, 0);
  EXPECT_EQ(judge.out, kittest::example_accepted());

  kittest::TempDir dir;
  kittest::RunResult gen = kittest::run(on_pipes(options_for("casegen", dir, "2\r\n"), pipes));
  EXPECT_EQ(gen.status, 0);
  EXPECT_EQ(gen.out, PROMPT);
  EXPECT_TRUE(is_generated(dir.read("game.inp"), 2));

  dir.write("game.inp", STOPPING_GAMES);
  kittest::RunResult game = kittest::run(on_pipes(options_for("game", dir, ""), pipes));
  EXPECT_TRUE(stopped_with(game, 201));
}

TEST(StdoutFullPipe, EveryProgramWaitsAndLosesNothing) {
  SKIP_UNDER_RUNNER();
  expect_each_program_waits({true, 0});
}

TEST(StdinEmptyPipe, ProgramsWaitForLateInput) {
  SKIP_UNDER_RUNNER();
  expect_each_program_waits({false, 300});
}

// ---- output files on a full device or past the size limit -------------------

// The program's own output file is a link to /dev/full: the write-out at
// CLOSE (or of a full buffer) fails with 101, and the stop report says so.
TEST(FullDevice, OutputFileOnDevFull) {
  SKIP_UNDER_RUNNER();
  kittest::TempDir dir;
  ASSERT_EQ(symlink("/dev/full", dir.sub("game.out").c_str()), 0);
  dir.write("game.inp", GAMES);
  kittest::RunResult game = kittest::run(options_for("game", dir, ""));
  EXPECT_TRUE(stopped_with(game, 101));

  kittest::TempDir gdir;
  ASSERT_EQ(symlink("/dev/full", gdir.sub("game.inp").c_str()), 0);
  kittest::RunResult gen = kittest::run(options_for("casegen", gdir, "3\r\n"));
  EXPECT_TRUE(stopped_with(gen, 101, PROMPT));
}

// A file size limit, as grading sandboxes set: the write-out that would pass
// it fails (EFBIG) and the program stops with 101, keeping the whole blocks
// written before; the limit's signal must not end it instead.
void limit_file_size_to_1k() {
  struct rlimit lim = {1024, 1024};
  setrlimit(RLIMIT_FSIZE, &lim);
}

TEST(FullDevice, FileSizeLimitStopsWith101) {
  SKIP_UNDER_RUNNER();
  kittest::TempDir dir;
  std::string inp = "400\r\n";
  for (int i = 0; i < 400; i++) inp += "1 0 0 1\r\n";
  dir.write("game.inp", inp);
  kittest::RunOptions game = options_for("game", dir, "");
  game.in_child = limit_file_size_to_1k;
  kittest::RunResult r = kittest::run(game);
  EXPECT_TRUE(stopped_with(r, 101));
  std::string answers;
  for (int i = 0; i < 400; i++) answers += "A\r\n";
  EXPECT_EQ(dir.read("game.out"), answers.substr(0, 1024));

  kittest::TempDir gdir;
  kittest::RunOptions gen = options_for("casegen", gdir, "1000\r\n");
  gen.in_child = limit_file_size_to_1k;
  r = kittest::run(gen);
  EXPECT_TRUE(stopped_with(r, 101, PROMPT));
  EXPECT_EQ(gdir.read("game.inp").size(), 1024u);

  // The checker's standard output is a file that may not grow at all.
  Lottery l;
  kittest::RunOptions judge = options_for("ticketjudge", l.dir, FOLDERS);
  judge.stdout_path = l.dir.sub("verdict.txt");
  judge.in_child = [] {
    struct rlimit lim = {0, 0};
    setrlimit(RLIMIT_FSIZE, &lim);
  };
  EXPECT_EQ(kittest::run(judge).status, 217);
  EXPECT_EQ(l.dir.read("verdict.txt"), "");
}

// casegen --count, and every other file that the options write, under the
// same faults: tests/faults/setter_files_e2e_test.cc.

// ---- too few descriptors -----------------------------------------------------

// With descriptors 0..3 allowed, the program starts (the loader's descriptor
// is free again) and its first file opens; the second open is refused.
// casegen opens only one file: its case is among the replaced calls below.
// Descriptors inherited from the test's own surroundings are closed first.
void limit_descriptors_to_4() {
  long open_max = sysconf(_SC_OPEN_MAX);
  for (long fd = 3; fd < (open_max > 0 && open_max < 65536 ? open_max : 65536); fd++) close(static_cast<int>(fd));
  struct rlimit lim = {4, 4};
  setrlimit(RLIMIT_NOFILE, &lim);
}

TEST(DescriptorLimit, GameStopsWith4) {
  SKIP_UNDER_RUNNER();
#ifdef KIT_SANITIZE
  // The leak check at the end reads /proc/self/task, for which no
  // descriptor is left.
  GTEST_SKIP() << "the sanitizer itself needs descriptors here";
#endif
  kittest::TempDir dir;
  dir.write("game.inp", GAMES);
  kittest::RunOptions game = options_for("game", dir, "");
  game.in_child = limit_descriptors_to_4;
  kittest::RunResult r = kittest::run(game);
  EXPECT_TRUE(stopped_with(r, 4));
  EXPECT_FALSE(dir.exists("game.out"));
}

TEST(DescriptorLimit, CheckerRejects) {
  SKIP_UNDER_RUNNER();
#ifdef KIT_SANITIZE
  // The checker's failure objects are virtual; the sanitizer's check of an
  // object's type needs two descriptors of its own (a pipe), which it no
  // longer gets, and then reports the object as invalid.
  GTEST_SKIP() << "the sanitizer itself needs descriptors here";
#endif
  Lottery l;
  kittest::RunOptions judge = options_for("ticketjudge", l.dir, FOLDERS);
  judge.in_child = limit_descriptors_to_4;
  kittest::RunResult r = kittest::run(judge);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, NOT_OPEN);
}

// ---- missing folders ---------------------------------------------------------

// A folder line that names no folder is never replaced by the starting
// folder, even when that holds both files: a missing participant would be
// judged by a stray answer. Empty lines keep meaning the starting folder.
TEST(MissingFolder, CheckerNeverFallsBackToTheStartingFolder) {
  kittest::TempDir dir;
  kittest::RunResult r = kittest::run(options_for("ticketjudge", dir, "no/such/case\r\nno/such/answer\r\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, NOT_OPEN);

  dir.write("LOTTERY.INP", kittest::example_case());
  dir.write("LOTTERY.OUT", kittest::example_answer());
  dir.write("case/LOTTERY.INP", kittest::example_case());
  for (const char* input : {"no/such/case\r\nno/such/answer\r\n", "case\r\nno/such/answer\r\n",
                            "no/such/case\r\n\r\n"}) {
    r = kittest::run(options_for("ticketjudge", dir, input));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, NOT_OPEN) << input;
  }
  r = kittest::run(options_for("ticketjudge", dir, "\r\n\r\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kittest::example_accepted());
}

// The working folder is removed before the program starts: its files cannot
// be found or made. The file's folder being gone, 3 (path not found) is the
// precise code; 2 (file not found) also names the condition. Either way the
// program stops with a report and that code.
TEST(MissingFolder, WorkingFolderRemoved) {
  SKIP_UNDER_RUNNER();
  for (const char* program : {"game", "casegen"}) {
    kittest::TempDir dir;
    std::string gone = dir.sub("gone");
    dir.mkdir("gone");
    kittest::RunOptions opts = options_for(program, dir, "3\r\n");
    opts.cwd = gone;
    opts.in_child = [gone] {
      if (rmdir(gone.c_str()) != 0) _exit(125);
    };
    kittest::RunResult r = kittest::run(opts);
    EXPECT_TRUE(stopped_with(r, 3) || stopped_with(r, 2)) << program << " " << r.status << " " << r.out;
  }
}

// ---- files held by another process -------------------------------------------

// Holds `path` open with an exclusive lock while alive.
struct Held {
  int fd;
  explicit Held(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  }
  ~Held() { close(fd); }
};

TEST(HeldFile, EachProgramIsRefusedWith5AndChangesNothing) {
  SKIP_UNDER_RUNNER();
  {
    kittest::TempDir dir;
    dir.write("game.inp", GAMES);
    Held held(dir.sub("game.inp"));
    kittest::RunResult r = kittest::run(options_for("game", dir, ""));
    EXPECT_TRUE(stopped_with(r, 5));
    EXPECT_FALSE(dir.exists("game.out"));
  }
  {
    kittest::TempDir dir;
    dir.write("game.inp", GAMES);
    dir.write("game.out", "old answers\r\n");
    Held held(dir.sub("game.out"));
    EXPECT_EQ(kittest::run(options_for("game", dir, "")).status, 5);
    EXPECT_EQ(dir.read("game.out"), "old answers\r\n");
  }
  {
    kittest::TempDir dir;
    dir.write("game.inp", GAMES);
    Held held(dir.sub("game.inp"));
    kittest::RunResult r = kittest::run(options_for("casegen", dir, "3\r\n"));
    EXPECT_TRUE(stopped_with(r, 5));  // before the prompt
    EXPECT_EQ(dir.read("game.inp"), GAMES);
  }
  for (const char* file : {"case/LOTTERY.INP", "participant/LOTTERY.OUT"}) {
    Lottery l;
    Held held(l.dir.sub(file));
    kittest::RunResult r = kittest::run(options_for("ticketjudge", l.dir, FOLDERS));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, NOT_OPEN) << file;
  }
}

// Another process only reads: readers share a file, so the checker and game
// read it all the same; a program that would write it is still refused.
struct Reading {
  int fd;
  explicit Reading(const std::string& path) : fd(open(path.c_str(), O_RDONLY)) {
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_SH | LOCK_NB), 0);
  }
  ~Reading() { close(fd); }
};

TEST(HeldFile, AFileThatOthersReadIsReadAndNotWritten) {
  SKIP_UNDER_RUNNER();
  Lottery l;
  {
    Reading reading(l.dir.sub("case/LOTTERY.INP"));
    kittest::RunResult r = kittest::run(options_for("ticketjudge", l.dir, FOLDERS));
    EXPECT_EQ(r.out, kittest::example_accepted());
    EXPECT_EQ(r.status, 0);
  }
  kittest::TempDir dir;
  dir.write("game.inp", GAMES);
  {
    Reading reading(dir.sub("game.inp"));
    EXPECT_EQ(kittest::run(options_for("game", dir, "")).status, 0);
    EXPECT_EQ(dir.read("game.out"), ANSWERS);
    kittest::RunResult r = kittest::run(options_for("casegen", dir, "3\r\n"));
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(dir.read("game.inp"), GAMES);
  }
  {
    dir.write("game.out", "old answers\r\n");
    Reading reading(dir.sub("game.out"));
    EXPECT_EQ(kittest::run(options_for("game", dir, "")).status, 5);
    EXPECT_EQ(dir.read("game.out"), "old answers\r\n");
  }
}

// ---- input files that are not files ------------------------------------------

// What a participant can leave in place of a file: each must end the run at
// once, the checker with its verdict, game with a stop, never a wait.
struct NotAFile {
  const char* what;
  std::function<void(const std::string&)> make;
};

int g_idle_writer = -1;  // the writing end of a FIFO that never gets a byte

const NotAFile kNotFiles[] = {
    {"a FIFO without writer", [](const std::string& p) { EXPECT_EQ(mkfifo(p.c_str(), 0644), 0); }},
    {"a FIFO whose writer never writes",
     [](const std::string& p) {
       EXPECT_EQ(mkfifo(p.c_str(), 0644), 0);
       if (g_idle_writer >= 0) close(g_idle_writer);
       g_idle_writer = open(p.c_str(), O_RDWR | O_CLOEXEC);
       EXPECT_GE(g_idle_writer, 0);
     }},
    {"a link to /dev/zero", [](const std::string& p) { EXPECT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
    {"a socket",
     [](const std::string& p) {
       int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
       struct sockaddr_un a = {};
       a.sun_family = AF_UNIX;
       std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
       EXPECT_EQ(bind(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a), 0);
       EXPECT_EQ(listen(fd, 1), 0);  // the socket stays bound after close
       close(fd);
     }},
};

TEST(NotAFile, CheckerAnswerGetsItsVerdictAtOnce) {
  for (const NotAFile& n : kNotFiles) {
    SCOPED_TRACE(n.what);
    kittest::TempDir dir;
    dir.write("case/LOTTERY.INP", kittest::example_case());
    dir.mkdir("participant");
    n.make(dir.sub("participant/LOTTERY.OUT"));
    kittest::RunOptions opts = options_for("ticketjudge", dir, FOLDERS);
    opts.timeout_ms = 10000;
    kittest::RunResult r = kittest::run(opts);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, NOT_OPEN);
    EXPECT_EQ(r.status, 0);
  }
}

// Under Wine a socket cannot be opened at all: Windows error 433 (no such
// device), which passes on unchanged as the code.
TEST(NotAFile, GameInputStopsWith5) {
  for (const NotAFile& n : kNotFiles) {
    SCOPED_TRACE(n.what);
    kittest::TempDir dir;
    n.make(dir.sub("game.inp"));
    kittest::RunOptions opts = options_for("game", dir, "");
    opts.timeout_ms = 10000;
    kittest::RunResult r = kittest::run(opts);
    const int code = kittest::under_runner() && std::string(n.what) == "a socket" ? 433 : 5;
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(stopped_with(r, code));
    EXPECT_FALSE(dir.exists("game.out"));
  }
}

// Written to: a FIFO without a reader is refused at once; one with a reader
// receives the file as a regular file would.
TEST(NotAFile, CasegenWritesAFifoOnlyWhenItHasAReader) {
  SKIP_UNDER_RUNNER();
  kittest::TempDir dir;
  ASSERT_EQ(mkfifo(dir.sub("game.inp").c_str(), 0644), 0);
  kittest::RunOptions opts = options_for("casegen", dir, "3\r\n");
  opts.timeout_ms = 10000;
  kittest::RunResult r = kittest::run(opts);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(stopped_with(r, 5));

  int reader = open(dir.sub("game.inp").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  r = kittest::run(opts);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, PROMPT);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_TRUE(is_generated(got, 3)) << got;
}

// ---- standard input ending early -------------------------------------------

TEST(StdinEndsEarly, MissingLinesReadAsEmptyAndZero) {
  struct Case {
    const char* input;
    std::string inp;  // game.inp afterwards; empty for the generated check
    int games;
  };
  for (const Case& c : {Case{"", "0\r\n", 0}, Case{"-3", "-3\r\n", 0}, Case{"2", "", 2}}) {
    kittest::TempDir dir;
    kittest::RunResult r = kittest::run(options_for("casegen", dir, c.input));
    EXPECT_EQ(r.status, 0) << c.input;
    EXPECT_EQ(r.out, PROMPT);
    if (c.games == 0) {
      EXPECT_EQ(dir.read("game.inp"), c.inp);
    } else {
      EXPECT_TRUE(is_generated(dir.read("game.inp"), c.games));
    }
  }

  // Only the case folder's line arrives: the answer is looked up in the
  // starting folder.
  Lottery l;
  EXPECT_EQ(kittest::run(options_for("ticketjudge", l.dir, "case")).out, NOT_OPEN);
  l.dir.write("LOTTERY.OUT", kittest::example_answer());
  EXPECT_EQ(kittest::run(options_for("ticketjudge", l.dir, "case\r\n")).out, kittest::example_accepted());
}

TEST(StdinClosed, CheckerRejectsCasegenStops) {
  SKIP_UNDER_RUNNER();
  Lottery l;
  kittest::RunOptions judge = options_for("ticketjudge", l.dir, "");
  judge.close_stdin = true;
  kittest::RunResult r = kittest::run(judge);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, NOT_OPEN);

  kittest::TempDir dir;
  kittest::RunOptions gen = options_for("casegen", dir, "");
  gen.close_stdin = true;
  r = kittest::run(gen);
  EXPECT_TRUE(stopped_with(r, 6, PROMPT));  // the read fails: invalid handle
  EXPECT_EQ(dir.read("game.inp"), "");
}

// ---- through a replaced system call ------------------------------------------
//
// Conditions no test can make for real: a read error of the medium, and a
// refused open for casegen, whose only open comes before anything a lowered
// descriptor limit could tell apart from the loader's own. A seam driver runs
// the program's main body with the call replaced.

kittest::RunResult run_with_fault(const std::string& program, const kittest::TempDir& dir,
                                  const std::string& input, const std::string& fault) {
  kittest::RunOptions opts = options_for(std::string(KIT_SEAM_DIR) + "/faults_seam_" + program, dir, input);
  opts.in_child = [fault] { setenv("KIT_FAULT", fault.c_str(), 1); };
  return kittest::run(opts);
}

TEST(ReplacedCall, ReadErrorOfTheMedium) {
  SKIP_UNDER_RUNNER();
  kittest::TempDir dir;
  dir.write("game.inp", GAMES);
  kittest::RunResult game = run_with_fault("game", dir, "", "read-eio:game.inp");
  EXPECT_TRUE(stopped_with(game, 161));  // read fault
  EXPECT_EQ(dir.read("game.out"), "");

  // The checker reads the folder lines and the case and fails on the answer:
  // a code without a text of its own.
  Lottery l;
  kittest::RunResult judge = run_with_fault("ticketjudge", l.dir, FOLDERS, "read-eio:LOTTERY.OUT");
  EXPECT_EQ(judge.status, 0);
  EXPECT_EQ(judge.out, "Unknown Run-Time error : 161\r\n0.0\r\n");
}

TEST(ReplacedCall, CasegenOutOfDescriptors) {
  SKIP_UNDER_RUNNER();
  kittest::TempDir dir;
  kittest::RunResult r = run_with_fault("casegen", dir, "3\r\n", "open-emfile");
  EXPECT_TRUE(stopped_with(r, 4));  // before the prompt
  EXPECT_FALSE(dir.exists("game.inp"));
}

}  // namespace
