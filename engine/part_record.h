// The 336-byte part record inside a part-data block: explicit little-endian encoder and decoder
// at the pinned offsets. Pointer slots are written as 0 and ignored when read.
#pragma once

#include "engine/part_grid.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kPartRecordSize = 336;
constexpr size_t kPartDataHeader = 8 + kPartRecordSize; // resolution + record

namespace part_record {
constexpr size_t kHeight = 0, kLengthX = 8, kLengthZ = 16, kOrigin = 24, kCellsX = 64, kCellsZ = 68,
                 kTilesX = 72, kTilesZ = 76, kTileSize = 80, kProfileCount = 100, kSavedCount = 104,
                 kInnerDiameter = 112, kPartVolume = 120, kPosition = 128;
}

void PutDouble(uint8_t* p, double v);
void PutInt32(uint8_t* p, int32_t v);
double GetDouble(const uint8_t* p);
int32_t GetInt32(const uint8_t* p);

// Writes the record of `g` (336 bytes, zero reserve).
void EncodePartRecord(const PartGrid& g, uint8_t* out);
// Reads the scalar fields of a record into `g` (arrays untouched).
void DecodePartRecord(const uint8_t* in, PartGrid& g);
