// GAME: a heap of letters A, B, C, D; a move removes one of the groups AABDD,
// ABCD, CCD, BBB or AD; the player who cannot move loses.
//
// WINNING decides a position by a depth-first search, alternating with LOSING
// (file-local in eval.cc), that shares one memo, USED, indexed by the key
// X = A*1000 + B*100 + C*10 + D. The memo's domain is every position whose
// counts are digits 0..9 and whose key is at most MAXTT; any other position
// stops the program with run-time error 201 (or 215 when the key arithmetic
// overflows first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/key.h"
#include "game/memo.h"
#include "runtime/textfile.h"

bool CANDOAABDD(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D);
bool CANDOABCD(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D);
bool CANDOCCD(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D);
bool CANDOBBB(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D);
bool CANDOAD(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D);

bool WINNING(std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D);

// The files of the batch: by default `name` ("game.inp", "game.out") in the
// working folder, as ASSIGN and RESET / REWRITE open it; after --input or
// --output the path given, and for "-" the standard stream, whose output is
// then written in whole 256-byte blocks like a file's. With options a stop
// reports on standard error. The code of a failed open is left pending.
// `lf` (--lf) ends the answer lines with LF instead of CR LF.
struct BatchStreams {
  bool input_given = false, output_given = false;
  std::u16string input, output;
  bool lf = false;
};
namespace game {
extern BatchStreams BATCHSTREAMS;
}  // namespace game
void open_batch_input(TextFile& f, const char* name);
void open_batch_output(TextFile& f, const char* name);

// The UTF-8 text of a command-line argument, for messages (a byte that was
// no part of valid UTF-8 comes back as that byte; see plat::arg_path).
std::string arg_text(const std::u16string& s);

// "game: PROBLEM" and a pointer to --help on standard error, then the exit
// status of a usage error; no file is touched.
[[noreturn]] void game_usage_error(const std::string& problem);

// The input validator of the task: game --validate [--kattis] [--max-games K]
// [INPUT]; args[0] is "--validate". Ends the process with its status.
[[noreturn]] void game_validate(const std::vector<std::u16string>& args);

// The batch: "game.inp" in, "game.out" out, then HALT(0). Needs rt::start().
[[noreturn]] void game_main();
