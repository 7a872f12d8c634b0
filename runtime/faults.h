// Platform support for the stop report: code locations, the call chain and
// processor faults. One back end per platform (posix/faults.cc,
// win32/faults.cc); everything above this header is portable.
//
// The call chain is the chain of frame records that every routine of the kit
// builds on entry, because the whole build keeps frame pointers
// (-fno-omit-frame-pointer, also in leaf routines). A frame record lies at
// the address held in the frame pointer register and holds two words: the
// caller's frame pointer, then the return address into the caller (x86,
// x86-64 and AArch64 all lay it out so).
//
// A frame value is opaque above this header: it is only handed back to
// read_frame(), and successive values grow outward on the stack. On Win32,
// where GCC does not always put the record at the frame pointer, the back end
// walks the stack with the unwind tables instead and its frame values are
// stack pointers tagged with bit 0.
#pragma once

#include <cstdint>

namespace plat {

// A code address as shown in reports: its offset from the load address of
// the image that holds it (for the program's own code: the program file), so
// that it is the same from run to run despite address randomisation and can
// be looked up with `addr2line -e PROGRAM 0x...`. An address in no known
// image is returned unchanged. Safe to call from a fault handler once
// install_fault_handlers() has run.
std::uintptr_t image_offset(std::uintptr_t addr);

// Read the frame record at `frame`: the caller's frame pointer and the return
// address into the caller. Never faults: false when `frame` is 0, misaligned
// or not readable memory. Safe to call from a fault handler.
bool read_frame(std::uintptr_t frame, std::uintptr_t* caller_frame, std::uintptr_t* return_addr);

// Turn the processor faults integer division by zero (200), access to memory
// that is not there (216) and stack exhaustion (202) into a call of `handler`
// with the code, the faulting instruction's address and the frame pointer at
// the fault. The handler runs on a stack of its own (so that it can run when
// the program's stack is exhausted) and does not return. A second fault while
// the handler runs ends the process at once with the first fault's code as
// its exit status.
//
// Also prepares what image_offset() and read_frame() need, so that they work
// in the handler. Called once, at start-up. In the sanitizer build (KIT_SANITIZE)
// no handler is installed: the sanitizers report faults themselves.
typedef void (*FaultHandler)(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);
void install_fault_handlers(FaultHandler handler);

}  // namespace plat
