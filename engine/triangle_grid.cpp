// Building the workpiece grid from triangles: a pass that sorts triangles into per-column lists,
// then parallel column workers that fill each column from the triangles' sections.
#include "engine/instance.h"
#include "engine/part_grid.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxWorkers = 32;

void Rotate(const double R[3][3], const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = R[i][0] * v[0] + R[i][1] * v[1] + R[i][2] * v[2];
}

// Rx(a) * Ry(b) * Rz(c), angles in degrees (Rz is applied first).
void RotationMatrix(const double angles[3], double R[3][3]) {
    const double d = 3.14159265358979323846 / 180.0;
    double ca = std::cos(angles[0] * d), sa = std::sin(angles[0] * d);
    double cb = std::cos(angles[1] * d), sb = std::sin(angles[1] * d);
    double cc = std::cos(angles[2] * d), sc = std::sin(angles[2] * d);
    double Rx[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
    double Ry[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
    double Rz[3][3] = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
    double T[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            T[i][j] = Rx[i][0] * Ry[0][j] + Rx[i][1] * Ry[1][j] + Rx[i][2] * Ry[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R[i][j] = T[i][0] * Rz[0][j] + T[i][1] * Rz[1][j] + T[i][2] * Rz[2][j];
}

struct ColumnJob {
    PartGrid* grid;
    const Triangle* triangles;
    double x0, z0, y0, r;
};

// Fills column ix from the sections of its listed triangles with the plane x = X.
void FillColumn(const ColumnJob& job, int ix, const std::vector<int>& list) {
    PartGrid& g = *job.grid;
    const double X = job.x0 + ix * job.r;
    float* top = g.top.data() + size_t(ix) * g.cellsZ;
    float* bottom = g.bottom.data() + size_t(ix) * g.cellsZ;
    for (int i : list) {
        const Triangle& t = job.triangles[i];
        const double* v[3] = {t.a, t.b, t.c};
        double pz[2], py[2];
        int n = 0;
        bool inPlane = false;
        for (int e = 0; e < 3; ++e) {
            const double* p = v[e];
            const double* q = v[(e + 1) % 3];
            if (p[0] == X && q[0] == X) {
                pz[0] = p[2], py[0] = p[1], pz[1] = q[2], py[1] = q[1];
                n = 2;
                inPlane = true;
                break;
            }
            if ((X >= p[0] && X < q[0]) || (X < p[0] && X >= q[0])) {
                if (n < 2) {
                    double s = (X - p[0]) / (q[0] - p[0]);
                    pz[n] = p[2] + s * (q[2] - p[2]);
                    py[n] = p[1] + s * (q[1] - p[1]);
                }
                ++n;
            }
        }
        if (!inPlane && n != 2) continue;
        double z1 = pz[0], y1 = py[0], z2 = pz[1], y2 = py[1];
        if (z1 > z2) std::swap(z1, z2), std::swap(y1, y2);
        long iz = long(std::trunc((z1 - job.z0) / job.r));
        if (iz < 0) iz = 0; // rows before the grid hold nothing of this part
        for (double m = job.z0 + iz * job.r; m <= z2 && iz < g.cellsZ; m += job.r, ++iz) {
            double y = m <= z1 ? y1 : y1 + (y2 - y1) * (m - z1) / (z2 - z1);
            float h = float(y - job.y0);
            if (top[iz] == 0 || top[iz] < h) top[iz] = h;
            if (bottom[iz] == 0 || bottom[iz] > h) bottom[iz] = h;
        }
    }
}

} // namespace

void RotateTriangles(const Triangle* triangles, int count, const double angles[3],
                     std::vector<Triangle>& out) {
    double R[3][3];
    RotationMatrix(angles, R);
    out.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        Rotate(R, triangles[i].a, out[size_t(i)].a);
        Rotate(R, triangles[i].b, out[size_t(i)].b);
        Rotate(R, triangles[i].c, out[size_t(i)].c);
        Rotate(R, triangles[i].n, out[size_t(i)].n);
    }
}

void TriangleBounds(const Triangle* triangles, int count, double lo[3], double hi[3]) {
    for (int k = 0; k < 3; ++k)
        lo[k] = HUGE_VAL, hi[k] = -HUGE_VAL;
    for (int i = 0; i < count; ++i)
        for (const double* v : {triangles[i].a, triangles[i].b, triangles[i].c})
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
}

std::unique_ptr<PartGrid> BuildTriangleGrid(SimInstance& in, const Triangle* triangles, int count,
                                            const double angles[3], double r) {
    std::vector<Triangle> rotated;
    if (angles[0] != 0 || angles[1] != 0 || angles[2] != 0) {
        if (!MemoryAvailable(double(count) * sizeof(Triangle))) return nullptr;
        RotateTriangles(triangles, count, angles, rotated);
        triangles = rotated.data();
    }
    double lo[3], hi[3];
    TriangleBounds(triangles, count, lo, hi);
    auto g = std::make_unique<PartGrid>();
    g->height = hi[1] - lo[1];
    g->lengthX = hi[0] - lo[0];
    g->lengthZ = hi[2] - lo[2];
    if (!SizeGrid(*g, r)) return nullptr;
    if (!RasteriseTriangles(in, triangles, count, lo[0] - kGridMargin * r, lo[2] - kGridMargin * r,
                            lo[1] - 0.01, r, *g))
        return nullptr;
    CopyToReload(*g);
    return g;
}

bool RasteriseTriangles(SimInstance& in, const Triangle* triangles, int count, double x0, double z0,
                        double y0, double r, PartGrid& target) {
    PartGrid* g = &target;
    ColumnJob job{g, triangles, x0, z0, y0, r};
    // Columns of each non-vertical triangle, with a guard column on either side. Counted first, so
    // that lists which would not fit into memory (huge triangles at a fine resolution) are refused.
    auto columnRange = [&](const Triangle& t, long& c1, long& c2) {
        if (!(std::fabs(t.n[1]) > 0.00001)) return false; // walls parallel to the tool axis add nothing
        double xmin = std::min({t.a[0], t.b[0], t.c[0]}), xmax = std::max({t.a[0], t.b[0], t.c[0]});
        c1 = std::max(long(std::trunc((xmin - job.x0) / r)) - 1, 0L);
        c2 = std::min(long(std::trunc((xmax - job.x0) / r)) + 1, long(g->cellsX) - 1);
        return c1 <= c2;
    };
    std::vector<size_t> sizes(size_t(g->cellsX), 0);
    double entries = 0;
    for (int i = 0; i < count; ++i) {
        long c1, c2;
        if (!columnRange(triangles[i], c1, c2)) continue;
        for (long c = c1; c <= c2; ++c)
            ++sizes[size_t(c)];
        entries += double(c2 - c1 + 1);
    }
    if (!MemoryAvailable(entries * sizeof(int))) return false;

    auto progress = [&](int kind, int value) {
        if (in.progressCallback) in.progressCallback(kind, value);
    };
    progress(0, count + g->cellsX);
    std::vector<std::vector<int>> lists(size_t(g->cellsX));
    for (size_t c = 0; c < lists.size(); ++c)
        lists[c].reserve(sizes[c]);
    for (int i = 0; i < count; ++i) {
        long c1, c2;
        if (columnRange(triangles[i], c1, c2))
            for (long c = c1; c <= c2; ++c)
                lists[size_t(c)].push_back(i);
        progress(1, i);
    }

    // Workers take whole columns; each writes only its own column, so they share no lock.
    const int columns = g->cellsX;
    int workers = int(std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), kMaxWorkers));
    workers = std::min(workers, columns);
    std::atomic<int> next{0};
    std::vector<std::atomic<uint8_t>> done(static_cast<size_t>(columns));
    for (auto& d : done)
        d.store(0, std::memory_order_relaxed);
    // The workers are joined on every way out: an exception from the progress callback (or a
    // thread that cannot be started) must not leave a joinable thread behind, which would end the
    // process. The remaining columns are then abandoned.
    struct Pool {
        std::vector<std::thread> threads;
        std::atomic<int>& next;
        int columns;
        ~Pool() {
            next.store(columns);
            for (auto& t : threads)
                if (t.joinable()) t.join();
        }
    } pool{{}, next, columns};
    pool.threads.reserve(size_t(workers));
    for (int w = 0; w < workers; ++w)
        pool.threads.emplace_back([&] {
            for (int ix; (ix = next.fetch_add(1)) < columns;) {
                FillColumn(job, ix, lists[size_t(ix)]);
                done[size_t(ix)].store(1, std::memory_order_release);
            }
        });
    for (int ix = 0; ix < columns; ++ix) {
        while (!done[size_t(ix)].load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        progress(1, count + ix);
    }
    progress(2, 0);
    return true;
}
