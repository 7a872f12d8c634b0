// The real checker started as the grading systems start it: testlib-style
// judges, the Kattis / DOMjudge output-validator interface and CMS. Exit
// status, standard output, standard error and the files written, exactly.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "tests/ticketjudge/run_to_end.h"

namespace {

using Text = std::optional<std::string>;
using kittest::lines;
using tjtest::run_to_end;

const std::string& kCase = kittest::example_case();
// The example's accepted answer, which is also the jury's answer.
const std::string& kAnswer = kittest::example_answer();
const std::string& kJury = kAnswer;
const std::string& kClients = kittest::example_clients();

enum Outcome { OK, WA, PE, FAIL };

// One situation of a check. The files are "in", "ans" and "out" in a fresh
// folder (nullopt: missing). In `reason`, "{in}" and "{ans}" stand for " "
// and the file's path, or for nothing where the form names no paths (CMS).
struct Row {
  const char* what;
  Text inp, ans, out;
  Outcome outcome;
  std::string reason;
  std::string commentary;  // written before the reason (Kattis judgemessage.txt)
};

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"accepted", kCase, kJury, "50 2\r\n4 2\r\n", OK, "Correct", kClients + lines({"Correct"})},
      {"wrong profit", kCase, kJury, "60 2\r\n", WA, "Sai ket qua",
       lines({"Checking the first line: ", "  . Answer: 50 2", "  . Output: 60 2"})},
      {"client outside 1..N", kCase, kJury, "50 2\r\n7 2\r\n", WA, "Invalid client number :7", kClients},
      {"client named twice", kCase, kJury, "50 2\r\n2 2\r\n", WA, "Duplicated client number: 2", kClients},
      {"client without the lucky number", kCase, kJury, "50 2\r\n1 3\r\n", WA,
       "Client 1 does not have lucky number", kClients},
      {"invalid number in the answer", kCase, kJury, "50 2\r\n2 4x\r\n", PE, "Invalid input", kClients},
      {"invalid first line", kCase, kJury, "fifty 2\r\n", PE, "Invalid input", ""},
      {"missing answer", kCase, kJury, std::nullopt, PE, "File not found", ""},
      {"missing case", std::nullopt, kJury, kJury, FAIL, "case{in}: File not found", ""},
      {"invalid number in the case", "6 ten 5\r\n", kJury, kJury, FAIL, "case{in}: Invalid input", ""},
      {"case with N = 0", "0 10 5\r\n", kJury, kJury, FAIL, "case{in}: N is 0, so no answer could be accepted", ""},
      {"case that ends early", "6 10 5\r\n5 3 5\r\n", kJury, kJury, FAIL,
       "case{in}: the file ends after 3 of its 6 tickets", ""},
      {"case with too many clients", "100001 1 1\r\n", kJury, kJury, FAIL, "case{in}: Too many clients: 100001", ""},
      {"jury answer that disagrees", kCase, "50 2\r\n1 3\r\n", kJury, FAIL,
       "jury answer{ans}: Client 1 does not have lucky number", ""},
      {"jury answer cut short", kCase, "50 2\r\n2\r\n", kJury, FAIL, "jury answer{ans}: Invalid client number :0",
       ""},
      {"missing jury answer", kCase, std::nullopt, kJury, FAIL, "jury answer{ans}: File not found", ""},
      // The participant's file where the jury's belongs: it must pass the
      // jury's check, so a wrong answer cannot slip through as the jury's.
      {"files swapped, the participant's wrong", kCase, "50 2\r\n2 2\r\n", kJury, FAIL,
       "jury answer{ans}: Duplicated client number: 2", ""},
      // A byte-order mark is passed over at the start of the case only.
      {"case with a byte-order mark", "\xEF\xBB\xBF" + kCase, kJury, kAnswer, OK, "Correct",
       kClients + lines({"Correct"})},
      {"answer with a byte-order mark", kCase, kJury, "\xEF\xBB\xBF" + kAnswer, PE, "Invalid input", ""},
      {"jury answer with a byte-order mark", kCase, "\xEF\xBB\xBF" + kJury, kJury, FAIL,
       "jury answer{ans}: Invalid input", ""},
  };
  return table;
}

struct Folder {
  kittest::TempDir dir;
  explicit Folder(const Row& row) {
    if (row.inp) dir.write("in", *row.inp);
    if (row.ans) dir.write("ans", *row.ans);
    if (row.out) dir.write("out", *row.out);
  }
  std::string in() const { return dir.sub("in"); }
  std::string ans() const { return dir.sub("ans"); }
  std::string out() const { return dir.sub("out"); }

  std::string reason(const Row& row, bool name_paths) const {
    std::string r = row.reason;
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{in}", in()}, {"{ans}", ans()}}) {
      std::size_t at = r.find(mark);
      if (at != std::string::npos) r.replace(at, mark.size(), name_paths ? " " + path : "");
    }
    return r;
  }
};

// The CMS checker, bin/cms/checker beside the other programs.
std::string cms_checker() {
  const std::string p = kittest::program_path("ticketjudge");
  const char* suffix = std::getenv("KIT_EXE_SUFFIX");
  return p.substr(0, p.rfind('/')) + "/cms/checker" + (suffix ? suffix : "");
}

TEST(TestlibForm, EveryOutcomeOnStandardErrorAndInTheReport) {
  const char* const prefix[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL "};
  const char* const outcome[] = {"accepted", "wrong-answer", "presentation-error", "fail"};
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    Folder f(row);
    const std::string line = prefix[row.outcome] + f.reason(row, true);

    kittest::RunResult r = run_to_end("ticketjudge", {f.in(), f.out(), f.ans()});
    EXPECT_EQ(r.status, row.outcome);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, line + "\r\n");

    r = run_to_end("ticketjudge", {f.in(), f.out(), f.ans(), f.dir.sub("report")});
    EXPECT_EQ(r.status, row.outcome);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(f.dir.read("report"), line + "\r\n");

    r = run_to_end("ticketjudge", {f.in(), f.out(), f.ans(), f.dir.sub("report.xml"), "-appes"});
    EXPECT_EQ(r.status, row.outcome);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(f.dir.read("report.xml"), std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") +
                                            "<result outcome = \"" + outcome[row.outcome] + "\">" +
                                            f.reason(row, true) + "</result>\r\n");
  }
}

// xml_escape itself is tested in the unit tests; here it is applied. Windows
// allows neither '<', '>' nor '"' in a file name.
TEST(TestlibForm, ReportMessageIsEscaped) {
  kittest::TempDir dir;
  dir.write("a&b'c/in", "6 ten 5\r\n");
  dir.write("ans", kJury);
  dir.write("out", kJury);
  kittest::RunResult r = run_to_end(
      "ticketjudge", {dir.sub("a&b'c/in"), dir.sub("out"), dir.sub("ans"), dir.sub("report.xml"), "-appes"});
  EXPECT_EQ(r.status, FAIL);
  EXPECT_EQ(dir.read("report.xml"), "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"fail\">case " +
                                        dir.path() + "/a&amp;b&apos;c/in: Invalid input</result>\r\n");
}

TEST(KattisForm, EveryOutcomeInTheFeedbackFolder) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    Folder f(row);
    f.dir.mkdir("feedback");
    // The answer arrives on standard input; a missing one is an empty input.
    const std::string reason = row.out ? f.reason(row, true) : "Invalid input";
    kittest::RunResult r = run_to_end(
        "ticketjudge", {f.in(), f.ans(), f.dir.sub("feedback"), "case_sensitive", "space_change_sensitive"},
        row.out.value_or(""));
    EXPECT_EQ(r.status, row.outcome == OK ? 42 : row.outcome == FAIL ? 3 : 43);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, row.outcome == FAIL ? "FAIL " + reason + "\r\n" : "");
    EXPECT_EQ(f.dir.read("feedback/judgemessage.txt"),
              row.commentary + (row.outcome == OK ? "" : reason + "\r\n"));
    if (row.outcome == FAIL) {
      EXPECT_FALSE(f.dir.exists("feedback/teammessage.txt"));
    } else {
      EXPECT_EQ(f.dir.read("feedback/teammessage.txt"), reason + "\r\n");
    }
  }
}

TEST(CmsForm, EveryOutcomeAsScoreAndMessage) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    Folder f(row);
    const std::string reason = f.reason(row, false);
    kittest::RunResult r = run_to_end(cms_checker(), {f.in(), f.ans(), f.out()});
    switch (row.outcome) {
      case OK:
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "1.0\r\n");
        EXPECT_EQ(r.err, lines({"translate:success", "Correct"}));
        break;
      case WA:
      case PE:
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "0.0\r\n");
        EXPECT_EQ(r.err, lines({"translate:wrong", reason}));
        break;
      case FAIL:
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, lines({"FAIL " + reason}));
        break;
    }
    EXPECT_EQ(r.err.find(f.dir.path()), std::string::npos);
  }
}

// The same binary started with the other order of files: the jury's check
// falls on the participant's file.
TEST(CmsForm, TestlibOrderFailsLoudly) {
  Row row = rows()[2];  // a wrong answer
  Folder f(row);
  kittest::RunResult r = run_to_end(cms_checker(), {f.in(), f.out(), f.ans()});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, lines({"FAIL jury answer: Invalid client number :7"}));
  r = run_to_end("ticketjudge", {f.in(), f.ans(), f.out()});
  EXPECT_EQ(r.status, FAIL);
  EXPECT_EQ(r.err, lines({"FAIL jury answer " + f.out() + ": Invalid client number :7"}));
}

// A folder or a FIFO where a file should be is refused at once, never
// waited on: the participant's is a presentation error, the case's a checker
// failure. (A folder as the third argument makes the start the Kattis form.)
TEST(ArgumentForms, NotAFileInPlaceOfAFile) {
  const struct {
    const char* name;
    bool fifo;
    int status;
    std::string line;  // {dir} stands for the temporary folder
  } rows[] = {
      {"out", false, PE, "wrong output format Access denied"},
      {"in", false, FAIL, "FAIL case {dir}/in: Access denied"},
      {"out", true, PE, "wrong output format Access denied"},
      {"ans", true, FAIL, "FAIL jury answer {dir}/ans: Access denied"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.fifo ? " a FIFO" : " a folder"));
    if (row.fifo && kittest::under_runner()) continue;  // Wine's files are not POSIX FIFOs
    kittest::TempDir dir;
    for (const char* name : {"in", "ans", "out"}) {
      if (std::string(name) != row.name) {
        dir.write(name, std::string(name) == "in" ? kCase : kJury);
      } else if (row.fifo) {
        ASSERT_EQ(mkfifo(dir.sub(name).c_str(), 0644), 0);
      } else {
        dir.mkdir(name);
      }
    }
    std::string line = row.line;
    if (line.find("{dir}") != std::string::npos) line.replace(line.find("{dir}"), 5, dir.path());
    kittest::RunResult r = run_to_end("ticketjudge", {dir.sub("in"), dir.sub("out"), dir.sub("ans")});
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.err, line + "\r\n");
  }
}

// A result that cannot be delivered is a checker failure, never a verdict
// on the participant: the report, the feedback files, the CMS score.
TEST(ArgumentForms, ResultThatCannotBeWrittenIsACheckerFailure) {
  kittest::TempDir dir;
  dir.write("in", kCase);
  dir.write("ans", kJury);
  dir.write("out", "50 2\r\n1 3\r\n");
  kittest::RunResult r =
      run_to_end("ticketjudge", {dir.sub("in"), dir.sub("out"), dir.sub("ans"), dir.sub("no/report")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "FAIL report " + dir.sub("no/report") + ": Invalid filename\r\n");
  if (kittest::under_runner()) GTEST_SKIP() << "needs /dev/full and a closed descriptor";

  dir.mkdir("feedback");
  ASSERT_EQ(symlink("/dev/full", dir.sub("feedback/judgemessage.txt").c_str()), 0);
  r = run_to_end("ticketjudge", {dir.sub("in"), dir.sub("ans"), dir.sub("feedback")}, "50 2\r\n1 3\r\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "FAIL feedback folder " + dir.sub("feedback") + ": cannot be written\r\n");

  kittest::RunOptions opts;
  opts.program = cms_checker();
  opts.args = {dir.sub("in"), dir.sub("ans"), dir.sub("out")};
  opts.close_stdout = true;
  r = kittest::run(opts);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, lines({"translate:wrong", "Client 1 does not have lucky number"}));
}

// Paths longer than 255 bytes and than Windows' 260 characters, with
// characters outside ASCII, in every form.
TEST(ArgumentForms, LongPathsAreKeptWhole) {
  kittest::TempDir dir;
  std::string deep = "d\xc3\xa9j\xc3\xa0-vu";
  for (int k = 0; k < 6; k++) deep += "/" + std::string(60, static_cast<char>('a' + k));
  dir.write(deep + "/in", kCase);
  dir.write(deep + "/ans", kJury);
  dir.write(deep + "/out", kAnswer);
  dir.mkdir(deep + "/feedback");
  const std::string p = dir.sub(deep);
  ASSERT_GT(p.size(), 300u);

  kittest::RunResult r = run_to_end("ticketjudge", {p + "/in", p + "/out", p + "/ans", p + "/report"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read(deep + "/report"), "ok Correct\r\n");
  r = run_to_end("ticketjudge", {p + "/in", p + "/ans", p + "/feedback"}, kAnswer);
  EXPECT_EQ(r.status, 42);
  EXPECT_EQ(dir.read(deep + "/feedback/teammessage.txt"), "Correct\r\n");
  r = run_to_end(cms_checker(), {p + "/in", p + "/ans", p + "/out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1.0\r\n");
  r = run_to_end("ticketjudge", {p + "/no-such-case", p + "/out", p + "/ans"});
  EXPECT_EQ(r.status, FAIL);
  EXPECT_EQ(r.err, "FAIL case " + p + "/no-such-case: File not found\r\n");
}

// A POSIX path is bytes: one that is not UTF-8 still names its file, and
// messages give it back byte for byte.
TEST(ArgumentForms, PathThatIsNotUtf8) {
  if (kittest::under_runner()) GTEST_SKIP() << "Windows paths are UTF-16";
  kittest::TempDir dir;
  const std::string bad = "x\xff\xc3(";
  dir.write(bad + "/in", kCase);
  dir.write(bad + "/ans", kJury);
  dir.write(bad + "/out", kAnswer);
  const std::string p = dir.sub(bad);
  kittest::RunResult r = run_to_end("ticketjudge", {p + "/in", p + "/out", p + "/ans"});
  EXPECT_EQ(r.status, OK);
  EXPECT_EQ(r.err, "ok Correct\r\n");
  r = run_to_end("ticketjudge", {p + "/in", p + "/out", p + "/none"});
  EXPECT_EQ(r.status, FAIL);
  EXPECT_EQ(r.err, "FAIL jury answer " + p + "/none: File not found\r\n");
}

// Relative paths are taken from the folder the checker was started in.
TEST(ArgumentForms, RelativePaths) {
  kittest::TempDir dir;
  dir.write("t/in", kCase);
  dir.write("t/ans", kJury);
  dir.write("t/out", kAnswer);
  kittest::RunResult r = run_to_end("ticketjudge", {"t/in", "t/out", "t/ans"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "ok Correct\r\n");
}

// Usage errors are checker failures, and touch no file: no report, no
// feedback file, nothing read from standard input.
TEST(ArgumentForms, UsageErrors) {
  struct Usage {
    const char* what;
    bool cms;
    std::vector<std::string> args;
    std::string err;
  };
  kittest::TempDir dir;
  dir.write("in", kCase);
  dir.write("ans", kJury);
  dir.write("out", kJury);
  dir.mkdir("feedback");
  const std::string in = dir.sub("in"), ans = dir.sub("ans"), out = dir.sub("out"), rep = dir.sub("report");
  const std::string tj = " (ticketjudge --help shows the forms)\r\n", cms = " (checker --help shows the forms)\r\n";
  const std::vector<Usage> usages = {
      {"unknown option", false, {"--frobnicate"}, "FAIL unknown option --frobnicate" + tj},
      {"option among the files", false, {in, "-x", ans, rep}, "FAIL unknown option -x" + tj},
      {"option in place of the report", false, {in, out, ans, "-appes"}, "FAIL unknown option -appes" + tj},
      {"too few arguments", false, {in, out}, "FAIL expects at least three arguments" + tj},
      {"too many arguments", false, {in, out, ans, rep, "-appes", "x"}, "FAIL expects at most five arguments" + tj},
      {"not -appes after the report", false, {in, out, ans, rep, "-xml"},
       "FAIL expects -appes after REPORT, not -xml" + tj},
      {"unknown option before a feedback folder", false, {"-v", ans, dir.sub("feedback")},
       "FAIL unknown option -v" + tj},
      {"CMS checker without arguments", true, {}, "FAIL expects INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT" + cms},
      {"CMS checker with a report", true, {in, ans, out, rep},
       "FAIL expects INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT" + cms},
      {"CMS checker, unknown option", true, {"--score", in, ans}, "FAIL unknown option --score" + cms},
  };
  for (const Usage& u : usages) {
    SCOPED_TRACE(u.what);
    kittest::RunResult r = run_to_end(u.cms ? cms_checker() : "ticketjudge", u.args, kAnswer);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, u.err);
    EXPECT_FALSE(dir.exists("report"));
    EXPECT_FALSE(dir.exists("feedback/judgemessage.txt"));
  }
}

// The folder shipped for problem packages, copied as an organiser copies it
// (the program without its executable bit, as unpackers leave it; the judges
// mark build and run executable themselves), then built and
// run as Kattis' problemtools and DOMjudge do: build in the folder, then run
// with the validator's arguments and the team's output on standard input.
TEST(OutputValidatorFolder, BuildAndRunFromThePackageLayout) {
  if (kittest::under_runner()) GTEST_SKIP() << "the folder ships with the Linux packages only";
  kittest::TempDir pkg;
  const std::string dir = pkg.sub("problem/output_validators/ticketjudge");
  pkg.mkdir("problem/output_validators/ticketjudge");
  for (const char* name : {"ticketjudge", "build", "run"}) {
    kittest::write_file(dir + "/" + name, kittest::read_file(std::string(KIT_VALIDATOR_DIR) + "/" + name));
    ASSERT_EQ(chmod((dir + "/" + name).c_str(), std::string(name) == "ticketjudge" ? 0644 : 0755), 0);
  }
  ASSERT_EQ(std::system(("cd '" + dir + "' && sh ./build").c_str()), 0);

  kittest::TempDir work;
  work.write("data/secret/1.in", kCase);
  work.write("data/secret/1.ans", kJury);
  work.mkdir("feedback");
  const struct {
    std::string team;
    int status;
    std::string teammessage;
  } runs[] = {{kAnswer, 42, "Correct\r\n"}, {"50 2\r\n1 3\r\n", 43, "Client 1 does not have lucky number\r\n"}};
  for (const auto& run : runs) {
    kittest::RunResult r = run_to_end(dir + "/run",
                                      {work.sub("data/secret/1.in"), work.sub("data/secret/1.ans"),
                                       work.sub("feedback") + "/", "case_sensitive"},
                                      run.team, work.path());
    EXPECT_EQ(r.status, run.status);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(work.read("feedback/teammessage.txt"), run.teammessage);
  }
}

TEST(ArgumentForms, HelpAndVersion) {
  const std::string version = std::string(" ") + KIT_VERSION + "\r\n";
  for (const std::string& program : {std::string("ticketjudge"), cms_checker()}) {
    SCOPED_TRACE(program);
    kittest::RunOptions opts;
    opts.program = program;
    opts.args = {"--help"};
    opts.timeout_ms = 30000;
    // Standard input that never ends: --help must not read it.
    opts.in_child = [] {
      int p[2];
      if (pipe(p) == 0) dup2(p[0], 0);
    };
    kittest::RunResult r = kittest::run(opts);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* form : {"\r\n  ticketjudge\r\n", "ticketjudge INPUT OUTPUT ANSWER [REPORT [-appes]]",
                             "ticketjudge INPUT ANSWER FEEDBACK_DIR", "checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT",
                             "testlib", "Kattis", "DOMjudge", "CMS", "--version"})
      EXPECT_NE(r.out.find(form), std::string::npos) << form;

    opts.args = {"--version"};
    r = kittest::run(opts);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, (program == "ticketjudge" ? "ticketjudge" : "checker") + version);
  }
}

}  // namespace
