// Isel NCP reader: a command word and blank-separated arguments; lengths in µm, speeds in µm/s.
#include <array>
#include <string>

#include "nc/parsers.h"
#include "nc/words.h"
#include "resources/language.h"

namespace kavrion {

namespace {

constexpr double kMicron = 0.001;     // µm → mm
constexpr double kSpeedPerMin = 0.06; // µm/s → mm/min

struct Tokens {
    std::array<std::string_view, 128> t;
    int n = 0;
};

Tokens Split(const NcLine& line) {
    Tokens tk;
    std::string_view s = line.view();
    std::size_t i = 0;
    while (i < s.size() && tk.n < static_cast<int>(tk.t.size())) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > start) tk.t[tk.n++] = s.substr(start, i - start);
    }
    return tk;
}

// The two axes that I and J address in each plane.
std::array<int, 2> ArcAxes(int plane) {
    switch (plane) {
    case 18:
        return {0, 2};
    case 19:
        return {1, 2};
    default:
        return {0, 1};
    }
}

} // namespace

void ReadIselCoordinates(NcBlock& b, const NcBlock* prev, ParseState& st, bool setsShift,
                         const std::string_view* args, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string_view tok = args[i];
        if (tok.empty()) continue;
        const double v = LeadingReal(tok.substr(1)) * kMicron;
        const char letter = tok[0];
        if (letter >= 'X' && letter <= 'Z') {
            const int axis = letter - 'X';
            if (setsShift) {
                st.originShift[axis] = v;
            } else {
                b.end[axis] = v + (st.incremental ? b.end[axis] : st.originShift[axis]);
                b.hasMove = 1;
            }
        } else if (!setsShift && (letter == 'I' || letter == 'J')) {
            const int axis = ArcAxes(b.plane)[letter == 'I' ? 0 : 1];
            if (!st.incremental) {
                b.centre[axis] = v + st.originShift[axis];
            } else if (prev) {
                const double w = axis == 0 && st.turning ? 2 * v : v; // diameter programming
                b.centre[axis] = w + prev->end[axis];
            } else {
                b.centre[axis] = v;
            }
        }
    }
}

void ParseIselLine(std::string_view raw, NcBlock& b, const NcBlock* prev, ParseState& st, Program& program) {
    program.SetText(b, raw);
    NcLine line(raw);
    line.ToUpper();
    line.CutAt(';');
    b.hasMove = 0;
    b.toolChange = 0;
    b.breakpoint = 0;
    b.programmedStop = 0;
    b.feed = b.optimisedFeed = st.iselFeed;
    if (b.cycleKind) {
        // A drill line's cycle ends with it.
        b.cycleKind = 0;
        b.cycle = 0;
        b.motion = 0;
    }

    const Tokens tk = Split(line);
    if (tk.n == 0) {
        CountLineNumber(b);
        return;
    }
    int c = 0;
    if (tk.t[0][0] == 'N') {
        b.lineNumber = LeadingInt(tk.t[0].substr(1));
        c = 1;
    } else {
        CountLineNumber(b);
    }
    if (c >= tk.n) return;
    const std::string_view cmd = tk.t[c];
    const std::string_view* args = tk.t.data() + c + 1;
    const int argc = tk.n - c - 1;

    struct Move {
        std::string_view name;
        int motion;
        bool incremental;
    };
    static constexpr Move kMoves[] = {
        {"FASTABS", 0, false}, {"FASTREL", 0, true}, {"MOVEABS", 1, false}, {"MOVEREL", 1, true},
        {"CWABS", 2, false},   {"CCWABS", 3, false}, {"CWREL", 2, true},    {"CCWREL", 3, true},
    };
    for (const Move& m : kMoves) {
        if (cmd != m.name) continue;
        b.motion = m.motion;
        st.incremental = m.incremental;
        if (m.motion == 0) b.feed = b.optimisedFeed = st.iselRapid;
        ReadIselCoordinates(b, prev, st, false, args, argc);
        return;
    }
    if (cmd == "VEL") {
        if (argc > 0) st.iselFeed = LeadingReal(args[0]) * kSpeedPerMin;
        b.feed = b.optimisedFeed = st.iselFeed;
    } else if (cmd == "FASTVEL") {
        if (argc > 0) st.iselRapid = LeadingReal(args[0]) * kSpeedPerMin;
    } else if (cmd == "SPINDLE") {
        for (int i = 0; i < argc; ++i) {
            const std::string_view a = args[i];
            if (a == "CW") {
                st.iselSpindleDir = 3;
            } else if (a == "CCW") {
                st.iselSpindleDir = 4;
            } else if (a.starts_with("RPM") || a.starts_with("RPS")) {
                const double n = LeadingReal(a.substr(3));
                b.speed = a[2] == 'S' ? n * 60 : n;
                b.spindle = n == 0 ? 5 : st.iselSpindleDir;
            }
        }
    } else if (cmd == "COOLANT") {
        if (argc > 0 && args[0] == "ON")
            b.coolant = 8;
        else if (argc > 0 && args[0] == "OFF")
            b.coolant = 9;
    } else if (cmd == "GETTOOL") {
        if (argc > 0) {
            b.tool = LeadingInt(args[0]);
            b.toolChange = 1;
        }
    } else if (cmd == "PLANE") {
        if (argc > 0) {
            if (args[0] == "XY")
                b.plane = 17;
            else if (args[0] == "XZ")
                b.plane = 18;
            else if (args[0] == "YZ")
                b.plane = 19;
        }
    } else if (cmd == "WPZERO") {
        st.originShift = b.end;
    } else if (cmd == "WPZEROABS") {
        b.machineCoords = 1;
        ReadIselCoordinates(b, prev, st, true, args, argc);
    } else if (cmd == "WPCLEAR") {
        b.machineCoords = 1;
        st.originShift = {0, 0, 0};
    } else if (cmd == "HALT") {
        b.breakpoint = 1;
        b.programmedStop = 1;
    } else if (cmd == "DRILLDEF") {
        for (int i = 0; i < argc; ++i) {
            const std::string_view a = args[i];
            const double v = LeadingReal(a.substr(1));
            if (a[0] == 'S')
                st.iselDrillSafety = v * kMicron;
            else if (a[0] == 'D')
                st.iselDrillDepth = v * kMicron;
            else if (a[0] == 'V')
                st.iselDrillFeed = v * kSpeedPerMin;
            else if (a[0] != 'C' && a[0] != 'P') // drilling mode words of the format, no geometry
                program.AddNote(b, NoteKind::Word,
                                FormatText(Tr("Notes", "DRILLDEF %s nicht ausgewertet"), {a}));
        }
    } else if (cmd == "DRILL") {
        // A hole at X, Y: rapid at the safety height, drill to the depth, back up: one single bore.
        const bool incremental = st.incremental;
        st.incremental = false;
        ReadIselCoordinates(b, prev, st, false, args, argc);
        st.incremental = incremental;
        b.end[2] = st.iselDrillSafety + st.originShift[2];
        b.hasMove = 1;
        b.motion = 81;
        b.cycleKind = 6;
        CycleParams& bore = program.NewCycle(b, nullptr);
        bore.Z = -st.iselDrillDepth + st.originShift[2];
        bore.H = st.iselDrillSafety > 0 ? st.iselDrillSafety : 0.001; // the bore starts a hair above the top
        if (st.iselDrillFeed > 0) b.feed = b.optimisedFeed = st.iselDrillFeed;
        if (!(st.iselDrillDepth > 0))
            program.AddNote(b, NoteKind::Approximation,
                            std::string(Tr("Notes", "DRILL ohne Bohrtiefe (DRILLDEF D)")));
    } else if (cmd == "PROGEND" || cmd.starts_with("IMF_")) {
        // program end; the format header
    } else {
        program.AddNote(b, NoteKind::Code,
                        FormatText(Tr("Notes", "Befehl %s nicht ausgewertet"), {cmd.substr(0, 40)}));
    }
}

} // namespace kavrion
