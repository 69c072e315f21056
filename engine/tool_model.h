// The clamped tool and its derived forms: the outline (for drawing and the tools dialog) and the
// one-quadrant height map of its underside that cuts stamp into the grid.
#pragma once

#include "engine/fraxion.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

struct StampRows;

struct ToolModel {
    ToolShape shape{};
    int toolNumber = 0;
    int mapSize = 0;              // N
    std::vector<float> heightMap; // [j + i * N]: height above the tip at (i r, j r), -1 = none
    // [j + i * N]: 1 where the map holds a part that does not cut (shank, cone, flank above the cutting
    // length, bore ceiling); only with CheckCollisions, else empty.
    std::vector<uint8_t> nonCutting;
    std::vector<ProfilePoint> turnPolygon; // lathe: closed tool polygon
    double effectiveDiameter = 0;
    double effectiveInner = 0;
    double referenceOffset = 0; // FreeLength: tip to reference point
    // Highest element of the height map above the tip; infinity while unknown (no clipping under
    // the part then, see move_clip.h).
    double mapHighest = HUGE_VAL;
    double effectiveCutting = 0;
    double referenceAngle = 0; // lathe
    // The underside rises from the axis outwards: a stamp may skip the side it stamped one cell before.
    // Not so for a tool with a central bore or a hollow free-form face.
    bool underSideRises = true;
    // The map laid out for the stamp's row kernels (stamp.cpp); rebuilt with the map.
    std::shared_ptr<StampRows> stampRows;
};

// Outlines; false when the dimensions are inconsistent (nothing is appended then).
bool ParametricOutline(const ToolShape& s, std::vector<ProfilePoint>& out);
bool FreeFormOutline(const ToolShape& s, std::vector<ProfilePoint>& out);

// Height maps for resolution r and the collision setting c.
void ParametricHeightMap(ToolModel& t, double r, bool c);
void FreeFormHeightMap(ToolModel& t, double r, bool c);
// Lays the height map out for the stamp (after every change of heightMap or nonCutting).
void BuildStampRows(ToolModel& t);
// Rebuilds the derived data of the clamped milling tool (height map) for the current settings.
struct SimInstance;
void RebuildToolMap(SimInstance& in);
