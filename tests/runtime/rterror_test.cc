// Run-time errors: the stop report, the exit sequence and processor faults,
// seen from outside by running the test-only program rte_probe, plus the
// report's call-chain rules on hand-made frame records.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

#include "runtime/faults.h"
#include "runtime/rterror.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

#if defined(KIT_SANITIZE)
const bool FAULTS_HANDLED = false;
#else
const bool FAULTS_HANDLED = true;
#endif

const char* const FAULTS_SKIP_REASON =
    "the sanitizers intercept processor faults themselves; no fault handler is installed in this build";

std::string bytes297() {
  std::string s;
  for (int i = 0; i < 297; i++) s += static_cast<char>('a' + i % 26);
  return s;
}

// An address where nothing is mapped.
std::uintptr_t unmapped_address() {
  long page = sysconf(_SC_PAGESIZE);
  void* p = mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  EXPECT_NE(p, MAP_FAILED);
  munmap(p, static_cast<std::size_t>(page));
  return reinterpret_cast<std::uintptr_t>(p);
}

// ---- the report's form, on hand-made frame records ------------------------

// How the chain of hand-made records is broken at record `at`.
enum Break { NONE, LINKS_BACK, NO_RETURN, LINKS_TO_ZERO, LINKS_TO_UNREADABLE };

struct ChainCase {
  const char* name;
  int records;  // frame records laid out in a row, each linking to the next, return locations 0x1000 on
  Break how;
  int at;
  int expected_lines;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class ChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, ListsReturnLocationsUntilTheChainEnds) {
  const ChainCase& c = GetParam();
  std::uintptr_t stack[2 * 16] = {};
  for (int i = 0; i < c.records; i++) {
    stack[2 * i] = reinterpret_cast<std::uintptr_t>(&stack[2 * (i + 1)]);
    stack[2 * i + 1] = 0x1000 + static_cast<std::uintptr_t>(i);
  }
  stack[2 * c.records] = 0;  // the record after the last one ends the chain
  std::uintptr_t* broken = &stack[2 * c.at];
  switch (c.how) {
    case NONE: break;
    case LINKS_BACK: broken[0] = reinterpret_cast<std::uintptr_t>(&stack[0]); break;
    case NO_RETURN: broken[1] = 0; break;
    case LINKS_TO_ZERO: broken[0] = 0; break;
    case LINKS_TO_UNREADABLE: broken[0] = ~std::uintptr_t{0} - 4095; break;  // kernel space, further out
  }

  char out[rt::STOP_REPORT_MAX];
  std::size_t n = rt::format_stop_report(201, 0xABCD, reinterpret_cast<std::uintptr_t>(&stack[0]), out);
  std::string expected = "Runtime error 201 at $0000ABCD\r\n  $0000ABCD\r\n";
  char line[32];
  for (int i = 0; i < c.expected_lines; i++) {
    std::snprintf(line, sizeof line, "  $%08X\r\n", 0x1000 + i);
    expected += line;
  }
  expected += "\r\n";
  EXPECT_EQ(std::string(out, n), expected);
}

const ChainCase CHAIN_CASES[] = {
    {"ends_at_frame_zero", 3, NONE, 0, 3},
    {"at_most_nine_lines", 15, NONE, 0, 9},
    {"ends_at_a_link_that_does_not_go_outward", 5, LINKS_BACK, 2, 3},
    {"ends_before_a_missing_return_location", 5, NO_RETURN, 2, 2},
    {"ends_after_a_link_to_no_frame", 5, LINKS_TO_ZERO, 1, 2},
    {"ends_at_a_frame_that_cannot_be_read", 5, LINKS_TO_UNREADABLE, 3, 4},
};

INSTANTIATE_TEST_SUITE_P(Chains, ChainTest, ::testing::ValuesIn(CHAIN_CASES),
                         [](const ::testing::TestParamInfo<ChainCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(StopReport, CodeInDecimalAndNoChainWithoutAFrame) {
  char out[rt::STOP_REPORT_MAX];
  std::size_t n = rt::format_stop_report(2, 0x10, 0, out);
  EXPECT_EQ(std::string(out, n), "Runtime error 2 at $00000010\r\n  $00000010\r\n\r\n");
  n = rt::format_stop_report(65535, 0x10, 0, out);
  EXPECT_EQ(std::string(out, n), "Runtime error 65535 at $00000010\r\n  $00000010\r\n\r\n");
}

TEST(ReadFrame, RefusesWhatCannotBeReadWithoutFaulting) {
  std::uintptr_t caller = 1, ret = 1;
  std::uintptr_t record[2] = {0x1234, 0x5678};
  EXPECT_TRUE(plat::read_frame(reinterpret_cast<std::uintptr_t>(record), &caller, &ret));
  EXPECT_EQ(caller, 0x1234u);
  EXPECT_EQ(ret, 0x5678u);
  for (std::uintptr_t bad : {std::uintptr_t{0}, std::uintptr_t{8}, unmapped_address(),
                             reinterpret_cast<std::uintptr_t>(record) + 1, ~std::uintptr_t{0} - 7}) {
    EXPECT_FALSE(plat::read_frame(bad, &caller, &ret)) << std::hex << bad;
  }
  // The probe is left clean: a good read still gives the right record.
  EXPECT_TRUE(plat::read_frame(reinterpret_cast<std::uintptr_t>(record), &caller, &ret));
  EXPECT_EQ(ret, 0x5678u);
}

// ---- the exit sequence, seen from outside ----------------------------------

class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kittest::under_runner()) GTEST_SKIP() << "rte_probe is a native test program, not built for a runner";
  }

  kittest::RunResult run(const std::string& scenario) {
    kittest::RunOptions opts;
    opts.program = RTE_PROBE;
    opts.cwd = dir.path();
    opts.input = scenario + "\r\n";
    return kittest::run(opts);
  }

  kittest::TempDir dir;
};

struct StopCase {
  const char* scenario;
  int status;
  std::string before;  // what the program wrote before the report
  int min_chain, max_chain;
  bool fault;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.scenario; }

class StopTest : public Probe, public ::testing::WithParamInterface<StopCase> {};

// The report's first line names the code and the location, the second repeats
// the location, then come the call chain and an empty line; the exit status is
// the code.
TEST_P(StopTest, WritesTheReportAfterTheOutputAndExitsWithTheCode) {
  const StopCase& c = GetParam();
  if (c.fault && !FAULTS_HANDLED) GTEST_SKIP() << FAULTS_SKIP_REASON;
  kittest::RunResult r = run(c.scenario);
  EXPECT_EQ(r.status, c.status);
  ASSERT_EQ(r.out.substr(0, c.before.size()), c.before);
  std::string report = r.out.substr(c.before.size());
  std::smatch m;
  std::regex form(kittest::stop_report_pattern(c.status));
  ASSERT_TRUE(std::regex_match(report, m, form)) << report;
  int chain = static_cast<int>(m[2].length()) / 13;
  EXPECT_GE(chain, c.min_chain) << report;
  EXPECT_LE(chain, c.max_chain) << report;
}

const StopCase STOP_CASES[] = {
    {"range", 201, "", 1, 9, false},
    {"overflow", 215, "", 1, 9, false},
    {"missing", 2, "", 1, 9, false},
    {"closetwice", 103, "", 1, 9, false},
    // 40 nested calls before the failed check: the chain is cut at nine lines.
    {"deep", 201, "", 9, 9, false},
    // An unfinished write statement on OUTPUT is written out before the report.
    {"out297", 201, bytes297(), 1, 9, false},
    {"hook-returns", 201, "hook 201\r\n", 1, 9, false},
    {"divzero", 200, "", 1, 9, true},
    {"segv", 216, "", 1, 9, true},
    {"stack", 202, "", 9, 9, true},
};

INSTANTIATE_TEST_SUITE_P(Stops, StopTest, ::testing::ValuesIn(STOP_CASES),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           std::string name = info.param.scenario;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST_F(Probe, NormalEndExitsWithZeroAndNoReport) {
  kittest::RunResult r = run("normal");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "done\r\n");
}

// The written example, with the written 256-byte buffer.
TEST_F(Probe, StopLosesWhatANamedFileStillHadInItsWritten256ByteBuffer) {
  kittest::RunResult r = run("file297");
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(dir.read("out.txt"), bytes297().substr(0, 256))
      << "the written 256-byte buffer: of 297 bytes written, the first 256 reach the file";
}

TEST_F(Probe, StopKeepsItsCodeWhenStandardOutputCannotTakeTheReport) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "standard output closed" : "standard output on /dev/full");
    kittest::RunOptions opts;
    opts.program = RTE_PROBE;
    opts.cwd = dir.path();
    opts.input = "range\n";
    opts.close_stdout = closed;
    if (!closed) opts.stdout_path = "/dev/full";
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.signal, 0);
  }
}

// A program with its own error hook (the checker) is not handed a processor
// fault: it ends with the fault's code and writes no report.
TEST_F(Probe, FaultWithAnErrorHookEndsWithItsCodeAndNoReport) {
  if (!FAULTS_HANDLED) GTEST_SKIP() << FAULTS_SKIP_REASON;
  kittest::RunResult r = run("hook-segv");
  EXPECT_EQ(r.status, 216);
  EXPECT_EQ(r.out, "before\r\n");
}

// A fault while the exit sequence writes (here: the write itself faults) ends
// the process at once, with the stop's code, or the fault's code when the
// program was ending normally; it is never killed by the signal.
TEST_F(Probe, FaultDuringTheExitSequenceStillEndsWithACode) {
  if (!FAULTS_HANDLED) GTEST_SKIP() << FAULTS_SKIP_REASON;
  struct Case {
    const char* scenario;
    int status;
  };
  for (const Case& c : {Case{"exit-fault", 216}, Case{"report-fault", 201}, Case{"segv-twice", 216}}) {
    SCOPED_TRACE(c.scenario);
    kittest::RunResult r = run(c.scenario);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
  }
}

// ---- locations resolve to source lines -------------------------------------

int marker_line(const std::string& marker) {
  std::istringstream src(kittest::read_file(RTE_PROBE_SOURCE));
  std::string line;
  for (int n = 1; std::getline(src, line); n++)
    if (line.find("// " + marker) != std::string::npos) return n;
  return -1;
}

// The rule the README gives: the location of a failed check (IOCHECK,
// RANGEERROR) is its return address, so the location less one lies in the
// check's call and resolves to the check's own line; that of a processor
// fault is the faulting instruction itself. The first line of the call chain,
// less one, lies in the call of the routine that made the check.
TEST_F(Probe, LocationResolvesWithAddr2lineToTheSourceLine) {
  if (kittest::shell_output("command -v addr2line").empty()) GTEST_SKIP() << "addr2line is not installed";
  // Line tables of its own: another part linked into it (the sanitizers'
  // start-up code) may bring a .debug_line section without them.
  if (kittest::shell_output(std::string("readelf --debug-dump=line '") + RTE_PROBE + "' 2>/dev/null")
          .find("rte_probe.cc") == std::string::npos)
    GTEST_SKIP() << "rte_probe has no debug information (a build type without -g, such as Release)";
  struct Case {
    const char* scenario;
    unsigned less;
    bool fault;
  };
  // The line that the place `hex` less `less` resolves to in the probe.
  auto line_of = [](const std::string& hex, unsigned long less) {
    char address[32];
    std::snprintf(address, sizeof address, "0x%lx", std::stoul(hex, nullptr, 16) - less);
    std::string where = kittest::shell_output(std::string("addr2line -e '") + RTE_PROBE + "' " + address);
    std::smatch at;
    EXPECT_TRUE(std::regex_search(where, at, std::regex("rte_probe\\.cc:([0-9]+)"))) << where;
    return at.empty() ? -1 : std::stoi(at[1].str());
  };
  for (const Case& c : {Case{"missing", 1, false}, Case{"closetwice", 1, false}, Case{"range", 1, false},
                        Case{"divzero", 0, true}, Case{"segv", 0, true}}) {
    SCOPED_TRACE(c.scenario);
    if (c.fault && !FAULTS_HANDLED) continue;
    kittest::RunResult r = run(c.scenario);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("^" + kittest::stop_report_pattern(-1)))) << r.out;
    EXPECT_EQ(line_of(m[1].str(), c.less), marker_line(std::string("@") + c.scenario));
    const int caller = marker_line(std::string("@called-") + c.scenario);
    if (caller > 0) {
      EXPECT_EQ(line_of(m[2].str().substr(3, 8), 1), caller) << m[2].str();
    }
  }
}

// Linked as the programs are (one static position-independent file), every
// line of the call chain lies in the program file itself, down to the last,
// which is in the C library's start code: each, less one, resolves there to
// a named routine, and the chain runs from the failing routine up to main.
TEST_F(Probe, EveryCallChainLineResolvesInsideTheProgram) {
#ifndef KIT_STATIC_PROGRAMS
  GTEST_SKIP() << "this build links its programs dynamically (the sanitizer build)";
#endif
  if (kittest::shell_output("command -v addr2line").empty()) GTEST_SKIP() << "addr2line is not installed";
  kittest::RunResult r = run("missing");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("^" + kittest::stop_report_pattern(-1)))) << r.out;
  std::vector<std::string> routines;
  const std::string chain = m[2].str();
  const std::regex place("\\$([0-9A-F]{8})");
  for (std::sregex_iterator it(chain.begin(), chain.end(), place), end; it != end; ++it) {
    char address[32];
    std::snprintf(address, sizeof address, "0x%lx", std::stoul((*it)[1].str(), nullptr, 16) - 1);
    std::string name = kittest::shell_output(std::string("addr2line -f -e '") + RTE_PROBE + "' " + address);
    name = name.substr(0, name.find('\n'));
    EXPECT_NE(name, "??") << address;
    routines.push_back(name);
  }
  ASSERT_GE(routines.size(), 2u) << chain;
  EXPECT_NE(std::find(routines.begin(), routines.end(), "main"), routines.end()) << chain;
  EXPECT_NE(routines.back(), "main") << "the last line should lie in the start code, below main";
}

}  // namespace
