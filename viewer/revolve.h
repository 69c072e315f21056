// Bodies of revolution: the turned part, the milling tool and spindle, the chuck, and the turning
// insert. Every normal is sent as a unit normal times the scene scale (normalisation is off).
#pragma once

#include "engine/fraxion.h"
#include "viewer/render_state.h"

#include <array>
#include <vector>

struct RevolveParams {
    int segments = 48;
    int stockMaterial = 1;
    int machinedMaterial = 0;
    double xLow = 0, xHigh = 0; // edges beyond these bounds are stock
    double rOuter = 0, rInner = 0;
    float alpha = 1;
    bool cutaway = false;
    bool toolBehind = false;
    double sceneScale = 1;
    // Profile edges up to this long that lie on one straight run (a taper or radius cut in micro
    // steps) are shaded with the run's normal instead of their own; 0 shades every edge by itself.
    double smoothEdge = 0;
};

// The normal (axial, radial; unit length) used to shade each edge k (points k to k + 1 of the closed
// profile): its own, or that of the straight run of short edges it belongs to.
std::vector<std::array<double, 2>> EdgeNormals(const std::vector<ProfilePoint>& points, double smoothEdge);

// Profile points (x, r) swept about the x axis; with cutaway a quadrant stays open and both cut
// faces are filled (GLU tessellator) in material 6.
void RevolveProfile(const std::vector<ProfilePoint>& points, const RevolveParams& p);

// Material of a profile edge: stock when both ends lie on the same stock bound.
int EdgeMaterial(const ProfilePoint& a, const ProfilePoint& b, const RevolveParams& p);

// The tool list's content (caller holds LibraryLock and has pushed the matrix).
void DrawMillingTool(const RenderState& rs);
void DrawTurningTool(const RenderState& rs);
// The chuck of a lathe (table list).
void DrawChuck(const RenderState& rs);
// Turned-part list content.
void DrawTurnedPart(const RenderState& rs);
