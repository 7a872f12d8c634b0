// Pseudo-random integers: one MT19937 generator per process.
//
// The generator seeds itself from RANDSEED at its first draw and again at any
// draw where RANDSEED differs from OLDRANDSEED; each time it replaces RANDSEED
// by its bitwise complement and sets OLDRANDSEED to the same value, so that
// assigning a seed again restarts the same sequence.
#pragma once

#include <cstdint>

extern std::uint32_t RANDSEED;     // 0 at start
extern std::uint32_t OLDRANDSEED;  // 0 at start

// n > 0: 0..n-1; n = 0: 0; n < 0: the high half of (n + 1) * x.
std::int32_t RANDOM(std::int32_t n);
// RANDSEED = milliseconds since the system started.
void RANDOMIZE();

namespace rt {
// The next raw 32-bit output of the generator (seeding as RANDOM does).
std::uint32_t random_next32();
}  // namespace rt
