// The pending I/O code. Internal to the text layer: the text files set and
// clear it (textfile_internal.h, detail::fail, keeps the first failure of a
// statement), and IOCHECK tests it inline at every call site; everything
// else takes it through IOCHECK, IORESULT and rt::pending_code (textfile.h).
#pragma once

#include <cstdint>

namespace rt {

// 0 for none.
extern std::uint16_t pending_io_code;

// IOCHECK's failing path, out of line and cold: clears the pending code and
// raises it as a run-time error at its own return address, which lies just
// after the call in the routine that made the check, with the call chain
// starting at that routine. It never returns, but is deliberately not
// declared [[noreturn]], so that the compiler keeps code after each call and
// no two checks share one call (each check's place must name its own line).
[[gnu::cold]] [[gnu::noinline]] void raise_pending_io();

}  // namespace rt
