// The real game program in temporary folders: exact bytes of game.out, the
// exit status, and for a stop the first line of its report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/game_values.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

// Each test fills a fresh temporary folder, starts the program as a child process through
// kittest::run, then compares exit status, both output streams and the files left behind with
// exact expectations. One table of cases drives the plain form, which works on game.inp and
// game.out in the working folder, and again the form with named files and standard streams.
// Further tests cover files that do not open, bad options and failing writes. The validator tests
// pair fixed messages with a small regex model that judges changed cases independently. The
// closing batch tests send many games through one process, so that its memo is reused between
// them.
kittest::RunResult run_game(const kittest::TempDir& dir) {
  kittest::RunOptions opts;
  opts.program = "game";
  opts.cwd = dir.path();
  return kittest::run(opts);
}

// Used to build inputs and answers too long to spell out; n of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

// One input with everything expected of it. A nonzero status also selects the stop checks in both
// parameterized tests and adds "Stops" to the test's name.
struct Case {
  const char* name;
  std::string inp;
  std::string out;  // game.out afterwards
  int status;       // 0, or the code of the stop
};

// The stops at 201 cover more than a key that is too large: 2 16 2 2 gives 2000 + 1600 + 20 + 2 =
// 3622 and 1 -9 0 1 gives 101, both within 0 to 9000, yet the single count is refused. 2147484 *
// 1000 exceeds the 32-bit maximum 2147483647, hence 215 instead. The byte-order marks are separate
// literals because a hex escape would swallow a following digit such as the 2. In the last row 300
// answers make 900 bytes, of which three blocks, 768 bytes, are written.
const Case cases[] = {
    {"EmptyFile", "", "", 0},
    {"ZeroGames", "0\r\n", "", 0},
    {"NegativeGameCount", "-4\r\n1 0 0 1\r\n", "", 0},
    {"KnownAnswers", "5\r\n1 0 0 1\r\n0 0 0 0\r\n2 0 0 2\r\n8 8 8 8\r\n9 0 0 0\r\n",
     "A\r\nB\r\nB\r\nA\r\nB\r\n", 0},
    {"MissingGamesReadAsZero", "3\r\n1 0 0 1\r\n", "A\r\nB\r\nB\r\n", 0},
    {"RestOfLinesSkipped", "2 games\r\n1 0 0 1 and 7 more\r\n1 0 0 1\r\n", "A\r\nA\r\n", 0},
    {"GameSplitOverTwoLines", "2\r\n1 0\r\n0 1 9 9\r\n2 0 0 2\r\n", "A\r\nB\r\n", 0},
    {"LineBreaksLfAndCrAndNoFinalBreak", "3\n0 3 0 0\r2 0 0 2\n1 1 1 1", "A\r\nB\r\nA\r\n", 0},
    {"LinesAfterTheLastGameUnread", "1\r\n0 6 0 0\r\nnot a number\r\n", "B\r\n", 0},
    {"ByteOrderMarkAtTheStart", "\xEF\xBB\xBF" "2\r\n1 0 0 1\r\n2 0 0 2\r\n", "A\r\nB\r\n", 0},
    {"ByteOrderMarkOnly", "\xEF\xBB\xBF", "", 0},
    // The stops: answers still in game.out's buffer are lost.
    {"KeyAboveMemo", "2\r\n1 0 0 1\r\n9 9 9 9\r\n1 0 0 1\r\n", "", 201},
    {"CountOutsideDigits", "1\r\n2 16 2 2\r\n", "", 201},
    // After games that decided most of the memo, and twice the same start.
    {"CountOutsideDigitsAfterFilledMemo", "4\r\n8 9 9 9\r\n8 9 9 9\r\n2 16 2 2\r\n8 9 9 9\r\n", "", 201},
    {"NegativeCountInGame", "1\r\n1 -9 0 1\r\n", "", 201},
    {"KeyOverflow", "1\r\n2147484 0 0 0\r\n", "", 215},
    {"NotANumber", "1\r\n1 0 x 1\r\n", "", 106},
    {"CountNotANumber", "many\r\n", "", 106},
    {"ByteOrderMarkAfterABlank", " \xEF\xBB\xBF" "1\r\n1 0 0 1\r\n", "", 106},
    {"PartOfAByteOrderMark", "\xEF\xBB" "1\r\n1 0 0 1\r\n", "", 106},
    // 300 answers of 3 bytes: the whole 256-byte blocks (256 answers) reach the file.
    {"StopKeepsWhole256ByteBlocks", "301\r\n" + repeat("1 0 0 1\r\n", 300) + "10 0 0 0\r\n", repeat("A\r\n", 256),
     201},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Carries no state of its own; it only hands a Case to the two TEST_P bodies below, so each row of
// the table runs through both.
class GameRun : public ::testing::TestWithParam<Case> {};

// The plain form without options, where a stop's report goes to standard output.
TEST_P(GameRun, WritesExactAnswers) {
  const Case& c = GetParam();
  kittest::TempDir dir;
  dir.write("game.inp", c.inp);
  // An older file is there first, so an expected empty game.out shows that the program emptied it,
  // even in the cases that stop before any answer is written.
  dir.write("game.out", "old contents\r\n");
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(dir.read("game.out"), c.out);
  // The input must come through unchanged, whether the run succeeds or stops.
  EXPECT_EQ(dir.read("game.inp"), c.inp);
  if (c.status == 0)
    EXPECT_EQ(r.out, "");
  else
    EXPECT_TRUE(kittest::starts_with_stop(r.out, c.status)) << r.out;
}

// The same answers, stops and codes from named files and from the standard
// streams. A named file is written whole or not at all: a stop leaves the
// earlier one as it was, and nothing beside it. On standard output the
// answers come in whole 256-byte blocks, so a stop loses the same answers as
// in game.out; with options the report goes to standard error, and standard
// output holds answers only.
TEST_P(GameRun, SameThroughNamedFilesAndStreams) {
  const Case& c = GetParam();
  kittest::TempDir dir;
  dir.write("in.txt", c.inp);
  dir.write("out.txt", "old contents\r\n");
  kittest::RunOptions opts;
  opts.program = "game";
  opts.cwd = dir.path();
  // One option takes its value as the next argument and the other after an equals sign, so both
  // spellings are exercised.
  opts.args = {"--input", dir.sub("in.txt"), "--output=" + dir.sub("out.txt")};
  kittest::RunResult r = kittest::run(opts);
  EXPECT_EQ(r.status, c.status);
  // c.out does not apply to a stop here: the case that keeps 256 answers in game.out must still
  // leave the old contents in out.txt.
  EXPECT_EQ(dir.read("out.txt"), c.status == 0 ? c.out : "old contents\r\n");
  // The exact listing catches a temporary file left behind as well as a game.out created by
  // mistake.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"in.txt", "out.txt"}));
  EXPECT_EQ(r.out, "");
  if (c.status == 0)
    EXPECT_EQ(r.err, "");
  else
    EXPECT_TRUE(kittest::is_stop_report(r.err, c.status)) << r.err;

  // The second run reuses opts, so program and working folder stay the same and only the arguments
  // and the standard input change.
  opts.args = {"--input", "-", "--output", "-"};
  opts.input = c.inp;
  r = kittest::run(opts);
  EXPECT_EQ(r.status, c.status);
  // Unlike the named file, standard output keeps the blocks written before a stop, so c.out holds
  // here for every status.
  EXPECT_EQ(r.out, c.out);
  if (c.status == 0)
    EXPECT_EQ(r.err, "");
  else
    EXPECT_TRUE(kittest::is_stop_report(r.err, c.status)) << r.err;
  // Neither run may fall back to the default output name in the working folder.
  EXPECT_FALSE(dir.exists("game.out"));
}

INSTANTIATE_TEST_SUITE_P(Game, GameRun, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and hold only characters GoogleTest accepts, with no blanks or
                           // dashes. NotANumber, with status 106, becomes NotANumberStops.
                           return std::string(info.param.name) + (info.param.status ? "Stops" : "");
                         });

// The input has to be opened before game.out is emptied; the other order would lose the earlier
// answers although no game was read.
TEST(GameFiles, MissingInputLeavesOutputUntouched) {
  kittest::TempDir dir;
  dir.write("game.out", "keep\r\n");
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(kittest::starts_with_stop(r.out, 2)) << r.out;
  EXPECT_EQ(dir.read("game.out"), "keep\r\n");
}

// The counterpart without an earlier output: creating game.out before opening the input would
// leave an empty file here.
TEST(GameFiles, MissingInputCreatesNoOutput) {
  kittest::TempDir dir;
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(dir.exists("game.out"));
}

// game.out a folder: the stop's code is the one its report names.
TEST(GameFiles, OutputThatCannotBeCreatedStops) {
  kittest::TempDir dir;
  dir.write("game.inp", "1\r\n1 0 0 1\r\n");
  // A folder under the output's name makes creating the file fail, while the valid game.inp makes
  // sure the run gets past its input.
  dir.mkdir("game.out");
  kittest::RunResult r = run_game(dir);
  EXPECT_NE(r.status, 0);
  // The test fixes no particular code, only that it is nonzero and that report and exit status
  // agree.
  EXPECT_EQ(kittest::stop_code(r.out), r.status) << r.out;
}

// Options never touch game.inp or game.out, whether they exist or not.
TEST(GameOptions, HelpVersionAndUnknownOptions) {
  // Messages end in the platform's line end, which is why expected texts are built with eol()
  // instead of a fixed newline.
  const std::string& eol = kittest::eol();
  struct Option {
    std::vector<std::string> args;
    int status;
    bool whole;  // out is the whole of standard output, not a part of it
    std::string out, err;
  };
  // --help appears several times because each row looks for one fragment of its text. The first
  // fragment spans a line end, so it also pins where the usage text breaks.
  const std::vector<Option> options = {
      {{"--help"}, 0, false, "writes game.out there, one line per game:" + eol + "A when the player", ""},
      {{"--version"}, 0, true, std::string("game ") + KIT_VERSION + eol, ""},
      {{"--frobnicate"}, 64, true, "", "game: unknown option --frobnicate (game --help shows the usage)" + eol},
      {{"game.inp"}, 64, true, "", "game: unknown option game.inp (game --help shows the usage)" + eol},
      // A value is quoted with its control bytes made visible.
      {{"--x\r"}, 64, true, "", "game: unknown option --x\\r (game --help shows the usage)" + eol},
      {{"--help"}, 0, false, "--input FILE", ""},
      {{"--help"}, 0, false, "[INPUT] --kattis [FLAGS...]", ""},
      {{"--help"}, 0, false, "--lf-only", ""},
  };
  for (const Option& o : options) {
    for (bool files : {false, true}) {
      // The trace reads args[0], so a row needs at least one argument.
      SCOPED_TRACE(o.args[0] + (files ? " with files" : ""));
      kittest::TempDir dir;
      if (files) {
        dir.write("game.inp", "1\r\n1 0 0 1\r\n");
        dir.write("game.out", "keep\r\n");
      }
      kittest::RunOptions opts;
      opts.program = "game";
      opts.cwd = dir.path();
      opts.args = o.args;
      kittest::RunResult r = kittest::run(opts);
      EXPECT_EQ(r.status, o.status);
      if (o.whole) {
        EXPECT_EQ(r.out, o.out);
      } else {
        EXPECT_NE(r.out.find(o.out), std::string::npos) << r.out;
      }
      EXPECT_EQ(r.err, o.err);
      // The file exists afterwards exactly when the test wrote it, so the run has neither created
      // nor removed it.
      EXPECT_EQ(dir.exists("game.out"), files);
      if (files) {
        EXPECT_EQ(dir.read("game.out"), "keep\r\n");
      }
    }
  }
}

// Bad --input / --output options: status 64, and neither file touched.
TEST(GameOptions, StreamOptionErrorsTouchNoFile) {
  // problem is only the middle of the message; the check below puts the program's name before it
  // and the hint about --help after it.
  struct Row {
    std::vector<std::string> args;
    std::string problem;
  };
  // The two spellings of --input count as the same option, so mixing them is still a repetition.
  // The rows that name out.txt are wrong in another argument, which shows that the whole command
  // line is checked before an output is created.
  const std::vector<Row> rows = {
      {{"--input"}, "--input needs a file (- for the standard stream)"},
      {{"--output="}, "--output needs a file (- for the standard stream)"},
      {{"--input", "game.inp", "--input=-"}, "--input given twice"},
      {{"--output", "out.txt", "--stdout"}, "unknown option --stdout"},
      {{"--lf"}, "--lf needs --input or --output"},
      {{"--lf", "--output", "out.txt", "--lf"}, "--lf given twice"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0]);
    kittest::TempDir dir;
    dir.write("game.inp", "1\r\n1 0 0 1\r\n");
    dir.write("game.out", "keep\r\n");
    kittest::RunOptions opts;
    opts.program = "game";
    opts.cwd = dir.path();
    opts.args = row.args;
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "game: " + row.problem + " (game --help shows the usage)" + kittest::eol());
    EXPECT_EQ(dir.read("game.out"), "keep\r\n");
    EXPECT_FALSE(dir.exists("out.txt"));
  }
}

// A missing input: the named output is neither created nor changed.
TEST(GameFiles, MissingNamedInputLeavesNamedOutputUntouched) {
  kittest::TempDir dir;
  dir.write("out.txt", "keep\r\n");
  kittest::RunOptions opts;
  opts.program = "game";
  opts.args = {"--input", dir.sub("none.txt"), "--output", dir.sub("out.txt")};
  kittest::RunResult r = kittest::run(opts);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // The line that names the file comes first in standard error and the stop report follows it, so
  // the two parts are checked separately.
  const std::string named = "game: cannot open " + dir.sub("none.txt") + ": No such file" + kittest::eol();
  EXPECT_EQ(r.err.substr(0, named.size()), named);
  // substr throws when its start lies past the end of the string. The min keeps a too short error
  // text an ordinary failed expectation instead of an exception.
  EXPECT_TRUE(kittest::is_stop_report(r.err.substr(std::min(named.size(), r.err.size())), 2)) << r.err;
  EXPECT_EQ(dir.read("out.txt"), "keep\r\n");
}

// With options a file that does not open is named, with the reason, on the
// line before the stop's report (whose code stays the exit status); the
// validator names it the same way and stops with the code alone.
TEST(GameFiles, AFileThatDoesNotOpenIsNamedWithTheReason) {
  kittest::TempDir dir;
  dir.write("game.inp", "1\r\n1 0 0 1\r\n");
  dir.mkdir("folder");
  // Three different failures: a file absent from an existing folder (2), a folder in place of a
  // file (5), and a path through the folder "no", which is never created (3).
  const std::string missing = dir.sub("missing.inp"), folder = dir.sub("folder"), astray = dir.sub("no/x");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string line;
    bool stop_report;
  } rows[] = {
      {{"--input", missing}, 2, "game: cannot open " + missing + ": No such file", true},
      {{"--input", folder}, 5, "game: cannot open " + folder + ": Is a folder", true},
      {{"--input", astray}, 3, "game: cannot open " + astray + ": No such folder", true},
      {{"--output", folder}, 5, "game: cannot open " + folder + ": Is a folder", true},
      {{"--input", dir.sub("game.inp"), "--output", astray}, 3, "game: cannot open " + astray + ": No such folder", true},
      {{"--validate", missing}, 2, "game: cannot open " + missing + ": No such file", false},
      {{"--validate", folder}, 5, "game: cannot open " + folder + ": Is a folder", false},
      {{"--validate", astray}, 3, "game: cannot open " + astray + ": No such folder", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    kittest::RunOptions opts;
    opts.program = "game";
    opts.args = row.args;
    // The working folder holds a valid game.inp, for the row that gives only --output.
    opts.cwd = dir.path();
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.out, "");
    const std::string line = row.line + kittest::eol();
    // The validator must print the naming line and nothing else, so its text is compared whole;
    // the other rows must go on with a stop report after that line.
    if (row.stop_report)
      EXPECT_TRUE(kittest::starts_with_stop(r.err, row.status, line)) << r.err;
    else
      EXPECT_EQ(r.err, line);
  }
}

// ---- the validator --------------------------------------------------------------

TEST(GameValidate, InvalidCasesNameTheirLineAndColumn) {
  // rule only labels a failing row. The options are placed after --validate and, in the Kattis
  // form, after --kattis too.
  struct Row {
    const char* rule;
    std::vector<std::string> options;
    std::string text;
    std::string message;  // after "standard input: "
  };
  // Lines and columns count from 1, and the position is where the form first breaks: in "1 0 00 1"
  // the count C starts at column 5. A key is a fault of the whole line, so 9 0 0 1, with 9001, is
  // reported at column 1. One blank after the fourth count is accepted by default, so "1 0 0 1"
  // with two blanks fails at column 9, but with --no-trailing-blank at column 8. The validator is
  // stricter than the game, which accepts a leading byte-order mark and games split over lines.
  const std::vector<Row> rows = {
      {"empty file", {}, "", "line 1, column 1: expected the number of games, a number from 0 to 1000000, found the end of the file"},
      {"byte-order mark", {}, "\xEF\xBB\xBF" "0\r\n",
       "line 1, column 1: expected the number of games, a number from 0 to 1000000, found a byte-order mark"},
      {"too many games", {}, "1000001\n",
       "line 1, column 1: expected the number of games, a number from 0 to 1000000, found '1000001' (out of range)"},
      {"above the bound given", {"--max-games", "2"}, "3\n1 1 1 1\n1 1 1 1\n1 1 1 1\n",
       "line 1, column 1: expected the number of games, a number from 0 to 2, found '3' (out of range)"},
      {"above the bound given with leading zeros", {"--max-games", "00000000002"}, "3\n1 1 1 1\n1 1 1 1\n1 1 1 1\n",
       "line 1, column 1: expected the number of games, a number from 0 to 2, found '3' (out of range)"},
      {"a negative count of games", {}, "-1\n", "line 1, column 1: expected the number of games, a number from 0 to 1000000, found '-1'"},
      {"more on the first line", {}, "1 game\n1 0 0 1\n",
       "line 1, column 2: expected a line end after the number of games, found a blank"},
      {"a count above 9", {}, "1\n10 0 0 0\n",
       "line 2, column 1: expected the count A of game 1, a number from 0 to 9, found '10' (out of range)"},
      {"a leading zero", {}, "1\n1 0 00 1\n",
       "line 2, column 5: expected the count C of game 1, a number from 0 to 9, found '00' (a leading zero)"},
      {"a plus sign", {}, "1\n1 +0 0 1\n", "line 2, column 3: expected the count B of game 1, a number from 0 to 9, found '+0' (no '+' sign)"},
      {"a key above 9000", {}, "2\n1 0 0 1\n9 0 0 1\n",
       "line 3, column 1: game 2 has the key A*1000+B*100+C*10+D = 9001, above 9000"},
      {"two blanks between counts", {}, "1\n1  0 0 1\n", "line 2, column 3: expected the count B of game 1, a number from 0 to 9, found a blank"},
      {"two blanks after the counts", {}, "1\n1 0 0 1  \n", "line 2, column 9: expected a line end after game 1, found a blank"},
      {"three counts", {}, "1\n1 0 0\n", "line 2, column 6: expected one blank after the count C of game 1, found a line end (LF)"},
      {"five counts", {}, "1\n1 0 0 1 2\n", "line 2, column 9: expected a line end after game 1, found '2'"},
      {"a game over two lines", {}, "1\n1 0\n0 1\n",
       "line 2, column 4: expected one blank after the count B of game 1, found a line end (LF)"},
      {"too few games", {}, "2\r\n1 0 0 1 \r\n",
       "line 3, column 1: expected the count A of game 2, a number from 0 to 9, found the end of the file"},
      {"too many games", {}, "1\n1 0 0 1\n1 0 0 1\n",
       "line 3, column 1: expected the end of the file after the last line end, found '1'"},
      {"mixed line ends", {}, "1\r\n1 0 0 1\n",
       "line 2, column 8: expected a line end after game 1 in the style of the first line (CR LF), found LF"},
      {"a lone CR", {}, "1\r1 0 0 1\r", "line 1, column 2: expected a line end after the number of games, found a lone CR"},
      {"no last line end", {}, "1\n1 0 0 1", "line 2, column 8: expected a line end after game 1, found the end of the file"},
      {"byte 26 at the end", {}, "0\r\n\x1A",
       "line 2, column 1: expected the end of the file after the last line end, found byte 26 (Ctrl-Z)"},
      // --lf-only: every CR refused where it stands.
      {"CR LF, LF only", {"--lf-only"}, "1\r\n1 0 0 1\r\n",
       "line 1, column 2: expected an LF line end after the number of games, found a line end (CR LF)"},
      {"a later CR LF, LF only", {"--lf-only"}, "2\n1 0 0 1 \n1 0 0 1 \r\n",
       "line 3, column 9: expected an LF line end after game 2, found a line end (CR LF)"},
      {"a lone CR, LF only", {"--max-games", "3", "--lf-only"}, "1\n1 0 0 1\r",
       "line 2, column 8: expected an LF line end after game 1, found a lone CR"},
      // --no-trailing-blank: the blank that casegen writes after the fourth count refused.
      {"a trailing blank, none allowed", {"--no-trailing-blank"}, "2\n1 0 0 1\n1 0 0 1 \n",
       "line 3, column 8: expected a line end after game 2, found a blank"},
      {"a trailing blank before CR LF, none allowed", {"--no-trailing-blank", "--max-games", "3"}, "1\r\n1 0 0 1 \r\n",
       "line 2, column 8: expected a line end after game 1, found a blank"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    for (bool kattis : {false, true}) {
      kittest::RunOptions opts;
      opts.program = "game";
      opts.args = {"--validate"};
      // "flag" stands for an argument that the Kattis form must ignore. The row's options follow
      // it, so --max-games, --lf-only and --no-trailing-blank must still take effect after
      // --kattis.
      if (kattis) opts.args.insert(opts.args.end(), {"--kattis", "flag"});
      opts.args.insert(opts.args.end(), row.options.begin(), row.options.end());
      opts.input = row.text;
      kittest::RunResult r = kittest::run(opts);
      // The verdict on the same text has two codes: 1 for an invalid case in the plain form, 43 in
      // the Kattis form. The message is the same in both.
      EXPECT_EQ(r.status, kattis ? 43 : 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "standard input: " + row.message + kittest::eol());
    }
  }
}

TEST(GameValidate, ValidCasesAndTheirStatuses) {
  // The keys reach both ends of the range: 0 0 0 0 gives 0 and 9 0 0 0 gives 9000, the largest
  // allowed.
  const std::vector<std::string> valid = {
      "0\n",
      "0\r\n",
      "2\r\n4 8 6 8 \r\n9 0 0 0 \r\n",  // as casegen writes them
      "2\n0 0 0 0\n8 9 9 9\n",
      kittest::read_file(KIT_SOURCE_DIR "/examples/game/game.inp"),
  };
  for (const std::string& text : valid) {
    SCOPED_TRACE(text);
    kittest::TempDir dir;
    dir.write("case.in", text);
    kittest::RunOptions opts;
    opts.program = "game";
    opts.args = {"--validate", dir.sub("case.in")};
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, 0);
    // Joining the streams checks at once that both are empty: a valid case is silent and only the
    // status tells.
    EXPECT_EQ(r.out + r.err, "");
    // Now without a file name, so the text comes from standard input. The bound is inclusive and
    // just fits the bundled example, which has six games.
    opts.args = {"--validate", "--kattis", "--max-games=6", "flag"};
    opts.input = text;
    r = kittest::run(opts);
    EXPECT_EQ(r.status, 42);
    EXPECT_EQ(r.out + r.err, "");
  }
}

// The Kattis form validates the INPUT named before --kattis, and standard
// input without one; after --kattis, --max-games (the judge's) wins over the
// one before it (the package's), and anything else is an ignored flag.
TEST(GameValidate, KattisFormReadsTheFileNamedBeforeKattis) {
  kittest::TempDir dir;
  dir.write("three.in", "3\n1 0 0 1\n1 0 0 1\n1 0 0 1\n");
  const std::string broken = "x\n";  // on standard input, where nothing should read it
  const std::string too_many = dir.sub("three.in") +
                               ": line 1, column 1: expected the number of games, a number from 0 to 2, found '3' (out of range)" +
                               kittest::eol();
  // The file holds three games. A bound of 2 refuses it with 43, a later 3 lifts that to 42, and a
  // later 2 overrides an earlier 5. A path after --kattis is an ignored flag, so standard input is
  // judged instead. A file that does not open gives 2, not the verdict 43, even with a valid case
  // on standard input.
  const struct {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;
  } rows[] = {
      {{"--validate", dir.sub("three.in"), "--kattis"}, broken, 42, ""},
      {{"--validate", "--max-games", "2", dir.sub("three.in"), "--kattis", "flag"}, broken, 43, too_many},
      {{"--validate", "--max-games", "2", dir.sub("three.in"), "--kattis", "--max-games=3"}, broken, 42, ""},
      {{"--validate", "--max-games", "5", dir.sub("three.in"), "--kattis", "--max-games", "2"}, broken, 43, too_many},
      {{"--validate", "--kattis", dir.sub("three.in")}, "0\n", 42, ""},
      {{"--validate", dir.sub("missing.in"), "--kattis"}, "0\n", 2,
       "game: cannot open " + dir.sub("missing.in") + ": No such file" + kittest::eol()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    kittest::RunOptions opts;
    opts.program = "game";
    opts.args = row.args;
    opts.input = row.input;
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, row.err);
  }
}

// The form of a valid case as regular expressions over its lines, worked
// out apart from the validator: the validator must agree with it on every
// case, here small valid cases changed in one byte.
bool model_valid(const std::string& text) {
  std::vector<std::string> lines;
  // A false result means the text is already invalid as lines. On true the code reads lines[0] at
  // once, so at least one line must have been delivered.
  if (!kittest::case_lines(text, &lines)) return false;
  // Seven digits at most keep std::stol from overflowing, and still let through numbers such as
  // 9999999 for the bound check to refuse. The alternatives rule out leading zeros.
  static const std::regex count("0|[1-9][0-9]{0,6}");
  // regex_match must cover the whole line, so the final " ?" allows one trailing blank and no
  // more.
  static const std::regex game("([0-9]) ([0-9]) ([0-9]) ([0-9]) ?");
  // The order matters: std::stol throws on text that is not a number, so it may run only after the
  // pattern has matched.
  if (!std::regex_match(lines[0], count) || std::stol(lines[0]) > 1000000) return false;
  // The line with the count itself is the extra 1: a count of 2 needs exactly three lines.
  if (static_cast<long>(lines.size()) != 1 + std::stol(lines[0])) return false;
  for (std::size_t k = 1; k < lines.size(); k++) {
    std::smatch m;
    if (!std::regex_match(lines[k], m, game)) return false;
    // Each group is a single digit, so the sum is at most 9999 and cannot overflow; 9 0 0 1 gives
    // 9001 and is refused.
    if (std::stoi(m[1]) * 1000 + std::stoi(m[2]) * 100 + std::stoi(m[3]) * 10 + std::stoi(m[4]) > 9000) return false;
  }
  return true;
}

TEST(GameValidate, AgreesWithAModelOnChangedCasesUnderEachOption) {
  const std::vector<std::string> bases = {"2\r\n4 8 6 8 \r\n9 0 0 0 \r\n", "3\n0 0 0 0\n8 9 9 9\n1 2 3 4\n", "0\n",
                                          "1\r\n9 0 0 0\r\n"};
  // Counts the cases the model accepts, for the check at the end that the changes produced both
  // kinds.
  int valid = 0;
  for (const std::string& text : kittest::changed_cases(bases, 240)) {
    SCOPED_TRACE(::testing::PrintToString(text));
    const bool expected = model_valid(text);
    valid += expected;
    kittest::RunOptions opts;
    opts.program = "game";
    opts.args = {"--validate"};
    opts.input = text;
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, expected ? 0 : 1) << r.err;
    // An error text must appear exactly when the case is refused.
    EXPECT_EQ(r.err.empty(), expected);
    // --lf-only: the same, and a CR anywhere refused.
    opts.args = {"--validate", "--lf-only"};
    r = kittest::run(opts);
    // The && binds tighter than the conditional, so 0 is expected only when both conditions hold.
    // The base "1\r\n9 0 0 0\r\n", taken unchanged, passes by default and fails here.
    EXPECT_EQ(r.status, expected && text.find('\r') == std::string::npos ? 0 : 1) << r.err;
    // --no-trailing-blank: the same, and a blank before a line end refused.
    opts.args = {"--validate", "--no-trailing-blank"};
    r = kittest::run(opts);
    // In a text the model accepts, a blank before a line end can only be the optional one after
    // the fourth count, so two plain searches are enough.
    EXPECT_EQ(r.status, expected && text.find(" \r") == std::string::npos && text.find(" \n") == std::string::npos ? 0 : 1)
        << r.err;
  }
  // Both verdicts were met.
  EXPECT_GT(valid, 0);
  // This bound must stay equal to the number passed to changed_cases above; without both checks
  // the test could pass on cases that all have the same verdict.
  EXPECT_LT(valid, 240);
}

TEST(GameValidate, BadOptionsAndAnUnreadableCase) {
  kittest::TempDir dir;
  // A second --max-games on the same side of --kattis is a usage error, whereas one on each side
  // is allowed. An unknown option such as --strict is refused before --kattis, where flags are not
  // ignored.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--validate", "--max-games"}, {"--validate", "--max-games", "-1"}, {"--validate", "--max-games", "x"},
           {"--validate", "--max-games", "1", "--max-games=2"}, {"--validate", "a", "b"}, {"--validate", "--strict"},
           {"--validate", "a", "b", "--kattis"}, {"--validate", "--strict", "--kattis"},
           {"--validate", "--kattis", "--max-games", "1", "--max-games", "2"}, {"--validate", "--kattis", "--max-games"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    kittest::RunOptions opts;
    opts.program = "game";
    opts.args = args;
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, 64);
    // rfind with start 0 can match only at the beginning, so this is a prefix test; the wording
    // after "game: " is left open.
    EXPECT_EQ(r.err.rfind("game: ", 0), 0u) << r.err;
  }
  kittest::RunOptions opts;
  opts.program = "game";
  opts.args = {"--validate", dir.sub("missing.in")};
  kittest::RunResult r = kittest::run(opts);
  // A case that cannot be opened gets 2, distinct from 1 for an invalid case and 64 for bad usage.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "game: cannot open " + dir.sub("missing.in") + ": No such file" + kittest::eol());
}

// A write that fails (a full disk): 101 at CLOSE.
TEST(GameFiles, FullDiskStopsWith101) {
  if (kittest::under_runner()) GTEST_SKIP() << "needs /dev/full";
  kittest::TempDir dir;
  dir.write("game.inp", "1\r\n1 0 0 1\r\n");
  // Opening /dev/full succeeds and only writing fails. The one answer is 3 bytes, less than a
  // 256-byte block, so nothing is written before the file is closed. ASSERT ends the test here if
  // the link fails, since the run would then write an ordinary file.
  ASSERT_EQ(symlink("/dev/full", dir.sub("game.out").c_str()), 0);
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 101);
  EXPECT_TRUE(kittest::starts_with_stop(r.out, 101)) << r.out;
}

// With options, answers on standard output that its reader no longer takes
// (a pipe into head) are named as such in place of the stop report, with
// the status of any failed write; a full disk keeps its stop report.
TEST(GameFiles, AClosedPipeIsNoFullDisk) {
  if (kittest::under_runner()) GTEST_SKIP() << "needs a POSIX pipe and /dev/full";
  kittest::TempDir dir;
  dir.write("game.inp", "1\r\n1 0 0 1\r\n");
  // Both rounds make the same write fail for different reasons, so status 101 is shared and only
  // the text on standard error tells them apart.
  for (const bool reader_gone : {true, false}) {
    SCOPED_TRACE(reader_gone ? "reader gone" : "full disk");
    kittest::RunOptions opts;
    opts.program = "game";
    opts.args = {"--input", dir.sub("game.inp"), "--output", "-"};
    opts.stdout_reader_gone = reader_gone;
    if (!reader_gone) opts.stdout_path = "/dev/full";
    const kittest::RunResult r = kittest::run(opts);
    // By default a write to a pipe without a reader kills a POSIX process with SIGPIPE. The
    // program has to survive that in order to report it and exit with its own status.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 101);
    if (reader_gone)
      EXPECT_EQ(r.err, "game: cannot write standard output: the pipe was closed by its reader" + kittest::eol());
    else
      EXPECT_TRUE(kittest::is_stop_report(r.err, 101)) << r.err;
  }
}

// Ties the example input that ships with the sources to its six known answers.
TEST(GameBatch, BundledExample) {
  kittest::TempDir dir;
  dir.write("game.inp", kittest::read_file(KIT_SOURCE_DIR "/examples/game/game.inp"));
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("game.out"), "A\r\nB\r\nB\r\nA\r\nB\r\nA\r\n");
}

// The whole domain as one batch, in key order and then backwards, so that every
// game follows games that filled other parts of the memo.
TEST(GameBatch, WholeDomainInOneBatch) {
  // Holds 2 * (LAST_KEY + 1) positions. The second half asks every key again when the memo has
  // already served them all, so an entry spoiled by a later game would show as a wrong answer.
  std::vector<gamevalues::Position> games;
  for (int key = 0; key <= gamevalues::LAST_KEY; key++) games.push_back(gamevalues::position_of(key));
  for (int key = gamevalues::LAST_KEY; key >= 0; key--) games.push_back(gamevalues::position_of(key));
  // The count must match the list: games beyond it would go unread, and missing ones would be read
  // as zeros and add answers.
  std::string inp = std::to_string(games.size()) + "\r\n";
  for (const gamevalues::Position& p : games)
    inp += std::to_string(p.a) + " " + std::to_string(p.b) + " " + std::to_string(p.c) + " " +
           std::to_string(p.d) + "\r\n";
  kittest::TempDir dir;
  dir.write("game.inp", inp);
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("game.out"), gamevalues::answers(games));
}

}  // namespace
