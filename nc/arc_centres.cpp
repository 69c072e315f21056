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

// The bytes ScanLine looks at; every other byte costs one table look.
struct ScanBytes {
    bool marks[256];
    constexpr ScanBytes() : marks() {
        for (const char c : {';', '(', ')', 'I', 'J', 'K', 'i', 'j', 'k', 'G', 'g'})
            marks[static_cast<unsigned char>(c)] = true;
    }
};
constexpr ScanBytes kScanBytes;

LineWords ScanLine(std::string_view text) {
    LineWords w;
    int depth = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (!kScanBytes.marks[static_cast<unsigned char>(c)]) continue;
        if (c == ';') break;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (depth > 0) {
        } else if (c == 'G' || c == 'g') {
            if (i + 4 < n && text[i + 1] == '9' && (text[i + 2] == '0' || text[i + 2] == '1') &&
                text[i + 3] == '.' && text[i + 4] == '1')
                w.modeCode = true;
        } else {
            w.centre = true; // I, J or K
        }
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
