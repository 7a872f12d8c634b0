// The batch solver: one answer line in "game.out" per game of "game.inp".
#include <cstdint>
#include <cstring>

#include "game/game.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

// The batch's state, file-local: the file names, the two files, the number
// of games, the game's index and its four counts.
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

// The short paths take a game line straight from F's buffer when it has the
// common shape, four single digits each followed by blanks and then a line
// break, and consume exactly the bytes that the four READINT and the
// SKIPLINE would consume. Those reads would look at exactly the bytes looked
// at here, so as long as none of them lies past the buffer's end no refill
// is due and the outcome is theirs. Anything else (another blank, a sign, a
// longer number, a byte 26, the buffer's end) is left in F as it was, for
// the general path.

// The shapes that casegen and most hand-made cases write, "d d d d" and then
// a blank and CR LF, CR LF, or LF, tested eight bytes at a time: the length
// of the line at `at` (10, 9 or 8), or 0 for any other bytes; *digits then
// holds the four counts in bytes 0, 2, 4 and 6. Ten bytes must be readable
// at `at`; SKIPLINE looks at the byte after each one it takes except an LF,
// so no more than these ten.
inline std::uint32_t plain_line_length(const std::uint8_t* at, std::uint64_t* digits) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint64_t w;
  std::memcpy(&w, at, 8);
  // Bytes 0, 2, 4, 6 become the digits' values, bytes 1, 3, 5 zero when they
  // are blanks; byte 7 ends the last count.
  const std::uint64_t t = w ^ 0x0030203020302030u;
  const std::uint64_t d = t & 0x00FF00FF00FF00FFu;
  // A byte below 10: bit 7 clear in it and in it plus 0x76.
  if ((t & 0x0000FF00FF00FF00u) != 0 || ((d | (d + 0x0076007600760076u)) & 0x0080008000800080u) != 0) return 0;
  *digits = d;
  const std::uint8_t last = static_cast<std::uint8_t>(w >> 56);
  if (last == ' ') return at[8] == 13 && at[9] == 10 ? 10 : 0;
  if (last == 13) return at[8] == 10 ? 9 : 0;
  return last == 10 ? 8 : 0;
#else
  (void)at;
  (void)digits;
  return 0;
#endif
}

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
// otherwise how many of its counts READINTS took (0..4, their values in v, F
// just past the last of them, where the next READINT starts). The counts
// taken are exactly what their READINT calls would give, with no refill and
// no failure; the general path reads the rest.
int read_plain(TextFile& f, std::int32_t* v) {
  if (rt::pending_code() != 0 || f.state != FileState::INPUT_OPEN) return 0;
  const std::uint8_t* buf = f.buf;
  std::uint32_t p = f.pos;
  const std::uint32_t e = f.end;
  if (p + 10 <= e) {
    std::uint64_t digits;
    const std::uint32_t length = plain_line_length(buf + p, &digits);
    if (length != 0) {
      unpack_digits(digits, v);
      f.pos = p + length;
      return WHOLE_LINE;
    }
  }
  return READINTS(f, v, 4);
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
  if (rt::pending_code() != 0 || F.state != FileState::INPUT_OPEN || G.state != FileState::OUTPUT_OPEN ||
      G.flush_each_statement)
    return 0;
  // Kept in locals: the stores into G's buffer could otherwise change, for
  // the compiler, any of the fields they come from.
  const std::uint8_t* in = F.buf;
  std::uint32_t p = F.pos;
  const std::uint32_t e = F.end;
  std::uint8_t* out = G.buf;
  std::uint32_t o = G.pos, step = 1u + G.linebreak_len;  // an answer: the letter, CR LF or (--lf) LF
  const std::uint8_t break0 = G.linebreak[0], break1 = G.linebreak[1];
  std::int32_t left = most;
  std::uint64_t last = 0;
  while (left > 0 && p + 10 <= e && o + 3 <= TEXTFILE_BUFSIZE) {
    std::uint64_t digits;
    const std::uint32_t length = plain_line_length(in + p, &digits);
    if (length == 0) break;
    const std::int32_t X = key_of_digits(digits);
    if (X > MAXTT) break;
    const char known = game::USED[X];
    if (known == '?') break;
    // No branch on the answer itself, which is as good as random.
    out[o] = static_cast<std::uint8_t>('A' + (known != 'w'));
    out[o + 1] = break0;
    out[o + 2] = break1;
    o += step;  // for LF, break1 lies past the line, where the next letter goes
    p += length;
    last = digits;
    left--;
  }
  if (left == most) return 0;
  F.pos = p;
  G.pos = o;
  std::int32_t v[4];
  unpack_digits(last, v);
  A = v[0];
  B = v[1];
  C = v[2];
  D = v[3];
  return most - left;
}

}  // namespace

void game_main() {
  open_batch_input(F, FI);
  IOCHECK();
  open_batch_output(G, FO);
  IOCHECK();
  SKIPBOM(F);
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
