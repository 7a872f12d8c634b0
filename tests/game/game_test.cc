#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runtime/rterror.h"
#include "tests/game/game_values.h"

namespace {

using gamevalues::position_of;

struct Stop {
  std::uint16_t code;
};

// Turns a run-time error into an exception, so that a stop can be observed
// in the test process.
void throw_stop(std::uint16_t code, std::uintptr_t, std::uintptr_t) { throw Stop{code}; }

std::string memo() { return std::string(game::USED, MAXTT + 1); }
std::string fresh_memo() { return std::string(MAXTT + 1, '?'); }

// Empty when the memo holds exactly `want`; else the first entry that differs.
std::string memo_differs_from(const std::string& want) {
  for (int key = 0; key <= MAXTT; key++)
    if (game::USED[key] != want[key])
      return "entry " + std::to_string(key) + " is '" + game::USED[key] + "', not '" + want[key] + "'";
  return "";
}

class GameEval : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::set_error_hook(throw_stop);
    std::memset(game::USED, '?', sizeof game::USED);
  }
  void TearDown() override { rt::set_error_hook(nullptr); }
};

// Every position of the domain, from a fresh memo and from the memo that the
// previous key's game left: WINNING gives the value of the bottom-up pass and
// stores it in the position's entry.
TEST_F(GameEval, WholeDomainAgreesWithBottomUpValues) {
  const std::vector<bool> win = gamevalues::values();
  // The memo after WINNING on key from `start`, checked along the way.
  auto check = [&](int key, const std::string& start) {
    gamevalues::Position p = position_of(key);
    start.copy(game::USED, MAXTT + 1);
    EXPECT_EQ(WINNING(p.a, p.b, p.c, p.d), win[key]) << "key " << key;
    std::string after_winning = memo();
    EXPECT_EQ(after_winning[key], win[key] ? 'w' : 'l') << "key " << key;
    return after_winning;
  };
  std::string previous_game = fresh_memo();
  for (int key = 0; key <= MAXTT && !HasFailure(); key++) {
    std::string this_game = check(key, fresh_memo());
    check(key, previous_game);
    previous_game = this_game;
  }
}

// Known values, which anchor the bottom-up pass as well as the search.
TEST_F(GameEval, KnownPositions) {
  struct Case {
    gamevalues::Position p;
    bool win;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, false}, {{1, 0, 0, 1}, true},  {{0, 3, 0, 0}, true},  {{0, 0, 2, 1}, true},
      {{1, 1, 1, 1}, true},  {{2, 1, 0, 2}, true},  {{5, 5, 5, 5}, true},  {{8, 8, 8, 8}, true},
      {{8, 9, 9, 9}, true},  {{0, 6, 0, 0}, false}, {{2, 0, 0, 2}, false}, {{1, 2, 3, 4}, false},
      {{3, 3, 3, 3}, false}, {{9, 0, 0, 0}, false}, {{1, 6, 0, 1}, true},
  };
  const std::vector<bool> win = gamevalues::values();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.a << " " << c.p.b << " " << c.p.c << " " << c.p.d);
    EXPECT_EQ(win[gamevalues::key_of(c.p)], c.win);
    std::memset(game::USED, '?', sizeof game::USED);
    EXPECT_EQ(WINNING(c.p.a, c.p.b, c.p.c, c.p.d), c.win);
  }
}

// The entries a search leaves, from a fresh memo (LOSING's among them).
// Together the rows pin the order of the five moves: the first move that
// decides a position is the only one whose result is stored. BBB decides
// (1, 6, 0, 1) before AD is looked at, so entry 600 stays open there.
TEST_F(GameEval, MemoEntriesAfterOneSearch) {
  struct Case {
    gamevalues::Position p;
    bool win;
    std::vector<std::pair<int, char>> entries;
  };
  const Case cases[] = {
      {{1, 6, 0, 1}, true, {{0, 'l'}, {300, 'w'}, {1001, 'w'}, {1301, 'l'}, {1601, 'w'}}},
      {{2, 1, 1, 2}, true, {{10, 'l'}, {2112, 'w'}}},
      {{1, 1, 1, 1}, true, {{0, 'l'}, {1111, 'w'}}},
      {{0, 6, 2, 1}, true, {{0, 'l'}, {300, 'w'}, {600, 'l'}, {621, 'w'}}},
      {{2, 1, 0, 2}, true, {{0, 'l'}, {2102, 'w'}}},
      {{1, 1, 2, 1}, true, {{10, 'l'}, {1121, 'w'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.a << " " << c.p.b << " " << c.p.c << " " << c.p.d);
    std::string expected = fresh_memo();
    for (const auto& e : c.entries) expected[e.first] = e.second;
    std::memset(game::USED, '?', sizeof game::USED);
    EXPECT_EQ(WINNING(c.p.a, c.p.b, c.p.c, c.p.d), c.win);
    EXPECT_EQ(memo_differs_from(expected), "");
  }
}

TEST_F(GameEval, DecidedPositionIsAnsweredFromTheMemo) {
  EXPECT_TRUE(WINNING(1, 6, 0, 1));
  std::string after = memo();
  game::USED[1601] = 'l';
  after[1601] = 'l';
  EXPECT_FALSE(WINNING(1, 6, 0, 1));
  EXPECT_EQ(memo_differs_from(after), "");
}

// Stops. The count test runs after the key arithmetic,
// so an overflowing key still gives 215; the memo is not touched.
TEST_F(GameEval, PositionsOutsideTheDomainStop) {
  struct Case {
    gamevalues::Position p;
    std::uint16_t code;
  };
  const Case cases[] = {
      {{9, 0, 0, 1}, 201},            // key MAXTT + 1
      {{10, 0, 0, 0}, 201},           // key 10000
      {{0, 0, 0, -1}, 201},           // key -1
      {{9, 9, 9, 9}, 201},            // key 9999
      {{2147483, 0, 0, 0}, 201},      // key fits in 32 bits, far above MAXTT
      {{2147483, 6, 4, 7}, 201},      // key 2147483647
      {{1, -9, 0, 1}, 201},           // key 101, but B is no digit
      {{2, 16, 2, 2}, 201},           // key 3622, shared with (3, 6, 2, 2)
      {{0, 11, 0, 0}, 201},           // key 1100, shared with (1, 1, 0, 0)
      {{0, 0, 10, -1}, 201},          // key 99
      {{2147484, 0, 0, 0}, 215},      // A * 1000
      {{-2147484, 0, 0, 0}, 215},     // A * 1000, negative
      {{0, 21474837, 0, 0}, 215},     // B * 100
      {{2147483, 7, 0, 0}, 215},      // A * 1000 + B * 100
      {{0, 0, 214748365, 0}, 215},    // C * 10
      {{2147483, 6, 5, 0}, 215},      // + C * 10
      {{2147483, 6, 4, 8}, 215},      // + D
      {{-2147483, 0, 0, -648}, 201},  // key -2147483648, the smallest that fits
      {{-2147483, -6, -4, -9}, 215},  // + D, negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.a << " " << c.p.b << " " << c.p.c << " " << c.p.d);
    std::uint16_t code = 0;
    try {
      WINNING(c.p.a, c.p.b, c.p.c, c.p.d);
    } catch (const Stop& s) {
      code = s.code;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(memo_differs_from(fresh_memo()), "");
  }
}

// The batch sets the memo to '?' before its first game only and keeps it.
// Played as batches without a reset in between, in key order, in a
// shuffled order and backwards, every game must get its true value, and every
// entry the batch has written must be the true value of its position: no
// entry ever depends on the games before it.
TEST_F(GameEval, MemoKeptAcrossGamesHoldsOnlyTrueValues) {
  const std::vector<bool> win = gamevalues::values();
  std::vector<int> order(MAXTT + 1);
  for (int key = 0; key <= MAXTT; key++) order[key] = key;
  std::vector<int> shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(12345));
  std::vector<int> backwards(order.rbegin(), order.rend());
  for (const std::vector<int>* batch : {&order, &shuffled, &backwards}) {
    std::memset(game::USED, '?', sizeof game::USED);
    for (int key : *batch) {
      gamevalues::Position p = position_of(key);
      ASSERT_EQ(WINNING(p.a, p.b, p.c, p.d), win[key]) << "key " << key;
    }
    for (int key = 0; key <= MAXTT; key++)
      ASSERT_EQ(game::USED[key], win[key] ? 'w' : 'l') << "entry " << key;
  }
}

}  // namespace
