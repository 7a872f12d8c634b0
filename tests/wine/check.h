// A minimal test harness for the Windows test programs, which are cross-built
// and run under Wine, where GoogleTest is not available. A failed check
// prints its place and both values and marks the running case failed; the
// program's exit status is the number of failed cases (0: all passed).
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace wcheck {

struct Case {
  const char* name;
  void (*fn)();
};

inline std::vector<Case>& cases() {
  static std::vector<Case> all;
  return all;
}

inline bool& failed() {
  static bool f = false;
  return f;
}

inline std::string& skipped() {
  static std::string reason;
  return reason;
}

struct Register {
  Register(const char* name, void (*fn)()) { cases().push_back({name, fn}); }
};

template <typename T>
std::string show(const T& v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

inline std::string show(const std::string& v) {
  std::string out = "\"";
  for (unsigned char c : v) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32 || c > 126) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

inline std::vector<std::string>& traces() {
  static std::vector<std::string> t;
  return t;
}

// Context shown with every failure inside its scope (a row of a table).
struct Trace {
  explicit Trace(const std::string& text) { traces().push_back(text); }
  ~Trace() { traces().pop_back(); }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
};

inline void fail_at(const char* file, int line, const std::string& what) {
  std::printf("  %s:%d: %s\n", file, line, what.c_str());
  for (const std::string& t : traces()) std::printf("    (in %s)\n", t.c_str());
  failed() = true;
}

inline int run_all() {
  int failures = 0;
  for (const Case& c : cases()) {
    failed() = false;
    skipped().clear();
    std::printf("[ RUN  ] %s\n", c.name);
    std::fflush(stdout);
    c.fn();
    if (failed()) failures++;
    std::printf("%s %s%s\n", failed() ? "[ FAIL ]" : !skipped().empty() ? "[ SKIP ]" : "[  OK  ]", c.name,
                skipped().empty() ? "" : (" (" + skipped() + ")").c_str());
    std::fflush(stdout);
  }
  std::printf("%d case(s), %d failed\n", static_cast<int>(cases().size()), failures);
  return failures;
}

}  // namespace wcheck

#define WCASE(name)                                                \
  static void wcase_##name();                                      \
  static wcheck::Register wcase_reg_##name(#name, wcase_##name);   \
  static void wcase_##name()

#define WCHECK(cond)                                                          \
  do {                                                                        \
    if (!(cond)) wcheck::fail_at(__FILE__, __LINE__, "expected: " #cond);    \
  } while (0)

#define WCHECK_EQ(actual, expected)                                                                          \
  do {                                                                                                       \
    const auto& wc_a = (actual);                                                                             \
    const auto& wc_e = (expected);                                                                           \
    if (!(wc_a == wc_e))                                                                                     \
      wcheck::fail_at(__FILE__, __LINE__,                                                                    \
                      #actual " is " + wcheck::show(wc_a) + ", expected " + wcheck::show(wc_e));             \
  } while (0)

// Ends the running case as skipped, with a reason.
#define WSKIP(reason)            \
  do {                           \
    wcheck::skipped() = reason;  \
    return;                      \
  } while (0)

#define WCAT2(a, b) a##b
#define WCAT(a, b) WCAT2(a, b)
#define WTRACE(text) wcheck::Trace WCAT(wtrace_, __LINE__)(text)
