#pragma once
// Executes one block on the simulation library and keeps the library's tool in step with the program.

namespace kavrion {

struct NcContext;

// Executes the current block; does not advance it. envMin/envMax may be null.
void SimulateCurrentBlock(NcContext& s, bool stopOnCollision, bool skipRapid, double* envMin, double* envMax,
                          bool envelopeOnly);
// useCurrent: the tool of the current block, else the tool before it.
void ClampToolForBlock(NcContext& s, bool useCurrent);

} // namespace kavrion
