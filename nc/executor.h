#pragma once
// The execution pass: the lines of a program file in the order a control runs them (subprogram calls
// and returns, loops, conditions and jumps), each run line handed to the reader once per pass.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "nc/program.h"

namespace kavrion {

// Runs the program. `runLine(line, pass)` appends the block of 0-based file line `line` run for the
// `pass`-th time and returns false to end the run (the caller's own limit). The reader state's
// parameters are read for conditions, loop counts and call arguments after the line's block is made.
// With control flow, M2/M30 (END PGM) end the run, as on the control.
void ExecuteProgram(const SourceLines& src, int fileType, ParseState& st, Program& prog,
                    const ExecLimits& limits, const std::function<bool(std::size_t, std::uint32_t)>& runLine);

// A DIN/ISO jump line ("GOTO 20", "IF [#1 LT 3] GOTO 20"): the reader leaves such a line to the executor.
bool IsDinJumpLine(std::string_view raw);

} // namespace kavrion
