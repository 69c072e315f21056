// Milling cuts: the tool stamp and the moves built from stamps.
#pragma once

#include "engine/instance.h"

// The out-parameter tail shared by moves and cycles.
struct MoveReport {
    double* envMin = nullptr;
    double* envMax = nullptr;
    int envelopeOnly = 0;
    double* pathLength = nullptr;
    double* removedVolume = nullptr;
    double* cutSection = nullptr;
    int* collision = nullptr;
    int stopOnCollision = 0;
};

// Accumulators of one move.
struct MoveState {
    double start[3] = {};     // toolPos at the start, grid-relative model frame
    double rawVolume = 0;     // sum of removed column heights, mm
    double rawSection = 0;    // largest raw volume per mm of path
    double samplePos[3] = {}; // section sampling by distance (lines)
    double sampleVolume = 0;
    double arcAccumulated = 0; // section sampling by arc length
    int collision = 0;
    bool stopped = false; // stop on collision ended the move
};

// One tool placement at cell (ix, iz), reference height y (grid-relative). Adds the removed raw
// volume, sets collision, updates toolPos, the last-stamp fields and the envelope.
void Stamp(SimInstance& in, int ix, int iz, double y, const MoveReport& rep, double& rawVolume,
           int& collision);

// The bodies of FraxionMoveLin and FraxionMoveArc (milling). Return false when the numbers are
// unusable and nothing was done.
bool CutLine(SimInstance& in, const double target[3], double feed, const MoveReport& rep, int rapid);
bool CutArc(SimInstance& in, const double end[3], const double centre[3], int ccw, int plane, double feed,
            const MoveReport& rep);

// How far the tool tip lies below the reference point (0 without a tool), mm.
double ReferenceOffset(const SimInstance& in);
// Converts the raw accumulators into the report outputs (cm^3, cm^3/mm).
void FinishMove(SimInstance& in, MoveState& st, const MoveReport& rep);
// Records a path point lowered to half a cell above the tool tip.
void RecordPath(SimInstance& in, const double end[3], const double* centre, int rapid, int arc, int direction,
                int plane, int jump);
