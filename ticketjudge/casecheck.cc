#include "ticketjudge/casecheck.h"

#include "ticketjudge/failures.h"
#include "ticketjudge/lottery.h"

void refuse_negative_tickets() {
  for (std::int32_t J = 1; J <= N; J++)
    if (A[J] < 0) GENERR("client %d holds the negative ticket %d", {J, A[J]});
}
