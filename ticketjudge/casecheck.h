// Checks of a LOTTERY case beyond what reading it checks, for the starts
// that judge against a case or answer it (the argument forms, --answer).
#pragma once

// A negative ticket, which the lucky-client check takes for a client named
// already, so that no answer naming its holder could be accepted. After
// ENTER / ENTERWHOLE: raises GENERR("client %d holds the negative ticket
// %d") for the first such client.
void refuse_negative_tickets();
