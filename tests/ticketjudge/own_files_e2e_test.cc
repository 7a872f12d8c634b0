// The participant's answer is only ever the participant's own file: a link in
// its place is refused in every form, however it points (another
// participant's answer, the case, an endless file of /proc), and so is a file
// of a pseudo file system; paths of any length reach their files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "tests/ticketjudge/run_to_end.h"

namespace {

using kittest::lines;

const std::string& kCase = kittest::example_case();
const std::string& kAnswer = kittest::example_answer();

// The CMS checker, bin/cms/checker beside the other programs.
std::string cms_checker() {
  const std::string p = kittest::program_path("ticketjudge");
  const char* suffix = std::getenv("KIT_EXE_SUFFIX");
  return p.substr(0, p.rfind('/')) + "/cms/checker" + (suffix ? suffix : "");
}

// A run that must end by itself, and soon: a file that reads without end
// (/proc/self/pagemap reads zeros for many gigabytes) is killed here and
// fails the row.
kittest::RunResult run_briefly(const std::string& program, const std::vector<std::string>& args,
                               const std::string& input = "", const std::string& cwd = "") {
  return tjtest::run_to_end(program, args, input, cwd, 10000);
}

// The lines of a stream, whatever their line ends.
std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = s.find('\n', i);
    if (j == std::string::npos) j = s.size();
    std::string line = s.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    i = j + 1;
  }
  return out;
}

// The contest: the case, the jury's answer, alice's correct answer, and one
// participant folder per row, whose LOTTERY.OUT is what the row makes.
struct Contest {
  kittest::TempDir dir;
  Contest() {
    dir.write("case/LOTTERY.INP", kCase);
    dir.write("ans", kAnswer);
    dir.write("alice/LOTTERY.OUT", kAnswer);
  }
};

struct Participant {
  const char* what;
  // Makes the folder `name` under `root`; false when this system cannot.
  bool (*make)(const std::string& root, const std::string& name);
  bool accepted;
};

bool link_in(const std::string& root, const std::string& name, const std::string& target) {
  kittest::make_dirs(root + "/" + name);
  return symlink(target.c_str(), (root + "/" + name + "/LOTTERY.OUT").c_str()) == 0;
}

const Participant kParticipants[] = {
    {"a link to another participant's correct answer",
     [](const std::string& r, const std::string& n) { return link_in(r, n, "../alice/LOTTERY.OUT"); }, false},
    {"a link to the case, whose first numbers would show in the commentary",
     [](const std::string& r, const std::string& n) { return link_in(r, n, "../case/LOTTERY.INP"); }, false},
    {"a link to an endless file of /proc",
     [](const std::string& r, const std::string& n) { return link_in(r, n, "/proc/self/pagemap"); }, false},
    {"a link to /proc/self/mem, which fails every read",
     [](const std::string& r, const std::string& n) { return link_in(r, n, "/proc/self/mem"); }, false},
    {"a link through a linked folder into /proc",
     [](const std::string& r, const std::string& n) {
       return link_in(r, n, "self/mem") && symlink("/proc/self", (r + "/" + n + "/self").c_str()) == 0;
     },
     false},
    {"a dangling link", [](const std::string& r, const std::string& n) { return link_in(r, n, "../nobody/x"); },
     false},
    // The folders themselves are the grading system's choice and may be links.
    {"the participant's own file, in a linked folder",
     [](const std::string& r, const std::string& n) {
       kittest::make_dirs(r + "/" + n + "-real");
       kittest::write_file(r + "/" + n + "-real/LOTTERY.OUT", kAnswer);
       return symlink((n + "-real").c_str(), (r + "/" + n).c_str()) == 0;
     },
     true},
};

TEST(OwnFile, LinksAsTheParticipantsAnswerAreRefusedInEveryForm) {
  if (kittest::under_runner()) GTEST_SKIP() << "Linux links are files to Windows programs; tests/wine has its own";
  Contest c;
  int k = 0;
  for (const Participant& p : kParticipants) {
    SCOPED_TRACE(p.what);
    const std::string name = "p" + std::to_string(k++);
    ASSERT_TRUE(p.make(c.dir.path(), name));
    const std::string out = c.dir.sub(name + "/LOTTERY.OUT");

    // Without arguments: the folder lines.
    kittest::RunResult r = run_briefly("ticketjudge", {}, "case\n" + name + "\n", c.dir.path());
    EXPECT_EQ(r.status, 0);
    if (p.accepted) {
      EXPECT_EQ(r.out, kittest::example_accepted());
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, lines({"File not open", "0.0"}));
      EXPECT_EQ(r.err, "ticketjudge: cannot open " + out + ": A symbolic link" + kittest::eol());
    }

    // testlib: a presentation error.
    r = run_briefly("ticketjudge", {c.dir.sub("case/LOTTERY.INP"), out, c.dir.sub("ans")});
    EXPECT_EQ(r.status, p.accepted ? 0 : 2);
    EXPECT_EQ(lines_of(r.err),
              std::vector<std::string>{p.accepted ? "ok Correct" : "wrong output format Access denied"});

    // CMS: a rejection.
    r = run_briefly(cms_checker(), {c.dir.sub("case/LOTTERY.INP"), c.dir.sub("ans"), out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.out), std::vector<std::string>{p.accepted ? "1.0" : "0.0"});
    EXPECT_EQ(lines_of(r.err),
              (p.accepted ? std::vector<std::string>{"translate:success", "ADMIN_MESSAGE: Correct"}
                          : std::vector<std::string>{"translate:wrong", "ADMIN_MESSAGE: Access denied"}));
  }
}

// Named directly as the answer, a file of a pseudo file system is refused
// like a link, and so is /dev/stdin, which is a link to the standard input.
TEST(OwnFile, PseudoFilesAndStandardInputAsTheAnswerAreRefused) {
  if (kittest::under_runner()) GTEST_SKIP() << "no /proc or /dev/stdin for Windows programs";
  Contest c;
  for (const char* out : {"/proc/self/pagemap", "/proc/self/mem", "/proc/self/status",
                          "/sys/kernel/mm/transparent_hugepage/enabled", "/dev/stdin"}) {
    SCOPED_TRACE(out);
    struct stat st;
    if (stat(out, &st) != 0) continue;  // not on this machine
    kittest::RunResult r =
        run_briefly("ticketjudge", {c.dir.sub("case/LOTTERY.INP"), out, c.dir.sub("ans")}, kAnswer);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"wrong output format Access denied"});
    r = run_briefly(cms_checker(), {c.dir.sub("case/LOTTERY.INP"), c.dir.sub("ans"), out}, kAnswer);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.out), std::vector<std::string>{"0.0"});
  }
}

// A file at the end of a path too long for one call, read in a child that
// enters the folders one name at a time.
std::string read_deep(const std::string& base, const std::string& rel) {
  kittest::RunOptions opts;
  opts.cwd = base;
  opts.body = [rel] {
    std::size_t i = 0, slash = rel.rfind('/');
    while (i < slash) {
      std::size_t j = rel.find('/', i);
      if (chdir(rel.substr(i, j - i).c_str()) != 0) return 125;
      i = j + 1;
    }
    execlp("cat", "cat", rel.substr(slash + 1).c_str(), static_cast<char*>(nullptr));
    return 126;
  };
  return kittest::run(opts).out;
}

// Argument paths of more than 4096 bytes, which no single system call takes,
// in every form; under Wine, which hands each path whole to Linux, beyond
// Windows' 260 characters only.
TEST(ArgumentPaths, LongerThanTheSystemTakesInOneCall) {
  kittest::TempDir dir;
  std::string deep;
  const int names = kittest::under_runner() ? 15 : 25;
  for (int i = 0; i < names; i++) deep += (i ? "/" : "") + std::string(200, static_cast<char>('a' + i));
  ASSERT_GT(deep.size(), kittest::under_runner() ? 3000u : 5000u);
  kittest::write_deep(dir.path(), deep, "in", kCase);
  kittest::write_deep(dir.path(), deep, "ans", kAnswer);
  kittest::write_deep(dir.path(), deep, "out", kAnswer);
  kittest::write_deep(dir.path(), deep + "/feedback", "", "");
  for (const bool relative : {true, false}) {
    SCOPED_TRACE(relative ? "relative" : "absolute");
    const std::string p = relative ? deep : dir.sub(deep);
    const std::string cwd = dir.path();

    kittest::RunResult r = run_briefly("ticketjudge", {p + "/in", p + "/out", p + "/ans"}, "", cwd);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"ok Correct"});

    r = run_briefly("ticketjudge", {p + "/in", p + "/out", p + "/ans", p + "/report"}, "", cwd);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{"", "See file to check exit message"}));
    EXPECT_EQ(read_deep(dir.path(), deep + "/report"), "Correct");

    r = run_briefly("ticketjudge", {p + "/in", p + "/ans", p + "/feedback"}, kAnswer, cwd);
    EXPECT_EQ(r.status, 42);
    EXPECT_EQ(lines_of(read_deep(dir.path(), deep + "/feedback/teammessage.txt")),
              std::vector<std::string>{"Correct"});

    r = run_briefly(cms_checker(), {p + "/in", p + "/ans", p + "/out"}, "", cwd);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_of(r.out), std::vector<std::string>{"1.0"});

    // A missing name at the end is a missing file; one on the way, a
    // missing folder.
    r = run_briefly("ticketjudge", {p + "/none", p + "/out", p + "/ans"}, "", cwd);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"FAIL case " + p + "/none: No such file"});
    r = run_briefly("ticketjudge", {p + "/in", p + "/no/out", p + "/ans"}, "", cwd);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"wrong output format Invalid filename"});
  }
}

}  // namespace
