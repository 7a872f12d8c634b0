// The real checker on small case and answer folders: exact standard output
// bytes and exit status.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "tests/ticketjudge/run_to_end.h"

namespace {

using namespace std::string_literals;
using kittest::lines;

const std::string& kCase = kittest::example_case();
const std::string& kAnswer = kittest::example_answer();
const std::string& kClients = kittest::example_clients();
const std::string& kAccepted = kittest::example_accepted();

std::string rejected(const std::string& before, const std::string& message) {
  return before + lines({message, "0.0"});
}

// What the checker wrote to standard output, and its exit status.
struct Result {
  std::string out;
  int status;
  bool operator==(const Result& o) const { return out == o.out && status == o.status; }
};

void PrintTo(const Result& r, std::ostream* os) {
  *os << "status " << r.status << ", output " << ::testing::PrintToString(r.out);
}

// A verdict: the whole of standard output, and status 0.
Result verdict(const std::string& out) { return {out, 0}; }
Result result_of(const kittest::RunResult& r) { return {r.out, r.status}; }

Result run_checker(const std::string& cwd, const std::string& input) {
  return result_of(tjtest::run_to_end("ticketjudge", {}, input, cwd));
}

// A case folder and a participant's folder in a fresh temporary folder;
// nullptr leaves the file out.
Result judge(const std::string* inp, const std::string* out) {
  kittest::TempDir dir;
  dir.mkdir("case");
  dir.mkdir("part");
  if (inp) dir.write("case/LOTTERY.INP", *inp);
  if (out) dir.write("part/LOTTERY.OUT", *out);
  return run_checker(dir.path(), dir.sub("case") + "\r\n" + dir.sub("part") + "\r\n");
}

Result judge(const std::string& inp, const std::string& out) { return judge(&inp, &out); }

struct Row {
  const char* what;
  std::string inp;
  std::string out;
  std::string expected;
};

void expect_verdicts(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(judge(row.inp, row.out), verdict(row.expected));
  }
}

TEST(TicketjudgeE2E, AnswersToTheExampleCase) {
  const std::string big_digits(3 << 20, '7');
  expect_verdicts({
      {"accepted", kCase, kAnswer, kAccepted},
      {"accepted in another order", kCase, "50 2\r\n4 2\r\n", kAccepted},
      {"numbers after the winners are not read", kCase, "50 2\r\n2 4 9 9\r\n", kAccepted},
      {"winners on lines of their own, no final line break", kCase, "50\n2\r\n\r\n2\r4", kAccepted},
      {"winners on the first line are lost", kCase, "50 2 2 4\r\n",
       rejected(kClients, "Invalid client number :0")},
      {"answer ends early", kCase, "50 2\r\n2\r\n", rejected(kClients, "Invalid client number :0")},
      {"clients of another ticket held by two", kCase, "50 2\r\n1 3\r\n",
       rejected(kClients, "Client 1 does not have lucky number")},
      {"client named twice", kCase, "50 2\r\n2 2\r\n", rejected(kClients, "Duplicated client number: 2")},
      {"client number above N", kCase, "50 2\r\n7 2\r\n", rejected(kClients, "Invalid client number :7")},
      {"negative client number", kCase, "50 2\r\n-1\r\n", rejected(kClients, "Invalid client number :-1")},
      {"client number not a number", kCase, "50 2\r\n2 4x\r\n", rejected(kClients, "Invalid input")},
      // Read in one run, the clients are still judged one by one before
      // anything after them is read.
      {"a wrong client before an invalid number", kCase, "50 2\r\n7 4x\r\n",
       rejected(kClients, "Invalid client number :7")},
      {"client number out of range", kCase, "50 2\r\n2147483648\r\n", rejected(kClients, "Invalid input")},
      {"wrong profit", kCase, "60 2\r\n",
       rejected(lines({"Checking the first line: ", "  . Answer: 50 2", "  . Output: 60 2"}), "Sai ket qua")},
      {"wrong number of winners", kCase, "50 3\r\n2 4 6\r\n",
       rejected(lines({"Checking the first line: ", "  . Answer: 50 2", "  . Output: 50 3"}), "Sai ket qua")},
      {"empty answer", kCase, "", rejected("", "Invalid input")},
      {"only white space", kCase, " \r\n\t\r\n",
       rejected(lines({"Checking the first line: ", "  . Answer: 50 2", "  . Output: 0 0"}), "Sai ket qua")},
      {"profit above the 64-bit range", kCase, "9223372036854775808 2\r\n2 4\r\n", rejected("", "Invalid input")},
      {"largest 64-bit profit", kCase, "9223372036854775807 2\r\n",
       rejected(lines({"Checking the first line: ", "  . Answer: 50 2", "  . Output: 9223372036854775807 2"}),
                "Sai ket qua")},
      {"number of winners not a number", kCase, "50 two\r\n", rejected("", "Invalid input")},
      {"numbers in other bases", kCase, "$32 0x2\r\n%10 &4\r\n", kAccepted},
      {"Ctrl-Z ends the answer", kCase, "50 2\r\n2\x1a 4\r\n", rejected(kClients, "Invalid client number :0")},
      {"Ctrl-Z before the profit", kCase, "\x1a" + kAnswer, rejected("", "Invalid input")},
      {"NUL bytes are blanks", kCase, "50\0 2\r\n2\0\0004\r\n"s, kAccepted},
      {"binary garbage", kCase, "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, rejected("", "Invalid input")},
      {"megabytes of digits as the profit", kCase, big_digits, rejected("", "Invalid input")},
      {"megabytes of digits as a client", kCase, "50 2\r\n" + big_digits, rejected(kClients, "Invalid input")},
      {"megabytes of blanks before the winners", kCase, "50 2\r\n" + std::string(3 << 20, ' ') + "4 2",
       kAccepted},
  });
}

TEST(TicketjudgeE2E, Cases) {
  std::string all_named = "0 100000\r\n";
  for (int j = 100000; j >= 1; j--) all_named += std::to_string(j) + (j % 10 == 0 ? "\r\n" : " ");
  expect_verdicts({
      {"numbers after BETA are skipped with its line", "6 10 5 5 3 5\r\n5\r\n3\r\n5\r\n3\r\n7\r\n7\r\n",
       kAnswer, kAccepted},
      {"all tickets on one line, LF line ends", "6 10 5\n5 3 5 3 7 7", "50 2\n4 2\n", kAccepted},
      {"numbers after the last ticket are not read", kCase + "junk 12x\r\n", kAnswer, kAccepted},
      {"ticket not a number", "3 1 1\r\n1\r\n12x\r\n3\r\n", "2 1\r\n1\r\n", rejected("", "Invalid input")},
      {"ticket above the 32-bit range", "2 1 1\r\n2147483648\r\n1\r\n", "1 1\r\n2\r\n",
       rejected("", "Invalid input")},
      {"header not a number", "6 ten 5\r\n", kAnswer, rejected("", "Invalid input")},
      {"missing tickets read as 0", "3 10 1\r\n5\r\n", "29 1\r\n1\r\n",
       lines({"Checking the first line: ", "  . Answer: 29 1", "  . Output: 29 1", "Checking lucky clients...",
              "Correct", "1.0"})},
      {"negative ticket: named twice at once", "3 10 5\r\n-1\r\n2\r\n2\r\n", "25 1\r\n1\r\n",
       rejected(lines({"Checking the first line: ", "  . Answer: 25 1", "  . Output: 25 1",
                       "Checking lucky clients..."}),
                "Duplicated client number: 1")},
      // -7 and 4 are held once each: in signed order -7 is the smaller, so
      // the lucky number is -7 and the holder of 4 is no winner.
      {"negative lucky number, tied with a positive one", "4 10 5\r\n-3\r\n-7\r\n-3\r\n4\r\n", "35 1\r\n4\r\n",
       rejected(lines({"Checking the first line: ", "  . Answer: 35 1", "  . Output: 35 1",
                       "Checking lucky clients..."}),
                "Client 4 does not have lucky number")},
      {"no clients: no answer can pass", "0 10 5\r\n", "-5 1\r\n1\r\n",
       rejected(lines({"Checking the first line: ", "  . Answer: -5 1", "  . Output: -5 1",
                       "Checking lucky clients..."}),
                "Invalid client number :1")},
      {"negative N: no winner to name", "-3 10 5\r\n", "-20 -2\r\n",
       lines({"Checking the first line: ", "  . Answer: -20 -2", "  . Output: -20 -2",
              "Checking lucky clients...", "Correct", "1.0"})},
      {"64-bit profit", "2 2147483647 -2147483648\r\n1\r\n2\r\n", "6442450942 1\r\n1\r\n",
       lines({"Checking the first line: ", "  . Answer: 6442450942 1", "  . Output: 6442450942 1",
              "Checking lucky clients...", "Correct", "1.0"})},
      {"as many clients as the arrays hold, all holding 0", "100000 1 1\r\n", all_named,
       lines({"Checking the first line: ", "  . Answer: 0 100000", "  . Output: 0 100000",
              "Checking lucky clients...", "Correct", "1.0"})},
      {"more clients than the arrays hold", "100001 1 1\r\n1\r\n", "100000 1\r\n1\r\n",
       rejected("", "Too many clients: 100001")},
      {"far more clients", "2147483647 1 1\r\n", "", rejected("", "Too many clients: 2147483647")},
      {"byte-order mark at the start of the case", "\xEF\xBB\xBF" + kCase, kAnswer, kAccepted},
      {"byte-order mark after the first byte", " \xEF\xBB\xBF" + kCase, kAnswer,
       rejected("", "Invalid input")},
      {"byte-order mark in the answer stays invalid", kCase, "\xEF\xBB\xBF" + kAnswer,
       rejected("", "Invalid input")},
  });
}

// A failure to open either file or to read the folder lines is always
// reported as "File not open": closing the file that is not open fails
// afterwards, and that failure replaces the first one.
TEST(TicketjudgeE2E, FilesThatCannotBeOpened) {
  const std::string not_open = rejected("", "File not open");
  EXPECT_EQ(judge(nullptr, &kAnswer).out, not_open);
  EXPECT_EQ(judge(&kCase, nullptr).out, not_open);
  EXPECT_EQ(judge(nullptr, nullptr).out, not_open);

  kittest::TempDir dir;
  dir.write("case/LOTTERY.INP/x", "");  // a folder in place of the case file
  dir.write("part/LOTTERY.OUT", kAnswer);
  EXPECT_EQ(run_checker(dir.path(), dir.sub("case") + "\n" + dir.sub("part") + "\n"), verdict(not_open));
}

TEST(TicketjudgeE2E, StandardInputThatCannotBeRead) {
  kittest::TempDir dir;
  dir.write("LOTTERY.INP", kCase);
  dir.write("LOTTERY.OUT", kAnswer);
  kittest::RunOptions opts;
  opts.program = "ticketjudge";
  opts.cwd = dir.path();
  opts.close_stdin = true;
  EXPECT_EQ(result_of(kittest::run(opts)), verdict(rejected("", "File not open")));
}

TEST(TicketjudgeE2E, BundledExample) {
  const std::string root = KIT_SOURCE_DIR "/examples/lottery";
  EXPECT_EQ(run_checker(root, root + "/case\n" + root + "/participant\n"), verdict(kAccepted));
}

// Where the two folder lines lead: relative paths against the starting
// folder (also for the participant's folder after the case folder was
// entered), folders that cannot be entered, line ends, non-ASCII names.
TEST(TicketjudgeE2E, FolderLines) {
  kittest::TempDir dir;
  const std::string wrong = "50 2\r\n1 3\r\n";
  dir.write("c/LOTTERY.INP", kCase);
  dir.write("p/LOTTERY.OUT", kAnswer);
  dir.write("c/p/LOTTERY.OUT", wrong);  // where p would lead if resolved inside c
  dir.write("LOTTERY.INP", "1 1 1\r\n5\r\n");
  dir.write("LOTTERY.OUT", "0 1\r\n1\r\n");
  const std::string start_only =
      lines({"Checking the first line: ", "  . Answer: 0 1", "  . Output: 0 1", "Checking lucky clients...",
             "Correct", "1.0"});
  const std::string not_open = rejected("", "File not open");
  const std::string mixed =
      rejected(lines({"Checking the first line: ", "  . Answer: 50 2", "  . Output: 0 1"}), "Sai ket qua");
  const std::string u8 = "\xC4\x91\xE1\xBB\x81 thi/ca s\xE1\xBB\x91 1";  // "đề thi/ca số 1"
  dir.write(u8 + "/LOTTERY.INP", kCase);
  dir.write("b\xC3\xA0i/LOTTERY.OUT", "50 2\r\n4 2\r\n");
  dir.write("case\xFF/LOTTERY.INP", kCase);

  struct Lines {
    const char* what;
    std::string input;
    std::string expected;
    std::string on_windows = "";  // Windows drops trailing blanks of a folder name
  } cases[] = {
      {"relative folders, CR LF", "c\r\np\r\n", kAccepted},
      {"relative folders, LF", "c\np\n", kAccepted},
      {"relative folders, lone CR, no final break", "c\rp", kAccepted},
      {"absolute folders", dir.sub("c") + "\n" + dir.sub("p") + "\n", kAccepted},
      {"dot segments", "./c/../c\n./p/\n", kAccepted},
      {"non-ASCII folder names", u8 + "\r\nb\xC3\xA0i\r\n", kAccepted},
      // POSIX keeps a byte that is no UTF-8, so the line names the folder
      // its bytes name; Windows decodes it as "?", which names none.
      {"a folder line with a byte that is no UTF-8", "case\xFF\np\n", kAccepted, not_open},
      {"empty standard input", "", start_only},
      {"two empty lines", "\r\n\r\n", start_only},
      // A folder line that cannot be entered is never replaced by the
      // starting folder, whose files belong to nobody.
      {"missing case folder", "nosuch\np\n", not_open},
      {"missing participant folder", "c\nnosuch\n", not_open},
      {"only the case line", "c\n", mixed},
      {"a path with a trailing blank is another folder", "c \np\n", not_open, kAccepted},
      {"a file in place of a folder", "c/LOTTERY.INP\np\n", not_open},
  };
  for (const Lines& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& expected = kittest::under_runner() && !c.on_windows.empty() ? c.on_windows : c.expected;
    EXPECT_EQ(run_checker(dir.path(), c.input), verdict(expected));
  }
}

TEST(TicketjudgeE2E, DeepStartingFolderIsReturnedTo) {
  if (kittest::under_runner()) GTEST_SKIP() << "Wine starts a program in a folder this deep in its Windows folder";
  kittest::TempDir dir;
  std::string deep;
  for (int i = 0; i < 12; i++) deep += (i ? "/" : "") + std::string(40, static_cast<char>('a' + i));
  dir.write(deep + "/c/LOTTERY.INP", kCase);
  dir.write(deep + "/p/LOTTERY.OUT", kAnswer);
  dir.write(deep + "/c/p/LOTTERY.OUT", "50 2\r\n1 3\r\n");
  ASSERT_GT(dir.sub(deep).size(), 300u);
  EXPECT_EQ(run_checker(dir.sub(deep), "c\np\n"), verdict(kAccepted));
}

// Standard output that cannot take the verdict: the handler's own write
// fails, that failure escapes, and the run ends with status 217 even though
// the last-chance report cannot be written either.
TEST(TicketjudgeE2E, StandardOutputThatFailsEndsWith217) {
  kittest::TempDir dir;
  dir.write("c/LOTTERY.INP", kCase);
  dir.write("p/LOTTERY.OUT", kAnswer);
  dir.write("q/LOTTERY.OUT", "60 2\r\n");
  for (const char* part : {"p", "q", "nosuch"}) {
    SCOPED_TRACE(part);
    const std::string input = "c\n"s + part + "\n";
    kittest::RunOptions closed;
    closed.program = "ticketjudge";
    closed.cwd = dir.path();
    closed.input = input;
    closed.close_stdout = true;
    kittest::RunResult r = kittest::run(closed);
    EXPECT_EQ(r.status, 217);
    EXPECT_EQ(r.signal, 0);

    kittest::RunOptions full = closed;
    full.close_stdout = false;
    full.stdout_path = "/dev/full";
    r = kittest::run(full);
    EXPECT_EQ(r.status, 217);
    EXPECT_EQ(r.signal, 0);
  }
}

TEST(TicketjudgeE2E, PipeThatTakesNothingEndsWith217) {
  kittest::TempDir dir;
  dir.write("c/LOTTERY.INP", kCase);
  dir.write("p/LOTTERY.OUT", kAnswer);
  struct Setup {
    const char* what;
    bool reader_gone;    // a pipe whose reading end nobody holds
    void (*in_child)();  // or standard output set up in the child before exec
  } setups[] = {
      {"full pipe whose reader goes away", false,
       [] {
         // The pipe is filled before the checker starts; its reader holds it
         // full for a while, then leaves without reading.
         int p[2];
         if (pipe(p) != 0) _exit(125);
         fcntl(p[1], F_SETFL, O_NONBLOCK);
         static char block[4096];
         while (write(p[1], block, sizeof block) > 0) {
         }
         fcntl(p[1], F_SETFL, 0);
         if (fork() == 0) {
           close(1);
           close(p[1]);
           usleep(300 * 1000);
           _exit(0);
         }
         close(p[0]);
         dup2(p[1], 1);
       }},
      {"broken pipe", true, nullptr},
  };
  for (const Setup& s : setups) {
    if (s.in_child && kittest::under_runner()) continue;  // set up in the child before exec: not under Wine
    SCOPED_TRACE(s.what);
    kittest::RunOptions opts;
    opts.program = "ticketjudge";
    opts.cwd = dir.path();
    opts.input = "c\np\n";
    opts.stdout_reader_gone = s.reader_gone;
    opts.in_child = s.in_child;
    opts.timeout_ms = 30000;
    kittest::RunResult r = kittest::run(opts);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 217);
  }
}

TEST(TicketjudgeE2E, FolderLineLargerThanMemory) {
#ifdef KIT_SANITIZE
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  if (kittest::under_runner()) GTEST_SKIP() << "limits the child's memory before exec";
  // The folder line cannot be held: the out-of-memory failure is in flight,
  // and closing the unopened case file replaces it.
  kittest::TempDir dir;
  kittest::RunOptions opts;
  opts.program = "ticketjudge";
  opts.cwd = dir.path();
  opts.input = std::string(96 << 20, 'x');
  opts.in_child = [] {
    struct rlimit lim = {64 << 20, 64 << 20};
    setrlimit(RLIMIT_AS, &lim);
  };
  kittest::RunResult r = kittest::run(opts);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(result_of(r), verdict(rejected("", "File not open")));
}

// Whatever the answer holds, the run ends with the accepted output or with a
// message line and "0.0", status 0, in bounded time.
TEST(TicketjudgeE2E, ArbitraryAnswersAlwaysGetAVerdict) {
  kittest::TempDir dir;
  dir.write("c/LOTTERY.INP", kCase);
  std::uint32_t x = 2463534242u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  const char alphabet[] = "0123456789 \r\n\t-+$x%&\x1a";
  for (int round = 0; round < 60; round++) {
    std::string answer;
    const std::uint32_t len = next() % 64;
    for (std::uint32_t i = 0; i < len; i++) {
      const std::uint32_t v = next();
      answer += round % 2 ? static_cast<char>(v & 0xFF) : alphabet[v % (sizeof alphabet - 1)];
    }
    if (round % 3 == 0) answer = "50 2\r\n" + answer;
    dir.write("p/LOTTERY.OUT", answer);
    Result r = run_checker(dir.path(), "c\np\n");
    SCOPED_TRACE(::testing::PrintToString(answer));
    EXPECT_EQ(r.status, 0);
    const bool accepted = r.out == kAccepted;
    const bool rejected_once = r.out.size() >= 5 && r.out.compare(r.out.size() - 5, 5, "0.0\r\n") == 0 &&
                               r.out.find("1.0\r\n") == std::string::npos;
    EXPECT_TRUE(accepted || rejected_once) << r.out;
  }
}


// ---- checks in parallel -------------------------------------------------------

// Starts `count` checkers on the same folders at one moment: each child
// waits at a gate (a pipe whose last writer closes) until all are forked.
std::vector<kittest::RunResult> judge_at_once(int count, const kittest::TempDir& dir, const std::string& input) {
  int gate[2];
  EXPECT_EQ(pipe2(gate, O_CLOEXEC), 0);
  std::vector<kittest::RunResult> results(static_cast<std::size_t>(count));
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < count; i++) {
    threads.emplace_back([&, i] {
      kittest::RunOptions opts;
      opts.program = "ticketjudge";
      opts.cwd = dir.path();
      opts.input = input;
      opts.timeout_ms = 120000;
      opts.in_child = [&gate] {
        close(gate[1]);
        char c;
        while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
        }
      };
      started++;
      results[static_cast<std::size_t>(i)] = kittest::run(opts);
    });
  }
  while (started < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  close(gate[1]);
  for (std::thread& t : threads) t.join();
  close(gate[0]);
  return results;
}

// Readers share the case file: every checker of one case folder judges, also
// when they all open it at the same moment.
TEST(TicketjudgeE2E, ManyCheckersOfOneCaseAtOnce) {
  const int count = kittest::under_runner() ? 32 : 200;
  std::string big = "100000 1 1\r\n";
  for (int t = 1; t <= 100000; t++) big += std::to_string(t) + "\r\n";
  const struct {
    const char* what;
    std::string inp, out, accepted;
  } cases[] = {
      {"N = 100000", big, "99999 1\r\n1\r\n",
       lines({"Checking the first line: ", "  . Answer: 99999 1", "  . Output: 99999 1",
              "Checking lucky clients...", "Correct", "1.0"})},
      {"the example case", kCase, kAnswer, kAccepted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kittest::TempDir dir;
    dir.write("case/LOTTERY.INP", c.inp);
    dir.write("p1/LOTTERY.OUT", c.out);
    dir.write("p2/LOTTERY.OUT", c.out);
    std::vector<kittest::RunResult> first = judge_at_once(count / 2, dir, "case\np1\n");
    int wrong = 0, restarted = 0;
    for (const kittest::RunResult& r : judge_at_once(count - count / 2, dir, "case\np2\n")) first.push_back(r);
    for (std::size_t i = 0; i < first.size(); i++) {
      kittest::RunResult& r = first[i];
      // Under Wine, a process that printed nothing and failed never reached
      // the checker (which always ends with a verdict): up to two such are
      // started once more, alone. Any verdict printed is judged as it stands.
      if (kittest::under_runner() && r.out.empty() && r.status != 0 && !r.timed_out && restarted < 2) {
        restarted++;
        Result again = run_checker(dir.path(), i < first.size() / 2 ? "case\np1\n" : "case\np2\n");
        r.out = again.out;
        r.status = again.status;
      }
      if (r.out == c.accepted && r.status == 0) continue;
      if (wrong++ == 0)
        ADD_FAILURE() << "status " << r.status << ", signal " << r.signal << (r.timed_out ? ", timed out" : "")
                      << ", output " << ::testing::PrintToString(r.out);
    }
    EXPECT_EQ(wrong, 0) << "of " << count;
    if (restarted > 0) std::printf("%d of %d checkers did not start under Wine and were run again\n", restarted, count);
  }
}

// ---- start folders of any length, or gone ------------------------------------

using kittest::write_deep;

// Enters `rel` below the working folder one name at a time (one chdir may
// not take a path this long).
void enter_by_names(const std::string& rel) {
  std::size_t i = 0;
  while (i < rel.size()) {
    std::size_t j = rel.find('/', i);
    if (j == std::string::npos) j = rel.size();
    if (chdir(rel.substr(i, j - i).c_str()) != 0) _exit(125);
    i = j + 1;
  }
}

// The participant's own answer is wrong; a decoy with the right one lies
// where a relative participant folder would lead if it were resolved inside
// the case folder.
struct Decoy {
  kittest::TempDir dir;
  Decoy() {
    dir.write("case/LOTTERY.INP", kCase);
    dir.write("case/part/LOTTERY.OUT", kAnswer);
  }
};
const std::string kOwnWrongAnswer = "50 2\r\n1 3\r\n";
const std::string kOwnJudged = rejected(kClients, "Client 1 does not have lucky number");

TEST(TicketjudgeE2E, StartFolderBeyondTheSystemLimitIsReturnedTo) {
  if (kittest::under_runner()) GTEST_SKIP() << "Wine cannot start a program in a folder this deep";
  Decoy d;
  std::string deep;
  for (int i = 0; i < 25; i++) deep += (i ? "/" : "") + std::string(200, static_cast<char>('a' + i));
  ASSERT_GT(deep.size(), 5000u);
  write_deep(d.dir.path(), deep + "/part", "LOTTERY.OUT", kOwnWrongAnswer);

  kittest::RunOptions opts;
  opts.program = "ticketjudge";
  opts.cwd = d.dir.path();
  opts.input = d.dir.sub("case") + "\npart\n";
  opts.in_child = [deep] { enter_by_names(deep); };
  EXPECT_EQ(result_of(kittest::run(opts)), verdict(kOwnJudged));
}

// A removed start folder is returned to as well; a relative participant
// folder then names nothing, an absolute one is judged.
TEST(TicketjudgeE2E, RemovedStartFolder) {
  if (kittest::under_runner()) GTEST_SKIP() << "removes the folder in the child before exec";
  Decoy d;
  d.dir.write("elsewhere/LOTTERY.OUT", kAnswer);
  d.dir.mkdir("gone");
  const std::string gone = d.dir.sub("gone");
  const struct {
    std::string part, out;
  } cases[] = {
      {"part", rejected("", "File not open")},
      {"", rejected("", "File not open")},
      {d.dir.sub("elsewhere"), kAccepted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    d.dir.mkdir("gone");
    kittest::RunOptions opts;
    opts.program = "ticketjudge";
    opts.cwd = gone;
    opts.input = d.dir.sub("case") + "\n" + c.part + "\n";
    opts.in_child = [gone] {
      if (rmdir(gone.c_str()) != 0) _exit(125);
    };
    EXPECT_EQ(result_of(kittest::run(opts)), verdict(c.out));
  }
}

// A participant folder line longer than one chdir can take, naming an
// existing folder, relative and absolute. Wine hands every path whole to the
// Linux system, which takes at most 4096 bytes: there the line is beyond
// Windows' MAX_PATH only.
TEST(TicketjudgeE2E, ParticipantFolderLineBeyondTheSystemLimit) {
  kittest::TempDir dir;
  dir.write("case/LOTTERY.INP", kCase);
  std::string deep;
  const int names = kittest::under_runner() ? 15 : 30;
  for (int i = 0; i < names; i++) deep += (i ? "/" : "") + std::string(200, static_cast<char>('a' + i % 26));
  ASSERT_GT(deep.size(), kittest::under_runner() ? 3000u : 6000u);
  write_deep(dir.path(), deep, "LOTTERY.OUT", kAnswer);
  for (const std::string& part : {deep, dir.sub(deep)}) {
    EXPECT_EQ(run_checker(dir.path(), "case\n" + part + "\n"), verdict(kAccepted)) << part.substr(0, 40);
  }
}

// ---- diagnostics for the organiser --------------------------------------------

// What the checker writes to standard error; its standard output stays as
// the written rules say.
TEST(TicketjudgeE2E, DiagnosticsNameThePathAndTheReason) {
  if (kittest::under_runner()) GTEST_SKIP() << "the texts are the POSIX ones; tests/wine checks the Windows form";
  kittest::TempDir dir;
  dir.write("c/LOTTERY.INP", kCase);
  dir.write("p/LOTTERY.OUT", kAnswer);
  dir.mkdir("empty");
  dir.mkdir("fifo");
  ASSERT_EQ(mkfifo(dir.sub("fifo/LOTTERY.OUT").c_str(), 0644), 0);
  dir.mkdir("link");
  ASSERT_EQ(symlink("../p/LOTTERY.OUT", dir.sub("link/LOTTERY.OUT").c_str()), 0);
  const std::string d = dir.path();
  const std::string enoent = ": No such file or directory\n";
  const struct {
    std::string input, out, err;
  } cases[] = {
      {"c\np\n", kAccepted, ""},
      {"empty\np\n", rejected("", "File not open"), "ticketjudge: cannot open " + d + "/empty/LOTTERY.INP" + enoent},
      {"c\nempty\n", rejected("", "File not open"), "ticketjudge: cannot open " + d + "/empty/LOTTERY.OUT" + enoent},
      {"\n\n", rejected("", "File not open"), "ticketjudge: cannot open " + d + "/LOTTERY.INP" + enoent},
      {"c\nno/such\n", rejected("", "File not open"), "ticketjudge: cannot enter " + d + "/no/such" + enoent},
      {"no/such\np\n", rejected("", "File not open"), "ticketjudge: cannot enter " + d + "/no/such" + enoent},
      {"c\nfifo\n", rejected("", "File not open"),
       "ticketjudge: cannot open " + d + "/fifo/LOTTERY.OUT: Not a regular file\n"},
      {"c\n" + d + "/c/LOTTERY.INP\n", rejected("", "File not open"),
       "ticketjudge: cannot enter " + d + "/c/LOTTERY.INP: Not a directory\n"},
      {"c\nlink\n", rejected("", "File not open"),
       "ticketjudge: cannot open " + d + "/link/LOTTERY.OUT: A symbolic link\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    kittest::RunOptions opts;
    opts.program = "ticketjudge";
    opts.cwd = d;
    opts.input = c.input;
    kittest::TempDir errdir;
    opts.stderr_path = errdir.sub("err");
    EXPECT_EQ(result_of(kittest::run(opts)), verdict(c.out));
    EXPECT_EQ(errdir.read("err"), c.err);
  }

  // On one stream with the verdict, the diagnostic comes first; a standard
  // error that takes nothing changes nothing.
  kittest::RunOptions opts;
  opts.program = "ticketjudge";
  opts.cwd = d;
  opts.input = "c\nempty\n";
  opts.in_child = [] { dup2(1, 2); };
  EXPECT_EQ(kittest::run(opts).out,
            "ticketjudge: cannot open " + d + "/empty/LOTTERY.OUT" + enoent + rejected("", "File not open"));
  opts.in_child = nullptr;
  opts.stderr_path = "/dev/full";
  EXPECT_EQ(result_of(kittest::run(opts)), verdict(rejected("", "File not open")));
  opts.stderr_path.clear();
  opts.in_child = [] { close(2); };
  EXPECT_EQ(result_of(kittest::run(opts)), verdict(rejected("", "File not open")));
}

}  // namespace
