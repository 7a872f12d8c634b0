// ticketgen against its plain peer (ticketgen_peer: mt19937, an
// open-addressing hash set for distinct, one fwrite): N = 100000 tickets
// below 2147483647 in the random, distinct, equal and max-pos shapes, to
// standard output (a file of the temporary folder through the redirection)
// and to a file named by --output. Ratios are medians of paired runs.
#include <string>

#include "bench/timed_run.h"
#include "tests/support/files.h"

int main() {
  const kittest::TempDir tmp("kitbench");
  const std::string& dir = tmp.path();
  const std::string out = dir + "/case.txt";
  const struct {
    const char* shape;
    const char* label;
    bool to_file[2];  // the runs made: to standard output, to a file
  } rows[] = {{"random", "random", {true, true}},
              {"distinct", "distinct", {true, true}},
              {"equal", "equal", {true, false}},
              {"max-pos", "maxpos", {true, true}}};
  for (const auto& row : rows) {
    std::vector<std::string> gen = {KIT_TICKETGEN, "--seed", "1", "--values", "2147483647", "--shape", row.shape};
    // max-pos sets N itself (100000).
    if (std::string(row.shape) != "max-pos") gen.insert(gen.begin() + 3, {"--n", "100000"});
    const std::vector<std::string> peer = {KIT_TICKETGEN_PEER, row.shape, "100000", "2147483647"};
    for (const bool to_file : {false, true}) {
      if (!row.to_file[to_file ? 1 : 0]) continue;
      std::vector<std::string> g = gen, p = peer;
      if (to_file) {
        g.insert(g.end(), {"--output", out});
        p.push_back(out);
      }
      timedrun::Contender tg{"ticketgen", g}, tp{"ticketgen_peer", p};
      const std::string stdout_path = to_file ? "/dev/null" : out;
      // Both write their case to `out`, through standard output or by name.
      for (int round = 0; round < 15; round++) {
        for (timedrun::Contender* c : {&tp, &tg}) {
          c->seconds.push_back(timedrun::run(c->argv, dir, c->stdin_path, stdout_path).seconds);
        }
      }
      const std::string label = std::string("ticketgen_") + row.label + (to_file ? "_file" : "_stdout");
      timedrun::print(label, timedrun::median(tg.seconds), "cpu_s", 4);
      timedrun::print(label + "_vs_peer", timedrun::paired_ratio(tg, tp), "x");
    }
  }
  return 0;
}
