// Checks of a LOTTERY case beyond what reading it checks, for the starts
// that judge against a case or answer it (the argument forms, --answer).
#pragma once

#include <cstdint>
#include <string>

// Tickets are numbers from 0: the lucky-client check takes a negative one
// for a client named already, so no answer naming its holder, the jury's
// included, could be accepted. After ENTER / ENTERWHOLE: the first client
// holding a negative ticket, 0 when none does.
std::int32_t first_negative_client();
// The reason that names client J's negative ticket: "ticket -7 of client 2
// is negative".
std::string negative_ticket_reason(std::int32_t J);
// GENERR with that reason for the first such client, if any.
void refuse_negative_tickets();
