#include "app/tool_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/settings.h"
#include "platform/le.h"
#include "platform/numbers.h"
#include "resources/language.h"

namespace kavrion {

namespace {

constexpr std::size_t kShapeOffset = 68;

void PutShape(std::uint8_t* p, const ToolShape& s) {
    // The union's members overlap; each kind's doubles sit at 8-byte steps from the start.
    const ToolTurnShape& t = s.turn;
    const double turnValues[] = {t.AngleL1,  t.AngleL2,  t.AngleR2,  t.AngleR1,     t.LengthL1,
                                 t.LengthL2, t.LengthR2, t.LengthR1, t.Orientation, t.FreeAngle,
                                 t.CutAngle, t.Height,   t.Radius};
    const ToolFreeShape& f = s.freeForm;
    if (s.free) {
        le::PutF64(p + 0, f.FluteDiameter);
        le::PutF64(p + 8, f.FreeLength);
        le::PutF64(p + 16, f.CuttingLength);
        for (int i = 0; i < kMaxProfileSegments; ++i) {
            std::uint8_t* q = p + 24 + 6 * i;
            const ToolSegment& seg = f.segments[i];
            for (int k = 0; k < 3; ++k) {
                const auto v = static_cast<std::uint16_t>(k == 0 ? seg.dx : k == 1 ? seg.dz : seg.r);
                q[2 * k] = static_cast<std::uint8_t>(v);
                q[2 * k + 1] = static_cast<std::uint8_t>(v >> 8);
            }
        }
    } else {
        // Parametric and turning shapes: 13 doubles of the turning view cover the 10 milling ones.
        for (int i = 0; i < 13; ++i)
            le::PutF64(p + 8 * i, turnValues[i]);
        le::PutI32(p + 104, t.drill);
    }
    le::PutI32(p + 120, s.segCount);
    le::PutI32(p + 140, s.free);
}

ToolShape GetShape(const std::uint8_t* p) {
    ToolShape s{};
    s.free = le::GetI32(p + 140);
    s.segCount = le::GetI32(p + 120);
    if (s.free) {
        ToolFreeShape& f = s.freeForm;
        f.FluteDiameter = le::GetF64(p + 0);
        f.FreeLength = le::GetF64(p + 8);
        f.CuttingLength = le::GetF64(p + 16);
        for (int i = 0; i < kMaxProfileSegments; ++i) {
            const std::uint8_t* q = p + 24 + 6 * i;
            auto get = [&](int k) {
                return static_cast<short>(static_cast<std::uint16_t>(q[2 * k] | (q[2 * k + 1] << 8)));
            };
            f.segments[i] = {get(0), get(1), get(2)};
        }
    } else {
        ToolTurnShape& t = s.turn;
        double* values[] = {&t.AngleL1,  &t.AngleL2,  &t.AngleR2,  &t.AngleR1,     &t.LengthL1,
                            &t.LengthL2, &t.LengthR2, &t.LengthR1, &t.Orientation, &t.FreeAngle,
                            &t.CutAngle, &t.Height,   &t.Radius};
        for (int i = 0; i < 13; ++i)
            *values[i] = le::GetF64(p + 8 * i);
        t.drill = le::GetI32(p + 104);
    }
    return s;
}

} // namespace

static_assert(sizeof(ToolMillShape) <= offsetof(ToolTurnShape, drill),
              "the turning doubles cover the milling doubles");

std::string_view ToolRecord::Name() const {
    return {name.data(), strnlen(name.data(), name.size() - 1)};
}

void ToolRecord::SetName(std::string_view text) {
    name.fill(0);
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size() - 1));
}

std::array<std::uint8_t, kToolRecordSize> EncodeToolRecord(const ToolRecord& t) {
    std::array<std::uint8_t, kToolRecordSize> out{};
    le::PutI32(out.data(), t.number);
    const std::string_view n = t.Name();
    std::memcpy(out.data() + 4, n.data(), n.size());
    PutShape(out.data() + kShapeOffset, t.shape);
    return out;
}

ToolRecord DecodeToolRecord(const std::uint8_t* p) {
    ToolRecord t;
    t.number = le::GetI32(p);
    t.SetName(std::string_view(reinterpret_cast<const char*>(p + 4),
                               strnlen(reinterpret_cast<const char*>(p + 4), 63)));
    t.shape = GetShape(p + kShapeOffset);
    return t;
}

ToolRecord DefaultToolForm(bool turning) {
    ToolRecord t;
    if (turning) {
        ToolTurnShape& s = t.shape.turn;
        s.AngleL1 = 90, s.LengthL1 = 10;
        s.AngleL2 = 0, s.LengthL2 = 5;
        s.AngleR2 = 0, s.LengthR2 = 5;
        s.AngleR1 = 90, s.LengthR1 = 10;
        s.FreeAngle = 8, s.CutAngle = 3, s.Height = 5;
    } else {
        ToolMillShape& m = t.shape.mill;
        m.FluteDiameter = 3, m.TipDiameter = 3, m.ShankDiameter = 6, m.TotalLength = 40;
        m.FreeLength = 26.5, m.BevelLength = 1.5, m.FluteLength = 20, m.CuttingLength = 10;
    }
    return t;
}

bool ToolRecordIsValid(const ToolRecord& t, bool turning) {
    if (t.number < 0 || t.number >= kMagazineSlots) return false;
    if (!turning) return t.shape.mill.FluteDiameter > 0; // at the same offset for both milling kinds
    const ToolTurnShape& s = t.shape.turn;
    if (s.drill) return s.LengthL1 > 0 && s.AngleL1 > 0 && s.AngleL1 < 360 && s.Height > 0;
    // Edge angles outside [0, 360) describe no insert (an edge without length has no angle).
    auto edge = [](double angle) { return angle >= 0 && angle < 360; };
    return s.LengthL2 > 0 && s.LengthR2 > 0 && edge(s.AngleL2) && edge(s.AngleR2) &&
           (!(s.LengthL1 > 0) || edge(s.AngleL1)) && (!(s.LengthR1 > 0) || edge(s.AngleR1));
}

std::string ToolShapeProblem(const ToolRecord& t, bool turning) {
    auto n = [](double v) { return WriteNumberText(v); };
    if (turning) {
        const ToolTurnShape& s = t.shape.turn;
        if (s.drill) {
            if (!(s.Height > 0))
                return FormatText(Tr("Notes", "Bohrerdurchmesser %s nicht größer als 0"), {n(s.Height)});
            if (!(s.LengthL1 > 0))
                return FormatText(Tr("Notes", "Bohrerlänge %s nicht größer als 0"), {n(s.LengthL1)});
            if (!(s.AngleL1 > 0 && s.AngleL1 < 360))
                return FormatText(Tr("Notes", "Spitzenwinkel %s° ungültig"), {n(s.AngleL1)});
            return {};
        }
        const char* rows[] = {"L1", "L2", "R2", "R1"};
        const double angles[] = {s.AngleL1, s.AngleL2, s.AngleR2, s.AngleR1};
        const double lengths[] = {s.LengthL1, s.LengthL2, s.LengthR2, s.LengthR1};
        for (int i = 0; i < 4; ++i) {
            const bool needed = i == 1 || i == 2;
            if (needed && !(lengths[i] > 0))
                return FormatText(Tr("Notes", "Schneide %s: Länge %s nicht größer als 0"),
                                  {rows[i], n(lengths[i])});
            if ((needed || lengths[i] > 0) && !(angles[i] >= 0 && angles[i] < 360))
                return FormatText(Tr("Notes", "Schneide %s: Winkel %s° nicht zwischen 0 und 360°"),
                                  {rows[i], n(angles[i])});
        }
        return {};
    }
    if (t.shape.free) {
        const ToolFreeShape& f = t.shape.freeForm;
        if (!(f.FluteDiameter > 0))
            return FormatText(Tr("Notes", "Nenndurchmesser %s nicht größer als 0"), {n(f.FluteDiameter)});
        if (!(f.FreeLength > 0))
            return FormatText(Tr("Notes", "Ausspannlänge %s nicht größer als 0"), {n(f.FreeLength)});
        if (!(f.CuttingLength > 0))
            return FormatText(Tr("Notes", "Schneidenlänge %s nicht größer als 0"), {n(f.CuttingLength)});
        if (t.shape.segCount <= 0)
            return std::string(Tr("Notes", "Freiformwerkzeug ohne Segmente: keine Kontur"));
        return {};
    }
    const ToolMillShape& m = t.shape.mill;
    const double D = m.FluteDiameter, F = m.TipDiameter, I = m.InnerDiameter;
    if (!(D > 0)) return FormatText(Tr("Notes", "Nenndurchmesser %s nicht größer als 0"), {n(D)});
    if (!(F >= 0 && F <= D))
        return FormatText(Tr("Notes", "Stirndurchmesser %s nicht zwischen 0 und Nenndurchmesser %s"),
                          {n(F), n(D)});
    if (!(I >= 0 && I <= F))
        return FormatText(Tr("Notes", "Innendurchmesser %s nicht zwischen 0 und Stirndurchmesser %s"),
                          {n(I), n(F)});
    if (!(m.ShankDiameter >= 0))
        return FormatText(Tr("Notes", "Schaftdurchmesser %s negativ"), {n(m.ShankDiameter)});
    if (!(m.Angle >= 0 && m.Angle < 90))
        return FormatText(Tr("Notes", "Winkel %s° nicht im Bereich 0° bis unter 90°"), {n(m.Angle)});
    if (!(m.TotalLength > 0))
        return FormatText(Tr("Notes", "Gesamtlänge %s nicht größer als 0"), {n(m.TotalLength)});
    if (!(m.FreeLength > 0 && m.FreeLength < m.TotalLength))
        return FormatText(Tr("Notes", "Ausspannlänge %s nicht zwischen 0 und Gesamtlänge %s"),
                          {n(m.FreeLength), n(m.TotalLength)});
    if (!(m.FluteLength > 0 && m.FluteLength <= m.FreeLength))
        return FormatText(Tr("Notes", "freie Länge %s nicht zwischen 0 und Ausspannlänge %s"),
                          {n(m.FluteLength), n(m.FreeLength)});
    if (!(m.CuttingLength > 0 && m.CuttingLength <= m.FluteLength))
        return FormatText(Tr("Notes", "Schneidenlänge %s nicht zwischen 0 und freier Länge %s"),
                          {n(m.CuttingLength), n(m.FluteLength)});
    if (!(m.BevelLength >= 0 && m.BevelLength <= m.FreeLength - m.FluteLength))
        return FormatText(Tr("Notes", "Fasenlänge %s länger als Ausspannlänge minus freie Länge"),
                          {n(m.BevelLength)});
    const double corner =
        m.Angle > 0 ? std::tan(m.Angle * 3.14159265358979323846 / 180) * (D - F) / 2 : (D - F) / 2;
    if (!(corner <= m.FluteLength))
        return FormatText(Tr("Notes", "Ecke (Höhe %s) höher als die freie Länge %s"),
                          {n(corner), n(m.FluteLength)});
    return {};
}

std::string ToolDescription(const ToolRecord& t, bool turning, bool prefix) {
    std::string out;
    if (prefix) out.append("T").append(std::to_string(t.number)).append("\t");
    if (!t.Name().empty()) return out.append(t.Name());
    auto add = [&out](std::string_view text, double v) -> std::string& {
        return out.append(text).append(WriteNumberText(v));
    };
    if (turning) {
        const ToolTurnShape& s = t.shape.turn;
        if (s.drill) {
            add("D", s.Height);
            add(" ", s.AngleL1);
            return add("\xb0 L", s.LengthL1);
        }
        const double rows[4][2] = {{s.AngleL1, s.LengthL1},
                                   {s.AngleL2, s.LengthL2},
                                   {s.AngleR2, s.LengthR2},
                                   {s.AngleR1, s.LengthR1}};
        for (const auto& row : rows) {
            if (!(row[1] > 0)) continue;
            add("", row[0]);
            add("-", row[1]).append(" ");
        }
        return add("", s.Orientation).append("\xb0");
    }
    if (t.shape.free) {
        const ToolFreeShape& f = t.shape.freeForm;
        add("D", f.FluteDiameter);
        add(" L", f.FreeLength);
        return add("-", f.CuttingLength).append(" F");
    }
    const ToolMillShape& m = t.shape.mill;
    add("D", m.FluteDiameter);
    if (m.FluteDiameter != m.TipDiameter) { // a radius or a taper at the tip
        if (m.Angle == 0) {
            add(" R", (m.FluteDiameter - m.TipDiameter) / 2);
        } else {
            if (m.TipDiameter != 0) add("-", m.TipDiameter);
            add(" ", m.Angle).append("\xb0");
        }
    }
    add(" L", m.FreeLength);
    add("-", m.FluteLength);
    return add("-", m.CuttingLength);
}

std::int16_t ToHundredths(double mm) {
    const double v = std::round(mm * 100.0);
    if (!(v == v)) return 0; // NaN
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

bool ParseProfileText(std::string_view text, ToolRecord& t) {
    ToolSegment segments[kMaxProfileSegments]{};
    int count = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        std::int16_t x = 0, z = 0, r = 0;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            const std::string_view word = line.substr(start, i - start);
            if (word.size() < 2) continue;
            const std::int16_t v = ToHundredths(ParseLeadingReal(word.substr(1)));
            switch (word[0]) {
            case 'X':
            case 'x':
                x = v;
                break;
            case 'Z':
            case 'z':
                z = v;
                break;
            case 'R':
            case 'r':
                r = v;
                break;
            default:
                break;
            }
        }
        if (x == 0 && z == 0) continue;
        if (count == kMaxProfileSegments) return false;
        segments[count++] = {x, z, r};
    }
    std::memcpy(t.shape.freeForm.segments, segments, sizeof segments);
    t.shape.segCount = count;
    return true;
}

std::string ProfileText(const ToolRecord& t) {
    std::string out;
    const int n = std::clamp(t.shape.segCount, 0, kMaxProfileSegments);
    for (int i = 0; i < n; ++i) {
        const ToolSegment& s = t.shape.freeForm.segments[i];
        std::string line;
        if (s.dx) line.append("X").append(WriteNumberText(s.dx / 100.0)).append(" ");
        if (s.dz) line.append("Z").append(WriteNumberText(s.dz / 100.0)).append(" ");
        if (s.r) line.append("R").append(WriteNumberText(s.r / 100.0)).append(" ");
        if (!line.empty()) line.pop_back();
        if (i) out += "\r\n";
        out += line;
    }
    return out;
}

} // namespace kavrion
