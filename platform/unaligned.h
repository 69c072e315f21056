#pragma once
// A double stored in 8 bytes with no alignment, for record fields that file layouts put off the
// 8-byte grid (the settings record's ToolChgTime at offset 140). It reads and assigns like a double
// but never forms a misaligned double reference, so records need no packing.

#include <cstring>

namespace kavrion {

class UnalignedReal {
  public:
    UnalignedReal() = default;
    UnalignedReal(double v) { Set(v); } // NOLINT: converts like the double it stands for
    UnalignedReal& operator=(double v) {
        Set(v);
        return *this;
    }
    operator double() const { // NOLINT
        double v;
        std::memcpy(&v, bytes_, sizeof v);
        return v;
    }
    UnalignedReal& operator+=(double v) { return *this = double(*this) + v; }
    UnalignedReal& operator-=(double v) { return *this = double(*this) - v; }
    UnalignedReal& operator*=(double v) { return *this = double(*this) * v; }
    UnalignedReal& operator/=(double v) { return *this = double(*this) / v; }

  private:
    void Set(double v) { std::memcpy(bytes_, &v, sizeof v); }
    unsigned char bytes_[8] = {};
};

static_assert(sizeof(UnalignedReal) == 8 && alignof(UnalignedReal) == 1);

} // namespace kavrion
