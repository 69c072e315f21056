// libFuzzer target: any bytes as an STL file. The reader must answer without a crash, a hang or
// a leak, and what it returns is finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/stl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    const auto triangles = kavrion::ReadStl(in);
    if (triangles) {
        if (triangles->empty()) std::abort();
        for (const Triangle& t : *triangles)
            if (!std::isfinite(t.a[0] + t.a[1] + t.a[2] + t.b[0] + t.b[1] + t.b[2] + t.c[0] + t.c[1] +
                               t.c[2] + t.n[0] + t.n[1] + t.n[2]))
                std::abort();
    }
    return 0;
}
