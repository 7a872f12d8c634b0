// Run-time errors, the stop report and the exit sequence.
//
// A failed check (IOCHECK, RANGEERROR, OVERFLOW) hands its code and the code
// location just after the check to the error hook. The default hook is
// HANDLEERROR: record the error, then HALT with the code, which writes the
// stop report and ends the process. A program may install its own hook (the
// checker turns errors into failure objects); a hook that returns falls
// back to HANDLEERROR.
#pragma once

#include <cstdint>

#ifdef OVERFLOW
#undef OVERFLOW
#endif

enum : std::uint16_t {
  RTE_DIVISION_BY_ZERO = 200,
  RTE_RANGE_CHECK = 201,
  RTE_STACK_OVERFLOW = 202,
  RTE_HEAP_OVERFLOW = 203,
  RTE_OVERFLOW = 215,
  RTE_ACCESS_VIOLATION = 216,
};

// Raises 201 at the caller's location. Never returns.
[[noreturn]] void RANGEERROR();
// Raises 215 at the caller's location. Never returns.
[[noreturn]] void OVERFLOW();

// Record (code, location, frame) as the recorded error, then HALT(code).
[[noreturn]] void HANDLEERROR(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);
// Set the exit status and run the exit sequence: the stop report if an error
// is recorded, OUTPUT written out, the process ended. Also the normal end,
// as HALT(0).
[[noreturn]] void HALT(std::uint32_t code);

namespace rt {

// Start-up of every program, before its main body: platform, INPUT, OUTPUT,
// processor-fault handlers.
void start();

typedef void (*ErrorHook)(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);
// nullptr restores the default (HANDLEERROR).
void set_error_hook(ErrorHook hook);

// Hand a run-time error to the hook; never returns.
[[noreturn]] void raise_error(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);

}  // namespace rt
