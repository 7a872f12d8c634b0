// casegen writes game.inp, game solves it: every answer must be the value of
// its position from the bottom-up pass. The line-end options of the
// generators and of game change line ends and blanks only; the validators'
// --lf-only takes what they write with LF, and game's --no-trailing-blank
// what casegen writes without the blank.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/game_values.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "tests/ticketjudge/run_to_end.h"

namespace {

using tjtest::run_to_end;

// Runs casegen and game through kittest::run and compares what game answers with
// gamevalues::answers, a separate computation from the rules. The first test passes the cases
// through game.inp in a shared temporary folder; the second captures them from standard output and
// feeds the same bytes to game twice, once to validate and once to solve. Generation must succeed
// before its text is parsed, because the expected answers are computed from the parsed positions.
TEST(Pipeline, GameSolvesWhatCasegenWrites) {
  const int games = 3000;
  kittest::TempDir dir;
  kittest::RunOptions casegen;
  casegen.program = "casegen";
  casegen.cwd = dir.path();
  casegen.input = std::to_string(games) + "\r\n";
  kittest::RunResult made = kittest::run(casegen);
  ASSERT_EQ(made.status, 0);

  std::istringstream inp(dir.read("game.inp"));
  int n = 0;
  inp >> n;
  ASSERT_EQ(n, games);
  std::vector<gamevalues::Position> positions(games);
  // A file with fewer positions than its first line announces fails here, instead of being
  // compared with leftover zero positions.
  for (gamevalues::Position& p : positions) ASSERT_TRUE(inp >> p.a >> p.b >> p.c >> p.d);

  kittest::RunOptions game;
  game.program = "game";
  game.cwd = dir.path();
  kittest::RunResult solved = kittest::run(game);
  EXPECT_EQ(solved.status, 0);
  // In this mode the answers go to game.out, so anything on standard output is an error.
  EXPECT_EQ(solved.out, "");
  EXPECT_EQ(dir.read("game.out"), gamevalues::answers(positions));
}

// casegen --count cases within the bound pass game's validator, whatever the range of the
// counts, and game answers them on the standard streams as in its files.
TEST(Pipeline, CasegenCasesPassTheValidatorAndGameAnswersThemOnStreams) {
  const std::vector<std::vector<std::string>> ranges = {{}, {"--min", "0", "--max", "9"}, {"--min", "0", "--max", "0"},
                                                        {"--min", "8", "--max", "9"}};
  for (const std::vector<std::string>& range : ranges) {
    for (const char* count : {"0", "1", "2000"}) {
      std::vector<std::string> args = {"--seed", "77", "--count", count, "--stdout"};
      args.insert(args.end(), range.begin(), range.end());
      SCOPED_TRACE(::testing::PrintToString(args));
      kittest::RunResult made = run_to_end("casegen", args);
      ASSERT_EQ(made.status, 0);

      kittest::RunResult v = run_to_end("game", {"--validate"}, made.out);
      EXPECT_EQ(v.status, 0) << v.err;

      std::istringstream inp(made.out);
      int n = 0;
      inp >> n;
      std::vector<gamevalues::Position> positions(static_cast<std::size_t>(n));
      for (gamevalues::Position& p : positions) ASSERT_TRUE(inp >> p.a >> p.b >> p.c >> p.d);
      kittest::RunResult solved = run_to_end("game", {"--input", "-", "--output", "-"}, made.out);
      EXPECT_EQ(solved.status, 0);
      EXPECT_EQ(solved.err, "");
      EXPECT_EQ(solved.out, gamevalues::answers(positions));
    }
  }
}

// The two forms of casegen whose cases the validator's default limits
// refuse, as the README names them: a count above the bound of 1000000
// games (taken with --max-games), and the prompt form, which writes the
// number it reads as it stands.
TEST(Pipeline, CasegenCasesThatTheDefaultLimitsRefuse) {
  kittest::RunResult made = run_to_end("casegen", {"--seed", "3", "--count", "1000001", "--stdout"});
  ASSERT_EQ(made.status, 0);
  kittest::RunResult v = run_to_end("game", {"--validate"}, made.out);
  EXPECT_EQ(v.status, 1);
  EXPECT_EQ(v.err, "standard input: line 1, column 1: expected the number of games, a number from 0 to 1000000, found '1000001' "
                   "(out of range)" + kittest::eol());
  v = run_to_end("game", {"--validate", "--max-games", "1000001"}, made.out);
  EXPECT_EQ(v.status, 0) << v.err;

  kittest::TempDir dir;
  ASSERT_EQ(run_to_end("casegen", {}, "-3\n", dir.path()).status, 0);
  v = run_to_end("game", {"--validate", dir.sub("game.inp")});
  EXPECT_EQ(v.status, 1);
  EXPECT_EQ(v.err, dir.sub("game.inp") + ": line 1, column 1: expected the number of games, a number from 0 to 1000000, found '-3'" +
                       kittest::eol());
}

// Every CR LF of `text` made `to`, and with `drop_blank` the blank before
// each line end dropped.
std::string with_line_ends(const std::string& text, const std::string& to, bool drop_blank) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); k++) {
    if (drop_blank && text.compare(k, 3, " \r\n") == 0) continue;
    if (text.compare(k, 2, "\r\n") == 0) {
      out += to;
      k++;
    } else {
      out += text[k];
    }
  }
  return out;
}

// The bytes of each option against the same run without it: the same seed
// draws the same tickets and counts, and game gives the same answers; only
// line ends and the blank before them differ. A case goes to standard
// output or, for `file`, to that file in the working folder.
TEST(LineEndOptions, ChangeOnlyLineEndsAndBlanks) {
  struct Row {
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> option;
    std::string file;   // the output file, "" for standard output
    std::string input;  // game's case, in game.inp and on standard input
    std::string to;     // what each CR LF becomes
    bool drop_blank;
  };
  const std::string games = "5\r\n1 0 0 1 \r\n0 0 0 0\r\n2 0 0 2\r\n8 8 8 8 \r\n9 0 0 0\r\n";
  const std::vector<Row> rows = {
      {"ticketgen", {"--seed", "5", "--n", "300", "--shape", "tie"}, {"--lf"}, "", "", "\n", false},
      {"ticketgen", {"--seed", "6", "--shape", "max-neg", "--output", "t.in"}, {"--lf"}, "t.in", "", "\n", false},
      {"casegen", {"--seed", "7", "--count", "700", "--stdout"}, {"--lf"}, "", "", "\n", false},
      {"casegen", {"--seed", "7", "--count", "700", "--stdout"}, {"--no-trailing-blank"}, "", "", "\r\n", true},
      {"casegen", {"--seed", "8", "--count", "700", "--min", "0", "--max", "9"}, {"--no-trailing-blank", "--lf"},
       "game.inp", "", "\n", true},
      {"game", {"--input", "-", "--output", "-"}, {"--lf"}, "", games, "\n", false},
      {"game", {"--input", "game.inp"}, {"--lf"}, "game.out", games, "\n", false},
  };
  for (const Row& row : rows) {
    std::vector<std::string> with = row.args;
    with.insert(with.end(), row.option.begin(), row.option.end());
    SCOPED_TRACE(row.program + " " + ::testing::PrintToString(with));
    std::string bytes[2];
    for (int k = 0; k < 2; k++) {
      kittest::TempDir dir;
      dir.write("game.inp", row.input);
      kittest::RunOptions opts;
      opts.program = row.program;
      opts.args = k == 0 ? row.args : with;
      opts.cwd = dir.path();
      opts.input = row.input;
      kittest::RunResult r = kittest::run(opts);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      bytes[k] = row.file.empty() ? r.out : dir.read(row.file);
    }
    ASSERT_NE(bytes[0].find("\r\n"), std::string::npos);
    EXPECT_TRUE(bytes[1] == with_line_ends(bytes[0], row.to, row.drop_blank)) << bytes[1].substr(0, 100);
    if (row.program == "game") continue;

    // The case as the validator takes it: with and without --lf-only, in
    // the plain and the Kattis form; the CR LF case is refused at its first CR.
    const std::string validator = row.program == "ticketgen" ? "ticketjudge" : "game";
    for (int k = 0; k < 2; k++) {
      const bool lf = row.to == "\n" && k == 1;
      for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
               {"--validate"}, {"--validate", "--lf-only"}, {"--validate", "--kattis", "flag", "--lf-only"}}) {
        SCOPED_TRACE(::testing::PrintToString(args) + (k ? " on the bytes with the option" : " on the bytes without"));
        const bool lf_only = args.back() == "--lf-only";
        kittest::RunOptions opts;
        opts.program = validator;
        opts.args = args;
        opts.input = bytes[k];
        kittest::RunResult r = kittest::run(opts);
        const bool kattis = args.size() > 2;
        if (lf || !lf_only) {
          EXPECT_EQ(r.status, kattis ? 42 : 0) << r.err;
          EXPECT_EQ(r.err, "");
        } else {
          EXPECT_EQ(r.status, kattis ? 43 : 1);
          const std::size_t cr = bytes[k].find('\r');
          const std::string at = "standard input: line 1, column " + std::to_string(cr + 1) + ": expected an LF line end after ";
          EXPECT_EQ(r.err.rfind(at, 0), 0u) << r.err;
          EXPECT_NE(r.err.find(", found a line end (CR LF)" + kittest::eol()), std::string::npos) << r.err;
        }
      }
    }
    // game --validate --no-trailing-blank takes the lines of casegen
    // --no-trailing-blank and refuses casegen's blank on the first game.
    if (validator != "game") continue;
    for (int k = 0; k < 2; k++) {
      SCOPED_TRACE(k ? "--no-trailing-blank on the bytes with the option" : "--no-trailing-blank on the bytes without");
      kittest::RunOptions opts;
      opts.program = "game";
      opts.args = {"--validate", "--no-trailing-blank"};
      opts.input = bytes[k];
      kittest::RunResult r = kittest::run(opts);
      if (k == 1 && row.drop_blank) {
        EXPECT_EQ(r.status, 0) << r.err;
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("standard input: line 2, column 8: expected a line end after game 1, found a blank", 0), 0u)
            << r.err;
      }
    }
  }
}

}  // namespace
