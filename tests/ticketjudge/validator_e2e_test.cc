// The output-validator folder shipped for legacy problem packages, as a
// judgehost receives, builds and runs it, and the programs handed to judges
// that run them on machines of their own (self-contained files).
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

// A feedback file's text without the line end it closes with.
std::string first_line(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

bool have(const std::string& tool) { return !kittest::shell_output("command -v " + tool).empty(); }

void set_mode(const std::string& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0) << path; }

// DOMjudge's judgehost, as root: the package's files belong to root, the
// build and the runs happen as an unprivileged system user.
struct Judgehost {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string why_not;  // empty when the user can be switched to
  Judgehost() {
    if (geteuid() != 0) {
      why_not = "building as a user who does not own the validator's files needs root (to switch to nobody)";
      return;
    }
    const passwd* pw = getpwnam("nobody");
    if (pw == nullptr) {
      why_not = "no user nobody to build and run the validator as";
      return;
    }
    uid = pw->pw_uid;
    gid = pw->pw_gid;
  }
  // Runs `program` in `cwd` as that user, with `input` on standard input.
  kittest::RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::string& input = "") const {
    kittest::RunOptions opts;
    opts.program = program;
    opts.args = args;
    opts.cwd = cwd;
    opts.input = input;
    opts.timeout_ms = 30000;
    const uid_t u = uid;
    const gid_t g = gid;
    opts.in_child = [u, g] {
      if (setgroups(0, nullptr) != 0 || setgid(g) != 0 || setuid(u) != 0) _exit(125);
    };
    kittest::RunResult r = kittest::run(opts);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    return r;
  }
};

// Copies the shipped folder into `dir` as DOMjudge's problem import leaves
// it: a ZIP made without permission bits (as the import writes it again)
// unpacked with unzip, or the files copied; then every file 0644 but build
// and run, 0755.
void unpack(const std::string& shipped, const std::string& dir, bool through_zip, const std::string& scratch) {
  const char* const files[] = {"ticketjudge", "build", "run"};
  kittest::make_dirs(dir);
  if (through_zip) {
    const std::string zip = scratch + "/validator.zip";
    std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for name in sys.argv[3:]:\n"
        "        info = zipfile.ZipInfo(name)\n"
        "        info.create_system = 0\n"
        "        info.external_attr = 0\n"
        "        z.writestr(info, open(sys.argv[2] + '/' + name, 'rb').read())\n";
    kittest::write_file(scratch + "/zip.py", script);
    kittest::RunOptions opts;
    opts.program = "/bin/sh";
    opts.args = {"-c", "python3 \"$1\" \"$2\" \"$3\" ticketjudge build run && unzip -q \"$2\" -d \"$4\"", "sh",
                 scratch + "/zip.py", zip, shipped, dir};
    kittest::RunResult r = kittest::run(opts);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    struct stat st;
    ASSERT_EQ(stat((dir + "/ticketjudge").c_str(), &st), 0);
    ASSERT_EQ(st.st_mode & 0111, 0u) << "the ZIP kept an executable bit";
  } else {
    for (const char* name : files) kittest::write_file(dir + "/" + name, kittest::read_file(shipped + "/" + name));
  }
  for (const char* name : files) set_mode(dir + "/" + name, 0644);
  set_mode(dir + "/build", 0755);
  set_mode(dir + "/run", 0755);
}

// DOMjudge's conditions: the validator's files owned by another user (root),
// 0644 but build and run, the folder writable by the building user; build,
// then run, as that unprivileged user. ticketjudge cannot be made
// executable there, so the folder must work without that.
TEST(ValidatorFolders, BuildAndRunAsAnUnprivilegedUserWhoOwnsNoFile) {
  if (kittest::under_runner()) GTEST_SKIP() << "the folder ships with the Linux packages only";
  const Judgehost host;
  if (!host.why_not.empty()) GTEST_SKIP() << host.why_not;
  kittest::TempDir work;
  set_mode(work.path(), 0755);
  work.write("data/secret/1.in", kittest::example_case());
  work.write("data/secret/1.ans", kittest::example_answer());
  for (bool through_zip : {false, true}) {
    SCOPED_TRACE(through_zip ? "through a ZIP" : "copied");
    if (through_zip && !(have("python3") && have("unzip")))
      GTEST_SKIP() << "the ZIP round trip needs python3 and unzip (bash scripts/install-deps.sh)";
    kittest::TempDir pkg;
    set_mode(pkg.path(), 0755);
    const std::string dir = pkg.sub("problem/output_validators/ticketjudge");
    unpack(KIT_VALIDATOR_DIR, dir, through_zip, pkg.path());
    set_mode(dir, 0777);

    // Not built yet, the program cannot start: a checker failure that
    // says what to do, not the shell's "Permission denied".
    const std::string feedback0 = pkg.sub("feedback-0");
    kittest::make_dirs(feedback0);
    set_mode(feedback0, 0777);
    kittest::RunResult r = host.run(
        dir + "/run", {work.sub("data/secret/1.in"), work.sub("data/secret/1.ans"), feedback0 + "/"}, work.path(),
        kittest::example_answer());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.rfind("FAIL ", 0), 0u) << r.err;

    r = host.run(dir + "/build", {}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    const struct {
      std::string team;
      int status;
      std::string teammessage;
    } runs[] = {{kittest::example_answer(), 42, "Correct"},
                {"50 2\r\n1 3\r\n", 43, "Client 1 does not have lucky number"}};
    for (const auto& run : runs) {
      const std::string feedback = pkg.sub("feedback-" + std::to_string(run.status));
      kittest::make_dirs(feedback);
      set_mode(feedback, 0777);
      r = host.run(dir + "/run",
                   {work.sub("data/secret/1.in"), work.sub("data/secret/1.ans"), feedback + "/", "case_sensitive"},
                   work.path(), run.team);
      EXPECT_EQ(r.status, run.status) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(first_line(kittest::read_file(feedback + "/teammessage.txt")), run.teammessage);
    }
    // A second build, over the copy the first one left, works as well.
    r = host.run(dir + "/build", {}, dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

// The validator's program and the CMS checker run on the judges' machines,
// whatever C library those have: no program interpreter, no shared library.
// So do the programs themselves.
TEST(ValidatorFolders, ProgramsForJudgesAreSelfContained) {
  if (kittest::under_runner()) GTEST_SKIP() << "the Linux programs only";
#ifndef KIT_STATIC_PROGRAMS
  GTEST_SKIP() << "this build links its programs dynamically (the sanitizer build)";
#endif
  if (!have("readelf")) GTEST_SKIP() << "readelf is not installed";
  for (const std::string& file : {std::string(KIT_VALIDATOR_DIR) + "/ticketjudge", std::string(KIT_CMS_CHECKER),
                                  kittest::program_path("ticketjudge"), kittest::program_path("game"),
                                  kittest::program_path("casegen")}) {
    SCOPED_TRACE(file);
    const std::string headers = kittest::shell_output("readelf -l -W '" + file + "'");
    ASSERT_NE(headers.find("Program Headers:"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("INTERP"), std::string::npos) << headers;
    // Position-independent, so that the places of a stop report are offsets.
    EXPECT_NE(headers.find("Elf file type is DYN"), std::string::npos) << headers;
    const std::string dynamic = kittest::shell_output("readelf -d -W '" + file + "'");
    EXPECT_EQ(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
  }
}

}  // namespace
