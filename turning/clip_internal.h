// Working records of the scanbeam clipper; private to the clip_*.cpp files.
#pragma once

#include "turning/polygon.h"

#include <cstddef>
#include <vector>

namespace turning::clip {

// Edges closer than this in x and in slope are grouped into one bundle and count as one edge;
// it keeps coincident edges of subject and clip from leaving slivers.
inline constexpr double kBundleTolerance = 0.0001;
// Crossing denominators at or below this are parallel edges (the double machine epsilon).
inline constexpr double kParallelEpsilon = 2.220446049250313e-16;

enum EdgeType : int { kClip = 0, kSubject = 1 };
enum Side : int { kAbove = 0, kBelow = 1 };
enum BundleState : int { kUnbundled = 0, kBundleHead = 1, kBundleTail = 2 };
inline constexpr int kNone = -1; // no output fragment

struct ClipEdge {
    Vertex bottom;
    Vertex top;
    double xb = 0; // x at the bottom of the current beam
    double xt = 0; // x at the top of the current beam
    double dx = 0; // x change per unit of y
    int type = kSubject;
    int bundle[2][2] = {}; // [above/below][clip/subject]
    int side[2] = {};      // bundle side per type: left 0, right 1
    int state[2] = {};     // bundle state [above/below]
    int fragment[2] = {kNone, kNone};
    ClipEdge* prev = nullptr; // active edge table
    ClipEdge* next = nullptr;
    ClipEdge* successor = nullptr; // next edge up its bound
    int rank = 0;                  // position among the flagged edges at the beam bottom
};

struct LocalMinimum {
    double y;
    std::size_t begin, end; // its bounds in ClipTables::bounds
};

// Edges, local minima and beam heights of both input sets. Edges live in one block whose
// capacity is fixed before the first edge is made, so pointers into it stay valid.
struct ClipTables {
    std::vector<ClipEdge> edges;
    std::vector<ClipEdge*> bounds;    // first edge of every bound, grouped by minimum
    std::vector<LocalMinimum> minima; // ascending y
    std::vector<double> beams;        // distinct vertex heights, ascending
};

// Builds the tables of both sets. `useSubject`/`useClip` leave contours out (box pre-test).
void BuildClipTables(const PolygonSet& subject, const std::vector<char>& useSubject, const PolygonSet& clip,
                     const std::vector<char>& useClip, int clipSide, ClipTables& tables);

// Output contours growing at both ends; merged fragments hand their vertices to a proxy.
class FragmentStore {
  public:
    // Room for about two output vertices per input edge before the store grows.
    explicit FragmentStore(std::size_t edges) {
        nodes_.reserve(2 * edges);
        fragments_.reserve(edges / 2 + 1);
    }
    int NewLocalMinimum(ClipEdge& edge, double x, double y);
    void AddLeft(int f, double x, double y);
    void AddRight(int f, double x, double y);
    void MergeLeft(int p, int q);
    void MergeRight(int p, int q);
    PolygonSet Result();

  private:
    struct Node {
        double x, y;
        int next;
    };
    struct Fragment {
        int hole;
        int left, right; // node indices
        int proxy;       // itself while active
    };
    int Proxy(int f);
    std::vector<Node> nodes_;
    std::vector<Fragment> fragments_;
};

} // namespace turning::clip
