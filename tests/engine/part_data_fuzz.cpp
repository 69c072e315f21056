// libFuzzer target: any bytes as a part-data block on a milling and on a turning instance, and as
// a compressed stream. Nothing may crash, leak or write out of bounds.
#include "engine/compress.h"
#include "engine/fraxion.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SimInstance* mill = [] {
        setenv("FRAXION_HEADLESS", "1", 1);
        SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
        const double lo[3] = {0, 0, 0}, hi[3] = {500, 400, 300};
        FraxionMachine(in, 0, 0, 0, lo, hi, 50, 100);
        return in;
    }();
    static SimInstance* lathe = [] {
        SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
        const double lo[3] = {0, 0, -200}, hi[3] = {200, 0, 300};
        FraxionMachine(in, 1, 0, 0, lo, hi, 80, 60);
        return in;
    }();
    for (SimInstance* in : {mill, lathe}) {
        FraxionPutPartData(in, data, int(size));
        void* block = nullptr;
        int bytes = 0;
        if (FraxionGetPartData(in, &block, &bytes, 0)) FraxionDisposeMem(block);
    }
    std::vector<uint8_t> out(4096);
    DecompressStream(data, size, out.data(), out.size());
    return 0;
}
