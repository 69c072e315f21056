// The scanbeam clipper: beams bottom to top, active edges left to right, output at bundles.
#include "turning/clip_internal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace turning {
namespace clip {
namespace {

// Search steps one call may spend on putting crossings in order. Where m edges meet in one point
// the search costs about m^3 / 4 steps, 2.5e6 for a point of a hundred edges. Past the budget
// the order in which the crossings were found is taken, which is always one of neighbours.
constexpr size_t kReorderBudget = 20'000'000;

enum Horizontal : int { kNoHorizontal = 0, kBottomHorizontal = 1, kTopHorizontal = 2 };

// Next horizontal state by current state, existence (1 above, 2 below, 3 both) and new parity.
int NextHorizontal(int state, int exists, int parity) {
    if (state == kNoHorizontal) {
        if (exists == 3) return kNoHorizontal;
        const bool bottom = (exists == 1) == (parity == 0);
        return bottom ? kBottomHorizontal : kTopHorizontal;
    }
    if (exists != 3) return kNoHorizontal;
    return state == kBottomHorizontal ? kTopHorizontal : kBottomHorizontal;
}

struct Crossing {
    ClipEdge* e0; // left of e1 at the bottom of the beam
    ClipEdge* e1;
    double x;
    double y; // above the beam bottom
};

struct SortedEntry {
    ClipEdge* edge;
    double xb, xt, dx;
};

bool HasAbove(const ClipEdge* e) {
    return e->bundle[kAbove][kClip] || e->bundle[kAbove][kSubject];
}

class Clipper {
  public:
    Clipper(ClipOperation op, ClipTables& tables) : op_(op), tables_(tables), store_(tables.edges.size()) {}

    // Active edges visited, summed over the beams, with the edges passed to insert new ones, the
    // crossings found and the steps spent on putting them in order.
    size_t Visits() const { return visits_ + (kReorderBudget - reorderBudget_); }

    PolygonSet Run() {
        const auto& beams = tables_.beams;
        for (size_t i = 0; i < beams.size(); ++i) {
            const double yb = beams[i];
            const bool last = i + 1 >= beams.size();
            const double yt = last ? yb : beams[i + 1];
            InsertMinima(yb);
            SetUpBundles(yb);
            VertexPass(yb);
            RemoveEndedEdges(yb, last, yt);
            if (last) break;
            FindCrossings(yt - yb);
            ProcessCrossings(yb);
            PrepareNextBeam(yt);
        }
        return store_.Result();
    }

  private:
    // Difference is subject AND NOT clip: the clip parity starts inverted.
    int ClipStart() const { return op_ == ClipOperation::Difference ? 1 : 0; }

    int Combine(int c, int s) const {
        switch (op_) {
        case ClipOperation::ExclusiveOr:
            return c ^ s;
        case ClipOperation::Union:
            return c | s;
        default:
            return c & s;
        }
    }

    void InsertEdge(ClipEdge* edge) {
        ClipEdge* prev = nullptr;
        ClipEdge* at = aet_;
        // By xb, then dx; a new edge goes after the edges it ties with.
        while (at && (at->xb < edge->xb || (at->xb == edge->xb && at->dx <= edge->dx))) {
            ++visits_;
            prev = at;
            at = at->next;
        }
        edge->prev = prev;
        edge->next = at;
        if (prev)
            prev->next = edge;
        else
            aet_ = edge;
        if (at) at->prev = edge;
    }

    void Unlink(ClipEdge* edge) {
        if (edge->prev)
            edge->prev->next = edge->next;
        else
            aet_ = edge->next;
        if (edge->next) edge->next->prev = edge->prev;
        edge->prev = edge->next = nullptr;
    }

    void InsertMinima(double yb) {
        auto& minima = tables_.minima;
        if (nextMinimum_ >= minima.size() || minima[nextMinimum_].y != yb) return;
        for (size_t i = minima[nextMinimum_].begin; i < minima[nextMinimum_].end; ++i)
            InsertEdge(tables_.bounds[i]);
        ++nextMinimum_;
    }

    void SetUpBundles(double yb) {
        ClipEdge* e0 = aet_;
        for (ClipEdge* e = aet_; e; e = e->next) {
            const int t = e->type;
            const int o = 1 - t;
            e->bundle[kAbove][t] = e->top.y != yb;
            e->bundle[kAbove][o] = 0;
            e->state[kAbove] = kUnbundled;
            if (!e->bundle[kAbove][t]) continue;
            if (e != e0 && std::fabs(e->xb - e0->xb) <= kBundleTolerance &&
                std::fabs(e->dx - e0->dx) <= kBundleTolerance && e0->top.y != yb) {
                e->bundle[kAbove][t] ^= e0->bundle[kAbove][t];
                e->bundle[kAbove][o] = e0->bundle[kAbove][o];
                e->state[kAbove] = kBundleHead;
                e0->bundle[kAbove][kClip] = 0;
                e0->bundle[kAbove][kSubject] = 0;
                e0->state[kAbove] = kBundleTail;
            }
            e0 = e;
        }
    }

    bool Contributing(const int exists[2], int pc, int ps, int hc, int hs) const {
        const bool ec = exists[kClip] != 0;
        const bool es = exists[kSubject] != 0;
        switch (op_) {
        case ClipOperation::ExclusiveOr:
            return ec || es;
        case ClipOperation::Union:
            return (ec && (!ps || hs)) || (es && (!pc || hc)) || (ec && es && pc == ps);
        default:
            return (ec && (ps || hs)) || (es && (pc || hc)) || (ec && es && pc == ps);
        }
    }

    void VertexPass(double yb) {
        // Each beam line crosses every closed ring an even number of times, so the parities
        // return to their start at the end of a line.
        int parity[2] = {ClipStart(), 0};
        int horiz[2] = {kNoHorizontal, kNoHorizontal};
        double px = -DBL_MAX;
        for (ClipEdge* e = aet_; e; e = e->next) {
            ++visits_;
            const int exists[2] = {e->bundle[kAbove][kClip] + 2 * e->bundle[kBelow][kClip],
                                   e->bundle[kAbove][kSubject] + 2 * e->bundle[kBelow][kSubject]};
            if (!exists[kClip] && !exists[kSubject]) continue;
            e->side[kClip] = parity[kClip];
            e->side[kSubject] = parity[kSubject];
            const int pc = parity[kClip], ps = parity[kSubject];
            const int hc = horiz[kClip] != kNoHorizontal, hs = horiz[kSubject] != kNoHorizontal;
            const int ac = e->bundle[kAbove][kClip], as = e->bundle[kAbove][kSubject];
            const int bc = e->bundle[kBelow][kClip], bs = e->bundle[kBelow][kSubject];
            const bool contributing = Contributing(exists, pc, ps, hc, hs);
            const int br = Combine(pc, ps);
            const int bl = Combine(pc ^ ac, ps ^ as);
            const int tr = Combine(pc ^ hc, ps ^ hs);
            const int tl = Combine(pc ^ hc ^ bc, ps ^ hs ^ bs);
            parity[kClip] ^= ac;
            parity[kSubject] ^= as;
            for (int t : {kClip, kSubject})
                if (exists[t]) horiz[t] = NextHorizontal(horiz[t], exists[t], parity[t]);
            if (contributing) VertexAction(*e, tr + 2 * tl + 4 * br + 8 * bl, e->xb, yb, px);
        }
    }

    void VertexAction(ClipEdge& e, int cls, double x, double yb, double& px) {
        int& above = e.fragment[kAbove];
        int& below = e.fragment[kBelow];
        const auto fresh = [&] {
            if (x == px) return false;
            px = x;
            return true;
        };
        switch (cls) {
        case 1: // tr
            if (fresh()) store_.AddLeft(cf_, x, yb);
            store_.MergeRight(cf_, below);
            cf_ = kNone;
            break;
        case 2: // tl
            store_.AddLeft(below, x, yb);
            px = x;
            cf_ = below;
            break;
        case 4: // br
            if (fresh()) store_.AddRight(cf_, x, yb);
            above = cf_;
            cf_ = kNone;
            break;
        case 5: // tr, br: a left boundary passing through
            if (e.bottom.y == yb) store_.AddRight(below, x, yb);
            above = below;
            px = x;
            break;
        case 6: // tl, br
            if (fresh()) store_.AddRight(cf_, x, yb);
            store_.MergeLeft(cf_, below);
            below = kNone;
            store_.NewLocalMinimum(e, x, yb);
            cf_ = above;
            break;
        case 7:
        case 8:
            store_.NewLocalMinimum(e, x, yb);
            px = x;
            cf_ = above;
            break;
        case 9: // tr, bl
            if (fresh()) store_.AddLeft(cf_, x, yb);
            store_.MergeRight(cf_, below);
            below = kNone;
            store_.NewLocalMinimum(e, x, yb);
            cf_ = above;
            break;
        case 10: // tl, bl: a right boundary passing through
            if (e.bottom.y == yb) store_.AddLeft(below, x, yb);
            above = below;
            px = x;
            break;
        case 11: // tr, tl, bl
            if (fresh()) store_.AddLeft(cf_, x, yb);
            above = cf_;
            cf_ = kNone;
            break;
        case 13: // tr, br, bl
            store_.AddRight(below, x, yb);
            px = x;
            cf_ = below;
            below = kNone;
            break;
        case 14: // tl, br, bl
            if (fresh()) store_.AddRight(cf_, x, yb);
            store_.MergeLeft(cf_, below);
            cf_ = kNone;
            below = kNone;
            break;
        default:
            break;
        }
    }

    void RemoveEndedEdges(double yb, bool last, double yt) {
        for (ClipEdge* e = aet_; e;) {
            ClipEdge* next = e->next;
            if (e->top.y == yb) {
                ClipEdge* prev = e->prev;
                Unlink(e);
                // A bundle whose head ends goes on with its tail.
                if (e->state[kBelow] == kBundleHead && prev && prev->state[kBelow] == kBundleTail) {
                    prev->fragment[kBelow] = e->fragment[kBelow];
                    prev->state[kBelow] = kUnbundled;
                    if (prev->prev && prev->prev->state[kBelow] == kBundleTail)
                        prev->state[kBelow] = kBundleHead;
                }
            } else if (!last) {
                e->xt = e->top.y == yt ? e->top.x : e->bottom.x + e->dx * (yt - e->bottom.y);
            }
            e = next;
        }
    }

    void FindCrossings(double dy) {
        crossings_.clear();
        sorted_.clear(); // head of the table at the back
        int flagged = 0;
        for (ClipEdge* e = aet_; e; e = e->next) {
            if (e->state[kAbove] != kBundleHead && !HasAbove(e)) continue;
            e->rank = flagged++;
            size_t reached = 0; // entries passed, counted from the head
            while (reached < sorted_.size()) {
                const SortedEntry& s = sorted_[sorted_.size() - 1 - reached];
                if (!(s.xt > e->xt) || s.dx == e->dx) break;
                const double den = (s.xt - s.xb) - (e->xt - e->xb);
                if (!(std::fabs(den) > kParallelEpsilon)) break;
                const double r = (e->xb - s.xb) / den;
                crossings_.push_back({s.edge, e, s.xb + r * (s.xt - s.xb), r * dy});
                ++reached;
            }
            visits_ += reached;
            sorted_.insert(sorted_.end() - static_cast<std::ptrdiff_t>(reached), {e, e->xb, e->xt, e->dx});
        }
        // Found in this order, every crossing is one of neighbours: each edge passes the edges
        // before it from the nearest on. Handled by ascending height instead, a crossing found
        // later goes after the ones it ties with.
        if (crossings_.size() < 2) return;
        found_ = crossings_;
        std::stable_sort(crossings_.begin(), crossings_.end(),
                         [](const Crossing& a, const Crossing& b) { return a.y < b.y; });
        if (!OrderOfNeighbours(flagged)) crossings_.swap(found_);
    }

    // The edges of each crossing must be neighbours among the edges that carry flags when it is
    // handled. Where several edges cross at one point the heights computed for the pairs differ
    // in the last bits and may sort out of order; a later crossing of neighbours is then taken
    // first. The order is tried on ranks (position of each edge, edge at each position) before
    // anything is changed. False when the budget ran out.
    bool OrderOfNeighbours(int flagged) {
        position_.resize(static_cast<size_t>(flagged));
        std::iota(position_.begin(), position_.end(), 0); // ranks start in table order
        auto neighbours = [&](const Crossing& c) {
            return position_[c.e0->rank] + 1 == position_[c.e1->rank];
        };
        for (size_t i = 0; i < crossings_.size(); ++i) {
            if (!neighbours(crossings_[i])) {
                size_t j = i + 1;
                for (; j < crossings_.size(); ++j, --reorderBudget_) {
                    if (reorderBudget_ == 0) return false;
                    if (neighbours(crossings_[j])) break;
                }
                if (j == crossings_.size()) return false;
                std::rotate(crossings_.begin() + static_cast<std::ptrdiff_t>(i),
                            crossings_.begin() + static_cast<std::ptrdiff_t>(j),
                            crossings_.begin() + static_cast<std::ptrdiff_t>(j + 1));
            }
            const Crossing& c = crossings_[i];
            std::swap(position_[c.e0->rank], position_[c.e1->rank]);
        }
        return true;
    }

    void ProcessCrossings(double yb) {
        for (const Crossing& c : crossings_) {
            ClipEdge* e0 = c.e0;
            ClipEdge* e1 = c.e1;
            if (HasAbove(e0) && HasAbove(e1)) CrossingAction(*e0, *e1, c.x, yb + c.y);
            // Each edge changes sides of the other's region.
            for (int t : {kClip, kSubject}) {
                const int a0 = e0->bundle[kAbove][t], a1 = e1->bundle[kAbove][t];
                if (a0) e1->side[t] ^= 1;
                if (a1) e0->side[t] ^= 1;
            }
            SwapBundles(e0, e1);
        }
    }

    void CrossingAction(ClipEdge& e0, ClipEdge& e1, double ix, double iy) {
        int in[2];
        for (int t : {kClip, kSubject}) {
            const int a0 = e0.bundle[kAbove][t], a1 = e1.bundle[kAbove][t];
            in[t] = (a0 && e0.side[t] == 0) || (a1 && e1.side[t] == 1) ||
                    (!a0 && !a1 && e0.side[t] && e1.side[t]);
        }
        const int c0 = e0.bundle[kAbove][kClip], s0 = e0.bundle[kAbove][kSubject];
        const int c1 = e1.bundle[kAbove][kClip], s1 = e1.bundle[kAbove][kSubject];
        const int tr = Combine(in[kClip], in[kSubject]);
        const int tl = Combine(in[kClip] ^ c1, in[kSubject] ^ s1);
        const int br = Combine(in[kClip] ^ c0, in[kSubject] ^ s0);
        const int bl = Combine(in[kClip] ^ c1 ^ c0, in[kSubject] ^ s1 ^ s0);
        const int p = e0.fragment[kAbove];
        const int q = e1.fragment[kAbove];
        switch (tr + 2 * tl + 4 * br + 8 * bl) {
        case 1:
            if (p != kNone && q != kNone) {
                store_.AddLeft(p, ix, iy);
                store_.MergeRight(p, q);
                e0.fragment[kAbove] = e1.fragment[kAbove] = kNone;
            }
            break;
        case 2:
            if (q != kNone) {
                store_.AddLeft(q, ix, iy);
                e0.fragment[kAbove] = q;
                e1.fragment[kAbove] = kNone;
            }
            break;
        case 4:
            if (p != kNone) {
                store_.AddRight(p, ix, iy);
                e1.fragment[kAbove] = p;
                e0.fragment[kAbove] = kNone;
            }
            break;
        case 6:
            if (p != kNone && q != kNone) {
                store_.AddRight(p, ix, iy);
                store_.MergeLeft(p, q);
                store_.NewLocalMinimum(e0, ix, iy);
                e1.fragment[kAbove] = e0.fragment[kAbove];
            }
            break;
        case 7:
        case 8:
            store_.NewLocalMinimum(e0, ix, iy);
            e1.fragment[kAbove] = e0.fragment[kAbove];
            break;
        case 9:
            if (p != kNone && q != kNone) {
                store_.AddLeft(p, ix, iy);
                store_.MergeRight(p, q);
                store_.NewLocalMinimum(e0, ix, iy);
                e1.fragment[kAbove] = e0.fragment[kAbove];
            }
            break;
        case 11:
            if (p != kNone) {
                store_.AddLeft(p, ix, iy);
                e1.fragment[kAbove] = p;
                e0.fragment[kAbove] = kNone;
            }
            break;
        case 13:
            if (q != kNone) {
                store_.AddRight(q, ix, iy);
                e0.fragment[kAbove] = q;
                e1.fragment[kAbove] = kNone;
            }
            break;
        case 14:
            if (p != kNone && q != kNone) {
                store_.AddRight(p, ix, iy);
                store_.MergeLeft(p, q);
                e0.fragment[kAbove] = e1.fragment[kAbove] = kNone;
            }
            break;
        default:
            break;
        }
    }

    // Moves e0 with the bundle tails just before it to behind e1.
    void SwapBundles(ClipEdge* e0, ClipEdge* e1) {
        ClipEdge* first = e0;
        if (e0->state[kAbove] == kBundleHead)
            while (first->prev && first->prev->state[kAbove] == kBundleTail)
                first = first->prev;
        for (ClipEdge* e = first; e != e0->next; e = e->next)
            if (e == e1) return; // cannot happen with consistent tables; leaves the order as it is
        ClipEdge* before = first->prev;
        ClipEdge* after = e0->next;
        if (before)
            before->next = after;
        else
            aet_ = after;
        if (after) after->prev = before;
        ClipEdge* behind = e1->next;
        e1->next = first;
        first->prev = e1;
        e0->next = behind;
        if (behind) behind->prev = e0;
    }

    void PrepareNextBeam(double yt) {
        for (ClipEdge* e = aet_; e;) {
            ClipEdge* next = e->next;
            ClipEdge* carrier = e;
            if (e->top.y == yt && e->successor) {
                // The next edge of the bound takes the place of this one.
                ClipEdge* s = e->successor;
                s->prev = e->prev;
                s->next = e->next;
                if (s->prev)
                    s->prev->next = s;
                else
                    aet_ = s;
                if (s->next) s->next->prev = s;
                carrier = s;
            } else {
                e->xb = e->xt;
            }
            carrier->fragment[kBelow] = e->fragment[kAbove];
            carrier->state[kBelow] = e->state[kAbove];
            carrier->bundle[kBelow][kClip] = e->bundle[kAbove][kClip];
            carrier->bundle[kBelow][kSubject] = e->bundle[kAbove][kSubject];
            e->fragment[kAbove] = kNone;
            e = next;
        }
    }

    ClipOperation op_;
    ClipTables& tables_;
    FragmentStore store_;
    ClipEdge* aet_ = nullptr;
    size_t nextMinimum_ = 0;
    int cf_ = kNone; // fragment carried along a horizontal stretch, across beams too
    size_t reorderBudget_ = kReorderBudget;
    size_t visits_ = 0;
    std::vector<Crossing> crossings_;
    std::vector<Crossing> found_; // crossings in the order they were found
    std::vector<int> position_;   // current position of each rank while an order is tried
    std::vector<SortedEntry> sorted_;
};

struct Box {
    double xmin = DBL_MAX, ymin = DBL_MAX, xmax = -DBL_MAX, ymax = -DBL_MAX;
    bool Overlaps(const Box& b) const {
        return xmin <= b.xmax && xmax >= b.xmin && ymin <= b.ymax && ymax >= b.ymin;
    }
};

std::vector<Box> Boxes(const PolygonSet& set) {
    std::vector<Box> boxes(set.contours.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (const Vertex& v : set.contours[i].vertices) {
            boxes[i].xmin = std::min(boxes[i].xmin, v.x);
            boxes[i].ymin = std::min(boxes[i].ymin, v.y);
            boxes[i].xmax = std::max(boxes[i].xmax, v.x);
            boxes[i].ymax = std::max(boxes[i].ymax, v.y);
        }
    }
    return boxes;
}

// Leaves out the contours of `a` whose box meets no box of `b`.
void ExcludeDistant(const std::vector<Box>& a, const std::vector<Box>& b, std::vector<char>& use) {
    for (size_t i = 0; i < a.size(); ++i)
        use[i] = std::any_of(b.begin(), b.end(), [&](const Box& other) { return a[i].Overlaps(other); });
}

} // namespace
} // namespace clip

PolygonSet ClipPolygons(ClipOperation operation, const PolygonSet& subject, const PolygonSet& clip,
                        double* work) {
    const bool noSubject = subject.contours.empty();
    const bool noClip = clip.contours.empty();
    const bool cutting = operation == ClipOperation::Difference || operation == ClipOperation::Intersection;
    if ((noSubject && noClip) || (noSubject && cutting) ||
        (noClip && operation == ClipOperation::Intersection))
        return {};

    std::vector<char> useSubject(subject.contours.size(), 1);
    std::vector<char> useClip(clip.contours.size(), 1);
    if (cutting && !noSubject && !noClip) {
        const auto subjectBoxes = clip::Boxes(subject);
        const auto clipBoxes = clip::Boxes(clip);
        clip::ExcludeDistant(clipBoxes, subjectBoxes, useClip);
        if (operation == ClipOperation::Intersection)
            clip::ExcludeDistant(subjectBoxes, clipBoxes, useSubject);
    }

    clip::ClipTables tables;
    const int clipSide = operation == ClipOperation::Difference ? 1 : 0;
    clip::BuildClipTables(subject, useSubject, clip, useClip, clipSide, tables);
    if (work) *work += 8 * double(tables.edges.size());
    if (tables.minima.empty()) return {};
    clip::Clipper clipper(operation, tables);
    PolygonSet result = clipper.Run();
    if (work) *work += double(clipper.Visits());
    return result;
}

} // namespace turning
