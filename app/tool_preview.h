#pragma once
// The tools dialog's preview as lines to draw: the library's outline of the form's tool, scaled
// into the preview area, with the reference lines. The dialog only paints them.

#include <array>
#include <vector>

#include "records/tool_record.h"

namespace kavrion {

struct PreviewLine {
    std::vector<std::array<double, 2>> points; // pixels, y down
    int width = 1;
    bool red = false;
};

struct ToolPreview {
    // Whether the library found the shape consistent; "Laden" and "Speichern..." follow it.
    bool consistent = false;
    std::vector<PreviewLine> lines;
};

// The preview of `t` in an area of w × h pixels. Milling: the outline and its mirror image in
// black, red lines at the heights of the cutting length and the stick-out length. Lathe: the
// outline centred, the cutting edge 3 pixels wide, red lines through the tool origin.
ToolPreview MakeToolPreview(const ToolRecord& t, bool turning, double w, double h);

} // namespace kavrion
