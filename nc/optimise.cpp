#include "nc/optimise.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

#include "nc/context.h"
#include "nc/quantities.h"
#include "platform/file_io.h"
#include "platform/le.h"
#include "platform/numbers.h"
#include "resources/strings.h"

namespace kavrion {

namespace {

struct Qualified {
    double feed = 0;
    RemovalRates rates;
};

// A block takes part when its tool is selected, it moves with motion != 0, and feed and rates exist.
std::optional<Qualified> Qualify(const NcContext& s, std::size_t i, bool optimised) {
    const Program& p = s.program;
    const NcBlock& b = p.blocks[i];
    if (!ToolSelected(s.analysis.optimise.tools, b.tool) || !b.hasMove || b.motion == 0) return std::nullopt;
    const NcBlock* prev = i > 0 ? &p.blocks[i - 1] : nullptr;
    const auto rates = BlockRemovalRates(s, b, prev, optimised);
    const auto feed = BlockFeed(s, b, prev, optimised);
    if (!rates || !feed) return std::nullopt;
    return Qualified{*feed, *rates};
}

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

// Removes every F word (upper-case F with its blanks, digits, signs, points and commas); an F word
// that ends the line takes the character before it too. An F inside a word (DEF, FORM, FMAX) is no
// feed and stays; with `parenComments` (DIN/ISO) the text inside ( ) is the programmer's and stays too.
void StripFeedWords(std::string& line, bool parenComments) {
    std::size_t i = 0;
    int depth = 0;
    while (i < line.size()) {
        const char ch = line[i];
        if (parenComments && ch == '(') ++depth;
        if (parenComments && ch == ')' && depth > 0) --depth;
        if (ch != 'F' || depth > 0 || (i > 0 && IsUpper(line[i - 1])) ||
            (i + 1 < line.size() && IsUpper(line[i + 1]))) {
            ++i;
            continue;
        }
        std::size_t e = i + 1;
        while (e < line.size() &&
               std::string_view(" \t0123456789+-.,").find(line[e]) != std::string_view::npos)
            ++e;
        if (e == line.size() && i > 0) --i;
        line.erase(i, e - i);
    }
}

// The feed word's value in the unit the program is in at that line, the inverse of what the reader
// does with it: mm/min whole, in/min with two decimals, feeds per revolution with their decimals
// (F0.15, not F0). Decimals are cut, never rounded up, so the written feed stays within the limits.
std::string FeedWord(const NcBlock& b, double value) {
    const bool perRevolution = b.feedMode == 95;
    if (!b.inch && !perRevolution) return std::to_string(static_cast<long long>(value));
    const double unit = b.inch ? 25.4 : 1.0;
    const double scale = perRevolution ? (b.inch ? 1e5 : 1e4) : 100.0;
    // (the relative margin keeps 100 in/min read as 2540 mm/min from being written 99.99)
    const double cut = std::floor(value / unit * scale * (1 + 1e-12)) / scale;
    std::string t = FormatReal(cut, perRevolution ? (b.inch ? "%.5f" : "%.4f") : "%.2f");
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// Where the next G94 or G95 word of a DIN/ISO line starts (also written G094 or g94), from `from`;
// npos when there is none. A word inside ( ) is the programmer's comment and stays.
std::size_t FindFeedModeWord(const std::string& line, std::size_t from, std::size_t& length) {
    int depth = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '(') ++depth;
        if (ch == ')' && depth > 0) --depth;
        if (i < from || depth > 0 || (ch != 'G' && ch != 'g')) continue;
        if (i > 0 && std::isalpha(static_cast<unsigned char>(line[i - 1]))) continue;
        std::size_t e = i + 1;
        while (e < line.size() && (line[e] == ' ' || line[e] == '\t'))
            ++e;
        while (e < line.size() && line[e] == '0')
            ++e;
        if (e + 2 > line.size() || line[e] != '9' || (line[e + 1] != '4' && line[e + 1] != '5')) continue;
        e += 2;
        if (e < line.size() && (std::isdigit(static_cast<unsigned char>(line[e])) || line[e] == '.'))
            continue;
        length = e - i;
        return i;
    }
    return std::string::npos;
}

// Takes the G94 and G95 words out of a line and leaves every other word; true when it held one.
bool RemoveFeedModeWords(std::string& line) {
    bool found = false;
    std::size_t length = 0;
    for (std::size_t at = 0; (at = FindFeedModeWord(line, at, length)) != std::string::npos;) {
        found = true;
        std::size_t from = at, to = at + length;
        if (to < line.size() && line[to] == ' ')
            ++to;
        else if (from > 0 && line[from - 1] == ' ')
            --from;
        line.erase(from, to - from);
        at = from;
    }
    return found;
}

} // namespace

std::vector<int> UsedTools(const NcContext& s) {
    std::vector<int> tools;
    std::vector<bool> seen(1000, false);
    for (const NcBlock& b : s.program.blocks) {
        if (!((b.hasMove && b.motion > 0) || b.tool > 0)) continue;
        if (b.tool < 0 || b.tool >= 1000 || seen[static_cast<std::size_t>(b.tool)]) continue;
        seen[static_cast<std::size_t>(b.tool)] = true;
        tools.push_back(b.tool);
    }
    return tools;
}

void OptimiseFeeds(NcContext& s) {
    Program& p = s.program;
    const OptimiseSettings& o = s.analysis.optimise;
    for (std::size_t i = 0; i + 1 < p.blocks.size(); ++i) {
        const auto q = Qualify(s, i, false);
        if (!q) continue;
        NcBlock& b = p.blocks[i];
        // A block that removes nothing needs no feed limit from the rate: it goes to the maximum feed
        // (the limit T / A x f reaches as A falls to 0), so air moves gain the most.
        double c = q->rates.average > 0 ? o.target / q->rates.average * q->feed : o.maxFeed;
        const double limit = o.target * (1 + o.overshoot / 100);
        const double peak = c * b.cutSection;
        if (peak > limit) c = c * limit / peak;
        c = std::max(o.minFeed, std::min(c, o.maxFeed));
        c = std::ceil(c);
        // The control runs no feed above the machine's largest; the written program asks for none.
        if (s.settings.MaxFeed > 0 && c > s.settings.MaxFeed) c = s.settings.MaxFeed;
        if (!std::isfinite(c)) continue;
        if (b.feedMode != 95) {
            b.optimisedFeed = c;
        } else if (const auto rpm = BlockSpindleSpeed(b, i > 0 ? &p.blocks[i - 1] : nullptr);
                   rpm && *rpm > 0) {
            b.optimisedFeed = c / *rpm;
        }
    }
    RefreshOptimisation(s);
}

bool SuggestOptimisation(NcContext& s) {
    OptimiseSettings& o = s.analysis.optimise;
    std::vector<double> rates;
    double smallestFeed = 0;
    for (std::size_t i = 0; i + 1 < s.program.blocks.size(); ++i) {
        const NcBlock& b = s.program.blocks[i];
        if (!b.hasMove || b.motion == 0 || b.feedMode == 95) continue;
        const NcBlock* prev = i > 0 ? &s.program.blocks[i - 1] : nullptr;
        const auto r = BlockRemovalRates(s, b, prev, false);
        const auto f = BlockFeed(s, b, prev, false);
        if (!r || !f || r->average <= 0 || *f <= 0) continue;
        rates.push_back(r->average);
        smallestFeed = smallestFeed > 0 ? std::min(smallestFeed, *f) : *f;
    }
    if (rates.empty()) return false;
    std::nth_element(rates.begin(), rates.begin() + static_cast<std::ptrdiff_t>(rates.size() / 2),
                     rates.end());
    if (o.target <= 0) o.target = std::ceil(rates[rates.size() / 2] * 100) / 100;
    if (o.overshoot <= 0) o.overshoot = 20;
    if (o.maxFeed <= 0) o.maxFeed = s.settings.MaxFeed > 0 ? s.settings.MaxFeed : std::ceil(smallestFeed);
    if (o.minFeed <= 0) o.minFeed = std::min(std::floor(smallestFeed), o.maxFeed);
    if (o.minFeed <= 0) o.minFeed = std::min(1.0, o.maxFeed);
    return true;
}

int OptimisationRefusal(const NcContext& s, const OptimiseSettings& o) {
    const double machineMax = s.settings.MaxFeed;
    if (!std::isfinite(o.target) || o.target <= 0) return IDS_OPT_BAD_TARGET;
    if (!std::isfinite(o.overshoot) || o.overshoot < 0) return IDS_OPT_BAD_OVERSHOOT;
    if (!std::isfinite(o.minFeed) || !std::isfinite(o.maxFeed) || o.minFeed <= 0 || o.maxFeed <= 0 ||
        o.minFeed > o.maxFeed || (machineMax > 0 && o.maxFeed > machineMax))
        return IDS_OPT_BAD_FEEDS;
    return 0;
}

bool ApplyOptimisation(NcContext& s, const OptimiseSettings& edited) {
    if (const int refusal = OptimisationRefusal(s, edited)) {
        s.host.MessageBox(IDS_TIP_OPTIMISATION,
                          FormatMessage(refusal, {FormatReal(s.settings.MaxFeed, "%g")}), MsgIcon::Warning,
                          MsgButtons::Ok);
        return false;
    }
    OptimiseSettings& o = s.analysis.optimise;
    std::vector<ChartPoint> chart = std::move(o.chart);
    o = edited;
    o.chart = std::move(chart);
    OptimiseFeeds(s);
    return true;
}

void RefreshOptimisation(NcContext& s) {
    OptimiseSettings& o = s.analysis.optimise;
    o.chart.clear();
    o.maxima = {0, 0, 0};
    const bool after = o.afterOptimisation != 0;
    for (std::size_t i = 0; i + 1 < s.program.blocks.size(); ++i) {
        const auto q = Qualify(s, i, after);
        if (!q) continue;
        const ChartPoint pt{q->feed, q->rates.average, q->rates.peak, s.program.blocks[i].tool};
        o.chart.push_back(pt);
        o.maxima[0] = std::max(o.maxima[0], pt.feed);
        o.maxima[1] = std::max(o.maxima[1], pt.average);
        o.maxima[2] = std::max(o.maxima[2], pt.peak);
    }
    s.host.Refresh(RefreshWhat::Optimisation);
}

bool Renumber(std::string& line, int counter, int width, bool letterN) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    if (letterN) {
        if (line[i] != 'N' && line[i] != 'n') return false;
        ++i;
    }
    std::size_t e = i;
    while (e < line.size() && line[e] >= '0' && line[e] <= '9')
        ++e;
    if (e == i) return false;
    std::string digits = std::to_string(counter);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    line.replace(i, e - i, digits);
    return true;
}

std::string OptimisedProgramText(const NcContext& s) {
    const Program& p = s.program;
    const int type = p.record.fileType;
    // Feeds per revolution are written as such, so their G95 must stay in the program.
    const bool perRevolution = std::any_of(p.blocks.begin(), p.blocks.end(),
                                           [](const NcBlock& b) { return b.feedMode == 95 && b.hasMove; });
    std::string out;
    int counter = 1;
    std::string lastFeed = "0";
    long long lastVel = 0;
    auto emit = [&](std::string line, int width, bool letterN) {
        if (Renumber(line, counter, width, letterN)) ++counter;
        out += line;
        out += "\r\n";
    };
    for (std::size_t i = 0; i + 1 < p.blocks.size(); ++i) {
        const NcBlock& b = p.blocks[i];
        std::string line(p.Text(b).substr(0, 255));
        line = line.substr(0, line.find(';'));
        const bool moving = b.hasMove && b.motion != 0;
        if (type == FileIsel) {
            if (line.find(" VEL") != std::string::npos || line.find("\tVEL") != std::string::npos) continue;
            if (moving) {
                const auto v = static_cast<long long>(static_cast<long long>(b.optimisedFeed) / 60.0 * 1000);
                if (v != lastVel) {
                    emit("N000000 VEL " + std::to_string(v), 6, true);
                    lastVel = v;
                }
            }
            emit(line, 6, true);
            continue;
        }
        if (type == FileHeidenhain) {
            line = line.substr(0, line.find('#'));
        } else if (!perRevolution && RemoveFeedModeWords(line) &&
                   line.find_first_not_of(" \t") == std::string::npos) {
            // The written feeds are in the program's length unit per minute, so the mode words go;
            // the rest of their line stays (G20 G91 G17 beside them). A line of nothing else goes.
            continue;
        }
        StripFeedWords(line, type == FileDin);
        if (moving && std::isfinite(b.optimisedFeed)) {
            const std::string word = FeedWord(b, b.optimisedFeed);
            if (word != lastFeed) {
                line += " F" + word;
                lastFeed = word;
            }
        }
        emit(line, 0, type == FileDin);
    }
    return out;
}

bool WriteOptimisedProgram(NcContext& s, const std::string& path) {
    if (WriteFileAtomic(path, OptimisedProgramText(s))) return true;
    s.host.MessageBox(IDS_FILE_SAVE, FormatMessage(IDS_FILE_SAVE_FAILED, {path}), MsgIcon::Warning, MsgButtons::Ok);
    return false;
}

bool SaveOptimisedProgramCommand(NcContext& s) {
    struct Dialect {
        int filter;
        const char* extension;
    };
    static constexpr Dialect kDialects[] = {{230, "din"}, {231, "h"}, {262, "ncp"}};
    const int type = s.program.record.fileType;
    const Dialect d = kDialects[type >= FileDin && type <= FileIsel ? type - FileDin : 0];
    std::string path = s.program.record.fileName;
    if (!s.host.AskFileName(d.filter, 236, true, d.extension, "PgmDir", path, nullptr)) return false;
    return WriteOptimisedProgram(s, path);
}

void ResetOptimisation(NcContext& s) {
    s.analysis.optimise = OptimiseSettings{};
}

bool WriteOptimiseModule(NcContext& s, std::ostream& out) {
    const OptimiseSettings& o = s.analysis.optimise;
    std::vector<std::uint8_t> b(kOptimiseModuleSize, 0);
    le::PutI32(&b[0], o.afterOptimisation);
    le::PutI32(&b[4], o.showFeed);
    le::PutI32(&b[8], o.showAverage);
    le::PutI32(&b[12], o.showPeak);
    le::PutI32(&b[16], o.overview);
    for (std::size_t i = 0; i < 3; ++i)
        le::PutF64(&b[32 + 8 * i], o.maxima[i]);
    le::PutF64(&b[56], o.target);
    le::PutF64(&b[64], o.overshoot);
    le::PutF64(&b[72], o.minFeed);
    le::PutF64(&b[80], o.maxFeed);
    le::PutI32(&b[92], static_cast<std::int32_t>(o.chart.size()));
    for (std::size_t i = 0; i < 1000; ++i)
        le::PutI32(&b[96 + 4 * i], o.tools[i]);
    return static_cast<bool>(
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size())));
}

bool ReadOptimiseModule(NcContext& s, std::istream& in) {
    std::vector<std::uint8_t> b(kOptimiseModuleSize, 0);
    if (!in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()))) {
        ResetOptimisation(s);
        return false;
    }
    OptimiseSettings& o = s.analysis.optimise;
    o.afterOptimisation = le::GetI32(&b[0]);
    o.showFeed = le::GetI32(&b[4]);
    o.showAverage = le::GetI32(&b[8]);
    o.showPeak = le::GetI32(&b[12]);
    o.overview = le::GetI32(&b[16]);
    for (std::size_t i = 0; i < 3; ++i)
        o.maxima[i] = le::GetF64(&b[32 + 8 * i]);
    o.target = le::GetF64(&b[56]);
    o.overshoot = le::GetF64(&b[64]);
    o.minFeed = le::GetF64(&b[72]);
    o.maxFeed = le::GetF64(&b[80]);
    o.chart.clear(); // the point count is set to 0 when read
    for (std::size_t i = 0; i < 1000; ++i)
        o.tools[i] = le::GetI32(&b[96 + 4 * i]);
    return true;
}

} // namespace kavrion
