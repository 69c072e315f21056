// Random lathe programs through the library interface, each in a child process with a time limit:
// finds programs that hang, crash or run far too long, and shrinks a finding to the fewest calls.
//
//   lathe_search run SEED COUNT SECONDS   programs SEED .. SEED+COUNT-1; prints every finding
//   (environment LATHE_SEARCH_FAR: share of coordinates thrown far from the part, default 0.05)
//   lathe_search show SEED                 prints the program's calls
//   lathe_search shrink SEED SECONDS       drops calls while the program still does not finish
#include "engine/fraxion.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Call {
    enum Kind { Tool, Pitch, Skip, Line, Arc } kind;
    ToolShape tool{};
    double v[5] = {};
    int ccw = 0;
};

struct Program {
    double D = 50, d = 0, L = 100, resolution = 0.1;
    std::vector<Call> calls;
};

double Angle(std::mt19937_64& g) {
    std::uniform_real_distribution<double> common(0, 180), wild(-400, 800);
    std::uniform_int_distribution<int> pick(0, 9);
    const int k = pick(g);
    if (k == 0) return wild(g);
    if (k == 1) return 90.0 * std::uniform_int_distribution<int>(0, 4)(g);
    return common(g);
}

ToolShape RandomTool(std::mt19937_64& g) {
    std::uniform_real_distribution<double> len(0, 20), radius(0, 2), unit(0, 1);
    ToolShape s;
    std::memset(&s, 0, sizeof s);
    ToolTurnShape& t = s.turn;
    t.drill = unit(g) < 0.1;
    t.AngleL1 = Angle(g), t.AngleL2 = Angle(g), t.AngleR2 = Angle(g), t.AngleR1 = Angle(g);
    t.LengthL1 = len(g), t.LengthL2 = len(g), t.LengthR2 = len(g), t.LengthR1 = len(g);
    t.Orientation = unit(g) < 0.7 ? 90.0 * std::uniform_int_distribution<int>(0, 3)(g) : Angle(g);
    t.FreeAngle = Angle(g) / 10, t.CutAngle = Angle(g) / 10;
    t.Height = len(g);
    t.Radius = unit(g) < 0.3 ? 0 : radius(g);
    return s;
}

Program Generate(uint64_t seed) {
    const char* farText = std::getenv("LATHE_SEARCH_FAR");
    const double far = farText ? std::atof(farText) : 0.05;
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    Program p;
    const double resolutions[] = {0.01, 0.05, 0.1, 0.2, 0.5};
    p.resolution = resolutions[std::uniform_int_distribution<int>(0, 4)(g)];
    p.D = 5 + unit(g) * 150;
    p.d = unit(g) < 0.3 ? unit(g) * p.D : 0;
    p.L = 5 + unit(g) * 200;
    auto x = [&] { return unit(g) < far ? (unit(g) - 0.5) * 2e4 : -10 + unit(g) * (p.D + 30); };
    auto z = [&] { return unit(g) < far ? (unit(g) - 0.5) * 2e4 : -20 + unit(g) * (p.L + 40); };
    const int n = std::uniform_int_distribution<int>(5, 40)(g);
    for (int i = 0; i < n; ++i) {
        Call c{};
        const double k = unit(g);
        if (i == 0 || k < 0.05) {
            c.kind = Call::Tool;
            c.tool = RandomTool(g);
        } else if (k < 0.08) {
            c.kind = Call::Pitch;
            c.v[0] = unit(g) < 0.5 ? 0 : unit(g) * 3;
        } else if (k < 0.15) {
            c.kind = Call::Skip;
            c.v[0] = x(), c.v[1] = z();
        } else if (k < 0.7) {
            c.kind = Call::Line;
            c.v[0] = x(), c.v[1] = z();
        } else {
            c.kind = Call::Arc;
            c.v[0] = x(), c.v[1] = z(), c.v[2] = x(), c.v[3] = z();
            c.ccw = unit(g) < 0.5;
        }
        p.calls.push_back(c);
    }
    return p;
}

void Run(const Program& p) {
    setenv("FRAXION_HEADLESS", "1", 1);
    SimInstance* in = FraxionOpen(nullptr, 0, nullptr, nullptr);
    const double lo[3] = {0, 0, -50}, hi[3] = {400, 0, 400};
    FraxionMachine(in, 1, 0, 0, lo, hi, 60, 80);
    const double size[3] = {p.D, p.d, p.L}, pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
    FraxionClampPart(in, nullptr, 0, size, pos, rot, p.resolution);
    double envMin[3] = {1e9, 1e9, 1e9}, envMax[3] = {-1e9, -1e9, -1e9}, length, volume, section;
    int collision;
    for (const Call& c : p.calls) {
        const double a[3] = {c.v[0], 0, c.v[1]}, b[3] = {c.v[2], 0, c.v[3]};
        switch (c.kind) {
        case Call::Tool:
            FraxionClampTool(in, &c.tool, 1);
            break;
        case Call::Pitch:
            FraxionSetPitch(in, c.v[0]);
            break;
        case Call::Skip:
            FraxionMoveSkip(in, a);
            break;
        case Call::Line:
            FraxionMoveLin(in, a, 200, envMin, envMax, 0, &length, &volume, &section, &collision, 0, 0);
            break;
        case Call::Arc:
            FraxionMoveArc(in, a, b, c.ccw, 0, 200, envMin, envMax, 0, &length, &volume, &section, &collision,
                           0);
            break;
        }
    }
    FraxionClose(in);
}

void Show(const Program& p) {
    std::printf("part D=%.17g d=%.17g L=%.17g resolution=%.17g\n", p.D, p.d, p.L, p.resolution);
    for (const Call& c : p.calls) {
        const ToolTurnShape& t = c.tool.turn;
        switch (c.kind) {
        case Call::Tool:
            std::printf("tool drill=%d angles %.17g %.17g %.17g %.17g lengths %.17g %.17g %.17g %.17g "
                        "orientation %.17g free %.17g cut %.17g height %.17g radius %.17g\n",
                        t.drill, t.AngleL1, t.AngleL2, t.AngleR2, t.AngleR1, t.LengthL1, t.LengthL2,
                        t.LengthR2, t.LengthR1, t.Orientation, t.FreeAngle, t.CutAngle, t.Height, t.Radius);
            break;
        case Call::Pitch:
            std::printf("pitch %.17g\n", c.v[0]);
            break;
        case Call::Skip:
            std::printf("skip X%.17g Z%.17g\n", c.v[0], c.v[1]);
            break;
        case Call::Line:
            std::printf("line X%.17g Z%.17g\n", c.v[0], c.v[1]);
            break;
        case Call::Arc:
            std::printf("arc%s X%.17g Z%.17g centre X%.17g Z%.17g\n", c.ccw ? " ccw" : "", c.v[0], c.v[1],
                        c.v[2], c.v[3]);
            break;
        }
    }
}

// 0: finished; SIGALRM: did not finish in time; other signals: a crash.
int InChild(const Program& p, unsigned seconds) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        Run(p);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (mode == "run" && argc > 4) {
        const uint64_t count = std::strtoull(argv[3], nullptr, 10);
        const unsigned seconds = unsigned(std::atoi(argv[4]));
        for (uint64_t s = seed; s < seed + count; ++s) {
            const int r = InChild(Generate(s), seconds);
            if (r != 0)
                std::printf("seed %llu: %s %d\n", (unsigned long long)s, r == SIGALRM ? "hang" : "fault", r);
        }
        return 0;
    }
    if (mode == "show" && argc > 2) {
        Show(Generate(seed));
        return 0;
    }
    if (mode == "shrink" && argc > 3) {
        const unsigned seconds = unsigned(std::atoi(argv[3]));
        Program p = Generate(seed);
        const int want = InChild(p, seconds);
        if (want == 0) {
            std::printf("seed %llu finishes\n", (unsigned long long)seed);
            return 1;
        }
        for (size_t i = p.calls.size(); i-- > 0;) {
            if (i == 0 && p.calls[0].kind == Call::Tool) continue;
            Program q = p;
            q.calls.erase(q.calls.begin() + long(i));
            if (InChild(q, seconds) == want) p = q;
        }
        Show(p);
        return 0;
    }
    std::fprintf(stderr, "usage: lathe_search run SEED COUNT SECONDS | show SEED | shrink SEED SECONDS\n");
    return 2;
}
