// The command-line layer of every program: the lines of --help and
// --version on standard output, and the usage error on standard error with
// its exit status. The options themselves are each program's own.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace cli
