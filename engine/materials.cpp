#include "engine/viewer_link.h"

MaterialEntry* MaterialTable() {
    // Library-wide, shared by all instances; FraxionSetColor changes it.
    static MaterialEntry table[kMaterialCount] = {
        {{0.4f, 0.4f, 0.8f}, {0.2f, 0.6f, 0.6f}, {1.0f, 1.0f, 0.5f}},
        {{0.0f, 0.8f, 0.8f}, {0.0f, 0.7f, 0.7f}, {1.0f, 1.0f, 0.5f}},
        {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {{0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {{0.5f, 0.7f, 1.0f}, {0.5f, 0.7f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {{1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
    };
    return table;
}
