/*
 * Supplies shared test data and recognizes the runtime's stop reports in captured output. The
 * example texts are built on first use and kept, the longer ones by extending the shorter. The
 * pattern functions describe a stop report as a regular expression, and the three checks after
 * them run those patterns through a per-thread cache. changed_cases and case_lines serve validator
 * tests: one makes damaged inputs, the other splits a case while checking its line ends.
 */
#include "tests/support/fixtures.h"

#include <cstdint>

#include <map>
#include <regex>

#include "tests/support/files.h"
#include "tests/support/process.h"

#ifndef KIT_EXAMPLES_DIR
// Must be a string literal, since it is pasted to the file names at compile time. The default
// depends on the working directory.
#define KIT_EXAMPLES_DIR "examples"
#endif

namespace kittest {

std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const std::string& l : ls) out += l + "\r\n";
  return out;
}

// Neither bases nor a text in it may be empty, as both sizes are used as divisors. A replacement
// can draw the byte already there, so a case may equal its base.
std::vector<std::string> changed_cases(const std::vector<std::string>& bases, int count) {
  static const char alphabet[] = "0123456789 -+\r\n\tx\x1A\xEF";
  // The fixed seed makes the sequence repeatable. It must not be zero: shifts and xors would then
  // yield zero forever.
  std::uint32_t x = 88172645u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  std::vector<std::string> out;
  for (int k = 0; k < count; k++) {
    // Four numbers are drawn per case, even when an erase has no use for c; changing their order
    // or count changes the cases that follow.
    std::string text = bases[next() % bases.size()];
    const std::size_t at = next() % text.size();
    // The subtraction keeps the literal's closing NUL out of the choice.
    const char c = alphabet[next() % (sizeof alphabet - 1)];
    switch (next() % 3) {
      case 0: text[at] = c; break;
      case 1: text.insert(text.begin() + static_cast<long>(at), c); break;
      default: text.erase(at, 1); break;
    }
    out.push_back(text);
  }
  return out;
}

bool case_lines(const std::string& text, std::vector<std::string>* lines) {
  lines->clear();
  if (text.empty() || text.back() != '\n') return false;
  // The first line end sets the rule for the rest: "a\r\nb\n" fails for lack of a CR, "a\nb\r\n"
  // for a stray one. The final '\n' checked above means that find succeeds here and in the loop.
  // After a failure, *lines may hold the lines split so far.
  const std::size_t first = text.find('\n');
  const bool crlf = first > 0 && text[first - 1] == '\r';
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    if (crlf) {
      if (line.empty() || line.back() != '\r') return false;
      line.pop_back();
    }
    if (line.find('\r') != std::string::npos) return false;
    lines->push_back(line);
    at = end + 1;
  }
  return true;
}

const std::string& eol() {
  static const std::string text = under_runner() ? "\r\n" : "\n";
  return text;
}

std::string eol_lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const std::string& l : ls) out += l + eol();
  return out;
}

const std::string& example_case() {
  // If the read throws, the static stays uninitialized and the next call tries again.
  static const std::string text = read_file(KIT_EXAMPLES_DIR "/lottery/case/LOTTERY.INP");
  return text;
}

const std::string& example_answer() {
  static const std::string text = read_file(KIT_EXAMPLES_DIR "/lottery/participant/LOTTERY.OUT");
  return text;
}

const std::string& example_first_line() {
  static const std::string text = lines({"Checking the first line: ", "  . Answer: 50 2", "  . Output: 50 2"});
  return text;
}

const std::string& example_clients() {
  static const std::string text = example_first_line() + lines({"Checking lucky clients..."});
  return text;
}

const std::string& example_accepted() {
  static const std::string text = example_clients() + lines({"Correct", "1.0"});
  return text;
}

std::string stop_line_pattern(int code) {
  return "Runtime error " + (code < 0 ? std::string("([0-9]+)") : std::to_string(code)) + " at \\$[0-9A-F]{8}\r\n";
}

std::string stop_report_pattern(int code) {
  // The code is not captured, so that \1 means the address, which the second line must repeat. The
  // inner group is non-capturing to let group 2 hold the whole chain, which may be empty.
  return "Runtime error " + (code < 0 ? std::string("[0-9]+") : std::to_string(code)) +
         " at \\$([0-9A-F]{8})\r\n  \\$\\1\r\n((?:  \\$[0-9A-F]{8}\r\n)*)\r\n";
}

namespace {

// Compiled once per pattern and thread: a fuzz target checks a stop report
// per input, and compiling the pattern costs far more than matching it.
const std::regex& compiled(const std::string& pattern) {
  // One cache per thread needs no lock, and map nodes stay put, so returned references survive
  // later insertions.
  thread_local std::map<std::string, std::regex> cache;
  auto it = cache.find(pattern);
  if (it == cache.end()) it = cache.emplace(pattern, std::regex(pattern)).first;
  return it->second;
}

}  // namespace

bool starts_with_stop(const std::string& out, int code, const std::string& before) {
  // The prefix test must come first: substr throws when out is shorter than before.
  return out.compare(0, before.size(), before) == 0 &&
         std::regex_search(out.substr(before.size()), compiled("^" + stop_line_pattern(code)));
}

bool is_stop_report(const std::string& out, int code) {
  return std::regex_match(out, compiled(stop_report_pattern(code)));
}

int stop_code(const std::string& out, const std::string& before) {
  std::smatch m;
  // m points into rest, so rest has to be a named variable. A missing prefix leaves it empty,
  // which cannot match and gives -1.
  const std::string rest = out.compare(0, before.size(), before) == 0 ? out.substr(before.size()) : "";
  // Nine digits at most, up to 999999999, fit an int; a longer number would make stoi throw.
  if (!std::regex_search(rest, m, compiled("^" + stop_line_pattern(-1))) || m[1].length() > 9) return -1;
  return std::stoi(m[1].str());
}

}  // namespace kittest
