#include "runtime/rterror.h"

#include "runtime/faults.h"
#include "runtime/platform.h"

namespace {

rt::ErrorHook g_hook = nullptr;
void (*g_closed_pipe_report)() = nullptr;
void (*g_exit_writer)() = nullptr;
std::uint32_t g_exit_status = 0;
bool g_exiting = false;
plat::StdStream g_report_stream = plat::STD_OUT;

// The recorded error; code 0 while none.
std::uint16_t g_error_code = 0;
std::uintptr_t g_error_location = 0;
std::uintptr_t g_error_frame = 0;

char* put_chars(char* p, const char* s) {
  while (*s) *p++ = *s++;
  return p;
}

char* put_decimal(char* p, unsigned v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

char* put_line_end(char* p) {
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

char* put_chain_line(char* p, std::uintptr_t addr) {
  p = put_chars(p, "  ");
  p = rt::put_location(p, addr);
  return put_line_end(p);
}

// Straight to the report's standard handle, without checks: whatever cannot be
// written is dropped.
void write_unchecked(const char* data, std::size_t n) {
  plat::Handle h = plat::std_handle(g_report_stream);
  if (h == plat::INVALID_HANDLE) return;
  while (n > 0) {
    std::uint32_t put = 0;
    if (plat::write(h, data, static_cast<std::uint32_t>(n), &put) != 0 || put == 0 || put > n) return;
    data += put;
    n -= put;
  }
}

}  // namespace

namespace rt {

// A program with its own error hook cannot be handed the fault (the hook may
// throw, and we are in a signal handler): it ends with the code as exit
// status and no report.
void on_processor_fault(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame) {
  if (g_hook) HALT(code);
  HANDLEERROR(code, location, frame);
}

void set_exit_writer(void (*writer)()) { g_exit_writer = writer; }

void set_closed_pipe_report(void (*report)()) { g_closed_pipe_report = report; }

void report_on_stderr(bool on) { g_report_stream = on ? plat::STD_ERR : plat::STD_OUT; }

std::uintptr_t caller_frame(void* own_frame) {
  std::uintptr_t up = 0, ret = 0;
  if (!plat::read_frame(reinterpret_cast<std::uintptr_t>(own_frame), &up, &ret)) return 0;
  return up;
}

void set_error_hook(ErrorHook hook) { g_hook = hook; }

void raise_error(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame) {
  if (g_hook) g_hook(code, location, frame);
  if (code == IO_DISK_FULL && g_closed_pipe_report != nullptr && !g_exiting && plat::last_failure_was_closed_pipe()) {
    g_closed_pipe_report();
    HALT(code);
  }
  HANDLEERROR(code, location, frame);
}

void raise_from_check(std::uint16_t code, void* return_addr, void* check_frame) {
  raise_error(code, reinterpret_cast<std::uintptr_t>(return_addr), caller_frame(check_frame));
}

// The chain must move outward on the stack (stacks grow down on every
// platform the kit runs on), or it ends.
int call_chain(std::uintptr_t frame, std::uintptr_t* returns, int max) {
  int n = 0;
  while (n < max) {
    std::uintptr_t caller = 0, ret = 0;
    if (!plat::read_frame(frame, &caller, &ret) || ret == 0) break;
    returns[n++] = ret;
    if (caller <= frame) break;
    frame = caller;
  }
  return n;
}

// The low 32 bits of the image offset, which hold the whole offset for any
// program of the kit.
char* put_location(char* p, std::uintptr_t addr) {
  static const char HEX[] = "0123456789ABCDEF";
  std::uint32_t v = static_cast<std::uint32_t>(plat::image_offset(addr));
  *p++ = '$';
  for (int shift = 28; shift >= 0; shift -= 4) *p++ = HEX[(v >> shift) & 15];
  return p;
}

// The call chain is listed after the location, at most MAX_FRAME_DUMP + 1
// lines.
std::size_t format_stop_report(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame, char* out) {
  char* p = out;
  p = put_chars(p, "Runtime error ");
  p = put_decimal(p, code);
  p = put_chars(p, " at ");
  p = put_location(p, location);
  p = put_line_end(p);
  p = put_chain_line(p, location);
  std::uintptr_t returns[MAX_FRAME_DUMP + 1];
  int n = call_chain(frame, returns, MAX_FRAME_DUMP + 1);
  for (int i = 0; i < n; i++) p = put_chain_line(p, returns[i]);
  p = put_line_end(p);
  return static_cast<std::size_t>(p - out);
}

}  // namespace rt

void HANDLEERROR(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame) {
  if (!g_exiting) {
    g_error_code = code;
    g_error_location = location;
    g_error_frame = frame;
  }
  HALT(code);
}

// A fault during the exit sequence brings us back here: end at once, with the
// status already set, or with the fault's code if the program was ending
// normally (a crash never ends as a success).
void HALT(std::uint32_t code) {
  if (g_exiting) plat::exit_process(g_exit_status != 0 ? g_exit_status : code);
  g_exiting = true;
  g_exit_status = code;
  // What OUTPUT holds goes first, so that the report follows everything the
  // program wrote, even a write statement it had not finished.
  if (g_exit_writer) g_exit_writer();
  if (g_error_code != 0) {
    char report[rt::STOP_REPORT_MAX];
    write_unchecked(report, rt::format_stop_report(g_error_code, g_error_location, g_error_frame, report));
  }
  plat::exit_process(g_exit_status);
}

__attribute__((noinline)) void RANGEERROR() {
  rt::raise_from_check(RTE_RANGE_CHECK, __builtin_return_address(0), __builtin_frame_address(0));
}

__attribute__((noinline)) void OVERFLOW() {
  rt::raise_from_check(RTE_OVERFLOW, __builtin_return_address(0), __builtin_frame_address(0));
}
