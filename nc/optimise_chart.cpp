#include "nc/optimise_chart.h"

#include <algorithm>

#include "platform/numbers.h"

namespace kavrion {

namespace {

double Value(const ChartPoint& p, ChartSeries series) {
    return series == ChartFeed ? p.feed : series == ChartAverage ? p.average : p.peak;
}

bool Shown(const OptimiseSettings& o, ChartSeries series) {
    return series == ChartFeed      ? o.showFeed != 0
           : series == ChartAverage ? o.showAverage != 0
                                    : o.showPeak != 0;
}

} // namespace

double ChartRateScale(const OptimiseSettings& o) {
    double scale = 0;
    if (o.showAverage) scale = std::max(scale, o.maxima[1]);
    if (o.showPeak) scale = std::max(scale, o.maxima[2]);
    return scale;
}

std::string ChartCaption(const OptimiseSettings& o) {
    std::string caption;
    if (o.showAverage || o.showPeak) caption = FormatReal(ChartRateScale(o), "0 - %.7G cm\xc2\xb3/min");
    if (o.showFeed) {
        if (!caption.empty()) caption += ", ";
        caption += FormatReal(o.maxima[0], "0 - %.7G mm/min");
    }
    return caption;
}

ChartWindow ChartVisible(const OptimiseSettings& o, const ChartArea& a, int scroll) {
    const std::size_t n = o.chart.size();
    const int w = std::max(a.W(), 0);
    // The overview spreads the points over the width, a short program as much as a long one.
    if (o.overview) return {0, n, n > 0 ? static_cast<double>(w) / static_cast<double>(n) : 1.0};
    const std::size_t first = std::min(static_cast<std::size_t>(std::max(scroll, 0)), n);
    return {first, std::min(n - first, static_cast<std::size_t>(w)), 1.0};
}

std::vector<ChartPoint2> ChartPolyline(const OptimiseSettings& o, ChartSeries series, const ChartArea& a,
                                       int scroll) {
    std::vector<ChartPoint2> line;
    const double scale = series == ChartFeed ? o.maxima[0] : ChartRateScale(o);
    if (!Shown(o, series) || !(scale > 0)) return line;
    const ChartWindow v = ChartVisible(o, a, scroll);
    line.reserve(v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
        const double y = a.Baseline() - Value(o.chart[v.first + i], series) * a.H() / scale;
        line.push_back({10 + static_cast<double>(i) * v.step, y});
    }
    return line;
}

std::vector<double> ChartToolSeparators(const OptimiseSettings& o, const ChartArea& a, int scroll) {
    std::vector<double> xs;
    const ChartWindow v = ChartVisible(o, a, scroll);
    for (std::size_t i = 0; i < v.count; ++i) {
        const std::size_t k = v.first + i;
        if (k > 0 && o.chart[k].tool != o.chart[k - 1].tool)
            xs.push_back(10 + static_cast<double>(i) * v.step);
    }
    return xs;
}

bool ChartShowsAxis(const OptimiseSettings& o, int scroll) {
    return o.overview || scroll == 0;
}

int ChartScrollMax(const OptimiseSettings& o, const ChartArea& a) {
    return std::max(static_cast<int>(std::min<std::size_t>(o.chart.size(), 1u << 30)), std::max(a.W(), 0));
}

int ChartScrollPage(const ChartArea& a) {
    return std::max(a.W(), 0) / 2;
}

int ClampChartScroll(const OptimiseSettings& o, const ChartArea& a, int pos) {
    return std::clamp(pos, 0, ChartScrollMax(o, a));
}

} // namespace kavrion
