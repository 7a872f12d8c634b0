// The cores of game, casegen, ticketgen and the checker in one process: each
// program's state is its own, so one program's work leaves another's
// results as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "casegen/casegen.h"
#include "game/game.h"
#include "ticketgen/ticketgen.h"
#include "ticketjudge/lottery.h"

namespace {

TEST(ProgramCores, EachKeepsItsOwnState) {
  // The checker's reference answer of a small case.
  lottery::N = 6;
  lottery::ALPHA = 10;
  lottery::BETA = 5;
  const std::int32_t tickets[] = {5, 3, 5, 3, 7, 7};
  for (std::int32_t k = 1; k <= lottery::N; k++) lottery::A[k] = tickets[k - 1];
  lottery::QUICKSORT(1, lottery::N);
  lottery::SOLVE();

  // The other programs' work in between.
  game::prepare_memo();
  EXPECT_TRUE(WINNING(1, 0, 0, 1));   // AD takes the heap
  EXPECT_FALSE(WINNING(0, 0, 0, 0));  // no move
  const char* const casegen_args[] = {"casegen", "--count", "3", "--seed", "7"};
  CasegenOptions c;
  std::string error;
  EXPECT_EQ(parse_options(5, casegen_args, &c, &error), CasegenAction::RUN) << error;
  EXPECT_EQ(c.count, 3);
  TicketgenOptions t;
  EXPECT_EQ(parse_ticketgen_options({u"--seed", u"1", u"--n", u"4"}, &t, &error), TicketgenAction::RUN) << error;
  EXPECT_EQ(draw_tickets(t).size(), 4u);

  EXPECT_EQ(lottery::N, 6);
  EXPECT_EQ(lottery::LUCKYNUMBER, 3);
  EXPECT_EQ(lottery::M, 2);
  EXPECT_EQ(lottery::PROFIT, 50);
}

}  // namespace
