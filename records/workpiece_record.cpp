#include "records/workpiece_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/le.h"

namespace kavrion {

namespace {

constexpr size_t kRealCount = 14;

// The doubles at offsets 0..104 in file order.
std::array<double*, kRealCount> Reals(WorkpieceRecord& r) {
    return {&r.SizeX, &r.SizeY, &r.SizeZ, &r.PosX,  &r.PosY,  &r.PosZ, &r.RotX,
            &r.RotY,  &r.RotZ,  &r.Res,   &r.Scale, &r.OfsXY, &r.OfsT, &r.OfsB};
}

} // namespace

std::string WorkpieceRecord::NameText() const {
    const auto end = std::find(Name.begin(), Name.end(), '\0');
    return std::string(Name.begin(), end);
}

void WorkpieceRecord::SetName(std::string_view name) {
    Name.fill('\0');
    const size_t n = std::min(name.size(), kWorkpieceNameSize - 1);
    std::memcpy(Name.data(), name.data(), n);
}

std::array<uint8_t, kWorkpieceRecordSize> EncodeWorkpiece(const WorkpieceRecord& r) {
    std::array<uint8_t, kWorkpieceRecordSize> out{};
    WorkpieceRecord copy = r;
    const auto reals = Reals(copy);
    for (size_t i = 0; i < kRealCount; ++i)
        le::PutF64(&out[8 * i], *reals[i]);
    le::PutI32(&out[112], r.Type);
    std::memcpy(&out[116], r.Name.data(), kWorkpieceNameSize);
    out[116 + kWorkpieceNameSize - 1] = 0;
    le::PutI32(&out[372], r.TriangleRef != 0 ? 1 : 0);
    le::PutI32(&out[376], r.TriangleCount);
    return out;
}

bool DecodeWorkpiece(const uint8_t* bytes, WorkpieceRecord& r) {
    WorkpieceRecord d;
    const auto reals = Reals(d);
    for (size_t i = 0; i < kRealCount; ++i) {
        *reals[i] = le::GetF64(bytes + 8 * i);
        if (!std::isfinite(*reals[i])) return false;
    }
    d.Type = le::GetI32(bytes + 112);
    std::memcpy(d.Name.data(), bytes + 116, kWorkpieceNameSize);
    d.Name[kWorkpieceNameSize - 1] = '\0';
    d.TriangleRef = le::GetI32(bytes + 372) != 0 ? 1 : 0;
    d.TriangleCount = le::GetI32(bytes + 376);
    if (d.Type < WorkpieceBlock || d.Type > WorkpieceStl) return false;
    // Without the reference no triangles follow, whatever the count says.
    if (!d.TriangleRef) d.TriangleCount = 0;
    if (d.TriangleCount < 0) return false;
    r = d;
    return true;
}

void EncodeTriangle(const Triangle& t, uint8_t* out) {
    const double* parts[4] = {t.a, t.b, t.c, t.n};
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k)
            le::PutF64(out + 24 * v + 8 * k, parts[v][k]);
}

Triangle DecodeTriangle(const uint8_t* bytes) {
    Triangle t{};
    double* parts[4] = {t.a, t.b, t.c, t.n};
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k)
            parts[v][k] = le::GetF64(bytes + 24 * v + 8 * k);
    return t;
}

bool TriangleIsFinite(const Triangle& t) {
    const double* parts[4] = {t.a, t.b, t.c, t.n};
    for (const double* p : parts)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(p[k])) return false;
    return true;
}

std::array<double, 3> WorkpieceOrigin(const WorkpieceRecord& w, const SettingsRecord& machine) {
    if (machine.Turning) return {0, 0, w.PosZ};
    return {w.PosX, w.PosY, w.PosZ};
}

double WorkpieceHeight(const WorkpieceRecord& w, const SettingsRecord& machine) {
    const bool toolAxisY = !machine.Turning && machine.Orientation == 1;
    return toolAxisY ? w.SizeY : w.SizeZ;
}

} // namespace kavrion
