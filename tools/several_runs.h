// kavrion-check with several setups or projects in one call: each is checked in a process of its own
// (a fault in one cannot take the others with it), at most `jobs` at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/ci_formats.h"

namespace kavrion {

// Checks one input in the calling process; returns its exit status and fills the outcome.
using CheckOne = std::function<int(const std::string& input, CheckOutcome& out)>;

// Runs `check` once per input, each in a child process. What each child wrote to standard output and
// error is passed on in input order, whatever order they end in, each followed by its summary line
// on standard error. The outcomes come back in input order; a child that dies gives status 2.
std::vector<CheckOutcome> RunSeveral(const std::vector<std::string>& inputs, int jobs, const CheckOne& check);

// "kavrion-check: a.ini: 3 Fehler, 2 Hinweise, Status 1" and its forms for unusable inputs.
std::string SummaryLine(const CheckOutcome& o);

} // namespace kavrion
