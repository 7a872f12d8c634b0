// MT19937 with its published 32-bit parameters.
#include "runtime/random.h"

#include "runtime/platform.h"

std::uint32_t RANDSEED = 0;
std::uint32_t OLDRANDSEED = 0;

namespace {

const int MT_N = 624;
const int MT_M = 397;
const std::uint32_t MATRIX_A = 0x9908B0DFu;
const std::uint32_t UPPER_MASK = 0x80000000u;
const std::uint32_t LOWER_MASK = 0x7FFFFFFFu;

std::uint32_t g_state[MT_N];
int g_index = MT_N;
bool g_seeded = false;

void seed(std::uint32_t s) {
  g_state[0] = s;
  for (int i = 1; i < MT_N; i++)
    g_state[i] = 1812433253u * (g_state[i - 1] ^ (g_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  g_index = MT_N;
}

// Word i of the next state from words i, i + 1 and i + MT_M (indices modulo
// MT_N; the last one already renewed where it wrapped round).
inline std::uint32_t twist(std::uint32_t si, std::uint32_t si1, std::uint32_t sm) {
  const std::uint32_t y = (si & UPPER_MASK) | (si1 & LOWER_MASK);
  return sm ^ (y >> 1) ^ ((0u - (y & 1u)) & MATRIX_A);
}

// The refill in three runs, so that no index needs a remainder.
void generate() {
  int i = 0;
  for (; i < MT_N - MT_M; i++) g_state[i] = twist(g_state[i], g_state[i + 1], g_state[i + MT_M]);
  for (; i < MT_N - 1; i++) g_state[i] = twist(g_state[i], g_state[i + 1], g_state[i + MT_M - MT_N]);
  g_state[MT_N - 1] = twist(g_state[MT_N - 1], g_state[0], g_state[MT_M - 1]);
  g_index = 0;
}

}  // namespace

namespace rt {

std::uint32_t random_next32() {
  if (!g_seeded || RANDSEED != OLDRANDSEED) {
    seed(RANDSEED);
    RANDSEED = ~RANDSEED;
    OLDRANDSEED = RANDSEED;
    g_seeded = true;
  }
  if (g_index >= MT_N) generate();
  std::uint32_t y = g_state[g_index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace rt

std::int32_t RANDOM(std::int32_t n) {
  std::int64_t scale = n >= 0 ? n : static_cast<std::int64_t>(n) + 1;
  std::int64_t product = scale * static_cast<std::int64_t>(rt::random_next32());
  // The high 32 bits of the 64-bit product: floor division by 2^32.
  return static_cast<std::int32_t>(product >> 32);
}

void RANDOMIZE() { RANDSEED = plat::tick_ms(); }
