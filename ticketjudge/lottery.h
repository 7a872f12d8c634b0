// The LOTTERY case and its reference answer: the clients' tickets, their
// order by ticket number and the lucky number held by the fewest clients.
#pragma once

#include <cstdint>

#include "runtime/textfile.h"

enum : std::int32_t { MAX = 100000 };

extern const char* const INPUTFILE;  // "LOTTERY.INP"

// Indexed 1..MAX; element 0 is unused.
extern std::int32_t A[MAX + 1];   // ticket number of each client, in case order
extern std::int32_t ID[MAX + 1];  // client numbers, ordered by ticket number by QUICKSORT
extern std::int32_t N;
extern std::int32_t ALPHA;
extern std::int32_t BETA;
extern std::int32_t LUCKYNUMBER;
extern std::int32_t M;
extern std::int64_t PROFIT;
extern TextFile FI;

// Reads the case from FI (open for reading). A case with more than MAX
// clients is rejected right after its header: GENERR("Too many clients: %d").
void ENTER();
// Orders ID[L..H] by ascending A[ID[k]], in linear time whatever the tickets.
void QUICKSORT(std::int32_t L, std::int32_t H);
// M, LUCKYNUMBER and PROFIT from the ordered ID[1..N].
void SOLVE();
