#pragma once
// The three dialect readers. Each fills one block from one raw line; the block arrives as a copy of the
// previous block (or with the load's defaults) and only what the line changes is set.

#include <string_view>

#include "nc/program.h"

namespace kavrion {

// `prev` is the previous block, or null for the first line of the program.
void ParseDinLine(std::string_view raw, NcBlock& block, const NcBlock* prev, ParseState& state,
                  Program& program);
void ParseHeidenhainLine(std::string_view raw, NcBlock& block, const NcBlock* prev, ParseState& state,
                         Program& program);
void ParseIselLine(std::string_view raw, NcBlock& block, const NcBlock* prev, ParseState& state,
                   Program& program);

// Reads Isel coordinate arguments (letter + µm); with `setsShift` X, Y, Z set the origin shift instead.
void ReadIselCoordinates(NcBlock& block, const NcBlock* prev, ParseState& state, bool setsShift,
                         const std::string_view* args, int count);

struct NcLine;
// Every M word of the line in order: stops, spindle, coolant, and with toolChangeByM6 the tool change.
// Codes it does not know go to `notes` when given. True when the line has a DIN/ISO subroutine call
// or return (M98, M99).
bool ReadMWords(NcLine& line, NcBlock& block, ParseState& state, bool toolChangeByM6,
                Program* notes = nullptr);

// A spindle switched on at a written speed of 0 or below does not turn: the block shows it off (5)
// until a speed is given. Called at the end of a line; the next line's BeginLine switches it back.
void HoldStandingSpindle(NcBlock& block, ParseState& state);

// A feed move at a written feed of 0 or below is one a control refuses: a note on the line.
void NoteRefusedFeed(const NcBlock& block, const ParseState& state, Program& program);

// Clears the per-line flags and applies what the previous line left pending (M0/M1, M5, M9).
void BeginLine(NcBlock& block, ParseState& state);

} // namespace kavrion
