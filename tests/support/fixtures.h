// What many tests share: the example LOTTERY case of examples/lottery/ and
// the checker's commentary on it, and the form of a stop report.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kittest {

// Each line followed by CR LF.
std::string lines(std::initializer_list<std::string> ls);
// The line end of what no written rule fixes (diagnostics, usage and help,
// the argument forms' results), as the programs under test write it: LF,
// or CR LF for the Windows build started through the runner.
const std::string& eol();
// Each line followed by eol().
std::string eol_lines(std::initializer_list<std::string> ls);

// For tests of the input validators: `count` cases made from `bases` by
// one change each (a byte replaced, put in or taken out; a new byte from the
// digits, blank, '-', '+', CR, LF, TAB, 'x', byte 26 and 0xEF), the same in
// every run.
std::vector<std::string> changed_cases(const std::vector<std::string>& bases, int count);
// The lines of a case, without their line ends, when its line ends are all
// LF or all CR LF and it ends with one; false otherwise.
bool case_lines(const std::string& text, std::vector<std::string>* lines);

// The example: its case (case/LOTTERY.INP) and accepted answer
// (participant/LOTTERY.OUT), read once from examples/lottery/.
const std::string& example_case();
const std::string& example_answer();
// The checker's commentary on the example's first line; that and the line
// that starts the check of the clients; its whole output, "Correct", "1.0".
const std::string& example_first_line();
const std::string& example_clients();
const std::string& example_accepted();

// Regular expressions. The first line of a stop report with `code`, or with
// any code (captured) when code < 0.
std::string stop_line_pattern(int code);
// A whole stop report: the address is group 1, the chain of callers group 2.
std::string stop_report_pattern(int code);
// out starts with `before` and then the first line of a stop report.
bool starts_with_stop(const std::string& out, int code, const std::string& before = "");
// out is one whole stop report and nothing else.
bool is_stop_report(const std::string& out, int code);
// The code named by the stop report that follows `before` at the start of
// out; -1 when out does not start so.
int stop_code(const std::string& out, const std::string& before = "");

}  // namespace kittest
