// Tool exports: clamping, releasing, outlines and the turning tool offset.
#include "engine/fraxion.h"
#include "engine/instance.h"
#include "engine/tool_model.h"
#include "engine/turning_link.h"

#include <cstdlib>
#include <cstring>

namespace {

// The numbers a tool kind reads must be finite; other bytes are not looked at.
bool ShapeIsFinite(const ToolShape& s, bool turning) {
    // Lathe shapes check the 13 values laid out from AngleL1, free-form shapes 3 from
    // FluteDiameter, and parametric milling shapes 10 from FluteDiameter.
    if (turning) return AllFinite(&s.turn.AngleL1, 13);
    if (s.free) return AllFinite(&s.freeForm.FluteDiameter, 3);
    return AllFinite(&s.mill.FluteDiameter, 10);
}

} // namespace

extern "C" {

void FraxionClampTool(SimInstance* instance, const ToolShape* shape, int toolNumber) {
    Shield([&] {
        // A missing instance or shape, or a non-finite number in it, keeps the clamped tool and
        // sends no change notification.
        if (!instance || !shape || !ShapeIsFinite(*shape, instance->Turning != 0)) return;
        SimInstance& in = *instance;
        {
            LibraryGuard guard(LibraryLock());
            in.tool.reset();
            auto tool = std::make_unique<ToolModel>();
            // The caller's shape is copied into the model byte for byte, so the caller's block
            // need not outlive the call.
            std::memcpy(&tool->shape, shape, sizeof(ToolShape));
            tool->toolNumber = toolNumber;
            in.tool = std::move(tool);
            // The derived form follows the instance's mode: a lathe tool gets its polygon, a
            // milling tool its height map at the instance's resolution and collision setting.
            if (in.Turning)
                TurningPrepareTool(in, *in.tool);
            else
                RebuildToolMap(in);
            // The remembered last stamp was made with the previous tool, so it is marked invalid.
            in.lastStampValid = 0;
        }
        // The guard's scope has closed by now, so the notification runs without the library lock
        // held.
        ChangeNotification(in);
    });
}

void FraxionReleaseTool(SimInstance* instance) {
    Shield([&] {
        if (!instance) return;
        {
            LibraryGuard guard(LibraryLock());
            instance->tool.reset();
        }
        ChangeNotification(*instance);
    });
}

int FraxionToolUsable(SimInstance* instance) {
    return Shield(0, [&]() -> int {
        if (!instance) return 0;
        LibraryGuard guard(LibraryLock());
        const ToolModel* t = instance->tool.get();
        if (!t) return 0;
        // A milling map size of 0 means the tool could not be mapped, and such a tool cuts
        // nothing.
        if (instance->Turning) return t->turnPolygon.empty() ? 0 : 1;
        return t->mapSize > 0 ? 1 : 0;
    });
}

// On success the points are in a block from malloc that the caller releases with free. On failure
// points and count keep their values.
int FraxionToolProfile(int turning, ProfilePoint** points, int* count, const ToolShape* shape) {
    return Shield(0, [&]() -> int {
        if (!points || !count || !shape || !ShapeIsFinite(*shape, turning != 0)) return 0;
        std::vector<ProfilePoint> out;
        bool ok = turning ? TurningOutline(*shape, out)
                          : (shape->free ? FreeFormOutline(*shape, out) : ParametricOutline(*shape, out));
        // An empty outline counts as a failure, which also keeps malloc from being asked for zero
        // bytes.
        if (!ok || out.empty()) return 0;
        auto* block = static_cast<ProfilePoint*>(std::malloc(out.size() * sizeof(ProfilePoint)));
        if (!block) return 0;
        std::memcpy(block, out.data(), out.size() * sizeof(ProfilePoint));
        *points = block;
        *count = int(out.size());
        return 1;
    });
}

void FraxionTurnToolOffset(SimInstance* instance, double* offsetX, double* offsetZ, const ToolShape* shape) {
    Shield([&] {
        (void)instance; // the offset depends on the shape only
        // Rejected input leaves both offsets unwritten.
        if (!offsetX || !offsetZ || !shape || !ShapeIsFinite(*shape, true)) return;
        TurningToolOffset(*shape, offsetX, offsetZ);
    });
}

} // extern "C"
