/*
 * Turns a program's argument list into one value slot per row of its option table, and writes the
 * lines a command ends or complains with. parse() finds the row for an argument, takes the value
 * that follows it, and hands back the first problem as text, so the caller decides how to report
 * it, for instance through usage_error(). A row of kind ACTION stops the reading early and is then
 * carried out by run_action(). The file-related helpers word failed opens, clashes between inputs
 * and outputs, and a closed output pipe.
 */
#include "runtime/cli.h"

#include <algorithm>

#include "runtime/platform.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textwrite.h"
#include "runtime/utf8.h"

#ifndef KIT_VERSION
#define KIT_VERSION "unknown"
#endif

namespace cli {

void put_lines(const char* text) {
  rt::use_platform_line_end(OUTPUT);
  rt::write_text_lines(OUTPUT, text);
}

void put_version(const char* program) { put_lines((std::string(program) + " " + KIT_VERSION + "\n").c_str()); }

void usage_error(const std::string& line, const char* second_line, std::uint32_t status) {
  rt::write_error_line(line);
  if (second_line != nullptr) rt::write_error_line(second_line);
  HALT(status);
}

namespace {

std::string file_label(const CommandFile& f, bool output) {
  if (f.path.empty()) return std::string(f.role) + (output ? " standard output" : " standard input");
  return std::string(f.role) + " " + rt::utf16_to_utf8(f.path, rt::LoneSurrogate::BYTE_OR_QUESTION_MARK);
}

// An empty path stands for a stream that is already open, so it is compared by its handle; two
// names are compared only when neither side is a stream.
bool reach_same_file(const CommandFile& in, const CommandFile& out) {
  const plat::Handle stdin_h = plat::std_handle(plat::STD_IN), stdout_h = plat::std_handle(plat::STD_OUT);
  if (in.path.empty() && out.path.empty()) return plat::same_open_file(stdin_h, stdout_h);
  if (in.path.empty()) return plat::same_file_as(stdin_h, out.path);
  if (out.path.empty()) return plat::same_file_as(stdout_h, in.path);
  return plat::same_file(in.path, out.path);
}

}  // namespace

std::string output_among_inputs(const std::vector<CommandFile>& inputs, const std::vector<CommandFile>& outputs) {
  for (const CommandFile& out : outputs)
    for (const CommandFile& in : inputs)
      if (reach_same_file(in, out)) return file_label(out, true) + " is the same file as " + file_label(in, false);
  return std::string();
}

// *out is written only on success. With lo >= 0 a '-' is not skipped here and fails as a non-digit
// in the loop.
bool parse_decimal(const std::u16string& s, std::int64_t lo, std::int64_t hi, std::int64_t* out) {
  const bool negative = lo < 0 && !s.empty() && s[0] == u'-';
  std::size_t k = negative ? 1 : 0;
  // Refuses the empty string and a lone "-".
  if (k == s.size()) return false;
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest 64-bit value,
  // whose positive counterpart does not fit a signed one.
  const std::uint64_t below = lo < 0 ? 0 - static_cast<std::uint64_t>(lo) : 0;
  const std::uint64_t above = hi > 0 ? static_cast<std::uint64_t>(hi) : 0;
  const std::uint64_t limit = negative ? below : above;
  std::uint64_t v = 0;
  for (; k < s.size(); k++) {
    if (s[k] < u'0' || s[k] > u'9') return false;
    const std::uint64_t d = static_cast<std::uint64_t>(s[k] - u'0');
    // Tests v * 10 + d > limit without computing it. With limit 250, "251" stops at v = 25, d = 1,
    // since (250 - 1) / 10 is 24, while "250" passes with 25 > 25 false. The first test keeps
    // limit - d from wrapping below zero.
    if (limit < d || v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  // v may be 2^63 here, which has no signed form, so v - 1 is converted and negated, then one more
  // subtracted: 5 gives -4 - 1 = -5. Zero is apart because v - 1 would wrap.
  const std::int64_t x = negative ? (v == 0 ? 0 : -static_cast<std::int64_t>(v - 1) - 1) : static_cast<std::int64_t>(v);
  // The loop bounds only the magnitude; in a range of 10..20, "7" gets this far and is refused
  // here.
  if (x < lo || x > hi) return false;
  *out = x;
  return true;
}

namespace {

std::string arg_shown(const std::u16string& s) {
  return rt::visible(rt::utf16_to_utf8(s, rt::LoneSurrogate::BYTE_OR_QUESTION_MARK));
}

bool is_named(const std::u16string& s, const char* name) {
  std::size_t k = 0;
  for (; name[k] != '\0'; k++)
    if (k >= s.size() || s[k] != static_cast<unsigned char>(name[k])) return false;
  // The whole argument must be used up, or "--helper" would pass for "--help".
  return k == s.size();
}

// "W1, W2 or W3".
std::string word_list(const char* const* words) {
  std::string out;
  // The first word is tested before the last, so a list of one word gets no " or ".
  for (std::size_t k = 0; words[k] != nullptr; k++)
    out += std::string(k == 0 ? "" : words[k + 1] == nullptr ? " or " : ", ") + words[k];
  return out;
}

// The value of a row that takes one, into *v; empty or the problem.
std::string take_value(const Option& row, const std::u16string& value, Value* v) {
  const std::string name = row.name;
  switch (row.kind) {
    case Kind::NUMBER:
      if (parse_decimal(value, row.lo, row.hi, &v->number)) return std::string();
      return name + " takes a number from " + std::to_string(row.lo) + " to " + std::to_string(row.hi) + ", not '" +
             arg_shown(value) + "'";
    case Kind::WORD:
      for (std::size_t k = 0; row.words[k] != nullptr; k++)
        if (is_named(value, row.words[k])) {
          v->number = static_cast<std::int64_t>(k);
          return std::string();
        }
      return name + " takes " + word_list(row.words) + ", not '" + arg_shown(value) + "'";
    default:
      v->text = value;
      return std::string();
  }
}

}  // namespace

namespace {

// The row that argument `a` names (n for none); *eq is where its value
// starts after '=' ("--name=VALUE"), or npos.
std::size_t row_of(const std::u16string& a, const Option* rows, std::size_t n, std::size_t* eq) {
  *eq = a.compare(0, 2, u"--") == 0 ? a.find(u'=') : std::u16string::npos;
  // *eq is the index of the '=' itself, so the value starts one further: 4 for "--lo=5". With npos
  // the whole argument is the name. A row without value_text never matches the '=' form.
  const std::u16string name = a.substr(0, *eq);
  for (std::size_t k = 0; k < n; k++)
    if (is_named(name, rows[k].name) && (*eq == std::u16string::npos || rows[k].value_text != nullptr)) return k;
  return n;
}

// The first given row whose `needs` row is not given: "NAME needs NEEDS".
std::string missing_need(const Option* rows, std::size_t n, const std::vector<Value>& values) {
  for (std::size_t k = 0; k < n; k++) {
    // Only the slot before the REST row counts, for the row and for the one it needs.
    if (!values[k].given || rows[k].needs == nullptr) continue;
    bool found = false;
    for (std::size_t j = 0; j < n; j++)
      if (std::string(rows[j].name) == rows[k].needs) found = values[j].given;
    if (!found) return std::string(rows[k].name) + " needs " + rows[k].needs;
  }
  return std::string();
}

}  // namespace

std::string parse(const std::vector<std::u16string>& args, const Option* rows, std::size_t n,
                  std::size_t max_operands, Parsed* out) {
  *out = Parsed();
  out->values.assign(n, Value());
  bool rest = false;
  for (std::size_t i = 0; i < args.size(); i++) {
    const std::u16string& a = args[i];
    std::size_t eq = 0;
    const std::size_t which = row_of(a, rows, n, &eq);
    // After the REST row this skips unknown arguments too, so they are neither operands nor
    // errors.
    if (rest && (which == n || !rows[which].after_rest)) continue;
    if (which == n) {
      const bool operand = a == u"-" || a.empty() || a[0] != u'-';
      if (!operand || out->operands.size() >= max_operands) {
        out->unknown = a;
        return "unknown option " + arg_shown(a);
      }
      out->operands.push_back(a);
      continue;
    }
    const Option& row = rows[which];
    Value& v = out->values[which];
    if (row.kind == Kind::ACTION) {
      // Returns before the check of needed rows. The pointer leads into the caller's table, which
      // must outlive *out.
      out->action = &row;
      return std::string();
    }
    if (row.kind == Kind::REST) {
      rest = v.given = true;
      continue;
    }
    std::u16string value;
    if (row.value_text != nullptr) {
      if (eq == std::u16string::npos && i + 1 >= args.size()) return std::string(row.name) + " needs " + row.value_text;
      // Stepping i past the value keeps the loop from reading it again as an option or operand.
      value = eq != std::u16string::npos ? a.substr(eq + 1) : args[++i];
      if (row.kind == Kind::PATH && value.empty()) return std::string(row.name) + " needs " + row.value_text;
    }
    // The two slots are checked for repeats separately, but share number and text, so a value
    // after the REST row replaces the earlier one.
    bool& given = rest ? v.given_after_rest : v.given;
    if (given && !row.repeatable) return std::string(row.name) + " given twice";
    given = true;
    const std::string problem = row.value_text != nullptr ? take_value(row, value, &v) : std::string();
    if (!problem.empty()) return problem;
  }
  // Done last, so that a row and the one it needs may come in either order.
  return missing_need(rows, n, out->values);
}

std::string help_lines(const Option* rows, std::size_t n) {
  std::string out;
  for (std::size_t k = 0; k < n; k++)
    if (rows[k].help != nullptr) out += rows[k].help;
  return out;
}

void run_action(const Option& action, const std::string& help, const char* program) {
  if (std::string(action.name) == "--version") {
    put_version(program);
  } else {
    put_lines(help.c_str());
  }
  // A failed write must stop the program here, before HALT(0) would report success.
  IOCHECK();
  HALT(0);
}

}  // namespace cli

namespace cli {

std::string file_reason(const std::u16string& path, std::uint16_t code) {
  // The system's text first: the look-ups below make calls of their own.
  const std::string system_text = plat::last_error_text();
  if (plat::is_folder(path)) return "Is a folder";
  if (code == IO_PATH_NOT_FOUND) {
    const std::size_t cut = path.find_last_of(plat::ends_in_separator(u"\\") ? u"/\\" : u"/");
    // For "a/b/c.txt" this tests "a/b". A separator at index 0 is skipped, as the part before it
    // is empty.
    if (cut != std::u16string::npos && cut != 0 && !plat::is_folder(path.substr(0, cut))) return "No such folder";
  }
  if (code == IO_FILE_NOT_FOUND) return "No such file";
  return system_text;
}

// Call this right after the failure: file_reason() reads the system's last error, which a call in
// between may replace.
void cannot_open(const char* program, const std::u16string& path, std::uint16_t code) {
  rt::write_error_line(std::string(program) + ": cannot open " + arg_shown(path) + ": " + file_reason(path, code));
}

namespace {
// The registered function takes no arguments, so the line is built beforehand and kept here; a
// later name_closed_pipe() replaces it.
std::string g_closed_pipe_line;
void write_closed_pipe_line() { rt::write_error_line(g_closed_pipe_line); }
}  // namespace

void name_closed_pipe(const char* program, const std::u16string& output) {
  g_closed_pipe_line = std::string(program) + ": cannot write " + (output.empty() ? "standard output" : arg_shown(output)) +
                       ": the pipe was closed by its reader";
  rt::set_closed_pipe_report(write_closed_pipe_line);
}

}  // namespace cli
