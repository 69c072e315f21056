#pragma once
// Whether a program's arc centres (I, J, K) were written in the other mode than the one they are read
// in: CAM output is nearly always relative to the arc's start, a new project reads them absolute.

#include <cstddef>

namespace kavrion {

class Program;

struct ArcCentreCheck {
    std::size_t arcs = 0;       // arcs given by centre words, after a move in the same frame
    std::size_t onlyRead = 0;   // of them, runnable only with the centres as read
    std::size_t onlyOther = 0;  // runnable only with the centres read in the other mode
    std::size_t firstOther = 0; // block index of the first of those
    // Most arcs fit only the other mode: a switch is worth offering.
    bool OtherModeFits() const { return onlyOther >= 3 && onlyOther * 2 > arcs; }
};

// Checks a DIN/ISO milling program read with `relative` centres. A program that switches the mode
// itself (G90.1, G91.1) is taken as written.
ArcCentreCheck CheckArcCentres(const Program& p, bool relative);

// The note on the first arc that fits only the other mode, when most do; false when there is none.
bool NoteArcCentreMode(Program& p, bool relative);

} // namespace kavrion
