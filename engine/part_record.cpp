#include "engine/part_record.h"

#include <bit>
#include <cstring>

void PutDouble(uint8_t* p, double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int k = 0; k < 8; ++k)
        p[k] = uint8_t(bits >> (8 * k));
}

void PutInt32(uint8_t* p, int32_t v) {
    uint32_t bits = uint32_t(v);
    for (int k = 0; k < 4; ++k)
        p[k] = uint8_t(bits >> (8 * k));
}

double GetDouble(const uint8_t* p) {
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k)
        bits |= uint64_t(p[k]) << (8 * k);
    return std::bit_cast<double>(bits);
}

int32_t GetInt32(const uint8_t* p) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k)
        bits |= uint32_t(p[k]) << (8 * k);
    return int32_t(bits);
}

void EncodePartRecord(const PartGrid& g, uint8_t* out) {
    using namespace part_record;
    std::memset(out, 0, kPartRecordSize);
    PutDouble(out + kHeight, g.height);
    PutDouble(out + kLengthX, g.lengthX);
    PutDouble(out + kLengthZ, g.lengthZ);
    for (int k = 0; k < 3; ++k)
        PutDouble(out + kOrigin + 8 * k, g.origin[k]);
    PutInt32(out + kCellsX, g.cellsX);
    PutInt32(out + kCellsZ, g.cellsZ);
    PutInt32(out + kTilesX, g.tilesX);
    PutInt32(out + kTilesZ, g.tilesZ);
    PutInt32(out + kTileSize, g.tileSize);
    PutInt32(out + kProfileCount, int32_t(g.profile.size()));
    PutInt32(out + kSavedCount, int32_t(g.savedProfile.size()));
    PutDouble(out + kInnerDiameter, g.innerDiameter);
    PutDouble(out + kPartVolume, g.partVolume);
    for (int k = 0; k < 3; ++k)
        PutDouble(out + kPosition + 8 * k, g.position[k]);
}

void DecodePartRecord(const uint8_t* in, PartGrid& g) {
    using namespace part_record;
    g.height = GetDouble(in + kHeight);
    g.lengthX = GetDouble(in + kLengthX);
    g.lengthZ = GetDouble(in + kLengthZ);
    for (int k = 0; k < 3; ++k)
        g.origin[k] = GetDouble(in + kOrigin + 8 * k);
    g.cellsX = GetInt32(in + kCellsX);
    g.cellsZ = GetInt32(in + kCellsZ);
    g.tilesX = GetInt32(in + kTilesX);
    g.tilesZ = GetInt32(in + kTilesZ);
    g.tileSize = GetInt32(in + kTileSize);
    g.innerDiameter = GetDouble(in + kInnerDiameter);
    g.partVolume = GetDouble(in + kPartVolume);
    for (int k = 0; k < 3; ++k)
        g.position[k] = GetDouble(in + kPosition + 8 * k);
}
