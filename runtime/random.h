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

namespace rt {
constexpr int MT_N = 624;
// The outputs of the current state, tempered, and the index of the next one
// (MT_N: none left, or not seeded yet).
extern std::uint32_t mt_output[MT_N];
extern int mt_index;
// random_next32 when it must seed or refill first.
std::uint32_t random_refill_next32();
// The next raw 32-bit output of the generator (seeding as RANDOM does). A
// seeding is due only while mt_index is MT_N or RANDSEED was assigned, so
// the common draw is one load.
inline std::uint32_t random_next32() {
  if (mt_index < MT_N && RANDSEED == OLDRANDSEED) return mt_output[mt_index++];
  return random_refill_next32();
}
}  // namespace rt

// n > 0: 0..n-1; n = 0: 0; n < 0: the high half of (n + 1) * x.
inline std::int32_t RANDOM(std::int32_t n) {
  const std::int64_t scale = n >= 0 ? n : static_cast<std::int64_t>(n) + 1;
  // The high 32 bits of the 64-bit product: floor division by 2^32.
  return static_cast<std::int32_t>((scale * static_cast<std::int64_t>(rt::random_next32())) >> 32);
}
// RANDSEED = milliseconds since the system started.
void RANDOMIZE();
