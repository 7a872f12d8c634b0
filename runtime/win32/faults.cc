// Win32 back end of the stop report's platform support: image offsets, the
// call chain and processor faults (x86-64 only).
//
// The call chain. GCC's Win64 frames do not always hold the classic record
// (saved rbp, return address) at rbp: a function with a large or oddly sized
// frame sets rbp 128 bytes above the stack pointer, and leaf functions set no
// rbp at all. So frames are not read at rbp: the stack is unwound with the
// unwind tables (.pdata) that every Win64 function carries. A frame value is
// either an rbp value (what __builtin_frame_address gives; always even), which
// names the frame whose rbp register held it, or the stack pointer of a frame
// with bit 0 set, which is what read_frame hands back as the caller's frame
// and what a fault passes. Both grow outward. Only an rbp value that no
// unwound frame holds is read directly as a record, after checking that the
// memory is there.
//
// Faults. A vectored handler sees division by zero (also INT_MIN / -1),
// access violations and stack overflow before any frame-based handler. It
// does not run the report itself: it keeps a copy of the faulting context and
// resumes the thread in fault_entry on a stack of our own (the thread's stack
// may be exhausted or wrong), which calls the run-time library's handler.
//
// This file calls kernel32 directly, not through the table of calls.h: its
// calls run in the exception handler or on the way to a stop report, where a
// test's replacement of a file call must not change what the report says.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdint>

#include "runtime/faults.h"

#include "runtime/codes.h"

#if !defined(__x86_64__)
#error "the Win32 fault support is written for x86-64"
#endif

namespace {

plat::FaultHandler g_handler = nullptr;

// The stack on which fault_entry runs the handler (the stop report, the exit).
alignas(16) unsigned char g_fault_stack[256 * 1024];

// The context of the fault being handled, for the call chain behind it.
CONTEXT g_fault_context;
volatile LONG g_fault_taken = 0;
volatile std::uint16_t g_fault_code = 0;

// Reading the call chain must not fault the program: while g_probing is set,
// a memory fault resumes at g_probe_point with g_probe_failed set.
CONTEXT g_probe_point;
volatile bool g_probing = false;
volatile bool g_probe_failed = false;

enum { MAX_UNWOUND = 64 };

struct Frame {
  std::uintptr_t rbp;
  std::uintptr_t rsp;
  std::uintptr_t rip;
};

const std::uintptr_t SP_TAG = 1;

bool is_memory_fault(DWORD code) {
  return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_GUARD_PAGE || code == EXCEPTION_IN_PAGE_ERROR ||
         code == EXCEPTION_DATATYPE_MISALIGNMENT || code == EXCEPTION_STACK_OVERFLOW;
}

std::uint16_t runtime_code_of(DWORD code) {
  switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:  // INT_MIN / -1 traps like a division by zero
      return RTE_DIVISION_BY_ZERO;
    case EXCEPTION_ACCESS_VIOLATION:
      return RTE_ACCESS_VIOLATION;
    case EXCEPTION_STACK_OVERFLOW:
      return RTE_STACK_OVERFLOW;
    default:
      return 0;
  }
}

bool readable(std::uintptr_t addr, std::size_t len) {
  const DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                          PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  std::uintptr_t end = addr + len;
  if (end < addr) return false;
  while (addr < end) {
    MEMORY_BASIC_INFORMATION mbi;
    if (VirtualQuery(reinterpret_cast<void*>(addr), &mbi, sizeof mbi) == 0) return false;
    if (mbi.State != MEM_COMMIT || (mbi.Protect & (PAGE_GUARD | PAGE_NOACCESS)) || !(mbi.Protect & kReadable))
      return false;
    addr = reinterpret_cast<std::uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
  }
  return true;
}

// Unwinds from ctx (a copy) and lists the frames, innermost first. The first
// frame's rip is taken as it is (a faulting instruction or the point of
// capture); the others are return addresses, looked up one byte earlier so
// that a call that ends its function is found in that function.
int unwind(CONTEXT ctx, Frame* out, int max) {
  int n = 0;
  while (n < max) {
    out[n].rbp = ctx.Rbp;
    out[n].rsp = ctx.Rsp;
    out[n].rip = ctx.Rip;
    DWORD64 lookup = n == 0 ? ctx.Rip : ctx.Rip - 1;
    n++;
    DWORD64 before = ctx.Rsp;
    DWORD64 base = 0;
    PRUNTIME_FUNCTION fn = RtlLookupFunctionEntry(lookup, &base, nullptr);
    if (fn) {
      void* handler_data = nullptr;
      DWORD64 establisher = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, ctx.Rip, fn, &ctx, &handler_data, &establisher, nullptr);
    } else {
      // A leaf without unwind data: the return address is on top of the stack.
      if (!readable(ctx.Rsp, sizeof(DWORD64))) break;
      ctx.Rip = *reinterpret_cast<DWORD64*>(ctx.Rsp);
      ctx.Rsp += sizeof(DWORD64);
    }
    if (ctx.Rip == 0 || ctx.Rsp <= before) break;
  }
  return n;
}

// In the list, the frame named by `frame`; fills in its caller. An rbp value
// names the outermost of the innermost run of frames holding it (a function
// that sets no rbp shares its caller's value).
bool find_caller(const Frame* frames, int n, std::uintptr_t frame, std::uintptr_t* caller_frame,
                 std::uintptr_t* return_addr) {
  bool by_sp = (frame & SP_TAG) != 0;
  for (int i = 0; i < n; i++) {
    if (by_sp ? frames[i].rsp != (frame & ~SP_TAG) : frames[i].rbp != frame) continue;
    while (!by_sp && i + 1 < n && frames[i + 1].rbp == frame) i++;
    if (i + 1 >= n) return false;
    *caller_frame = frames[i + 1].rsp | SP_TAG;
    *return_addr = frames[i + 1].rip;
    return true;
  }
  return false;
}

__attribute__((noinline)) bool find_in_stacks(std::uintptr_t frame, std::uintptr_t* caller_frame,
                                              std::uintptr_t* return_addr) {
  static Frame frames[MAX_UNWOUND];
  CONTEXT here;
  RtlCaptureContext(&here);
  int n = unwind(here, frames, MAX_UNWOUND);
  if (find_caller(frames, n, frame, caller_frame, return_addr)) return true;
  // Behind a fault the frames are on the thread's stack, not on ours.
  if (g_fault_taken) {
    n = unwind(g_fault_context, frames, MAX_UNWOUND);
    if (find_caller(frames, n, frame, caller_frame, return_addr)) return true;
  }
  return false;
}

[[noreturn]] void fault_entry(std::uintptr_t code, std::uintptr_t location, std::uintptr_t frame) {
  g_handler(static_cast<std::uint16_t>(code), location, frame);
  ExitProcess(static_cast<UINT>(code));
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* info) {
  DWORD code = info->ExceptionRecord->ExceptionCode;
  if (g_probing && is_memory_fault(code)) {
    g_probe_failed = true;
    *info->ContextRecord = g_probe_point;
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  std::uint16_t rte = runtime_code_of(code);
  if (rte == 0 || g_handler == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  // A fault while the first one is being reported: end with the first code.
  if (InterlockedExchange(&g_fault_taken, 1) != 0) ExitProcess(g_fault_code);
  g_fault_code = rte;
  g_fault_context = *info->ContextRecord;

  CONTEXT* ctx = info->ContextRecord;
  // fault_entry is entered as if called: rsp + 8 aligned to 16, the 32-byte
  // home area above the return address, and a return address of 0, which
  // ends any unwinding there.
  std::uintptr_t top = reinterpret_cast<std::uintptr_t>(g_fault_stack + sizeof g_fault_stack) & ~std::uintptr_t(15);
  std::uintptr_t rsp = top - 32 - 16 - 8;
  *reinterpret_cast<std::uintptr_t*>(rsp) = 0;
  ctx->Rsp = rsp;
  ctx->Rip = reinterpret_cast<DWORD64>(&fault_entry);
  ctx->Rcx = rte;
  ctx->Rdx = reinterpret_cast<DWORD64>(info->ExceptionRecord->ExceptionAddress);
  ctx->R8 = g_fault_context.Rsp | SP_TAG;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

namespace plat {

// The image that holds an address is the allocation that the loader mapped
// it in; asking VirtualQuery takes no lock, so this works in a fault handler.
std::uintptr_t image_offset(std::uintptr_t addr) {
  MEMORY_BASIC_INFORMATION mbi;
  if (VirtualQuery(reinterpret_cast<void*>(addr), &mbi, sizeof mbi) == 0 || mbi.Type != MEM_IMAGE) return addr;
  return addr - reinterpret_cast<std::uintptr_t>(mbi.AllocationBase);
}

bool read_frame(std::uintptr_t frame, std::uintptr_t* caller_frame, std::uintptr_t* return_addr) {
  if (frame == 0) return false;
  std::uintptr_t up = 0, ret = 0;
  bool found = false;
  g_probe_failed = false;
  RtlCaptureContext(&g_probe_point);
  // A fault below lands here again, with g_probe_failed set.
  if (g_probe_failed) {
    g_probing = false;
    return false;
  }
  g_probing = true;
  found = find_in_stacks(frame, &up, &ret);
  g_probing = false;
  if (!found) {
    if ((frame & SP_TAG) != 0) return false;
    if (frame % sizeof(std::uintptr_t) != 0 || !readable(frame, 2 * sizeof(std::uintptr_t))) return false;
    up = reinterpret_cast<const std::uintptr_t*>(frame)[0];
    ret = reinterpret_cast<const std::uintptr_t*>(frame)[1];
  }
  *caller_frame = up;
  *return_addr = ret;
  return true;
}

void install_fault_handlers(FaultHandler handler) {
  g_handler = handler;
  static bool installed = false;
  if (installed) return;
  installed = true;
  AddVectoredExceptionHandler(1, on_exception);
  // Room for the handler when the fault is a stack overflow on this thread.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
}

}  // namespace plat
