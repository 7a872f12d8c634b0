#include "ticketjudge/lottery.h"

#include "ticketjudge/failures.h"
#include "runtime/textread.h"

namespace lottery {

const char* const INPUTFILE = "LOTTERY.INP";

std::int32_t A[MAX + 1];
std::int32_t SORTED[MAX + 1];
std::int32_t N;
std::int32_t ALPHA;
std::int32_t BETA;
std::int32_t LUCKYNUMBER;
std::int32_t M;
std::int64_t PROFIT;
TextFile FI;

namespace {

// The case's header and tickets. `whole`: also refuse a case against which no
// answer could be judged (N <= 0, or a file that ends before its N tickets).
void enter_case(bool whole) {
  N = READINT(FI);
  IOCHECK();
  ALPHA = READINT(FI);
  IOCHECK();
  BETA = READINT(FI);
  IOCHECK();
  SKIPLINE(FI);
  IOCHECK();
  // The arrays hold MAX clients; a larger case is refused before any ticket is read.
  if (N > MAX) GENERR("Too many clients: %d", {N});
  if (whole && N <= 0) GENERR("N is %d, so no answer could be accepted", {N});
  const std::int32_t count = N;
  for (std::int32_t I = 1; I <= count; I++) {
    // The plain tickets that the buffer holds, in one go; they are read as
    // the lines below would read them, and seek_eof would find each.
    I += read_ints(FI, A + I, count - I + 1);
    if (I > count) break;
    if (whole) {
      const bool ended = seek_eof(FI);
      IOCHECK();
      if (ended) GENERR("the file ends after %d of its %d tickets", {I - 1, N});
    }
    A[I] = READINT(FI);
    IOCHECK();
    READEND(FI);
    IOCHECK();
  }
  // Tickets are numbers from 0; the lucky-client check takes a negative one
  // for a client named already, so every answer, the jury's too, would fail.
  if (whole)
    for (std::int32_t J = 1; J <= count; J++)
      if (A[J] < 0) GENERR("ticket %d of client %d is negative", {A[J], J});
}

}  // namespace

void ENTER() { enter_case(false); }

void enter_whole() { enter_case(true); }

namespace {

// sort_tickets orders the tickets themselves with a least-significant-digit
// radix sort of the 32-bit ticket numbers: three stable passes of 11 bits
// over the number with its sign bit flipped, so that negative tickets come
// first. Its cost is linear whatever the tickets, so no case can be built
// against it; a pass in which every ticket has the same digit (all tickets
// equal, or all small) is skipped. Only the ticket values are sorted, not the
// clients: the answer reads nothing else, so 400 KB of keys and one spare
// array of the same size are all the sort touches beyond A.
enum { DIGIT_BITS = 11, DIGIT_COUNT = 3, BUCKETS = 1 << DIGIT_BITS };

std::int32_t SPARE[MAX + 1];
std::uint32_t HISTOGRAM[DIGIT_COUNT][BUCKETS];

std::uint32_t digit_of(std::int32_t ticket, int d) {
  return ((static_cast<std::uint32_t>(ticket) ^ 0x80000000u) >> (DIGIT_BITS * d)) & (BUCKETS - 1);
}

// The fewest holders and the smallest ticket they hold, from SORTED[1..N].
void solve_from_sorted() {
  M = N + 1;
  std::int32_t J = 0;
  for (std::int32_t I = 1; I <= N; I++) {
    if (I == N || SORTED[I + 1] != SORTED[I]) {
      if (I - J < M) {
        M = I - J;
        LUCKYNUMBER = SORTED[I];
      }
      J = I;
    }
  }
}

// The tickets of the lowest 16-bit range held at least once and at least
// twice, one bit each: 16 KB, cleared again after each use. A ticket of
// another range sets nothing in the word after them, so that the pass over
// the tickets takes no branch on the range (the tickets in it lie anywhere).
const std::uint32_t HELD_WORDS = (1 << 16) / 64;
std::uint64_t HELD_ONCE[HELD_WORDS + 1];
std::uint64_t HELD_TWICE[HELD_WORDS + 1];

std::uint32_t key_of(std::int32_t ticket) { return static_cast<std::uint32_t>(ticket) ^ 0x80000000u; }

// The answer without sorting when it can be seen at once: all tickets equal
// (M = N), or a ticket held by one client in the range of 65536 numbers that
// holds the smallest ticket (M = 1, and no smaller ticket is held once, since
// every smaller one lies in that range). False when neither holds; the
// smallest and largest keys are left in *low_key and *high_key.
bool solve_at_once(std::uint32_t* low_key, std::uint32_t* high_key) {
  const std::int32_t* const t = A + 1;
  const std::size_t count = static_cast<std::size_t>(N);
  std::uint32_t low = key_of(t[0]), high = low;
  for (std::size_t k = 1; k < count; k++) {
    const std::uint32_t key = key_of(t[k]);
    low = key < low ? key : low;
    high = key > high ? key : high;
  }
  *low_key = low;
  *high_key = high;
  if (low == high) {
    M = N;
    LUCKYNUMBER = t[0];
    return true;
  }
  const std::uint32_t range = low >> 16;
  for (std::size_t k = 0; k < count; k++) {
    const std::uint32_t key = key_of(t[k]);
    const bool in_range = (key >> 16) == range;
    const std::uint32_t w = in_range ? (key & 0xFFFFu) >> 6 : HELD_WORDS;
    const std::uint64_t bit = in_range ? std::uint64_t{1} << (key & 63) : 0;
    HELD_TWICE[w] |= HELD_ONCE[w] & bit;
    HELD_ONCE[w] |= bit;
  }
  bool found = false;
  for (std::uint32_t w = 0; w < HELD_WORDS; w++) {
    const std::uint64_t once = HELD_ONCE[w] & ~HELD_TWICE[w];
    if (!found && once != 0) {
      found = true;
      M = 1;
      const std::uint32_t v = w * 64 + static_cast<std::uint32_t>(__builtin_ctzll(once));
      LUCKYNUMBER = static_cast<std::int32_t>(((range << 16) | v) ^ 0x80000000u);
    }
    HELD_ONCE[w] = 0;
    HELD_TWICE[w] = 0;
  }
  return found;
}

// The general case, in one extra array: the tickets' low 16 bits grouped by
// their high 16 bits (of the key, so that the groups ascend in signed order),
// then each group's holders counted, the groups in ascending order. Only the
// groups from the smallest key's to the largest key's are counted and walked.
// The counts saturate at 65535, which no fewest count reaches: with two
// numbers or more, one is held by at most N / 2 clients.
std::uint32_t GROUP_AT[(1 << 16) + 1];
std::uint16_t LOWS[MAX];
std::uint16_t HOLDERS[1 << 16];

void solve_by_groups(std::uint32_t low_key, std::uint32_t high_key) {
  const std::int32_t* const t = A + 1;
  const std::size_t count = static_cast<std::size_t>(N);
  const std::uint32_t first = low_key >> 16, groups = (high_key >> 16) - first + 1;
  // Group first + j is counted at GROUP_AT[j + 1].
  for (std::uint32_t j = 0; j <= groups; j++) GROUP_AT[j] = 0;
  for (std::size_t k = 0; k < count; k++) GROUP_AT[(key_of(t[k]) >> 16) - first + 1]++;
  for (std::uint32_t j = 0; j < groups; j++) GROUP_AT[j + 1] += GROUP_AT[j];
  // GROUP_AT[j] is where group first + j starts; after the scatter, where it ends.
  for (std::size_t k = 0; k < count; k++) {
    const std::uint32_t key = key_of(t[k]);
    LOWS[GROUP_AT[(key >> 16) - first]++] = static_cast<std::uint16_t>(key);
  }
  std::uint32_t fewest = 0xFFFFFFFFu, lucky = 0;
  std::uint32_t from = 0;
  for (std::uint32_t j = 0; j < groups; j++) {
    const std::uint32_t g = first + j, to = GROUP_AT[j];
    if (to == from) continue;
    for (std::uint32_t k = from; k < to; k++) {
      std::uint16_t& h = HOLDERS[LOWS[k]];
      h = static_cast<std::uint16_t>(h + (h != 0xFFFFu));
    }
    for (std::uint32_t k = from; k < to; k++) {
      const std::uint32_t v = LOWS[k], held = HOLDERS[v];
      const std::uint32_t key = (g << 16) | v;
      if (held < fewest || (held == fewest && key < lucky)) {
        fewest = held;
        lucky = key;
      }
    }
    for (std::uint32_t k = from; k < to; k++) HOLDERS[LOWS[k]] = 0;
    from = to;
  }
  M = static_cast<std::int32_t>(fewest);
  LUCKYNUMBER = static_cast<std::int32_t>(lucky ^ 0x80000000u);
}

}  // namespace

void sort_tickets(std::int32_t L, std::int32_t H) {
  if (L > H) return;
  const std::size_t count = static_cast<std::size_t>(H - L) + 1;
  const std::int32_t* tickets = A + L;
  for (auto& h : HISTOGRAM)
    for (std::uint32_t& b : h) b = 0;
  for (std::size_t k = 0; k < count; k++)
    for (int d = 0; d < DIGIT_COUNT; d++) HISTOGRAM[d][digit_of(tickets[k], d)]++;
  // The passes that move anything, and the array each writes: the last one
  // writes SORTED, the others alternate with SPARE before it.
  int moving[DIGIT_COUNT];
  int passes = 0;
  for (int d = 0; d < DIGIT_COUNT; d++)
    if (HISTOGRAM[d][digit_of(tickets[0], d)] != count) moving[passes++] = d;
  std::int32_t* const sorted = SORTED + L;
  std::int32_t* const spare = SPARE + L;
  const std::int32_t* from = tickets;
  for (int p = 0; p < passes; p++) {
    std::int32_t* to = (passes - p) % 2 == 1 ? sorted : spare;
    std::uint32_t* h = HISTOGRAM[moving[p]];
    std::uint32_t at = 0;
    for (std::uint32_t b = 0; b < BUCKETS; b++) {
      const std::uint32_t n = h[b];
      h[b] = at;
      at += n;
    }
    for (std::size_t k = 0; k < count; k++) to[h[digit_of(from[k], moving[p])]++] = from[k];
    from = to;
  }
  if (passes == 0)
    for (std::size_t k = 0; k < count; k++) sorted[k] = tickets[k];
}

// SOLVE needs no order of the tickets, so QUICKSORT has nothing to do.
void QUICKSORT(std::int32_t, std::int32_t) {}

void SOLVE() {
  std::uint32_t low_key = 0, high_key = 0;
  if (N <= 0)
    M = N + 1;
  else if (!solve_at_once(&low_key, &high_key))
    solve_by_groups(low_key, high_key);
  PROFIT = static_cast<std::int64_t>(ALPHA) * N - static_cast<std::int64_t>(BETA) * M;
}

void solve_by_sorting() {
  sort_tickets(1, N);
  solve_from_sorted();
  PROFIT = static_cast<std::int64_t>(ALPHA) * N - static_cast<std::int64_t>(BETA) * M;
}

std::uint64_t NAMED[MAX / 64 + 1];

void mark_clients() {
  for (std::uint64_t& w : NAMED) w = 0;
}

}  // namespace lottery
