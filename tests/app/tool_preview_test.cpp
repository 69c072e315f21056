// The tools dialog's preview: what is drawn for a milling cutter and a turning insert, and that an
// inconsistent tool draws nothing and cannot be loaded.
#include <gtest/gtest.h>

#include "app/tool_preview.h"

namespace kavrion {
namespace {

TEST(ToolPreview, MillingOutlineMirroredWithTheReferenceLines) {
    ToolRecord t = DefaultToolForm(false); // D3, stick-out 26.5, cutting length 10
    const ToolPreview p = MakeToolPreview(t, false, 200, 300);
    ASSERT_TRUE(p.consistent);
    ASSERT_EQ(p.lines.size(), 4u);
    const auto& right = p.lines[0].points;
    const auto& left = p.lines[1].points;
    ASSERT_EQ(right.size(), left.size());
    for (std::size_t i = 0; i < right.size(); ++i) {
        EXPECT_DOUBLE_EQ(right[i][0] - 100, 100 - left[i][0]); // mirrored about the axis
        EXPECT_DOUBLE_EQ(right[i][1], left[i][1]);
        EXPECT_GE(right[i][0], 100 - 1e-9);
        EXPECT_LE(right[i][0], 200 + 1e-9);
    }
    EXPECT_TRUE(p.lines[2].red);
    EXPECT_TRUE(p.lines[3].red);
    // The stick-out line lies above the cutting-length line (y grows downwards).
    EXPECT_LT(p.lines[3].points[0][1], p.lines[2].points[0][1]);
    EXPECT_DOUBLE_EQ(p.lines[2].points[1][0], 200);
}

TEST(ToolPreview, LatheInsertWithItsCuttingEdgeAndOrigin) {
    ToolRecord t = DefaultToolForm(true);
    const ToolPreview p = MakeToolPreview(t, true, 200, 200);
    ASSERT_TRUE(p.consistent);
    ASSERT_GE(p.lines.size(), 4u);
    EXPECT_TRUE(p.lines[0].red); // horizontal through the origin
    EXPECT_TRUE(p.lines[1].red); // vertical through the origin
    EXPECT_EQ(p.lines[0].points[0][1], p.lines[0].points[1][1]);
    EXPECT_EQ(p.lines[1].points[0][0], p.lines[1].points[1][0]);
    EXPECT_EQ(p.lines[2].width, 3); // the cutting edge
    for (const PreviewLine& l : p.lines)
        for (const auto& pt : l.points) {
            EXPECT_GE(pt[0], -1e-9);
            EXPECT_LE(pt[0], 200 + 1e-9);
        }
}

TEST(ToolPreview, InconsistentToolDrawsNothing) {
    ToolRecord t = DefaultToolForm(false);
    t.shape.mill.FluteDiameter = 0;
    t.shape.mill.TipDiameter = 0;
    t.shape.mill.CuttingLength = 0;
    t.shape.mill.FreeLength = 0;
    t.shape.mill.TotalLength = 0;
    t.shape.mill.FluteLength = 0;
    const ToolPreview p = MakeToolPreview(t, false, 200, 300);
    EXPECT_FALSE(p.consistent);
    EXPECT_TRUE(p.lines.empty());
    // A zero-sized area draws nothing either, whatever the tool.
    EXPECT_TRUE(MakeToolPreview(DefaultToolForm(false), false, 0, 0).lines.empty());
}

} // namespace
} // namespace kavrion
