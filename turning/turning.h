// The turned part and the turning cuts: the lathe side of the engine. Coordinates are the
// model frame of a lathe: x along the spindle axis (from the chuck end of the part), second value
// the radius; lengths in mm, angles in degrees. The engine's exports call these functions when
// the machine is a lathe; the functions that change an instance's model take LibraryLock
// themselves where noted, the others expect the caller to hold it.
#pragma once

#include "engine/fraxion.h"

#include <cstddef>
#include <vector>

struct SimInstance;
struct PartGrid;
struct ToolModel;
struct MoveReport;

namespace turning {

using Profile = std::vector<ProfilePoint>;

// ---- Tool outline ------------------------------------------------------------------------------

// Outline of an insert (or the silhouette of a drill) with its nose rounded; `noseCentre` is the
// centre of the nose radius ((0, 0) without one). False when the dimensions give no outline
// (L2 or R2 not positive, an edge angle outside [0, 360), a drill without point angle or diameter,
// a nose radius that does not fit); `outline` is then empty. `shape` is not changed: a drill is converted on
// a copy.
bool BuildTurnOutline(const ToolShape& shape, Profile& outline, ProfilePoint& noseCentre);

// Replaces corner k of `points` by an arc of radius `radius` (eight points: the first tangent point
// and seven more, the second tangent point left out). False (points unchanged) when the corner has
// no neighbours, its edges are parallel or the radius does not fit between them.
bool FilletNoseCorner(Profile& points, std::size_t k, double radius, ProfilePoint& centre);

// Offset of the tool's cutting point from its nose centre: X as a diameter value, and Z.
void TurnToolOffset(const ToolShape& shape, double* offsetX, double* offsetZ);

// Builds tool.turnPolygon and tool.referenceAngle from tool.shape, which stays as it is (calling it
// again gives the same polygon). The polygon is closed through the holder, 10 m away from the
// cutting edge, and runs counter-clockwise. A tool without outline gets an empty polygon and cuts
// nothing.
void PrepareTurnTool(ToolModel& tool);

// ---- Turned part -------------------------------------------------------------------------------

// Stock of outer diameter D, bore d and length L (absolute values taken): the half-section
// (0, d/2), (0, D/2), (L, D/2), (L, d/2), its reload copy and its volume. A stock without
// material (d >= D or L = 0) has an empty profile.
void NewTurnPart(PartGrid& part, double D, double d, double L);

// Volume of revolution about the axis of a closed profile on one side of it, mm^3, whatever the
// profile's orientation.
double RevolvedVolume(const Profile& points);

// Removes the points inside axis-parallel runs (within 0.01 mm) of an open point list.
void SimplifyProfile(Profile& points);

// Turns the part end for end: x -> L - x for the profile and its reload copy.
void TurnPartOver(PartGrid& part);

// The profile turned about the axis in 48 sectors; normals point out of the material. Empty for
// fewer than 3 or more than 200,000 points.
std::vector<Triangle> TurnedPartMesh(const Profile& profile);

// ---- Cuts --------------------------------------------------------------------------------------

// A tool polygon prepared for one move: points [split, end) are the chain that the move carries
// along; points [0, split) stay where the move started.
struct SweptPolygon {
    Profile points;
    std::size_t split = 0;
};

// The tool polygon at `start`, split for a straight move in direction (dx, dz). With `sweep` unset
// (threading) the whole polygon moves (split 0): the tool is stamped, not swept.
SweptPolygon SweptToolPolygon(const Profile& toolPolygon, bool sweep, double dx, double dz,
                              ProfilePoint start);

// Moves the carried chain by (dx, dz).
void AdvanceSweep(SweptPolygon& polygon, double dx, double dz);

// Removes the polygon's area from the profile and returns the volume removed, mm^3. The piece that
// reaches furthest towards the chuck (smallest x) stays; loose pieces, holes and slivers without
// area fall away. A clip result that cannot be right (more material than before, non-finite
// points, or nothing left although the polygon does not cover the profile) leaves the profile as
// it was and removes nothing.
//
//
// With an allowance, the work of the clips (ClipPolygons counts it) is taken from `left`; once
// it is spent, or when a large profile's clip is estimated to need more than is left, the
// allowance is exhausted and every cut with it removes nothing.
struct ClipAllowance {
    double left = 0;
    bool exhausted = false;
};
double CutProfile(Profile& profile, double& partVolume, const Profile& polygon,
                  ClipAllowance* allowance = nullptr);

// Clamp of a turned part: size = (D, d, L), only position[2] (machine Z) is used. The caller holds
// LibraryLock, has freed the old part and re-bases toolPos afterwards.
void ClampTurnPart(SimInstance& in, const double size[3], const double position[3]);

// One cutting step: CutProfile under LibraryLock (unless `mayCut` is false: the step's tool stays
// clear of the material), then toolPos = (x, 0, z) and the envelope.
void SubtractToolArea(SimInstance& in, const Profile& polygon, double x, double z, double& rawVolume,
                      const MoveReport& report, bool mayCut = true);

// FraxionMoveLin and FraxionMoveArc on a lathe (target, end and centre in machine coordinates).
// A move with numbers that cannot be travelled (non-finite, beyond 1e9 mm) does nothing; an arc
// whose start is its centre is a straight move to its end.
void TurnLine(SimInstance& in, const double target[3], double feed, const MoveReport& report, int rapid);
void TurnArc(SimInstance& in, const double end[3], const double centre[3], int ccw, double feed,
             const MoveReport& report);

} // namespace turning
