#pragma once
// Executes one block on the simulation library and keeps the library's tool in step with the program.

namespace kavrion {

struct Session;

// Executes the current block; does not advance it. envMin/envMax may be null.
void SimulateCurrentBlock(Session& s, bool stopOnCollision, bool skipRapid, double* envMin, double* envMax,
                          bool envelopeOnly);
// useCurrent: the tool of the current block, else the tool before it.
void ClampToolForBlock(Session& s, bool useCurrent);

} // namespace kavrion
