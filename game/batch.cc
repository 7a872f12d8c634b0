// The batch solver: one answer line in "game.out" per game of "game.inp".
#include <cstdint>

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

// The line of the common shape, four single digits each followed by blanks
// and then a line break, taken straight from F's buffer: on success A..D are
// set and the bytes that the four READINT and the SKIPLINE would consume are
// consumed. The four reads would look at exactly the bytes looked at here,
// so as long as none of them lies past the buffer's end no refill is due and
// the outcome is theirs. Anything else (another blank, a sign, a longer
// number, a byte 26, the buffer's end) leaves F as it was, for the general
// path.
bool read_plain_line(TextFile& f) {
  if (rt::pending_io_code != 0 || f.state != FileState::INPUT_OPEN) return false;
  const std::uint8_t* buf = f.buf;
  std::uint32_t p = f.pos;
  const std::uint32_t e = f.end;
  std::int32_t v[4];
  for (int k = 0; k < 4; k++) {
    while (p < e && buf[p] == ' ') p++;
    if (p >= e) return false;
    const std::uint32_t digit = static_cast<std::uint32_t>(buf[p]) - '0';
    if (digit > 9) return false;
    v[k] = static_cast<std::int32_t>(digit);
    // The byte after the digit ends the token; between counts a blank.
    if (++p >= e || (k < 3 && buf[p] != ' ')) return false;
  }
  // The rest of the line: blanks, then LF, CR LF or a lone CR. SKIPLINE
  // looks at the byte after each one it takes, except after an LF.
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
  A = v[0];
  B = v[1];
  C = v[2];
  D = v[3];
  return true;
}

// The answer of the game read: from the memo for a position already decided
// (digits give a key without overflow), otherwise by WINNING, which also
// makes every stop of a position outside the memo's domain.
inline bool first_player_wins() {
  const std::int32_t X = A * 1000 + B * 100 + C * 10 + D;
  if (X <= MAXTT && USED[X] != '?') return USED[X] == 'w';
  return WINNING(A, B, C, D);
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
    bool wins;
    if (SHORT_PATHS && read_plain_line(F)) {
      wins = first_player_wins();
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
      wins = WINNING(A, B, C, D);
    }
    if (!(SHORT_PATHS && write_answer(G, wins ? 'A' : 'B'))) {
      if (wins)
        WRITECHAR(G, 'A');
      else
        WRITECHAR(G, 'B');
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
