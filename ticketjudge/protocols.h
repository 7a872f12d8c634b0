// The checker started with arguments: the command lines by which the other
// families of grading systems start a checker, each with its own way of
// reporting the verdict. The reference answer and the judgement of an answer
// are those of the protocol without arguments (checker.h).
#pragma once

#include <string>
#include <vector>

// Which executable was started: `ticketjudge` itself, or the CMS checker,
// which takes only the CMS order of files.
enum class Starter { TICKETJUDGE, CMS };

// Exit statuses of the testlib-style form; 3 is also every usage error and,
// in the other forms, every checker failure.
enum : int { TESTLIB_OK = 0, TESTLIB_WA = 1, TESTLIB_PE = 2, TESTLIB_FAIL = 3 };
// Exit statuses of the Kattis / DOMjudge output-validator form.
enum : int { KATTIS_ACCEPTED = 42, KATTIS_REJECTED = 43 };

// Runs the form that the arguments (the program's name left out) select and
// ends the process with its status. Must follow rt::start().
[[noreturn]] void ticketjudge_with_arguments(const std::vector<std::u16string>& args, Starter starter);

// "&", "<", ">", '"' and "'" as character references; a byte below 32 other
// than TAB, LF and CR, which XML 1.0 cannot hold, becomes "?".
std::string xml_escape(const std::string& s);
