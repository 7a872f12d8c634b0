// The command-line layer of every program: the lines of --help and
// --version on standard output, the usage error on standard error with its
// exit status, and the reading of options by a table of rows, one per
// option, with the one rule for decimal values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The exit status of a usage error in game, casegen and ticketgen (the
// checker's usage error is a checker failure, with the checker's status).
constexpr std::uint32_t USAGE_STATUS = 64;

// Text whose lines end with "\n" to OUTPUT, each ended by the platform's
// line end. A failed write leaves its code pending: IOCHECK() to stop on it,
// IORESULT() to let it go.
void put_lines(const char* text);

// "PROGRAM VERSION" as one line, as put_lines writes it.
void put_version(const char* program);

// The line that names the problem and, when given, a second line (a usage
// summary), each on standard error; then the end of the process with
// `status`. Nothing else is written.
[[noreturn]] void usage_error(const std::string& line, const char* second_line = nullptr,
                              std::uint32_t status = USAGE_STATUS);

// Why the file at `path` could not be opened or read, after a failure with
// I/O code `code`, in the one wording of every program: "Is a folder",
// "No such folder" (a folder on the way is missing), "No such file", else
// the system's own reason for the last failure.
std::string file_reason(const std::u16string& path, std::uint16_t code);

// "PROGRAM: cannot open NAME: REASON" on standard error (file_reason).
void cannot_open(const char* program, const std::u16string& path, std::uint16_t code);

// From here on a stop on a failed write to a pipe whose reader has gone (a
// pipe into head) writes "PROGRAM: cannot write NAME: the pipe was closed by
// its reader" on standard error in place of the stop report, and ends with
// the stop's status, 101 as for any failed write (rt::set_closed_pipe_report).
// `output` is the file written; empty for standard output.
void name_closed_pipe(const char* program, const std::u16string& output);

// One file that a command reads or writes: `role` names it in messages
// ("INPUT", "--output"); an empty path is the standard stream (standard
// input for an input, standard output for an output).
struct CommandFile {
  const char* role;
  std::u16string path;
};

// An output must never be one of the command's own inputs: the first output
// that reaches the same file as an input, by the same name, a hard link or a
// symbolic link, or as the file open on a standard stream, gives the line
// "OUTPUT NAME is the same file as INPUT NAME" for a usage error; empty when
// none does. Only regular files are compared where a stream is involved (a
// terminal or a pipe on both streams is no such case).
std::string output_among_inputs(const std::vector<CommandFile>& inputs, const std::vector<CommandFile>& outputs);

// The one rule for a decimal value: a '-' only where lo is negative ("-0"
// is 0), then one or more ASCII digits with any number of leading zeros,
// the value within lo..hi. No '+', no blank, no other character. The digits
// are taken one by one and the reading stops as soon as the value passes
// the larger of |lo| and hi, so no length overflows it. Needs lo <= hi.
bool parse_decimal(const std::u16string& s, std::int64_t lo, std::int64_t hi, std::int64_t* out);

enum class Kind : std::uint8_t {
  FLAG,    // "--name" alone
  NUMBER,  // a decimal value in lo..hi (parse_decimal)
  WORD,    // one of `words`; the value is its index
  PATH,    // a non-empty file name, as given
  ACTION,  // "--help", "--version": ends the reading where it stands
  REST,    // "--kattis": what follows is another program's flags, read only by after_rest rows
};

// One option of a program's table. The values (NUMBER, WORD, PATH) come as
// "--name VALUE" (the next argument, whatever it starts with) or
// "--name=VALUE"; FLAG and ACTION rows take no value.
struct Option {
  const char* name;
  Kind kind;
  std::int64_t lo, hi;       // NUMBER: the range
  const char* const* words;  // WORD: the words, ended by nullptr
  const char* needs;         // the name of another row that must be given too, or nullptr
  const char* value_text;    // what "NAME needs ..." says of a missing value
  const char* help;          // the row's lines of --help, each ended by "\n" (nullptr: none)
  bool after_rest;           // still read after the REST row, into a slot of its own (given_after_rest)
  bool repeatable;           // may be given more than once (a FLAG)
};

constexpr Option flag(const char* name, const char* needs, const char* help) {
  return {name, Kind::FLAG, 0, 0, nullptr, needs, nullptr, help, false, false};
}
constexpr Option number(const char* name, std::int64_t lo, std::int64_t hi, const char* help) {
  return {name, Kind::NUMBER, lo, hi, nullptr, nullptr, "a value", help, false, false};
}
constexpr Option word(const char* name, const char* const* words, const char* help) {
  return {name, Kind::WORD, 0, 0, words, nullptr, "a value", help, false, false};
}
constexpr Option path(const char* name, const char* value_text, const char* help) {
  return {name, Kind::PATH, 0, 0, nullptr, nullptr, value_text, help, false, false};
}
constexpr Option action(const char* name, const char* help) {
  return {name, Kind::ACTION, 0, 0, nullptr, nullptr, nullptr, help, false, false};
}

constexpr Option rest(const char* name) { return {name, Kind::REST, 0, 0, nullptr, nullptr, nullptr, nullptr, false, false}; }
// The row, also read after the REST row.
constexpr Option after_rest(Option row) {
  row.after_rest = true;
  return row;
}
// The row, taken however often it is given.
constexpr Option repeatable(Option row) {
  row.repeatable = true;
  return row;
}

struct Value {
  bool given = false, given_after_rest = false;
  std::int64_t number = 0;  // NUMBER: the value (the later one where both slots are given); WORD: the word's index
  std::u16string text;      // PATH: the name
  // Given before or after the REST row.
  bool any() const { return given || given_after_rest; }
};

// values[k] is what row k of the table got: the row's index is where an
// option goes (each program names its rows by an enum of its own).
struct Parsed {
  std::vector<Value> values;
  std::vector<std::u16string> operands;
  const Option* action = nullptr;
  std::optional<std::u16string> unknown;  // the argument of an "unknown option", for a wording of one's own
};

// Reads the arguments in order by the table: empty, or the first problem
// without the program's name: "unknown option X" (also for an argument
// beyond max_operands; an operand is "-" or does not start with '-'),
// "NAME needs VALUE_TEXT" (a missing value, or an empty file name),
// "NAME given twice", "NAME takes a number from LO to HI, not 'V'",
// "NAME takes W1, W2 or W3, not 'V'", and after the last argument
// "NAME needs NEEDS". An ACTION row ends the reading with out->action set;
// after a REST row every argument is passed over but those of after_rest
// rows.
std::string parse(const std::vector<std::u16string>& args, const Option* rows, std::size_t n,
                  std::size_t max_operands, Parsed* out);

// The rows' help lines, in the table's order.
std::string help_lines(const Option* rows, std::size_t n);

// The end of a program on its ACTION row: --help writes `help`, --version
// "PROGRAM VERSION"; a failed write stops as IOCHECK does, else status 0.
[[noreturn]] void run_action(const Option& action, const std::string& help, const char* program);

}  // namespace cli
