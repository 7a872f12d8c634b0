/*
 * Scans the clients' tickets in ascending client order and raises a failure that names the first
 * negative one.
 */
#include "ticketjudge/casecheck.h"

#include "ticketjudge/failures.h"
#include "ticketjudge/lottery.h"

std::int32_t first_negative_client() {
  for (std::int32_t J = 1; J <= lottery::N; J++)
    if (lottery::A[J] < 0) return J;
  return 0;
}

std::string negative_ticket_reason(std::int32_t J) {
  return "ticket " + std::to_string(lottery::A[J]) + " of client " + std::to_string(J) + " is negative";
}

void refuse_negative_tickets() {
  // Clients are numbered from 1, so 0 tests false and nothing is raised.
  if (std::int32_t J = first_negative_client()) GENERR(negative_ticket_reason(J));
}
