// Run-time errors, the stop report and the exit sequence.
//
// A failed check (IOCHECK, RANGEERROR, OVERFLOW) hands its code, the code
// location just after the check and the frame of the routine that made the
// check to the error hook. The default hook is HANDLEERROR: record the error,
// then HALT with the code, which writes the stop report and ends the process.
// A program may install its own hook (the checker turns errors into failure
// objects); a hook that returns falls back to HANDLEERROR.
//
// Processor faults (division by zero 200, stack exhaustion 202, access to
// memory that is not there 216) are raised at the faulting instruction. They
// take the default road to HANDLEERROR and the stop report. In a program that
// has installed its own hook they are not handed to it, because the fault
// arrives in a signal handler, where a hook cannot soundly throw: the program
// ends through the exit sequence with the fault's code as exit status and
// without a stop report (what it had written to OUTPUT is written out).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/codes.h"

#ifdef OVERFLOW
#undef OVERFLOW
#endif

// The call-chain listing of a stop report ends after MAX_FRAME_DUMP + 1 lines.
enum { MAX_FRAME_DUMP = 8 };

// Raise 201 (RANGEERROR) or 215 (OVERFLOW) at the caller's location. They
// never return, but are deliberately not declared [[noreturn]]: the compiler
// then keeps code after the call, so that the location (the return address)
// lies in the calling routine, on the code just after the check, and
// addr2line resolves it there. Declared cold instead, so that the failing
// path still counts as unlikely.
[[gnu::cold]] void RANGEERROR();
[[gnu::cold]] void OVERFLOW();

// Record (code, location, frame) as the recorded error, then HALT(code).
[[noreturn]] void HANDLEERROR(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);
// Set the exit status and run the exit sequence: OUTPUT written out, the stop
// report if an error is recorded, the process ended with the exit status.
// Also the normal end, as HALT(0). Files the program opened itself are
// neither written out nor closed.
[[noreturn]] void HALT(std::uint32_t code);

namespace rt {

// 32-bit signed arithmetic that stops with 215 (OVERFLOW) when the result
// does not fit.
inline std::int32_t checked_add(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_add_overflow(a, b, &r)) OVERFLOW();
  return r;
}
inline std::int32_t checked_sub(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) OVERFLOW();
  return r;
}
inline std::int32_t checked_mul(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) OVERFLOW();
  return r;
}

// The handler of processor faults that rt::start() installs: HANDLEERROR,
// or in a program with its own hook HALT(code).
void on_processor_fault(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);

// The stop report goes to standard output, or, after report_on_stderr(true),
// to standard error: for a run whose standard output carries its results.
void report_on_stderr(bool on);

// A stop on a failed write to a pipe whose reader has gone (code 101 with
// plat::last_failure_was_closed_pipe(), such as a pipe into head) calls
// `report` in place of the stop report; the process then ends with the
// stop's status as before. nullptr (the default): the stop report.
void set_closed_pipe_report(void (*report)());

// What the exit sequence writes out before the stop report (OUTPUT, once the
// text files are set up); nullptr: nothing.
void set_exit_writer(void (*writer)());

// The frame of the routine that called the routine whose own frame is
// `own_frame` (its __builtin_frame_address(0)); 0 when it cannot be read.
// Frame values stay opaque: they are only handed on to the error routines.
std::uintptr_t caller_frame(void* own_frame);

typedef void (*ErrorHook)(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);
// nullptr restores the default (HANDLEERROR).
void set_error_hook(ErrorHook hook);

// Hand a run-time error to the hook; never returns.
[[noreturn]] void raise_error(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);

// For the check routines (IOCHECK, RANGEERROR, OVERFLOW), which must not be
// inlined: raise `code` at the check's own return address, with the call
// chain starting at the routine that called the check. Call it directly from
// the check routine as
//   rt::raise_from_check(code, __builtin_return_address(0), __builtin_frame_address(0));
[[noreturn]] void raise_from_check(std::uint16_t code, void* return_addr, void* check_frame);

// The return locations of the call chain that starts at `frame`, innermost
// first, into `returns`: at most `max`, ending early where a frame record
// cannot be read, holds no return location, or links to a frame that does not
// lie further out on the stack. Returns how many were found. Allocates
// nothing, so a fault handler may call it.
int call_chain(std::uintptr_t frame, std::uintptr_t* returns, int max);

// A code location as reports show it: "$" and 8 upper-case hexadecimal
// digits of its image offset, written at p (9 bytes); returns the end.
char* put_location(char* p, std::uintptr_t addr);

// The stop report of an error, as written to standard output: at most
// STOP_REPORT_MAX bytes into `out`; returns the length.
enum { STOP_REPORT_MAX = 192 };
std::size_t format_stop_report(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame, char* out);

}  // namespace rt
