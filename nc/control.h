#pragma once
// Simulation control: single steps, runs at three speeds, stop, and the fast runs to a target block.

#include <utility>
#include <vector>

#include "resources/commands.h"

namespace kavrion {

struct NcContext;

// Executes the current block once; false to stop the run.
bool Step(NcContext& s);
void Run(NcContext& s, int mode);
void StopRun(NcContext& s);
bool IsRunning(const NcContext& s);
void GoToStart(NcContext& s);
void StepOnce(NcContext& s);
void RunToEnd(NcContext& s);
void RunToCurrent(NcContext& s);
void RunToNextBreakpoint(NcContext& s);
void SetBreakpoint(NcContext& s);
void ClearBreakpoint(NcContext& s);

// The enabled state of every simulation command; also handed to the host.
std::vector<std::pair<int, bool>> RefreshSimulationCommands(NcContext& s);

// After a jump of the current block: views, tool and position follow. Without waitForPicture the
// view's redraw is queued to the viewer thread and not waited for.
void FullRefresh(NcContext& s, bool running, bool waitForPicture = true);

} // namespace kavrion
