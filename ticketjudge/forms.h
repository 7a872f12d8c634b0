// The checker's starts: the start without arguments of the written rules,
// the command lines by which the other families of grading systems start a
// checker, each a form with its own way of reporting the verdict
// (verdict.h), and the options. One table holds them all; a new form or
// option is one more row.
#pragma once

#include <string>
#include <vector>

// Which executable was started: `ticketjudge` itself, or the CMS checker,
// which takes only the CMS order of files.
enum class Starter { TICKETJUDGE, CMS };

typedef std::vector<std::u16string> Args;

// A usage error, thrown by a form before it reads or writes any file: the
// start ends as a checker failure with this problem named.
struct UsageError {
  std::string problem;
};

// One row of the table. A row with an `option` is chosen when the first
// argument is that option; the others are tried in the table's order, and
// the first whose `selects` says yes runs. `run` returns the exit status.
struct Form {
  const char* option;
  bool (*selects)(const Args& args, Starter starter);
  bool cms;              // offered by the CMS checker too
  const char* usage;     // the form's lines in --help, each ended by "\n"
  int (*run)(const Args& args, Starter starter);
  // The start of the written rules, whose output keeps their CR LF line
  // ends; every other form writes the host's line end.
  bool written_rules = false;
};

// The forms, each in its own file. The start without arguments
// (form_written.cc) is ticketjudge's alone, never the CMS checker's, and
// ends with status 0 whatever the verdict.
bool written_selected(const Args& args, Starter starter);
int run_written(const Args& args, Starter starter);
int run_testlib(const Args& args, Starter starter);
int run_kattis(const Args& args, Starter starter);
bool kattis_selected(const Args& args, Starter starter);
// True when the arguments hold testlib's "--testset" or "--group": only a
// testlib-style judge passes them.
bool names_testlib_option(const Args& args);
int run_cms(const Args& args, Starter starter);

// The name the program goes by in messages.
const char* program_name(Starter starter);
// True for an argument that reads as an option ("-x", "--x").
bool is_option(const std::u16string& a);
// A usage error when one of the first `count` arguments is an option.
void refuse_options(const Args& args, std::size_t count);

// The whole program after start-up: the failure layer, the form that the
// arguments (the program's name left out) select, and the end through the
// exit sequence with its status. Must follow rt::start().
[[noreturn]] void ticketjudge_program(const Args& args, Starter starter);

// The message of an XML report: "&", "<", ">" and '"' as character
// references, "'" as it is, each byte 0..31 as ".", each valid UTF-8
// sequence above ASCII as the numeric reference of its code point ("&#x118;"),
// any other byte as "?". The result is pure ASCII and well-formed XML.
std::string xml_escape(const std::string& s);
