// The batch solver: one answer line in "game.out" per game of "game.inp".
#include <cstdint>
#include <cstring>

#include "game/game.h"
#include "runtime/textfile.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

const char FI[] = "game.inp";
const char FO[] = "game.out";

TextFile F;
TextFile G;
std::int32_t N, I;
std::int32_t A, B, C, D;

namespace {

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
// of the line at `at` (10, 9 or 8) with its counts in v, or 0 for any other
// bytes. Ten bytes must be readable at `at`; SKIPLINE looks at the byte
// after each one it takes except an LF, so no more than these ten.
inline std::uint32_t plain_line_length(const std::uint8_t* at, std::int32_t* v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint64_t w;
  std::memcpy(&w, at, 8);
  // Bytes 0, 2, 4, 6 become the digits' values, bytes 1, 3, 5 zero when they
  // are blanks; byte 7 ends the last count.
  const std::uint64_t t = w ^ 0x0030203020302030u;
  const std::uint64_t digits = t & 0x00FF00FF00FF00FFu;
  // A byte below 10: bit 7 clear in it and in it plus 0x76.
  if ((t & 0x0000FF00FF00FF00u) != 0 || ((digits | (digits + 0x0076007600760076u)) & 0x0080008000800080u) != 0)
    return 0;
  std::uint32_t length = 0;
  const std::uint8_t last = static_cast<std::uint8_t>(w >> 56);
  if (last == ' ' && at[8] == 13 && at[9] == 10)
    length = 10;
  else if (last == 13 && at[8] == 10)
    length = 9;
  else if (last == 10)
    length = 8;
  v[0] = static_cast<std::int32_t>(digits & 0xFF);
  v[1] = static_cast<std::int32_t>((digits >> 16) & 0xFF);
  v[2] = static_cast<std::int32_t>((digits >> 32) & 0xFF);
  v[3] = static_cast<std::int32_t>(digits >> 48);
  return length;
#else
  (void)at;
  (void)v;
  return 0;
#endif
}

// One game line of the common shape, in any of its spellings (more blanks,
// a lone CR), from F's buffer into v: false leaves F as it was.
bool read_plain_line(TextFile& f, std::int32_t* v) {
  if (rt::pending_io_code != 0 || f.state != FileState::INPUT_OPEN) return false;
  const std::uint8_t* buf = f.buf;
  std::uint32_t p = f.pos;
  const std::uint32_t e = f.end;
  if (p + 10 <= e) {
    const std::uint32_t length = plain_line_length(buf + p, v);
    if (length != 0) {
      f.pos = p + length;
      return true;
    }
  }
  for (int k = 0; k < 4; k++) {
    while (p < e && buf[p] == ' ') p++;
    if (p >= e) return false;
    const std::uint32_t digit = static_cast<std::uint32_t>(buf[p]) - '0';
    if (digit > 9) return false;
    v[k] = static_cast<std::int32_t>(digit);
    // The byte after the digit ends the token; between counts a blank.
    if (++p >= e || (k < 3 && buf[p] != ' ')) return false;
  }
  // The rest of the line: blanks, then LF, CR LF or a lone CR.
  while (buf[p] == ' ')
    if (++p >= e) return false;
  if (buf[p] == 10) {
    p++;
  } else if (buf[p] == 13) {
    if (++p >= e) return false;
    if (buf[p] == 10) p++;
  } else {
    return false;
  }
  f.pos = p;
  return true;
}

// The answer letter of a position of four digits, as WINNING gives it: from
// the memo for a position already decided (digits give a key without
// overflow), and '?' for one that is not (or lies outside the memo's range),
// which only WINNING can answer.
inline char known_answer(const std::int32_t* v) {
  const std::int32_t X = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  if (X > MAXTT) return '?';
  const char known = USED[X];
  // No branch on the answer itself, which is as good as random.
  return known == '?' ? '?' : static_cast<char>('A' + (known != 'w'));
}

// The answer of the game in v (digits), A..D set to it; WINNING also makes
// every stop of a position outside the memo's domain.
char answer_of_digits(const std::int32_t* v) {
  A = v[0];
  B = v[1];
  C = v[2];
  D = v[3];
  const char letter = known_answer(v);
  if (letter != '?') return letter;
  return WINNING(A, B, C, D) ? 'A' : 'B';
}

// The letter and the line break straight into G's buffer when they fit
// without a write-out (and G writes out only when full), as WRITECHAR and
// ENDLINE would store them; false leaves G as it was.
bool write_answer(TextFile& g, char letter) {
  if (g.flush_each_statement || !rt::fits(g, 1u + g.linebreak_len)) return false;
  g.buf[g.pos] = static_cast<std::uint8_t>(letter);
  g.buf[g.pos + 1] = g.linebreak[0];
  if (g.linebreak_len == 2) g.buf[g.pos + 2] = g.linebreak[1];
  g.pos += 1u + g.linebreak_len;
  return true;
}

// A run of games, at most `most`, each a line of the ten-byte-or-shorter
// plain shape whose position the memo has decided, read from F's buffer and
// answered into G's while both have room: the games that the general path
// would play the same way, with no call that could refill, write out or
// stop. Returns how many were decided (A..D then hold the last one), 0 when
// the next game needs more than this.
std::int32_t plain_games(std::int32_t most) {
  if (rt::pending_io_code != 0 || F.state != FileState::INPUT_OPEN || G.state != FileState::OUTPUT_OPEN ||
      G.flush_each_statement || G.linebreak_len != 2)
    return 0;
  // Kept in locals: the stores into G's buffer could otherwise change, for
  // the compiler, any of the fields they come from.
  const std::uint8_t* in = F.buf;
  std::uint32_t p = F.pos;
  const std::uint32_t e = F.end;
  std::uint8_t* out = G.buf;
  std::uint32_t o = G.pos;
  const std::uint8_t break0 = G.linebreak[0], break1 = G.linebreak[1];
  std::int32_t done = 0, v[4] = {}, last[4] = {};
  while (done < most && p + 10 <= e && o + 3 <= TEXTFILE_BUFSIZE) {
    const std::uint32_t length = plain_line_length(in + p, v);
    if (length == 0) break;
    const char letter = known_answer(v);
    if (letter == '?') break;
    out[o] = static_cast<std::uint8_t>(letter);
    out[o + 1] = break0;
    out[o + 2] = break1;
    o += 3;
    p += length;
    std::memcpy(last, v, sizeof last);
    done++;
  }
  if (done == 0) return 0;
  F.pos = p;
  G.pos = o;
  A = last[0];
  B = last[1];
  C = last[2];
  D = last[3];
  return done;
}

}  // namespace

void game_main() {
  ASSIGN(F, FI);
  RESET(F);
  IOCHECK();
  ASSIGN(G, FO);
  REWRITE(G);
  IOCHECK();
  SKIPBOM(F);
  IOCHECK();
  N = READINT(F);
  IOCHECK();
  SKIPLINE(F);
  IOCHECK();
  // The bound is taken once; the count never steps past N, so it cannot overflow.
  for (I = 1; I <= N; I = rt::checked_add(I, 1)) {
    prepare_memo();
    const std::int32_t run = SHORT_PATHS ? plain_games(N - I + 1) : 0;
    if (run > 0) {
      I += run - 1;  // games I .. I + run - 1 are decided; the last is now game I
    } else {
      char letter;
      std::int32_t v[4];
      if (SHORT_PATHS && read_plain_line(F, v)) {
        letter = answer_of_digits(v);
      } else {
        A = READINT(F);
        IOCHECK();
        B = READINT(F);
        IOCHECK();
        C = READINT(F);
        IOCHECK();
        D = READINT(F);
        IOCHECK();
        SKIPLINE(F);
        IOCHECK();
        letter = WINNING(A, B, C, D) ? 'A' : 'B';
      }
      if (!(SHORT_PATHS && write_answer(G, letter))) {
        WRITECHAR(G, letter);
        IOCHECK();
        ENDLINE(G);
        IOCHECK();
      }
    }
    if (I == N) break;
  }
  CLOSE(F);
  IOCHECK();
  CLOSE(G);
  IOCHECK();
  HALT(0);
}
