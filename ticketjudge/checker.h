// The checker's run: the two folder lines, the case and answer files, the
// judgement of the answer, and the main body with its clean-up and handler.
#pragma once

#include <string>

#include "runtime/textfile.h"


// Where the organiser's diagnostics go (a file that cannot be opened, a
// folder that cannot be entered; each prefixed with the program's name):
// standard error unless a form sets another (nullptr restores that). They
// never change the checker's output or verdict.
typedef void (*DiagnosticSink)(const std::string& line);
void set_diagnostic_sink(DiagnosticSink sink);

// Takes one line of commentary.
typedef void (*Commentary)(const std::string& line);

namespace lottery {

extern TextFile FO;  // the participant's answer, bound to "LOTTERY.OUT"

// The judgement of one answer read from F against the reference answer (N,
// A, M, PROFIT, LUCKYNUMBER): the first line, then every named client, each
// marked in A as it passes. The commentary lines, up to "Correct" on
// acceptance, go to NOTE when it is given. A rejection raises its failure.
void CHECKANSWER(TextFile& F, Commentary NOTE);

}  // namespace lottery

// The whole program after start-up: the failure layer, the main body, and
// the end through the exit sequence (status 0, or 217 when a failure escapes).
[[noreturn]] void ticketjudge_main();
