// The checker's starts for a problem setter rather than a grading system:
// the jury's answer of a case (--answer) and the input validator of the task
// (--validate), two rows of the table of forms (forms.h). Each returns the
// exit status; a usage error is thrown as UsageError before any file is
// read or written.
#pragma once

#include "ticketjudge/forms.h"

// ticketjudge --answer INPUT [ANSWER]: args[0] is "--answer".
int run_answer(const Args& args, Starter starter);
// ticketjudge --validate [--kattis] [INPUT] [flags...]: args[0] is "--validate".
int run_validate(const Args& args, Starter starter);
