// Fuzz target for `ticketjudge` on an arbitrary "LOTTERY.OUT". The first
// byte of an input picks one of a few fixed small cases; the rest is the
// participant's answer. Each input runs the checker's main body in a child
// process, and a model of the check, written from the rules (the reading
// model of reader_model.h and the case's answer found by counting), predicts
// every byte of standard output: the commentary, then either "Correct" and
// "1.0" or the failure's message line and "0.0". The exit status must be 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/child_coverage.h"
#include "tests/fuzz/reader_model.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "ticketjudge/forms.h"

namespace {

struct Case {
  std::string text;  // LOTTERY.INP
  std::int32_t n, alpha, beta;
  std::vector<std::int32_t> tickets;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {kittest::example_case(), 6, 10, 5, {5, 3, 5, 3, 7, 7}},
      {"1 7 100\n42\n", 1, 7, 100, {42}},
      {"0 10 5\n", 0, 10, 5, {}},
      {"5 -3 2147483647\n-1 9 9 4 4\n", 5, -3, 2147483647, {-1, 9, 9, 4, 4}},
      {"8 1 1\n8 7 6 5 4 3 2 1\n", 8, 1, 1, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"-2 3 4\n", -2, 3, 4, {}},
  };
  return c;
}

struct Reject {
  std::string message;
};

// The reference answer by counting: the ticket number held by the fewest
// clients, the smallest one on a tie.
void reference(const Case& c, std::int32_t* m, std::int32_t* lucky, std::int64_t* profit) {
  std::map<std::int32_t, std::int32_t> count;
  for (std::int32_t t : c.tickets) count[t]++;
  *m = c.n + 1;
  *lucky = 0;
  for (const auto& kv : count) {
    if (kv.second < *m) {
      *m = kv.second;
      *lucky = kv.first;
    }
  }
  *profit = static_cast<std::int64_t>(c.alpha) * c.n - static_cast<std::int64_t>(c.beta) * *m;
}

std::string expected_output(const Case& c, const std::string& answer) {
  std::int32_t m, lucky;
  std::int64_t profit;
  reference(c, &m, &lucky, &profit);
  std::vector<std::int32_t> a = c.tickets;
  model::Model fo;
  fo.s = answer;
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  auto read = [&](model::Op op) {
    model::Outcome o = fo.run(op);
    if (o.code == 106) throw Reject{"Invalid input"};
    return o.value;
  };
  try {
    std::int64_t hsprofit = read(model::OP_READINT64);
    std::int32_t hsm = static_cast<std::int32_t>(read(model::OP_READINT));
    fo.run(model::OP_SKIPLINE);
    line("Checking the first line: ");
    line("  . Answer: " + std::to_string(profit) + " " + std::to_string(m));
    line("  . Output: " + std::to_string(hsprofit) + " " + std::to_string(hsm));
    if (profit != hsprofit || m != hsm) throw Reject{"Sai ket qua"};
    line("Checking lucky clients...");
    for (std::int32_t i = 1; i <= m; i++) {
      std::int32_t j = static_cast<std::int32_t>(read(model::OP_READINT));
      std::string js = std::to_string(j);
      if (j < 1 || j > c.n) throw Reject{"Invalid client number :" + js};
      if (a[j - 1] < 0) throw Reject{"Duplicated client number: " + js};
      if (a[j - 1] != lucky) throw Reject{"Client " + js + " does not have lucky number"};
      a[j - 1] = -1;
    }
    line("Correct");
    line("1.0");
  } catch (const Reject& r) {
    line(r.message);
    line("0.0");
  }
  return out;
}

std::string case_folder(std::size_t k) { return "case" + std::to_string(k); }

// The working folder of every run, in memory, with a folder per case and
// the standard input that names it; it stays after a finding, beside the
// saved input.
const kittest::TempDir& work() {
  static const kittest::TempDir dir("judgefuzz", /*in_memory=*/true);
  return dir;
}

}  // namespace

// A fork per input costs in proportion to the fuzzer's resident memory; a
// small quarantine of freed blocks keeps it from growing.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (std::size_t k = 0; k < cases().size(); k++) {
    work().write(case_folder(k) + "/LOTTERY.INP", cases()[k].text);
    work().write("in" + std::to_string(k), case_folder(k) + "\r\nparticipant\r\n");
  }
  work().mkdir("participant");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  std::size_t k = data[0] % cases().size();
  std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
  work().write("participant/LOTTERY.OUT", answer);
  kittest::RunResult r =
      fuzzchild::run_covered(work().path(), work().sub("in" + std::to_string(k)), []() -> int { ticketjudge_program(Args(), Starter::TICKETJUDGE); });
  std::string want = expected_output(cases()[k], answer);
  if (r.status != 0 || r.out != want) {
    std::fprintf(stderr, "ticketjudge, case %zu: status %d signal %d%s\nexpected:\n%s\ngot:\n%s\n", k, r.status,
                 r.signal, r.timed_out ? " (timed out)" : "", want.c_str(), r.out.c_str());
    std::abort();
  }
  return 0;
}
