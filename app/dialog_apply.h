#pragma once
// What "Übernehmen" does in the machine, tools and program dialogs. The dialogs read their
// controls into a record and hand it here; the core decides what changes and what is refreshed.

#include <vector>

#include "app/design.h"
#include "app/settings.h"
#include "nc/program.h"
#include "records/tool_record.h"

namespace kavrion {

struct Session;

// Machine dialog apply: the machine fields of `edited` (travel limits with their sign; feeds,
// time factor, tool-change time and spindle sizes as absolute values; the machine type, axis
// layout, lathe tool side and the two control flags) replace those of the settings record; the
// viewer and simulation flags stay. A change of machine type clears `Optimized` on a lathe and
// resets workpiece, program, tools, search, error list, optimisation, times and information.
// Returns whether the machine type changed.
bool ApplyMachineDialog(Session& s, const SettingsRecord& edited);

// Tools dialog apply: `form` becomes the tool form record, the magazine holds exactly the list's
// tools (each in the slot of its number; numbers outside 0..999 are dropped), the tool is clamped
// again and the compensation pass runs again.
void ApplyToolsDialog(Session& s, const ToolRecord& form, const std::vector<ToolRecord>& list);

// Program dialog apply: the settings of `edited` and the program file it names loaded (message
// 185 when that fails: the old list stays), the zero point sent and the current part kept as the
// library's restore point. Returns whether the program loaded.
bool ApplyProgramDialog(Session& s, const ProgramRecord& edited);

// Design dialog apply ("Fertigteil…"): the design model loaded with `settings`, or removed when it is
// null. A design that cannot be loaded (its message shown) leaves the one held before. The gouges of
// an earlier run go with the old design: the error list, the information and the commands follow.
DesignStatus ApplyDesignDialog(Session& s, const DesignSettings* settings);

} // namespace kavrion
