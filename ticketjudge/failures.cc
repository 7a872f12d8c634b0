#include "ticketjudge/failures.h"

#include <cstdio>
#include <new>

#include "runtime/rterror.h"
#include "runtime/textwrite.h"

namespace {

struct IoText {
  std::uint16_t code;
  const char* text;
};

// The I/O codes that have a text of their own; every other code is reported
// as unknown.
#define IO_TEXT_ROW(name, number, text) {name, text},
const IoText IO_TEXTS[] = {KIT_IO_CODES(IO_TEXT_ROW)};
#undef IO_TEXT_ROW

// Static storage for the out-of-memory object: constructed once by
// install_failure_layer(), never destroyed.
alignas(Exception) unsigned char g_oom_storage[sizeof(Exception)];
Exception* g_oom = nullptr;

// Every run-time error handed to the hook is raised as a failure object.
// Processor faults never come here: the run-time library ends a program that
// has a hook at once on a fault, since throwing from a signal handler is not
// sound.
void failure_hook(std::uint16_t code, std::uintptr_t location, std::uintptr_t frame) {
  Exception* e = failure_for_code(code);
  if (e != g_oom && dynamic_cast<EInOutError*>(e) != nullptr) IORESULT();
  e->run_time_error = true;
  raise_failure(e, location, frame);
}

void append_location(std::string* out, std::uintptr_t addr) {
  char buf[9];
  out->append(buf, static_cast<std::size_t>(rt::put_location(buf, addr) - buf));
}

}  // namespace

void install_failure_layer() {
  if (g_oom == nullptr) {
    g_oom = new (g_oom_storage) Exception("Out of memory");
    g_oom->run_time_error = true;
  }
  rt::set_error_hook(failure_hook);
}

Exception* out_of_memory_failure() { return g_oom; }

Exception* failure_for_code(std::uint16_t code) {
  if (code == RTE_MEMORY_EXHAUSTED || code == RTE_HEAP_OVERFLOW) return g_oom;
  try {
    for (const IoText& row : IO_TEXTS)
      if (row.code == code && row.text != nullptr) return new EInOutError(row.text, code);
    char buf[48];
    std::snprintf(buf, sizeof buf, "Unknown Run-Time error : %03u", static_cast<unsigned>(code));
    return new Exception(buf);
  } catch (const std::bad_alloc&) {
    return g_oom;
  }
}

void raise_failure(Exception* e, std::uintptr_t location, std::uintptr_t frame) {
  e->raise_location = location;
  e->return_count = rt::call_chain(frame, e->returns, Exception::MAX_RETURNS);
  throw e;
}

__attribute__((noinline)) void raise_out_of_memory() {
  raise_failure(g_oom, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)),
                rt::caller_frame(__builtin_frame_address(0)));
}

std::string format_message(const std::string& S, std::initializer_list<std::int32_t> PARAM) {
  std::string out;
  const std::int32_t* next = PARAM.begin();
  for (std::size_t i = 0; i < S.size(); i++) {
    if (S[i] == '%' && i + 1 < S.size() && S[i + 1] == 'd' && next != PARAM.end()) {
      out += std::to_string(*next++);
      i++;
    } else {
      out += S[i];
    }
  }
  return out;
}

__attribute__((noinline)) void GENERR(const std::string& S, std::initializer_list<std::int32_t> PARAM) {
  const std::uintptr_t location = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  const std::uintptr_t up = rt::caller_frame(__builtin_frame_address(0));
  Exception* e = nullptr;
  try {
    e = new Exception(format_message(S, PARAM));
  } catch (const std::bad_alloc&) {
    e = out_of_memory_failure();
  }
  raise_failure(e, location, up);
}

void drop_failure(Exception* e) {
  if (e != g_oom) delete e;
}

std::string last_chance_text(const Exception& e) {
  std::string out = "An unhandled exception occurred at ";
  append_location(&out, e.raise_location);
  out += " :\r\n";
  out += e.class_name();
  out += " : ";
  out += e.Message;
  out += "\r\n  ";
  append_location(&out, e.raise_location);
  out += "\r\n";
  for (int i = 0; i < e.return_count; i++) {
    out += "  ";
    append_location(&out, e.returns[i]);
    out += "\r\n";
  }
  out += "\r\n";
  return out;
}

void unhandled_failure(const Exception* e) {
  IORESULT();  // a code left pending by the failed handler must not silence the report
  try {
    if (e != nullptr) {
      WRITESTR(OUTPUT, last_chance_text(*e));
      WRITEEND(OUTPUT);
    }
  } catch (...) {
    // Nothing more can be said; the status below still tells.
  }
  IORESULT();
  HALT(RTE_UNHANDLED_FAILURE);
}
