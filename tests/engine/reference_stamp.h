// The plain stamp: every element of the tool's height map applied to its grid cell, one quadrant
// after the other, one cell at a time. The library's stamp must leave the same grid and report the
// same; tests and benchmarks run both on the same moves (SimInstance::stampCellsOverride).
#pragma once

#include "engine/stamp_cells.h"

void ReferenceStampCells(StampCells& job);
