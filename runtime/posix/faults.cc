// POSIX back end of the fault support (Linux and other ELF systems).
//
// Code locations: dl_iterate_phdr lists the loaded images (the program
// first) once, at start-up; a location is then the address minus the load
// bias of the image whose loadable segments hold it. For the program file that
// is the address addr2line expects, position-independent or not.
//
// Call chain: a frame record is read through a pipe of our own (write the 16
// bytes at the frame into it, read them back), so that an unreadable address
// makes the write fail with EFAULT instead of faulting. The frames are never
// dereferenced directly.
//
// Processor faults: SIGFPE gives 200, SIGSEGV and SIGBUS 216, or 202 when the
// faulting address lies near the stack pointer at the fault (stack
// exhaustion: the access hit the guard area below the stack). The handler runs
// on an alternate signal stack and takes the faulting instruction and frame
// pointer from the signal's machine context.
//
// This file calls the system directly, not through the table of calls.h:
// its calls run inside a signal handler or on the way to a stop report,
// where a test's replacement of read or write (set to fail) must not change
// what the report says.
#include "runtime/faults.h"

#include "runtime/codes.h"

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace {

struct Image {
  std::uintptr_t lo, hi, bias;
};

enum { MAX_IMAGES = 64 };
Image g_images[MAX_IMAGES];
int g_image_count = -1;  // -1: not listed yet

int add_image(struct dl_phdr_info* info, std::size_t, void*) {
  if (g_image_count >= MAX_IMAGES) return 1;
  std::uintptr_t lo = UINTPTR_MAX, hi = 0;
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (start < lo) lo = start;
    if (start + ph.p_memsz > hi) hi = start + ph.p_memsz;
  }
  if (lo < hi) g_images[g_image_count++] = Image{lo, hi, static_cast<std::uintptr_t>(info->dlpi_addr)};
  return 0;
}

void list_images() {
  if (g_image_count >= 0) return;
  g_image_count = 0;
  dl_iterate_phdr(add_image, nullptr);
}

// The probe pipe of read_frame: non-blocking, closed on exec, created at the
// first frame read (pipe2 may be called in a signal handler), so that a
// program that stops without a report never makes it and its files keep the
// descriptors they would have without it.
int g_probe[2] = {-1, -1};

bool open_probe() {
  if (g_probe[0] >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  g_probe[0] = fds[0];
  g_probe[1] = fds[1];
  return true;
}

// Raw system calls: the sanitizers' interceptors of write() would check the
// probed range themselves and report an unreadable frame as an error.
long raw_write(int fd, const void* buf, std::size_t n) { return syscall(SYS_write, fd, buf, n); }
long raw_read(int fd, void* buf, std::size_t n) { return syscall(SYS_read, fd, buf, n); }

void drain_probe() {
  char junk[64];
  while (raw_read(g_probe[0], junk, sizeof junk) > 0) {
  }
}

#if !defined(KIT_SANITIZE)

plat::FaultHandler g_handler = nullptr;
volatile sig_atomic_t g_fault_code = 0;  // the fault being handled, 0 while none

// The machine context's instruction, frame and stack pointers; 0 where the
// platform's layout is not known here.
struct FaultRegs {
  std::uintptr_t pc = 0, fp = 0, sp = 0;
};

FaultRegs fault_regs(void* context) {
  FaultRegs r;
#if defined(__linux__) && defined(__x86_64__)
  const mcontext_t& m = static_cast<ucontext_t*>(context)->uc_mcontext;
  r.pc = static_cast<std::uintptr_t>(m.gregs[REG_RIP]);
  r.fp = static_cast<std::uintptr_t>(m.gregs[REG_RBP]);
  r.sp = static_cast<std::uintptr_t>(m.gregs[REG_RSP]);
#elif defined(__linux__) && defined(__i386__)
  const mcontext_t& m = static_cast<ucontext_t*>(context)->uc_mcontext;
  r.pc = static_cast<std::uintptr_t>(m.gregs[REG_EIP]);
  r.fp = static_cast<std::uintptr_t>(m.gregs[REG_EBP]);
  r.sp = static_cast<std::uintptr_t>(m.gregs[REG_ESP]);
#elif defined(__linux__) && defined(__aarch64__)
  const mcontext_t& m = static_cast<ucontext_t*>(context)->uc_mcontext;
  r.pc = static_cast<std::uintptr_t>(m.pc);
  r.fp = static_cast<std::uintptr_t>(m.regs[29]);
  r.sp = static_cast<std::uintptr_t>(m.sp);
#else
  // A processor the kit is not tested on: no registers, so a fault gives
  // its code with no location and no call chain. No #error here, unlike the
  // Win32 back end: the checker's single source file must still build on
  // such a processor.
  (void)context;
#endif
  return r;
}

// A stack overflow faults on the guard area just below the stack: at the
// stack pointer (a call or push) or within a frame just allocated below it.
// 64 KiB either side covers every frame the kit's programs build.
const std::uintptr_t STACK_FAULT_REACH = 64 * 1024;

bool is_stack_exhaustion(std::uintptr_t addr, std::uintptr_t sp) {
  if (sp == 0) return false;
  std::uintptr_t below = sp > STACK_FAULT_REACH ? sp - STACK_FAULT_REACH : 0;
  return addr >= below && addr - below <= 2 * STACK_FAULT_REACH;
}

void on_fault_signal(int sig, siginfo_t* info, void* context) {
  FaultRegs regs = fault_regs(context);
  std::uint16_t code = RTE_ACCESS_VIOLATION;
  if (sig == SIGFPE) {
    code = RTE_DIVISION_BY_ZERO;
  } else if (is_stack_exhaustion(reinterpret_cast<std::uintptr_t>(info->si_addr), regs.sp)) {
    code = RTE_STACK_OVERFLOW;
  }
  if (g_fault_code != 0) _exit(g_fault_code);
  g_fault_code = code;
  g_handler(code, regs.pc, regs.fp);
  _exit(code);
}

// The alternate signal stack: room for the kernel's signal frame (several KiB
// with the larger vector registers) and for the whole exit sequence.
alignas(16) char g_alt_stack[64 * 1024];

#endif  // !KIT_SANITIZE

}  // namespace

namespace plat {

std::uintptr_t image_offset(std::uintptr_t addr) {
  list_images();
  for (int i = 0; i < g_image_count; i++) {
    if (addr >= g_images[i].lo && addr < g_images[i].hi) return addr - g_images[i].bias;
  }
  return addr;
}

bool read_frame(std::uintptr_t frame, std::uintptr_t* caller_frame, std::uintptr_t* return_addr) {
  std::uintptr_t record[2];
  if (frame == 0 || frame % alignof(std::uintptr_t) != 0 || frame > UINTPTR_MAX - sizeof record) return false;
  if (!open_probe()) return false;
  long put = raw_write(g_probe[1], reinterpret_cast<const void*>(frame), sizeof record);
  if (put != static_cast<long>(sizeof record)) {
    drain_probe();
    return false;
  }
  if (raw_read(g_probe[0], record, sizeof record) != static_cast<long>(sizeof record)) {
    drain_probe();
    return false;
  }
  *caller_frame = record[0];
  *return_addr = record[1];
  return true;
}

void install_fault_handlers(FaultHandler handler) {
  list_images();
#if defined(KIT_SANITIZE)
  (void)handler;
#else
  g_handler = handler;
  stack_t ss = {};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof g_alt_stack;
  sigaltstack(&ss, nullptr);

  struct sigaction sa = {};
  sa.sa_sigaction = on_fault_signal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGFPE, &sa, nullptr);
  sigaction(SIGSEGV, &sa, nullptr);
  sigaction(SIGBUS, &sa, nullptr);
#endif
}

}  // namespace plat
