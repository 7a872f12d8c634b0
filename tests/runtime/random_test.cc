// The pseudo-random integers: MT19937 against the standard library's
// independent implementation, the seeding rule and RANDOM's scaling.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "runtime/random.h"

namespace {

class Random : public ::testing::Test {
 protected:
  void SetUp() override { RANDSEED = 0; OLDRANDSEED = ~0u; }  // the next draw seeds from 0
};

TEST_F(Random, RawOutputsAgreeWithStdMt19937) {
  for (std::uint32_t seed : {0u, 1u, 5489u, 123456789u, 0x80000000u, 0xFFFFFFFFu}) {
    RANDSEED = seed;
    OLDRANDSEED = ~seed;
    std::mt19937 reference(seed);
    // Past the first regeneration of the 624-word state, twice.
    for (int i = 0; i < 1500; i++) ASSERT_EQ(rt::random_next32(), reference()) << "seed " << seed << " draw " << i;
  }
}

TEST_F(Random, SeedZeroGivesTheKnownSequenceOfRandom8) {
  std::vector<std::int32_t> got;
  for (int i = 0; i < 8; i++) got.push_back(RANDOM(8));
  EXPECT_EQ(got, (std::vector<std::int32_t>{4, 4, 5, 6, 4, 6, 4, 6}));
}

TEST_F(Random, SeedingReplacesTheSeedByItsComplementAndAssigningItAgainRestarts) {
  RANDSEED = 77;
  std::uint32_t first = rt::random_next32();
  EXPECT_EQ(RANDSEED, ~77u);
  EXPECT_EQ(OLDRANDSEED, ~77u);
  std::uint32_t second = rt::random_next32();  // no new seeding in between
  RANDSEED = 77;
  EXPECT_EQ(rt::random_next32(), first);
  EXPECT_EQ(rt::random_next32(), second);
}

TEST_F(Random, RandomIsTheHighHalfOfTheProduct) {
  const struct {
    std::int32_t n;
  } cases[] = {{1}, {2}, {8}, {1000}, {2147483647}, {0}, {-1}, {-2}, {-8}, {-2147483647 - 1}};
  for (const auto& c : cases) {
    std::mt19937 reference(0);
    RANDSEED = 0;
    OLDRANDSEED = ~0u;
    std::int64_t scale = c.n >= 0 ? c.n : static_cast<std::int64_t>(c.n) + 1;
    for (int i = 0; i < 200; i++) {
      std::uint32_t x = reference();
      std::int32_t r = RANDOM(c.n);
      // floor(scale * x / 2^32), written without shifts of negative numbers.
      std::int64_t p = scale * static_cast<std::int64_t>(x);
      std::int64_t want = p >= 0 ? p / 4294967296LL : -((-p + 4294967295LL) / 4294967296LL);
      ASSERT_EQ(r, want) << "n " << c.n << " draw " << i;
      if (c.n > 0) {
        ASSERT_TRUE(r >= 0 && r < c.n);
      }
      if (c.n == 0 || c.n == -1) {
        ASSERT_EQ(r, 0);
      }
      if (c.n < -1) {
        ASSERT_TRUE(r <= 0 && r > c.n);
      }
    }
  }
}

}  // namespace
