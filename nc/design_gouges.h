#pragma once
// The gouges into the design model, found block by block while the driver simulates: the library tags
// the cells each block takes below the design, and the deepest gouge of a block is kept here by its
// index. Loading and placing the design is the application's; recording its gouges is the driver's.

#include <cstddef>
#include <map>

#include "nc/program.h"

namespace kavrion {

// The deepest gouge a block cut (its last simulation), where it is (machine point on the machined
// surface).
struct BlockGouge {
    double depth = 0;
    Vec3 position{};
};

struct DesignGouges {
    bool loaded = false;                      // a design is with the library
    std::map<std::size_t, BlockGouge> gouges; // by block index
};

struct NcContext;

// Before a block is simulated: its gouges of an earlier run are forgotten and the library tags the
// cells it gouges with the block. After it: the block's gouge, if any, recorded.
void DesignBeforeBlock(NcContext& s, std::size_t block);
void DesignAfterBlock(NcContext& s, std::size_t block);
bool BlockGouges(const NcContext& s, std::size_t block);

} // namespace kavrion
