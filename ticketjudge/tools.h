// The checker's starts for a problem setter rather than a grading system:
// the jury's answer of a case (--answer) and the input validator of the task
// (--validate). Each returns the exit status. Must follow
// install_failure_layer().
#pragma once

#include <string>
#include <vector>

// ticketjudge --answer INPUT [ANSWER]: args[0] is "--answer".
int run_answer(const std::vector<std::u16string>& args);
// ticketjudge --validate [--kattis] [INPUT] [flags...]: args[0] is "--validate".
int run_validate(const std::vector<std::u16string>& args);
