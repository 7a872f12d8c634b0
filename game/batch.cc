// The batch solver: one answer line in "game.out" per game of "game.inp".
#include <cstdint>

#include "game/game.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

// The batch's state, file-local: the file names, the two files, the number
// of games, the game's index and its four counts. FI and FO are the names of
// the written rules; they are file names here (in ticketjudge FI and FO are
// text files).
const char FI[] = "game.inp";
const char FO[] = "game.out";
TextFile F;
TextFile G;
std::int32_t N, I;
std::int32_t A, B, C, D;

// Test builds that measure the short paths against the general ones compile
// this file with GAME_GENERAL_PATHS_ONLY: every game then takes the path
// through READINT, WINNING, WRITECHAR and ENDLINE.
#ifdef GAME_GENERAL_PATHS_ONLY
constexpr bool SHORT_PATHS = false;
#else
constexpr bool SHORT_PATHS = true;
#endif

// The short paths take game lines of the common shape (rt::digit_line_length:
// four single digits, blanks, a line break) from F's buffer and write their
// answers into G's, through the run-time library's runs, taking exactly the
// bytes that the four READINT and the SKIPLINE would take and storing
// exactly the bytes that WRITECHAR and ENDLINE would store. Anything else (another
// blank, a sign, a longer number, a byte 26, the buffer's end) is left in F
// as it was, for the general path.

inline void unpack_digits(std::uint64_t digits, std::int32_t* v) {
  for (int k = 0; k < 4; k++) v[k] = static_cast<std::int32_t>((digits >> (16 * k)) & 0xFF);
}

// A*1000 + B*100 + C*10 + D of the digits in bytes 0, 2, 4, 6, in one
// product: each digit meets its weight in bits 48..63, where the sum (at most
// 9999) lands, and the partial products below them stay under 2^16 a lane.
inline std::int32_t key_of_digits(std::uint64_t d) {
  return static_cast<std::int32_t>((d * 0x03E80064000A0001u) >> 48);
}

// What read_plain takes of a game line: the first counts, or the whole line.
const int WHOLE_LINE = 5;

// The start of a game line from F's buffer: WHOLE_LINE when the line has the
// plain shape of four digits and the rest of the line was taken with them;
// otherwise how many of its counts read_ints took (0..4, their values in v, F
// just past the last of them, where the next READINT starts). The counts
// taken are exactly what their READINT calls would give, with no refill and
// no failure; the general path reads the rest.
int read_plain(TextFile& f, std::int32_t* v) {
  if (rt::read_digit_line(f, v) != 0) return WHOLE_LINE;
  return read_ints(f, v, 4);
}

// The answer letter of a position of four digits, as WINNING gives it: from
// the memo for a position already decided (digits give a key without
// overflow), and '?' for one that is not (or lies outside the memo's range),
// which only WINNING can answer.
inline char known_answer(const std::int32_t* v) {
  const std::int32_t X = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  if (X > MAXTT) return '?';
  const char known = game::USED[X];
  // No branch on the answer itself, which is as good as random.
  return known == '?' ? '?' : static_cast<char>('A' + (known != 'w'));
}

// The answer of the game in v (digits), A..D set to it; WINNING also makes
// every stop of a position outside the memo's domain. Always inline, so that
// a stop report's chain of callers is the general path's: WINNING, then
// game_main.
[[gnu::always_inline]] inline char answer_of_digits(const std::int32_t* v) {
  A = v[0];
  B = v[1];
  C = v[2];
  D = v[3];
  const char letter = known_answer(v);
  if (letter != '?') return letter;
  return WINNING(A, B, C, D) ? 'A' : 'B';
}

// A run of games, at most `most`, each a line of the ten-byte-or-shorter
// plain shape whose position the memo has decided, read from F's buffer and
// answered into G's while both have room: the games that the general path
// would play the same way, with no call that could refill, write out or
// stop. Returns how many were decided (A..D then hold the last one), 0 when
// the next game needs more than this. Out of line, so that its loop has the
// registers to itself.
[[gnu::noinline]] std::int32_t plain_games(std::int32_t most) {
  // The runs are locals: the stores into G's buffer cannot change, for the
  // compiler, what the loop reads from them.
  rt::ReadRun in;
  rt::WriteRun out;
  if (!rt::open_read_run(F, &in) || !rt::open_write_run(G, &out) || in.size < 10) return 0;
  // The answers G's run has room for (a letter, the line break, and a byte
  // more for put_letter_line), so that the loop tests only the input's end.
  const std::uint32_t fit = out.room < 3 ? 0 : (out.room - 3) / (1u + out.brk_len) + 1;
  const std::int32_t todo = static_cast<std::uint32_t>(most) < fit ? most : static_cast<std::int32_t>(fit);
  const std::uint8_t* at = in.at;
  const std::uint8_t* const last_start = in.at + (in.size - 10);  // ten bytes readable up to here
  std::uint32_t o = 0;
  std::int32_t left = todo;
  std::uint64_t last = 0;
  while (left > 0 && at <= last_start) {
    std::uint64_t digits;
    const std::uint32_t length = rt::digit_line_length(at, &digits);
    if (length == 0) break;
    const std::int32_t X = key_of_digits(digits);
    if (X > MAXTT) break;
    const char known = game::USED[X];
    if (known == '?') break;
    // No branch on the answer itself, which is as good as random.
    rt::put_letter_line(out, &o, static_cast<char>('A' + (known != 'w')));
    at += length;
    last = digits;
    left--;
  }
  if (left == todo) return 0;
  rt::end_read_run(F, static_cast<std::uint32_t>(at - in.at));
  rt::end_write_run(G, o);
  std::int32_t v[4];
  unpack_digits(last, v);
  A = v[0];
  B = v[1];
  C = v[2];
  D = v[3];
  return todo - left;
}

}  // namespace

void game_main() {
  open_batch_input(F, FI);
  IOCHECK();
  open_batch_output(G, FO);
  IOCHECK();
  skip_bom(F);
  IOCHECK();
  N = READINT(F);
  IOCHECK();
  SKIPLINE(F);
  IOCHECK();
  // The bound is taken once; the count never steps past N, so it cannot overflow.
  for (I = 1; I <= N; I = rt::checked_add(I, 1)) {
    game::prepare_memo();
    const std::int32_t run = SHORT_PATHS ? plain_games(N - I + 1) : 0;
    if (run > 0) {
      I += run - 1;  // games I .. I + run - 1 are decided; the last is now game I
    } else {
      char letter;
      std::int32_t v[4];
      int taken = SHORT_PATHS ? read_plain(F, v) : 0;
      if (taken == WHOLE_LINE) {
        letter = answer_of_digits(v);
      } else {
        // The counts read_plain took, then the rest count by count, each
        // with its own check.
        if (taken > 0) {
          A = v[0];
        } else {
          A = READINT(F);
          IOCHECK();
        }
        if (taken > 1) {
          B = v[1];
        } else {
          B = READINT(F);
          IOCHECK();
        }
        if (taken > 2) {
          C = v[2];
        } else {
          C = READINT(F);
          IOCHECK();
        }
        if (taken > 3) {
          D = v[3];
        } else {
          D = READINT(F);
          IOCHECK();
        }
        SKIPLINE(F);
        IOCHECK();
        letter = WINNING(A, B, C, D) ? 'A' : 'B';
      }
      WRITECHAR(G, letter);
      IOCHECK();
      ENDLINE(G);
      IOCHECK();
    }
    if (I == N) break;
  }
  CLOSE(F);
  IOCHECK();
  CLOSE(G);
  IOCHECK();
  HALT(0);
}
