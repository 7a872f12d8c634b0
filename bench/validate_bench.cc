// The input validators against the programs that read the same case: `game
// --validate` against `game --input CASE --output /dev/null` on 10^6 games,
// and `ticketjudge --validate` against `ticketjudge --answer CASE /dev/null`
// on N = 100000 clients (tickets up to 10 digits). A validator reads every
// byte strictly, the programs read numbers; both are one pass over the case.
// Then each validator against a plain strict fread scanner of the same
// cases (validate_peer), on 10^6 and 10^7 games and on the tickets. Ratios
// are medians of paired runs.
#include <string>

#include "bench/timed_run.h"
#include "tests/support/files.h"

namespace {

void compare(const std::string& dir, const std::string& label, timedrun::Contender& validator,
             timedrun::Contender& reader, int rounds) {
  using timedrun::print;
  for (timedrun::Contender* c : {&validator, &reader}) timedrun::run(c->argv, dir, c->stdin_path);
  timedrun::run_rounds({&reader, &validator}, dir, rounds);
  print(label + "_validate", timedrun::median(validator.seconds), "cpu_s", 4);
  print(label + "_reader", timedrun::median(reader.seconds), "cpu_s", 4);
  print(label + "_validate_vs_reader", timedrun::paired_ratio(validator, reader), "x");
}

// The validator against the plain peer; both must call the case valid (a
// run with another status ends the benchmark).
void compare_peer(const std::string& dir, const std::string& label, timedrun::Contender& validator,
                  timedrun::Contender& peer, int rounds) {
  for (timedrun::Contender* c : {&validator, &peer}) timedrun::run(c->argv, dir, c->stdin_path);
  timedrun::run_rounds({&peer, &validator}, dir, rounds);
  timedrun::print(label + "_validate_vs_peer", timedrun::paired_ratio(validator, peer), "x");
}

}  // namespace

int main() {
  const kittest::TempDir tmp("kitbench");
  const std::string& dir = tmp.path();
  const std::string game_case = dir + "/game.in", lottery_case = dir + "/lottery.in";
  timedrun::run({KIT_CASEGEN, "--seed", "1", "--count", "1000000", "--stdout", "--min", "0", "--max", "9"}, dir,
                "/dev/null", game_case);
  timedrun::run({KIT_TICKETGEN, "--seed", "1", "--n", "100000", "--values", "2147483647", "--output", lottery_case},
                dir, "/dev/null");

  timedrun::Contender game_validate{"game --validate", {KIT_GAME, "--validate", game_case}},
      game_reader{"game", {KIT_GAME, "--input", game_case, "--output", "/dev/null"}};
  compare(dir, "game_1e6", game_validate, game_reader, 9);

  timedrun::Contender lottery_validate{"ticketjudge --validate", {KIT_TICKETJUDGE, "--validate", lottery_case}},
      lottery_reader{"ticketjudge --answer", {KIT_TICKETJUDGE, "--answer", lottery_case, "/dev/null"}};
  compare(dir, "lottery_1e5", lottery_validate, lottery_reader, 15);

  timedrun::Contender lottery_peer{"validate_peer lottery", {KIT_VALIDATE_PEER, "lottery", lottery_case}},
      game_peer{"validate_peer game", {KIT_VALIDATE_PEER, "game", game_case}};
  compare_peer(dir, "lottery_1e5", lottery_validate, lottery_peer, 15);
  compare_peer(dir, "game_1e6", game_validate, game_peer, 9);
  const std::string game_case_7 = dir + "/game7.in";
  timedrun::run({KIT_CASEGEN, "--seed", "1", "--count", "10000000", "--stdout", "--min", "0", "--max", "9"}, dir,
                "/dev/null", game_case_7);
  timedrun::Contender game_validate_7{"game --validate", {KIT_GAME, "--validate", "--max-games", "10000000",
                                                          game_case_7}},
      game_peer_7{"validate_peer game", {KIT_VALIDATE_PEER, "game", game_case_7, "10000000"}};
  compare_peer(dir, "game_1e7", game_validate_7, game_peer_7, 5);
  return 0;
}
