// Platform support for the stop report: code locations, the call chain and
// processor faults. One back end per platform (posix/faults.cc,
// win32/faults.cc).
#pragma once

#include <cstdint>

namespace plat {

// A code address as shown in reports: its offset from the load address of
// the program's own image, so that it is the same from run to run and can be
// looked up with addr2line.
std::uintptr_t image_offset(std::uintptr_t addr);

// Read the frame record at `frame` (saved caller frame, return address)
// without faulting; false when it cannot be read.
bool read_frame(std::uintptr_t frame, std::uintptr_t* caller_frame, std::uintptr_t* return_addr);

// Turn integer division by zero, access to memory that is not there and stack
// exhaustion into calls of `handler` with 200, 216 or 202, the faulting
// instruction's address and its frame. The handler does not return.
typedef void (*FaultHandler)(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame);
void install_fault_handlers(FaultHandler handler);

}  // namespace plat
