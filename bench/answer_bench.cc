// `ticketjudge --answer` against its plain peer (answer_peer: one fread,
// std::sort of the tickets, one fwrite) on N = 100000 clients of 10-digit
// tickets: all distinct, random below N, all equal (every client named).
// Both write the answer to a file of the temporary folder; their bytes are
// compared once before the rounds. Ratios are medians of paired runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/lottery_cases.h"
#include "bench/timed_run.h"
#include "tests/support/files.h"

int main() {
  using lotterycases::Shape;
  const kittest::TempDir tmp("kitbench");
  const struct {
    const char* name;
    Shape shape;
  } shapes[] = {{"distinct", Shape::DISTINCT}, {"random", Shape::RANDOM}, {"equal", Shape::EQUAL}};
  for (const auto& s : shapes) {
    const std::string dir = tmp.path() + "/" + s.name;
    kittest::make_dirs(dir);
    timedrun::in_child([&] { lotterycases::make_case(dir, 100000, s.shape); });
    const std::string in = dir + "/LOTTERY.INP";
    timedrun::Contender answer{"answer", {KIT_TICKETJUDGE, "--answer", in, dir + "/answer.txt"}},
        peer{"peer", {KIT_ANSWER_PEER, in, dir + "/peer.txt"}};
    timedrun::run(answer.argv, dir, "/dev/null");
    timedrun::run(peer.argv, dir, "/dev/null");
    if (kittest::read_file(dir + "/answer.txt") != kittest::read_file(dir + "/peer.txt")) {
      std::fprintf(stderr, "the peer's answer differs from --answer's on the %s case\n", s.name);
      return 1;
    }
    timedrun::run_rounds({&peer, &answer}, dir, 21);
    const std::string label = std::string("ticketjudge_answer_") + s.name;
    timedrun::print(label + "_1e5", timedrun::median(answer.seconds) * 1e3, "ms");
    timedrun::print("answer_peer_" + std::string(s.name) + "_1e5", timedrun::median(peer.seconds) * 1e3, "ms");
    timedrun::print(label + "_vs_peer", timedrun::paired_ratio(answer, peer), "x");
  }
  return 0;
}
