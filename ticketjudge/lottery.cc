#include "ticketjudge/lottery.h"

#include "runtime/random.h"
#include "ticketjudge/checker.h"

const char* const INPUTFILE = "LOTTERY.INP";

std::int32_t A[MAX + 1];
std::int32_t ID[MAX + 1];
std::int32_t N;
std::int32_t ALPHA;
std::int32_t BETA;
std::int32_t LUCKYNUMBER;
std::int32_t M;
std::int64_t PROFIT;
TextFile FI;

void ENTER() {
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
  const std::int32_t count = N;
  for (std::int32_t I = 1; I <= count; I++) {
    A[I] = READINT(FI);
    IOCHECK();
    READEND(FI);
    IOCHECK();
    ID[I] = I;
  }
}

// Partition around the ticket number at a random position, with both scans
// stopping at entries equal to it. The smaller part is sorted by recursion
// and the larger one by the loop, so the recursion depth stays below
// log2(H - L + 1) whatever the pivots drawn (the generator is never seeded,
// so a case could be built against its draws).
void QUICKSORT(std::int32_t L, std::int32_t H) {
  while (L < H) {
    const std::int32_t PIVOT = A[ID[L + RANDOM(H - L + 1)]];
    std::int32_t I = L, J = H;
    do {
      while (A[ID[I]] < PIVOT) I++;
      while (A[ID[J]] > PIVOT) J--;
      if (I <= J) {
        const std::int32_t TEMP = ID[I];
        ID[I] = ID[J];
        ID[J] = TEMP;
        I++;
        J--;
      }
    } while (I <= J);
    if (J - L < H - I) {
      QUICKSORT(L, J);
      L = I;
    } else {
      QUICKSORT(I, H);
      H = J;
    }
  }
}

void SOLVE() {
  M = N + 1;
  std::int32_t J = 0;
  for (std::int32_t I = 1; I <= N; I++) {
    if (I == N || A[ID[I + 1]] != A[ID[I]]) {
      if (I - J < M) {
        M = I - J;
        LUCKYNUMBER = A[ID[I]];
      }
      J = I;
    }
  }
  PROFIT = static_cast<std::int64_t>(ALPHA) * N - static_cast<std::int64_t>(BETA) * M;
}
