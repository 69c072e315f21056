// DIN/ISO G-code reader.
#include <cstring>

#include "nc/parsers.h"
#include "nc/words.h"

namespace kavrion {

namespace {

// A key whose letter is absent from the line cannot be found, so its search is skipped.
constexpr std::uint32_t Bit(char c) {
    return 1u << (c - 'A');
}

struct GEffects {
    bool unknown = false;
    bool g92 = false;
};

void ApplyG(int g, NcBlock& b, ParseState& st, GEffects& fx) {
    switch (g) {
    case 0:
    case 1:
    case 2:
    case 3:
        b.motion = g;
        b.cycleKind = 0;
        break;
    case 17:
    case 18:
    case 19:
        b.plane = g;
        break;
    case 40:
    case 41:
    case 42:
        if (b.radiusComp != g) {
            b.radiusComp = g;
            b.hasMove = 1;
            b.compChanged = 1;
        }
        break;
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
        b.zeroOffset = g;
        break;
    case 70:
        st.lengthFactor = 25.4;
        st.speedFactor = 0.3048;
        break;
    case 71:
        st.lengthFactor = 1.0;
        st.speedFactor = 1.0;
        break;
    case 80:
        b.motion = 0;
        b.cycleKind = 0;
        break;
    case 81:
    case 82:
    case 83:
    case 84:
        b.motion = g;
        b.cycleKind = 6;
        break;
    case 85:
        b.motion = 85;
        b.cycleKind = 5;
        break;
    case 86:
        b.motion = 86;
        b.cycleKind = 1;
        break;
    case 87:
        b.motion = 87;
        b.cycleKind = 2;
        break;
    case 88:
        b.motion = 88;
        b.cycleKind = 3;
        break;
    case 89:
        b.motion = 89;
        b.cycleKind = 4;
        break;
    case 90:
        st.incremental = false;
        break;
    case 91:
        st.incremental = true;
        break;
    case 92:
        fx.g92 = true;
        break;
    case 94:
    case 95:
        b.feedMode = g;
        break;
    case 96:
    case 97:
        b.speedMode = g;
        break;
    default:
        fx.unknown = true;
        break;
    }
}

// Cycle letters read for each cycle G code.
const char* CycleLetters(int motion) {
    switch (motion) {
    case 81:
    case 82:
    case 83:
    case 84:
        return "ZDH";
    case 85:
        return "ZRIJDH";
    case 86:
        return "ZUVIKDEH";
    case 87:
        return "ZRKDEH";
    case 88:
        return "ZUVIDEH";
    case 89:
        return "ZUVIKDH";
    default:
        return "";
    }
}

void ReadCycle(NcLine& line, std::uint32_t mask, NcBlock& b, const NcBlock* prev, ParseState& st,
               Program& program, bool& zTaken) {
    CycleParams& c = program.NewCycle(b, prev ? program.Cycle(*prev) : nullptr);
    const double lf = st.lengthFactor;
    for (const char* p = CycleLetters(b.motion); *p; ++p) {
        const char letter = *p;
        if (!(mask & Bit(letter))) continue;
        const std::string_view key(&letter, 1);
        if (letter == 'J') {
            std::int32_t j;
            if (ReadInt(line, key, j)) c.J = j;
            continue;
        }
        double v;
        if (!ReadReal(line, key, v)) continue;
        switch (letter) {
        case 'Z':
            c.Z = v * lf + (st.incremental ? b.end[2] : st.originShift[2]);
            b.hasMove = 1;
            zTaken = true;
            break;
        case 'U':
            c.U = v * lf;
            break;
        case 'V':
            c.V = v * lf;
            break;
        case 'R':
            c.R = v * lf;
            break;
        case 'D':
            c.D = v * lf;
            break;
        case 'E':
            c.E = v * lf;
            break;
        case 'H':
            c.H = v * lf;
            break;
        case 'K':
            c.K = v * lf;
            break;
        case 'I':
            c.I = v;
            break;
        default:
            break;
        }
    }
}

} // namespace

void BeginLine(NcBlock& b, ParseState& st) {
    b.hasMove = 0;
    b.compChanged = 0;
    b.breakpoint = 0;
    b.programmedStop = 0;
    b.toolChange = 0;
    if (st.pendingStop) b.breakpoint = b.programmedStop = 1;
    if (st.pendingSpindleOff) b.spindle = 5;
    if (st.pendingCoolantOff) b.coolant = 9;
    st.pendingStop = st.pendingSpindleOff = st.pendingCoolantOff = false;
}

void ParseDinLine(std::string_view raw, NcBlock& b, const NcBlock* prev, ParseState& st, Program& program) {
    program.SetText(b, raw);
    NcLine line(raw);
    const std::uint32_t mask = PrepareDinLine(line);
    BeginLine(b, st);

    std::int32_t n;
    if ((mask & Bit('N')) && ReadInt(line, "N", n))
        b.lineNumber = n;
    else
        ++b.lineNumber;

    GEffects fx;
    if (mask & Bit('G')) {
        std::int32_t g;
        while (ReadInt(line, "G", g))
            ApplyG(g, b, st, fx);
    }

    const double lf = st.lengthFactor;
    if (fx.unknown) {
        b.cycle = 0;
    } else {
        bool zTaken = false;
        if (b.cycleKind != 0)
            ReadCycle(line, mask, b, prev, st, program, zTaken);
        else
            b.cycle = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const char letter = static_cast<char>('X' + axis);
            if (axis == 2 && zTaken) break;
            if (!(mask & Bit(letter))) continue;
            const std::string_view key(&letter, 1);
            double v;
            if (!ReadReal(line, key, v)) continue;
            v *= lf;
            if (fx.g92) {
                st.originShift[axis] = v;
            } else {
                b.end[axis] = v + (st.incremental ? b.end[axis] : st.originShift[axis]);
                b.hasMove = 1;
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            const char letter = static_cast<char>('I' + axis);
            if (!(mask & Bit(letter))) continue;
            const std::string_view key(&letter, 1);
            double v;
            if (!ReadReal(line, key, v)) continue;
            v *= lf;
            if (!st.relativeIjk) {
                b.centre[axis] = v + st.originShift[axis];
            } else if (prev) {
                if (axis == 0 && st.turning) v *= 2; // diameter programming
                b.centre[axis] = v + prev->end[axis];
            } else {
                b.centre[axis] = v;
            }
        }
    }

    double v;
    if ((mask & Bit('S')) && ReadReal(line, "S", v)) b.speed = b.speedMode == 96 ? v * st.speedFactor : v;
    if ((mask & Bit('F')) && ReadReal(line, "F", v)) b.feed = b.optimisedFeed = v * lf;
    std::int32_t t;
    if ((mask & Bit('T')) && ReadInt(line, "T", t)) st.tWord = t;
    if (mask & Bit('M')) ReadMWords(line, b, st, true);
}

void ReadMWords(NcLine& line, NcBlock& b, ParseState& st, bool toolChangeByM6) {
    std::int32_t m;
    while (ReadInt(line, "M", m)) {
        switch (m) {
        case 0:
        case 1:
            st.pendingStop = true;
            break;
        case 3:
        case 4:
            b.spindle = m;
            break;
        case 5:
            st.pendingSpindleOff = true;
            break;
        case 6:
            if (toolChangeByM6) {
                b.tool = st.tWord;
                b.toolChange = 1;
            }
            break;
        case 7:
        case 8:
            b.coolant = m;
            break;
        case 9:
            st.pendingCoolantOff = true;
            break;
        default:
            break;
        }
    }
}

} // namespace kavrion
