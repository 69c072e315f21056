#include "nc/program_file.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

#include "nc/context.h"
#include "nc/program_ops.h"
#include "platform/le.h"

namespace kavrion {

namespace {

// Lines are at most 255 characters wherever blocks are made; a stored text far longer is corrupt.
constexpr std::uint32_t kMaxStoredText = 4096;

void PutVec(std::uint8_t* p, const Vec3& v) {
    for (int i = 0; i < 3; ++i)
        le::PutF64(p + 8 * i, v[static_cast<std::size_t>(i)]);
}
Vec3 GetVec(const std::uint8_t* p) {
    return {le::GetF64(p), le::GetF64(p + 8), le::GetF64(p + 16)};
}

} // namespace

std::array<std::uint8_t, kProgramRecordSize> EncodeProgramRecord(const ProgramRecord& r) {
    std::array<std::uint8_t, kProgramRecordSize> out{};
    std::memcpy(out.data(), r.fileName.data(), std::min<std::size_t>(r.fileName.size(), 255));
    le::PutI32(&out[256], r.fileType);
    le::PutI32(&out[260], r.blockCount);
    le::PutI32(&out[264], r.defaultTool);
    le::PutI32(&out[268], r.zeroReference);
    PutVec(&out[296], r.blankMin);
    PutVec(&out[320], r.blankSize);
    le::PutI32(&out[344], r.relativeIjk);
    le::PutI32(&out[348], r.inch);
    le::PutI32(&out[352], r.iselFlag);
    for (std::size_t i = 0; i < r.zeroOffsets.size(); ++i)
        le::PutF64(&out[368 + 8 * i], r.zeroOffsets[i]);
    return out;
}

void DecodeProgramRecord(const std::uint8_t* p, ProgramRecord& r) {
    const auto* name = reinterpret_cast<const char*>(p);
    r.fileName.assign(name, strnlen(name, 255));
    r.fileType = le::GetI32(p + 256);
    r.blockCount = le::GetI32(p + 260);
    r.defaultTool = le::GetI32(p + 264);
    r.zeroReference = le::GetI32(p + 268);
    r.blankMin = GetVec(p + 296);
    r.blankSize = GetVec(p + 320);
    r.relativeIjk = le::GetI32(p + 344);
    r.inch = le::GetI32(p + 348);
    r.iselFlag = le::GetI32(p + 352);
    for (std::size_t i = 0; i < r.zeroOffsets.size(); ++i)
        r.zeroOffsets[i] = le::GetF64(p + 368 + 8 * i);
}

std::array<std::uint8_t, kBlockRecordSize> EncodeBlock(const NcBlock& b, bool hasCycle) {
    std::array<std::uint8_t, kBlockRecordSize> out{};
    std::uint8_t* p = out.data();
    const std::int32_t head[] = {b.index,    b.lineNumber, b.motion,  b.plane,   b.radiusComp,
                                 b.feedMode, b.speedMode,  b.spindle, b.coolant, b.tool};
    for (int i = 0; i < 10; ++i)
        le::PutI32(p + 4 * i, head[i]);
    PutVec(p + 40, b.end);
    PutVec(p + 64, b.centre);
    PutVec(p + 88, b.compOffset);
    PutVec(p + 112, b.cornerPoint);
    le::PutF64(p + 136, b.feed);
    le::PutF64(p + 144, b.speed);
    le::PutI32(p + 152, b.inch); // in the reserved bytes: 0 in files that do not know it
    le::PutF64(p + 160, b.pathLength);
    le::PutF64(p + 168, b.removedVolume);
    le::PutF64(p + 176, b.cutSection);
    le::PutF64(p + 184, b.optimisedFeed);
    le::PutF64(p + 192, b.turnOffset[0]);
    le::PutF64(p + 200, b.turnOffset[1]);
    le::PutU32(p + 212, b.textSize);
    const std::int32_t flags[] = {b.hasMove,      b.firstMove,     b.breakpoint,  b.programmedStop,
                                  b.errorFlags,   b.machineCoords, b.compChanged, b.cornerArc,
                                  b.cornerArcCcw, b.toolChange,    b.cycleKind};
    for (int i = 0; i < 11; ++i)
        le::PutI32(p + 216 + 4 * i, flags[i]);
    le::PutI32(p + 260, hasCycle ? 1 : 0);
    le::PutI32(p + 264, b.zeroOffset);
    return out;
}

bool DecodeBlock(const std::uint8_t* p, NcBlock& b) {
    b = NcBlock{};
    std::int32_t* head[] = {&b.index,    &b.lineNumber, &b.motion,  &b.plane,   &b.radiusComp,
                            &b.feedMode, &b.speedMode,  &b.spindle, &b.coolant, &b.tool};
    for (int i = 0; i < 10; ++i)
        *head[i] = le::GetI32(p + 4 * i);
    b.end = GetVec(p + 40);
    b.centre = GetVec(p + 64);
    b.compOffset = GetVec(p + 88);
    b.cornerPoint = GetVec(p + 112);
    b.feed = le::GetF64(p + 136);
    b.speed = le::GetF64(p + 144);
    b.inch = le::GetI32(p + 152) != 0;
    b.pathLength = le::GetF64(p + 160);
    b.removedVolume = le::GetF64(p + 168);
    b.cutSection = le::GetF64(p + 176);
    b.optimisedFeed = le::GetF64(p + 184);
    b.turnOffset[0] = le::GetF64(p + 192);
    b.turnOffset[1] = le::GetF64(p + 200);
    b.textSize = le::GetU32(p + 212);
    std::int32_t* flags[] = {&b.hasMove,      &b.firstMove,     &b.breakpoint,  &b.programmedStop,
                             &b.errorFlags,   &b.machineCoords, &b.compChanged, &b.cornerArc,
                             &b.cornerArcCcw, &b.toolChange,    &b.cycleKind};
    for (int i = 0; i < 11; ++i)
        *flags[i] = le::GetI32(p + 216 + 4 * i);
    b.zeroOffset = le::GetI32(p + 264);
    return le::GetI32(p + 260) != 0;
}

std::array<std::uint8_t, kCycleRecordSize> EncodeCycle(const CycleParams& c) {
    std::array<std::uint8_t, kCycleRecordSize> out{};
    std::uint8_t* p = out.data();
    le::PutF64(p + 0, c.U);
    le::PutF64(p + 8, c.V);
    le::PutF64(p + 16, c.Z);
    le::PutF64(p + 24, c.R);
    le::PutF64(p + 32, c.D);
    le::PutF64(p + 40, c.I);
    le::PutI32(p + 48, c.J);
    le::PutF64(p + 52, c.E);
    le::PutF64(p + 60, c.H);
    le::PutF64(p + 68, c.K);
    return out;
}

CycleParams DecodeCycle(const std::uint8_t* p) {
    CycleParams c;
    c.U = le::GetF64(p + 0);
    c.V = le::GetF64(p + 8);
    c.Z = le::GetF64(p + 16);
    c.R = le::GetF64(p + 24);
    c.D = le::GetF64(p + 32);
    c.I = le::GetF64(p + 40);
    c.J = le::GetI32(p + 48);
    c.E = le::GetF64(p + 52);
    c.H = le::GetF64(p + 60);
    c.K = le::GetF64(p + 68);
    return c;
}

bool WriteProgramModule(NcContext& s, std::ostream& out) {
    Program& prog = s.program;
    prog.record.blockCount = static_cast<std::int32_t>(prog.blocks.size());
    const auto rec = EncodeProgramRecord(prog.record);
    if (!out.write(reinterpret_cast<const char*>(rec.data()), rec.size())) return false;
    s.host.ProgressBegin(172, static_cast<long long>(prog.blocks.size() / 100));
    long long shown = 0;
    bool ok = true;
    for (std::size_t i = 0; i < prog.blocks.size() && ok; ++i) {
        const NcBlock& b = prog.blocks[i];
        const CycleParams* c = prog.Cycle(b);
        const auto bytes = EncodeBlock(b, c != nullptr);
        ok = static_cast<bool>(out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (ok && b.textSize) ok = static_cast<bool>(out.write(prog.texts.data() + b.textOffset, b.textSize));
        if (ok && c) {
            const auto cb = EncodeCycle(*c);
            ok = static_cast<bool>(out.write(reinterpret_cast<const char*>(cb.data()), cb.size()));
        }
        if (static_cast<long long>((i + 1) / 100) != shown) s.host.ProgressPos(shown = (i + 1) / 100);
    }
    s.host.ProgressEnd();
    return ok;
}

bool ReadProgramModule(NcContext& s, std::istream& in) {
    Program& prog = s.program;
    ClearProgram(prog);
    std::array<std::uint8_t, kProgramRecordSize> rec{};
    bool ok = static_cast<bool>(in.read(reinterpret_cast<char*>(rec.data()), rec.size()));
    if (ok) {
        DecodeProgramRecord(rec.data(), prog.record);
        const std::int32_t count = prog.record.blockCount;
        ok = count >= 0 && static_cast<std::size_t>(count) <= kMaxProgramBlocks;
        s.host.ProgressBegin(170, ok ? count / 100 : 0);
        long long shown = 0;
        for (std::int32_t i = 0; ok && i < count; ++i) {
            std::array<std::uint8_t, kBlockRecordSize> raw{};
            NcBlock b;
            ok = static_cast<bool>(in.read(reinterpret_cast<char*>(raw.data()), raw.size()));
            if (!ok) break;
            const bool hasCycle = DecodeBlock(raw.data(), b);
            ok = b.textSize <= kMaxStoredText;
            if (!ok) break;
            char text[kMaxStoredText];
            ok = static_cast<bool>(in.read(text, b.textSize));
            if (!ok) break;
            b.textOffset = prog.texts.size();
            prog.texts.append(text, b.textSize);
            if (hasCycle) {
                std::array<std::uint8_t, kCycleRecordSize> cb{};
                ok = static_cast<bool>(in.read(reinterpret_cast<char*>(cb.data()), cb.size()));
                if (!ok) break;
                prog.cycles.push_back(DecodeCycle(cb.data()));
                b.cycle = static_cast<std::uint32_t>(prog.cycles.size());
            }
            AppendBlock(prog, b);
            if ((i + 1) / 100 != shown) s.host.ProgressPos(shown = (i + 1) / 100);
        }
        s.host.ProgressEnd();
    }
    if (!ok) {
        ClearProgram(prog);
        prog.record = ProgramRecord{};
    }
    prog.current = 0;
    SendProgramZero(s);
    s.host.Refresh(RefreshWhat::MainWindow);
    return ok;
}

} // namespace kavrion
