// The command-line layer of every program: the lines of --help and
// --version on standard output, and the usage error on standard error with
// its exit status. The options themselves are each program's own.
#pragma once

#include <cstdint>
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

}  // namespace cli
