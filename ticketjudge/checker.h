// The checker's run: the two folder lines, the case and answer files, the
// judgement of the answer, and the main body with its clean-up and handler.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "runtime/textfile.h"

extern const char* const OUTPUTFILE;  // "LOTTERY.OUT"

extern std::u16string DIRT;  // the case folder
extern std::u16string DIRC;  // the participant's folder
extern TextFile FO;

// A line for the organiser (a file that cannot be opened, a folder that
// cannot be entered), prefixed with the program's name. It goes to the sink,
// standard error unless a protocol sets another (nullptr restores that); it
// never changes the checker's output or verdict.
typedef void (*DiagnosticSink)(const std::string& line);
void set_diagnostic_sink(DiagnosticSink sink);
void DIAGNOSE(const std::string& text);

void READDIRS();
void OPENFILES();
void DOCHECK();
// Takes one line of commentary.
typedef void (*Commentary)(const std::string& line);
// The judgement of one answer read from F against the reference answer (N,
// A, M, PROFIT, LUCKYNUMBER): the first line, then every named client, each
// marked in A as it passes. The commentary lines, up to "Correct" on
// acceptance, go to NOTE when it is given. A rejection raises its failure.
void CHECKANSWER(TextFile& F, Commentary NOTE);
void CLOSEFILES();

// S with each "%d" replaced by the decimal form of the next argument; extra
// arguments are ignored, and a "%d" left without an argument stays as written.
std::string format_message(const std::string& S, std::initializer_list<std::int32_t> PARAM);
// Raises an Exception whose Message is format_message(S, PARAM).
[[noreturn]] void GENERR(const std::string& S, std::initializer_list<std::int32_t> PARAM = {});

// The whole program after start-up: the failure layer, the main body, and
// the end through the exit sequence (status 0, or 217 when a failure escapes).
[[noreturn]] void ticketjudge_main();
