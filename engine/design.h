// The design model: the part as drawn, its reachable top rasterised onto the workpiece grid, and
// the gouges the moves cut into it.
#pragma once

#include "engine/fraxion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct SimInstance;
struct PartGrid;

struct DesignModel {
    std::vector<Triangle> triangles; // scaled and turned into the model frame, not yet placed
    double lo[3] = {}, hi[3] = {};   // their bounds
    double position[3] = {};         // machine point of the model's minimum corner
    double tolerance = 0.02;         // as given; the check uses at least half the resolution

    // The top per cell of the part's grid (heights as the part's, 0 = no material); empty when no
    // milling part is clamped.
    std::vector<float> top;
    // The lowest and the highest top over each cell and its eight neighbours: a cut counts as a gouge
    // only below the lowest, and material as stock only above the highest, so that a wall of the
    // design and the edge of the tool falling on the same column (which the grid cannot tell apart)
    // make neither. Sideways the comparison is exact to one cell.
    std::vector<float> low, high;
    std::vector<float> tileHighestLow; // per tile of the part: the highest `low` in it
    // Gouge memory per cell, allocated at the first gouge: the deepest gouge so far (mm) and the tag
    // of the move that gouged the cell first (-1 none).
    std::vector<float> gougeDepth;
    std::vector<int32_t> gougeTag;
    int tag = -1; // FraxionDesignTag: given to the cells the following moves gouge

    // Since FraxionDesignGouge last reported.
    int gouged = 0;
    double deepest = 0;
    double deepestCell[3] = {}; // grid-relative model point of the deepest gouge
};

// Effective tolerance: never below half the cell size, where the grid cannot tell heights apart.
double DesignTolerance(const SimInstance& in);
// Rasterises the design onto the clamped part (or drops the raster without a milling part) and
// forgets the gouges; called whenever the part or its place changes.
void DesignPartChanged(SimInstance& in);
// The part is back at its reload copy: gouges forgotten, the raster kept.
void DesignPartReloaded(SimInstance& in);
// Checks the cells marked since the last check; records gouges.
void DesignCheckTouched(SimInstance& in);

// The comparison of one cell (index into the part's grid): how deep the machined top lies below the
// design (gouge) and how thick the material above it is (stock), both mm and 0 when none. Only
// while DesignComparable holds.
struct CellDeviation {
    double gouge = 0, stock = 0;
};
bool DesignComparable(const SimInstance& in);
CellDeviation DesignCellDeviation(const SimInstance& in, size_t c);

// While a move runs whose tool tip never goes below `floor` (grid-relative height): tiles it marks
// whose design lies lower by more than the tolerance need no check. Without a design it does nothing.
class DesignMoveFloor {
  public:
    DesignMoveFloor(SimInstance& in, double floor);
    ~DesignMoveFloor();
    DesignMoveFloor(const DesignMoveFloor&) = delete;
    DesignMoveFloor& operator=(const DesignMoveFloor&) = delete;

  private:
    PartGrid* grid_ = nullptr;
};
