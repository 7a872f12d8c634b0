// The real checker started as the grading systems start it: testlib-style
// judges, the Kattis / DOMjudge output-validator interface and CMS. Exit
// status, standard output, standard error and the files written, exactly.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "tests/ticketjudge/run_to_end.h"

namespace {

using Text = std::optional<std::string>;
using kittest::eol;
using kittest::eol_lines;
using kittest::lines;
using tjtest::cms_checker;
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
      {"missing case", std::nullopt, kJury, kJury, FAIL, "case{in}: No such file", ""},
      {"invalid number in the case", "6 ten 5\r\n", kJury, kJury, FAIL, "case{in}: Invalid input", ""},
      {"case with N = 0", "0 10 5\r\n", kJury, kJury, FAIL, "case{in}: N is 0, so no answer could be accepted", ""},
      {"case that ends early", "6 10 5\r\n5 3 5\r\n", kJury, kJury, FAIL,
       "case{in}: the file ends after 3 of its 6 tickets", ""},
      {"case with too many clients", "100001 1 1\r\n", kJury, kJury, FAIL, "case{in}: Too many clients: 100001", ""},
      // A negative ticket would make every answer, the jury's too, a client
      // named twice: the case is to blame.
      {"case with a negative ticket", "3 10 5\r\n1 1 -5\r\n", "25 1\r\n3\r\n", "25 1\r\n3\r\n", FAIL,
       "case{in}: ticket -5 of client 3 is negative", ""},
      {"jury answer that disagrees", kCase, "50 2\r\n1 3\r\n", kJury, FAIL,
       "jury answer{ans}: Client 1 does not have lucky number", ""},
      {"jury answer cut short", kCase, "50 2\r\n2\r\n", kJury, FAIL, "jury answer{ans}: Invalid client number :0",
       ""},
      {"missing jury answer", kCase, std::nullopt, kJury, FAIL, "jury answer{ans}: No such file", ""},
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

// The case, the jury's answer and an accepted answer as "in", "ans" and
// "out" in `dir`, beside an empty folder "sub".
void write_accepted_check(kittest::TempDir& dir) {
  dir.write("in", kCase);
  dir.write("ans", kJury);
  dir.write("out", kAnswer);
  dir.mkdir("sub");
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
    EXPECT_EQ(r.err, line + eol());

    // With a report, as testlib writes it: the message alone, and standard
    // error pointing at the file.
    r = run_to_end("ticketjudge", {f.in(), f.out(), f.ans(), f.dir.sub("report")});
    EXPECT_EQ(r.status, row.outcome);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, eol_lines({"", "See file to check exit message"}));
    EXPECT_EQ(f.dir.read("report"), f.reason(row, true));

    r = run_to_end("ticketjudge", {f.in(), f.out(), f.ans(), f.dir.sub("report.xml"), "-appes"});
    EXPECT_EQ(r.status, row.outcome);
    EXPECT_EQ(r.err, eol_lines({"", "See file to check exit message"}));
    EXPECT_EQ(f.dir.read("report.xml"), std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") +
                                            "<result outcome = \"" + outcome[row.outcome] + "\">" +
                                            f.reason(row, true) + "</result>" + eol());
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
                                        dir.path() + "/a&amp;b'c/in: Invalid input</result>" + eol());
}

// Every way a testlib-style judge starts the checker, byte for byte: what
// testlib 0.9.45 writes for the same verdict. "{in}", "{out}", "{ans}" and
// "{rep}" stand for the files.
TEST(TestlibForm, StartsByteForByte) {
  const std::string see = eol_lines({"", "See file to check exit message"});
  const std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"accepted\">"
                          "Correct</result>" + eol();
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string err;
    std::optional<std::string> report;
  } starts[] = {
      {"no report", {"{in}", "{out}", "{ans}"}, "ok Correct" + eol(), std::nullopt},
      {"plain report", {"{in}", "{out}", "{ans}", "{rep}"}, see, "Correct"},
      {"-appes", {"{in}", "{out}", "{ans}", "{rep}", "-appes"}, see, xml},
      {"-APPES", {"{in}", "{out}", "{ans}", "{rep}", "-APPES"}, see, xml},
      {"--testset first", {"--testset", "tests", "{in}", "{out}", "{ans}"}, "ok Correct" + eol(), std::nullopt},
      {"--group among the files", {"{in}", "{out}", "--group", "g1", "{ans}", "{rep}"}, see, "Correct"},
      {"both at the end", {"{in}", "{out}", "{ans}", "{rep}", "-appes", "--testset", "t", "--group", "g"}, see, xml},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.what);
    kittest::TempDir dir;
    dir.write("in", kCase);
    dir.write("ans", kJury);
    dir.write("out", kAnswer);
    std::vector<std::string> args;
    for (std::string a : start.args) {
      if (a.size() > 2 && a[0] == '{') a = dir.sub(a.substr(1, a.size() - 2));
      args.push_back(a);
    }
    kittest::RunResult r = run_to_end("ticketjudge", args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, start.err);
    EXPECT_EQ(dir.exists("rep"), start.report.has_value());
    if (start.report) {
      EXPECT_EQ(dir.read("rep"), *start.report);
    }
  }
}

// Characters beyond ASCII in the message of an XML report: its header
// promises windows-1251, so each is a character reference and the report
// stays well-formed; read back by an XML parser, the text is the message
// (a byte that is no UTF-8 read as "?").
TEST(TestlibForm, NonAsciiMessageReadsBackThroughAnXmlParser) {
  if (std::system("python3 -c 'import xml.etree.ElementTree' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs python3 with xml.etree";
  const struct {
    std::string folder, shown;
  } rows[] = {
      {"\xC4\x98-\xC4\x90", "\xC4\x98-\xC4\x90"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80 &'", "\xE2\x82\xAC \xF0\x9F\x98\x80 &'"},
      {"x\xFFy", "x?y"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    // Windows paths are UTF-16: a byte that is no UTF-8 cannot reach it.
    if (kittest::under_runner() && row.shown != row.folder) continue;
    kittest::TempDir dir;
    dir.write(row.folder + "/in", "6 ten 5\r\n");
    dir.write("ans", kJury);
    dir.write("out", kAnswer);
    kittest::RunResult r = run_to_end(
        "ticketjudge", {dir.sub(row.folder + "/in"), dir.sub("out"), dir.sub("ans"), dir.sub("rep.xml"), "-appes"});
    EXPECT_EQ(r.status, FAIL);
    const std::string report = dir.read("rep.xml");
    for (char c : report) EXPECT_LT(static_cast<unsigned char>(c), 128u) << report;
    const std::string read_back = dir.sub("read-back");
    ASSERT_EQ(std::system(("python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
                           "open(sys.argv[2], \"wb\").write((r.get(\"outcome\") + \"|\" + r.text).encode())' '" +
                           dir.sub("rep.xml") + "' '" + read_back + "'")
                              .c_str()),
              0)
        << report;
    EXPECT_EQ(kittest::read_file(read_back), "fail|case " + dir.path() + "/" + row.shown + "/in: Invalid input");
  }
}

// A report that names one of the files it judges, by any name, is refused
// before anything is read or written: every file stays byte for byte.
TEST(TestlibForm, ReportThatIsAJudgedFileIsRefused) {
  const struct {
    const char* what;
    std::string report;  // relative to the folder, where the checker starts
    const char* role;
    const char* same;
  } rows[] = {
      {"the case", "in", "INPUT", "in"},
      {"the participant's answer", "out", "OUTPUT", "out"},
      {"the jury's answer", "ans", "ANSWER", "ans"},
      {"the jury's answer by another path", "./sub/../ans", "ANSWER", "ans"},
      {"a hard link to the case", "in-link", "INPUT", "in"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    kittest::TempDir dir;
    write_accepted_check(dir);
    ASSERT_EQ(link(dir.sub("in").c_str(), dir.sub("in-link").c_str()), 0);
    kittest::RunResult r = run_to_end("ticketjudge", {"in", "out", "ans", row.report}, "", dir.path());
    EXPECT_EQ(r.status, FAIL);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "FAIL REPORT " + row.report + " is the same file as " + row.role + " " + row.same +
                         " (ticketjudge --help shows the forms)" + eol());
    EXPECT_EQ(dir.read("in"), kCase);
    EXPECT_EQ(dir.read("ans"), kJury);
    EXPECT_EQ(dir.read("out"), kAnswer);
  }
  // Neither exists: the same path is the same file, and none is made.
  kittest::TempDir dir;
  dir.write("ans", kJury);
  dir.write("out", kAnswer);
  kittest::RunResult r = run_to_end("ticketjudge", {"missing", "out", "ans", "./missing"}, "", dir.path());
  EXPECT_EQ(r.status, FAIL);
  EXPECT_FALSE(dir.exists("missing"));
  // A report beside them is written as ever.
  r = run_to_end("ticketjudge", {"missing", "out", "ans", "report"}, "", dir.path());
  EXPECT_EQ(r.status, FAIL);
  EXPECT_EQ(dir.read("report"), "case missing: No such file");
}

// A file of the form that does not open is named with the reason, in the
// wording of every program: a folder, a missing folder on the way, a missing
// file. Each is a checker failure, testlib's status 3.
TEST(TestlibForm, FilesThatDoNotOpenAreNamedWithTheReason) {
  const struct {
    const char* what;
    std::vector<std::string> args;  // in the temporary folder ("sub" is a folder there)
    std::string line;
  } rows[] = {
      {"case a folder", {"sub", "out", "ans"}, "FAIL case sub: Is a folder"},
      {"case missing", {"none", "out", "ans"}, "FAIL case none: No such file"},
      {"case in a missing folder", {"no/in", "out", "ans"}, "FAIL case no/in: No such folder"},
      {"jury answer missing", {"in", "out", "none"}, "FAIL jury answer none: No such file"},
      {"jury answer in a missing folder", {"in", "out", "no/ans"}, "FAIL jury answer no/ans: No such folder"},
      {"report a folder", {"in", "out", "ans", "sub"}, "FAIL report sub: Is a folder"},
      {"report in a missing folder", {"in", "out", "ans", "no/report"}, "FAIL report no/report: No such folder"},
      {"XML report in a missing folder", {"in", "out", "ans", "no/report", "-appes"},
       "FAIL report no/report: No such folder"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    kittest::TempDir dir;
    write_accepted_check(dir);
    const kittest::RunResult r = run_to_end("ticketjudge", row.args, "", dir.path());
    EXPECT_EQ(r.status, FAIL);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, row.line + eol());
    EXPECT_FALSE(dir.exists("report"));
  }
}

// Where no file may be: on Windows a device (by a legacy name in any folder,
// with any extension) is refused before it is opened; POSIX writes devices.
TEST(TestlibForm, ReportThatIsADevice) {
  kittest::TempDir dir;
  dir.write("in", kCase);
  dir.write("ans", kJury);
  dir.write("out", kAnswer);
  if (!kittest::under_runner()) {
    kittest::RunResult r = run_to_end("ticketjudge", {"in", "out", "ans", "/dev/stdout"}, "", dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Correct");
    r = run_to_end("ticketjudge", {"in", "out", "ans", "/dev/null", "-appes"}, "", dir.path());
    EXPECT_EQ(r.status, 0);
    return;
  }
  for (const char* device : {"NUL", "nul.txt", "AUX", "aux.xml", "COM1", "CON", "sub/lpt1.log"}) {
    SCOPED_TRACE(device);
    kittest::RunResult r = run_to_end("ticketjudge", {"in", "out", "ans", device}, "", dir.path());
    EXPECT_EQ(r.status, FAIL);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "FAIL report " + std::string(device) + ": Not a disk file" + eol());
  }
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
    // DOMjudge appends standard error to judgemessage.txt: the failure is
    // told once, in the file.
    EXPECT_EQ(r.err, "");
    std::string judge = row.commentary;
    for (std::size_t at = 0; (at = judge.find("\r\n", at)) != std::string::npos; at += eol().size())
      judge.replace(at, 2, eol());
    if (row.outcome != OK) judge += (row.outcome == FAIL ? "FAIL " : "") + reason + eol();
    EXPECT_EQ(f.dir.read("feedback/judgemessage.txt"), judge);
    if (row.outcome == FAIL) {
      EXPECT_FALSE(f.dir.exists("feedback/teammessage.txt"));
    } else {
      EXPECT_EQ(f.dir.read("feedback/teammessage.txt"), reason + eol());
    }
  }
}

// Every name in a folder and below it.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The Kattis form chosen by its own marks although the feedback folder is
// missing: a checker failure, and nothing is created anywhere (no testlib
// report named after a flag).
TEST(KattisForm, FlagsChooseTheFormWithoutTheFolder) {
  const std::vector<std::vector<std::string>> starts = {
      {"nofb", "case_sensitive"},
      {"nofb", "space_change_sensitive"},
      {"nofb", "float_tolerance", "1e-6"},
      {"nofb", "float_relative_tolerance", "1e-6"},
      {"nofb", "float_absolute_tolerance", "1e-6", "case_sensitive"},
      {"nofb/"},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start[0] + (start.size() > 1 ? " " + start[1] : ""));
    kittest::TempDir dir;
    dir.write("in", kCase);
    dir.write("ans", kJury);
    const std::vector<std::string> before = listing(dir.path());
    std::vector<std::string> args = {"in", "ans"};
    args.insert(args.end(), start.begin(), start.end());
    kittest::RunResult r = run_to_end("ticketjudge", args, kAnswer, dir.path());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "FAIL feedback folder " + start[0] + ": not an existing folder" + eol());
    EXPECT_EQ(listing(dir.path()), before);
  }
}

// Feedback files are made new: a link in their place is removed, never
// written through, and a file of an earlier run never outlives this one.
TEST(KattisForm, FeedbackFilesAreMadeNew) {
  const struct {
    const char* what;
    const char* name;     // in feedback/
    const char* target;   // of the link there; nullptr: a plain stale file
    std::string in;
    int status;
  } rows[] = {
      {"judgemessage.txt a link to a file", "judgemessage.txt", "../target", kCase, 42},
      {"teammessage.txt a link to a file", "teammessage.txt", "../target", kCase, 42},
      {"a dangling link", "judgemessage.txt", "../created", kCase, 42},
      {"a stale teammessage.txt, then a failure", "teammessage.txt", nullptr, "6 ten 5\r\n", 3},
      {"a link, then a failure", "teammessage.txt", "../target", "6 ten 5\r\n", 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Wine shows a POSIX symbolic link as the file it names, not as a
    // reparse point, and deleting the name deletes that file.
    if (row.target != nullptr && kittest::under_runner()) continue;
    kittest::TempDir dir;
    dir.write("in", row.in);
    dir.write("ans", kJury);
    dir.write("target", "keep\n");
    dir.mkdir("feedback");
    const std::string file = dir.sub(std::string("feedback/") + row.name);
    if (row.target != nullptr) {
      ASSERT_EQ(symlink(row.target, file.c_str()), 0);
    } else {
      kittest::write_file(file, "Correct\n");
    }
    kittest::RunResult r = run_to_end("ticketjudge", {dir.sub("in"), dir.sub("ans"), dir.sub("feedback")}, kAnswer);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(dir.read("target"), "keep\n");
    EXPECT_FALSE(dir.exists("created"));
    struct stat st;
    ASSERT_EQ(lstat(dir.sub("feedback/judgemessage.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    if (row.status == 42) {
      EXPECT_EQ(dir.read("feedback/teammessage.txt"), "Correct" + eol());
    } else {
      EXPECT_FALSE(dir.exists("feedback/teammessage.txt"));
      EXPECT_EQ(dir.read("feedback/judgemessage.txt"), "FAIL case " + dir.sub("in") + ": Invalid input" + eol());
    }
  }
}

// A feedback file that cannot be made is named with the reason that a
// file that does not open gets elsewhere: a folder in its place is a folder.
TEST(KattisForm, AFolderInAFeedbackFilesPlaceIsNamed) {
  kittest::TempDir dir;
  dir.write("in", kCase);
  dir.write("ans", kJury);
  dir.mkdir("feedback");
  dir.mkdir("feedback/judgemessage.txt");
  kittest::RunResult r = run_to_end("ticketjudge", {dir.sub("in"), dir.sub("ans"), dir.sub("feedback")}, kAnswer);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE((r.out + r.err).find("judgemessage.txt: Is a folder"),
            std::string::npos)
      << r.out << r.err;
}

// Windows: a feedback folder in the \\?\ form is joined with its own
// separator, which the system takes as it is.
TEST(KattisForm, FolderInTheLongWindowsForm) {
  if (!kittest::under_runner()) GTEST_SKIP() << "Windows paths only";
  kittest::TempDir dir;
  dir.write("in", kCase);
  dir.write("ans", kJury);
  dir.mkdir("feedback");
  std::string folder = "\\\\?\\Z:" + dir.sub("feedback");
  for (char& c : folder)
    if (c == '/') c = '\\';
  for (const std::string& form : {folder, folder + "\\"}) {
    SCOPED_TRACE(form);
    kittest::RunResult r = run_to_end("ticketjudge", {dir.sub("in"), dir.sub("ans"), form}, kAnswer);
    EXPECT_EQ(r.status, 42);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(dir.read("feedback/teammessage.txt"), "Correct" + eol());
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
        EXPECT_EQ(r.out, "1.0" + eol());
        EXPECT_EQ(r.err, eol_lines({"translate:success", "ADMIN_MESSAGE: Correct"}));
        break;
      case WA:
      case PE:
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "0.0" + eol());
        EXPECT_EQ(r.err, eol_lines({"translate:wrong", "ADMIN_MESSAGE: " + reason}));
        break;
      case FAIL:
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, eol_lines({"FAIL " + reason}));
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
  EXPECT_EQ(r.err, eol_lines({"FAIL jury answer: Invalid client number :7"}));
  r = run_to_end("ticketjudge", {f.in(), f.ans(), f.out()});
  EXPECT_EQ(r.status, FAIL);
  EXPECT_EQ(r.err, eol_lines({"FAIL jury answer " + f.out() + ": Invalid client number :7"}));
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
      {"in", false, FAIL, "FAIL case {dir}/in: Is a folder"},
      {"out", true, PE, "wrong output format Access denied"},
      {"ans", true, FAIL, "FAIL jury answer {dir}/ans: Not a regular file"},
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
    EXPECT_EQ(r.err, line + eol());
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
  EXPECT_EQ(r.err, "FAIL report " + dir.sub("no/report") + ": No such folder" + eol());
  if (kittest::under_runner()) GTEST_SKIP() << "needs a file-size limit and a closed descriptor";

  // No byte fits in a file: judgemessage.txt cannot hold the failure, so
  // standard error tells it, and no teammessage.txt stands.
  dir.mkdir("feedback");
  dir.write("bad-case", "6 ten 5\r\n");
  for (const std::string& in : {dir.sub("in"), dir.sub("bad-case")}) {
    SCOPED_TRACE(in);
    kittest::RunOptions fb;
    fb.program = "ticketjudge";
    fb.args = {in, dir.sub("ans"), dir.sub("feedback")};
    fb.input = "50 2\r\n1 3\r\n";
    fb.in_child = [] {
      struct rlimit none = {0, 0};
      setrlimit(RLIMIT_FSIZE, &none);
    };
    r = kittest::run(fb);
    EXPECT_EQ(r.status, 3);
    const std::string written = "FAIL feedback folder " + dir.sub("feedback") + ": cannot be written" + eol();
    EXPECT_EQ(r.err, in == dir.sub("in") ? written : written + "FAIL case " + in + ": Invalid input" + eol());
    EXPECT_FALSE(dir.exists("feedback/teammessage.txt"));
  }

  kittest::RunOptions opts;
  opts.program = cms_checker();
  opts.args = {dir.sub("in"), dir.sub("ans"), dir.sub("out")};
  opts.close_stdout = true;
  r = kittest::run(opts);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, eol_lines({"translate:wrong", "ADMIN_MESSAGE: Client 1 does not have lucky number"}));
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
  EXPECT_EQ(dir.read(deep + "/report"), "Correct");
  r = run_to_end("ticketjudge", {p + "/in", p + "/ans", p + "/feedback"}, kAnswer);
  EXPECT_EQ(r.status, 42);
  EXPECT_EQ(dir.read(deep + "/feedback/teammessage.txt"), "Correct" + eol());
  r = run_to_end(cms_checker(), {p + "/in", p + "/ans", p + "/out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1.0" + eol());
  r = run_to_end("ticketjudge", {p + "/no-such-case", p + "/out", p + "/ans"});
  EXPECT_EQ(r.status, FAIL);
  EXPECT_EQ(r.err, "FAIL case " + p + "/no-such-case: No such file" + eol());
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
  EXPECT_EQ(r.err, "ok Correct" + eol());
  r = run_to_end("ticketjudge", {p + "/in", p + "/out", p + "/none"});
  EXPECT_EQ(r.status, FAIL);
  EXPECT_EQ(r.err, "FAIL jury answer " + p + "/none: No such file" + eol());
}

// Relative paths are taken from the folder the checker was started in.
TEST(ArgumentForms, RelativePaths) {
  kittest::TempDir dir;
  dir.write("t/in", kCase);
  dir.write("t/ans", kJury);
  dir.write("t/out", kAnswer);
  kittest::RunResult r = run_to_end("ticketjudge", {"t/in", "t/out", "t/ans"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "ok Correct" + eol());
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
  const std::string tj = " (ticketjudge --help shows the forms)" + eol(), cms = " (checker --help shows the forms)" + eol();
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
      {"control bytes in a quoted value", false, {in, out, ans, rep, "-x\r\t\x01"},
       "FAIL expects -appes after REPORT, not -x\\r\\t\\x01" + tj},
      {"--testset without its value", false, {in, out, ans, "--testset"}, "FAIL --testset needs a value" + tj},
      {"--group without its value", false, {"--group"}, "FAIL --group needs a value" + tj},
      {"too many files besides --testset", false, {"--testset", "t", in, out, ans, rep, "-appes", "x"},
       "FAIL expects at most five arguments" + tj},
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
  } runs[] = {{kAnswer, 42, "Correct\n"}, {"50 2\r\n1 3\r\n", 43, "Client 1 does not have lucky number\n"}};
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
  const std::string version = std::string(" ") + KIT_VERSION + eol();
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
    for (const std::string& form : std::vector<std::string>{eol() + "  ticketjudge" + eol(), "ticketjudge INPUT OUTPUT ANSWER [REPORT [-appes]]",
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
