#pragma once
// The optimisation dialog's chart as numbers: scales, caption, the drawn points, the tool
// separators and the scroll range. The dialog only paints what this computes.

#include <string>
#include <vector>

#include "nc/analysis_state.h"

namespace kavrion {

enum ChartSeries : int { ChartFeed = 0, ChartAverage = 1, ChartPeak = 2 };

struct ChartPoint2 {
    double x = 0, y = 0;
};

// The chart area of a client of width × height pixels: W = width - 20, H = height - 20, the
// baseline at height - 10, the left edge at x = 10.
struct ChartArea {
    int width = 0, height = 0;
    int W() const { return width - 20; }
    int H() const { return height - 20; }
    double Baseline() const { return height - 10; }
};

// The scale of the rate series: the larger maximum of the shown rate series (0 when none shown).
double ChartRateScale(const OptimiseSettings& o);
// "0 - %.7G cm³/min" when a rate series is shown, then ", " and "0 - %.7G mm/min" when the feed is.
std::string ChartCaption(const OptimiseSettings& o);

// The first point drawn and the number of points drawn, and the step between them: in overview
// every point with step W / n, so that a short program fills the width too; else from the scroll
// position on, at most W, one pixel apart.
struct ChartWindow {
    std::size_t first = 0, count = 0;
    double step = 1;
};
ChartWindow ChartVisible(const OptimiseSettings& o, const ChartArea& a, int scroll);

// The polyline of one series (empty when it is not shown or its scale is 0).
std::vector<ChartPoint2> ChartPolyline(const OptimiseSettings& o, ChartSeries series, const ChartArea& a,
                                       int scroll);
// x of every drawn point whose tool differs from the point before it.
std::vector<double> ChartToolSeparators(const OptimiseSettings& o, const ChartArea& a, int scroll);
// Whether the vertical axis is drawn: in overview or at scroll position 0.
bool ChartShowsAxis(const OptimiseSettings& o, int scroll);

// Scroll bar: range 0 .. max(n, W), page W / 2; positions are kept within the range.
int ChartScrollMax(const OptimiseSettings& o, const ChartArea& a);
int ChartScrollPage(const ChartArea& a);
int ClampChartScroll(const OptimiseSettings& o, const ChartArea& a, int pos);

} // namespace kavrion
