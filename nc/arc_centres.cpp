#include "nc/arc_centres.h"

#include <string>
#include <string_view>

#include "nc/program.h"
#include "nc/quantities.h"
#include "resources/language.h"

namespace kavrion {

namespace {

// Outside comments: whether the line has a centre word, and whether it sets the centre mode itself.
struct LineWords {
    bool centre = false;
    bool modeCode = false;
};

LineWords ScanLine(std::string_view text) {
    LineWords w;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';') break;
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        if (depth > 0) continue;
        if (c == 'I' || c == 'J' || c == 'K' || c == 'i' || c == 'j' || c == 'k') w.centre = true;
        if ((c == 'G' || c == 'g') && (text.substr(i + 1, 4) == "90.1" || text.substr(i + 1, 4) == "91.1"))
            w.modeCode = true;
    }
    return w;
}

} // namespace

ArcCentreCheck CheckArcCentres(const Program& p, bool relative) {
    ArcCentreCheck c;
    for (std::size_t i = 0; i < p.blocks.size(); ++i) {
        const NcBlock& b = p.blocks[i];
        const LineWords words = ScanLine(p.Text(b));
        if (words.modeCode) return ArcCentreCheck{};
        if (!IsArcMove(b) || b.firstMove || i == 0 || b.cycleKind || !words.centre) continue;
        const NcBlock& prev = p.blocks[i - 1];
        if (prev.machineCoords != b.machineCoords) continue;
        // The centre as the other mode reads the same words: relative words taken as a position, or
        // a position taken as an offset from the start.
        NcBlock other = b;
        for (std::size_t a = 0; a < 3; ++a)
            other.centre[a] = relative ? b.centre[a] - prev.end[a] : prev.end[a] + b.centre[a];
        const bool readFits = ArcIsRunnable(BlockArcRadii(b, prev.end, b.end, false));
        const bool otherFits = ArcIsRunnable(BlockArcRadii(other, prev.end, b.end, false));
        ++c.arcs;
        if (readFits && !otherFits) ++c.onlyRead;
        if (otherFits && !readFits && c.onlyOther++ == 0) c.firstOther = i;
    }
    return c;
}

bool NoteArcCentreMode(Program& p, bool relative) {
    const ArcCentreCheck c = CheckArcCentres(p, relative);
    if (!c.OtherModeFits()) return false;
    p.AddNote(
        p.blocks[c.firstOther], NoteKind::Arc,
        FormatText(relative
                       ? Tr("Notes",
                            "%s von %s Kreisbögen passen nur mit absoluten I, J, K: Einstellung \"I, J, K\" "
                            "im Dialog \"Programm\" prüfen")
                       : Tr("Notes",
                            "%s von %s Kreisbögen passen nur mit relativen I, J, K: Einstellung \"I, J, K\" "
                            "im Dialog \"Programm\" prüfen"),
                   {std::to_string(c.onlyOther), std::to_string(c.arcs)}));
    return true;
}

} // namespace kavrion
