// Heidenhain conversational reader. Keywords are found with the same neighbour rule as DIN/ISO words.
#include "nc/parsers.h"
#include "nc/words.h"

namespace kavrion {

namespace {

int PlaneOfAxis(std::string_view axis) {
    if (axis == "X") return 19;
    if (axis == "Y") return 18;
    if (axis == "Z") return 17;
    return 0;
}

bool FindKeyword(NcLine& line, std::string_view key) {
    return FindWord(line, key, nullptr);
}

void ReadKeyword(NcLine& line, NcBlock& b, const NcBlock* prev, ParseState& st, Program& program) {
    const double lf = st.lengthFactor;
    if (FindKeyword(line, "L")) {
        b.motion = 1;
        return;
    }
    if (FindKeyword(line, "C")) {
        if (FindKeyword(line, "DR+"))
            st.arcCcw = true;
        else if (FindKeyword(line, "DR-"))
            st.arcCcw = false;
        b.motion = st.arcCcw ? 3 : 2;
        return;
    }
    if (FindKeyword(line, "CC")) {
        for (int axis = 0; axis < 3; ++axis) {
            const char key[2] = {static_cast<char>('X' + axis), 0};
            double v;
            if (ReadReal(line, key, v)) b.centre[axis] = v * lf + st.originShift[axis];
        }
        for (int axis = 0; axis < 3; ++axis) {
            const char key[3] = {'I', static_cast<char>('X' + axis), 0};
            double v;
            if (ReadReal(line, key, v)) b.centre[axis] = v * lf + (prev ? prev->end[axis] : 0.0);
        }
        return;
    }
    if (FindKeyword(line, "TOOL")) {
        std::int32_t tool;
        if (!ReadInt(line, "CALL", tool)) return;
        b.tool = tool;
        double s;
        if (ReadReal(line, "S", s)) b.speed = s;
        WordValue axis;
        if (FindWord(line, {}, &axis, true))
            if (int plane = PlaneOfAxis(axis.view())) b.plane = plane;
        b.toolChange = 1;
        return;
    }
    if (FindKeyword(line, "BEGIN")) {
        WordValue name;
        if (FindWord(line, "PGM", &name)) {
            if (FindKeyword(line, "MM")) {
                st.lengthFactor = st.speedFactor = 1.0;
            } else if (FindKeyword(line, "INCH")) {
                st.lengthFactor = 25.4;
                st.speedFactor = 0.3048;
            }
        }
        return;
    }
    if (FindKeyword(line, "BLK")) {
        WordValue form;
        if (!FindWord(line, "FORM", &form)) return;
        auto& rec = program.record;
        if (form.view() == "0.1") {
            WordValue axis;
            if (FindWord(line, {}, &axis, true))
                if (int plane = PlaneOfAxis(axis.view())) b.plane = plane;
            for (int a = 0; a < 3; ++a) {
                const char key[2] = {static_cast<char>('X' + a), 0};
                double v;
                if (ReadReal(line, key, v)) rec.blankMin[a] = v * lf;
            }
        } else if (form.view() == "0.2") {
            for (int a = 0; a < 3; ++a) {
                const char key[2] = {static_cast<char>('X' + a), 0};
                double v;
                if (ReadReal(line, key, v)) rec.blankSize[a] = v * lf - rec.blankMin[a];
            }
        }
    }
}

} // namespace

void ParseHeidenhainLine(std::string_view raw, NcBlock& b, const NcBlock* prev, ParseState& st,
                         Program& program) {
    program.SetText(b, raw);
    NcLine line(raw);
    line.ToUpper();
    line.CutAt(';');
    line.CutAt('#');
    BeginLine(b, st);

    std::int32_t number;
    if (ReadInt(line, {}, number))
        b.lineNumber = number;
    else
        ++b.lineNumber;

    ReadKeyword(line, b, prev, st, program);

    const double lf = st.lengthFactor;
    for (int axis = 0; axis < 3; ++axis) {
        const char key[2] = {static_cast<char>('X' + axis), 0};
        double v;
        if (ReadReal(line, key, v)) {
            b.end[axis] = v * lf + st.originShift[axis];
            b.hasMove = 1;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        const char key[3] = {'I', static_cast<char>('X' + axis), 0};
        double v;
        if (ReadReal(line, key, v)) {
            b.end[axis] += v * lf;
            b.hasMove = 1;
        }
    }

    if (st.compPending && st.pendingComp != b.radiusComp) {
        b.radiusComp = st.pendingComp;
        b.hasMove = 1;
        b.compChanged = 1;
    }
    st.compPending = false;
    if (FindKeyword(line, "R0")) {
        b.radiusComp = 40;
        b.hasMove = 1;
        b.compChanged = 1;
    } else if (FindKeyword(line, "RR")) {
        st.pendingComp = 42;
        st.compPending = true;
    } else if (FindKeyword(line, "RL")) {
        st.pendingComp = 41;
        st.compPending = true;
    }

    double f;
    if (FindKeyword(line, "FMAX") || FindKeyword(line, "MAX")) {
        st.rapid = true;
    } else if (ReadReal(line, "F", f)) {
        b.feed = b.optimisedFeed = f * lf;
        st.rapid = false;
    }
    if (b.motion == 0 && !st.rapid)
        b.motion = 1;
    else if (b.motion == 1 && st.rapid)
        b.motion = 0;

    ReadMWords(line, b, st, false); // TOOL CALL changes the tool, M6 does not
}

} // namespace kavrion
