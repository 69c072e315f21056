// Fixed-seed random cases: the areas of our four operations against the peer library and, where
// the two would differ, against an exact slab integration.
#include "tests/turning/clip_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

namespace {

using namespace cliptest;

constexpr ClipOperation kOperations[] = {ClipOperation::Difference, ClipOperation::Intersection,
                                         ClipOperation::ExclusiveOr, ClipOperation::Union};

// Looks up its table by the operation's integer value, so the table's order has to follow the
// enum's values.
const char* Name(ClipOperation op) {
    static const char* names[] = {"difference", "intersection", "xor", "union"};
    return names[static_cast<int>(op)];
}

// The agreement asked of the two clippers: relative 1e-7, plus the area the peer's snapping of
// every vertex to its 1e-9 grid can shift (half a grid step along every edge).
double Tolerance(double a, double b, const PolygonSet& subject, const PolygonSet& clip) {
    // The second term allows 1e-9 of area per unit of perimeter: two 10x10 squares, perimeter 80,
    // add 8e-8 to the 1e-7 relative part.
    return 1e-7 * std::max(std::fabs(a), std::fabs(b)) + (Perimeter(subject) + Perimeter(clip)) / kPeerScale;
}

struct Case {
    PolygonSet subject;
    PolygonSet clip;
};

using Maker = std::function<Case(ContourMaker&)>;

// A named generator of random cases; `cases` is how many cases it makes, 600 unless set.
struct Family {
    const char* name;
    Maker make;
    int cases = 600;
};

PolygonSet Set(std::vector<Contour> contours) {
    return PolygonSet{std::move(contours), {}};
}

const Family kFamilies[] = {
    {"simple contours",
     [](ContourMaker& m) {
         // The clip's two stars may overlap each other; PeerClip and ReferenceArea both count such
         // overlaps by the even-odd rule.
         return Case{Set({m.Star({m.Real(-5, 5), m.Real(-5, 5)}, 5, 40, m.Int(3, 40))}),
                     Set({m.Star({m.Real(-20, 20), m.Real(-20, 20)}, 2, 30, m.Int(3, 40)),
                          m.Star({m.Real(-20, 20), m.Real(-20, 20)}, 2, 10, m.Int(3, 10))})};
     }},
    {"holes",
     [](ContourMaker& m) {
         const Vertex c{m.Real(-5, 5), m.Real(-5, 5)};
         // Both subject stars share centre c, and the second star's radii (5 to 25) stay below the
         // first's (30 to 40), so it tends to form a hole. Where the outer star's long chords cut
         // inward, the two can cross instead.
         return Case{Set({m.Star(c, 30, 40, m.Int(3, 30)), m.Star(c, 5, 25, m.Int(3, 30))}),
                     Set({m.Star({m.Real(-30, 30), m.Real(-30, 30)}, 5, 30, m.Int(3, 30)),
                          m.Star({m.Real(-30, 30), m.Real(-30, 30)}, 1, 4, m.Int(3, 8))})};
     }},
    {"self-intersecting",
     [](ContourMaker& m) {
         return Case{Set({m.Scribble(-50, 50, m.Int(3, 25))}),
                     Set({m.Scribble(-50, 50, m.Int(3, 25)), m.Scribble(-20, 20, m.Int(3, 6))})};
     }},
    {"grid rectangles (shared and touching edges)",
     [](ContourMaker& m) {
         Case c;
         // Each set holds one to four rectangles on the 0 to 6 grid, so shared and overlapping
         // edges are frequent.
         for (int i = m.Int(1, 4); i > 0; --i)
             c.subject.contours.push_back(m.GridRectangle(0, 6));
         for (int i = m.Int(1, 4); i > 0; --i)
             c.clip.contours.push_back(m.GridRectangle(0, 6));
         return c;
     }},
    {"grid scribbles (vertices on edges, overlaps)",
     [](ContourMaker& m) {
         return Case{Set({m.GridScribble(0, 6, m.Int(3, 8))}),
                     Set({m.GridScribble(0, 6, m.Int(3, 8)), m.GridScribble(0, 6, m.Int(3, 5))})};
     }},
    {"nearly shared edges (grid vertices moved by 1e-11)",
     [](ContourMaker& m) {
         // Each coordinate moves by at most 1e-11, a hundredth of the peer's 1e-9 step. ToPeer
         // rounds it back onto its grid point, so the peer sees exactly shared edges where ours
         // sees nearly shared ones.
         auto jitter = [&](Contour c) {
             for (Vertex& v : c.vertices)
                 v.x += m.Real(-1e-11, 1e-11), v.y += m.Real(-1e-11, 1e-11);
             return c;
         };
         return Case{Set({jitter(m.GridScribble(0, 6, m.Int(3, 8))), jitter(m.GridRectangle(0, 6))}),
                     Set({jitter(m.GridScribble(0, 6, m.Int(3, 8))), jitter(m.GridRectangle(0, 6))})};
     }},
    {"collinear runs",
     [](ContourMaker& m) {
         return Case{
             Set({m.WithCollinearRuns(m.GridRectangle(0, 8)), m.WithCollinearRuns(m.GridScribble(0, 8, 5))}),
             Set({m.WithCollinearRuns(m.GridRectangle(0, 8)),
                  m.WithCollinearRuns(m.Star({4, 4}, 1, 4, m.Int(3, 9)))})};
     }},
    {"large contours",
     [](ContourMaker& m) {
         // Stars of up to 400 vertices make each case costly, so this family runs only 60 cases.
         return Case{Set({m.Star({0, 0}, 20, 60, m.Int(100, 400)), m.Scribble(-40, 40, m.Int(20, 60))}),
                     Set({m.Star({m.Real(-20, 20), m.Real(-20, 20)}, 10, 50, m.Int(100, 400))})};
     },
     60},
    {"identical sets",
     [](ContourMaker& m) {
         // The clip repeats the subject, possibly reversed, so difference and xor must come to 0
         // and intersection and union to the subject's area whatever the orientation.
         PolygonSet s = Set({m.GridScribble(0, 9, m.Int(3, 9)), m.Star({3, 3}, 1, 3, 6)});
         PolygonSet c = s;
         for (auto& contour : c.contours)
             contour = m.MaybeReversed(contour);
         return Case{s, c};
     }},
};

// The signed area of the peer's result assumes its orientation rule (outer positive, holes
// negative); where its contours touch at a vertex it can break that rule, so on a disagreement
// its result is measured again by the even-odd rule, and the exact slab integration decides.
TEST(ClipOracle, AreasAgreeWithPeerLibraryOnRandomCases) {
    // Counted over all families and operations; the check after the loop needs more than 10000.
    int nonEmpty = 0; // results of the peer with area
    int peerOrientationSlips = 0;
    int peerWrong = 0;
    for (const Family& family : kFamilies) {
        // A fresh maker with a fixed seed per family keeps each family's cases the same from run
        // to run, whatever the other families draw.
        ContourMaker maker(20261216);
        int failures = 0;
        // A family stops after five failures so that one bad case does not flood the output.
        for (int k = 0; k < family.cases && failures < 5; ++k) {
            const Case c = family.make(maker);
            const auto peerSubject = ToPeer(c.subject);
            const auto peerClip = ToPeer(c.clip);
            for (ClipOperation op : kOperations) {
                const double ours = FlaggedArea(turning::ClipPolygons(op, c.subject, c.clip));
                const auto peerResult = PeerClip(op, peerSubject, peerClip);
                const double peer = PeerArea(peerResult);
                // Peer results below 1e-6 count as empty.
                if (std::fabs(peer) > 1e-6) ++nonEmpty;
                const double tolerance = Tolerance(ours, peer, c.subject, c.clip);
                if (std::fabs(ours - peer) <= tolerance) continue;
                // The peer's result is measured again with the even-odd rule, which ignores its
                // orientation: its union with an empty clip.
                const double peerEvenOdd = ReferenceArea(ClipOperation::Union, FromPeer(peerResult), {});
                const double exact = ReferenceArea(op, c.subject, c.clip);
                // If our area matches the slab integration, the disagreement is the peer's: an
                // orientation slip if its even-odd area matches, otherwise a wrong area. Neither
                // fails the test.
                if (std::fabs(ours - exact) <= tolerance) {
                    ++(std::fabs(peerEvenOdd - exact) <= tolerance ? peerOrientationSlips : peerWrong);
                    continue;
                }
                ++failures;
                std::string dump;
                // Prints the subject and the clip, each contour in brackets, so that a failing
                // case can be rebuilt.
                for (const PolygonSet* set : {&c.subject, &c.clip}) {
                    dump += "\n  {";
                    for (const auto& contour : set->contours) {
                        dump += " [";
                        for (const Vertex& v : contour.vertices)
                            dump += "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")";
                        dump += "]";
                    }
                    dump += " }";
                }
                ADD_FAILURE() << dump << "\n"
                              << family.name << " case " << k << " " << Name(op) << ": ours " << ours
                              << ", peer " << peer << " (even-odd " << peerEvenOdd << "), slab integration "
                              << exact;
            }
        }
    }
    // Guards against a generator that only makes empty results.
    EXPECT_GT(nonEmpty, 10000);
    // The counts of the peer's slips are printed for information only and are not checked.
    std::cout << "peer results with a hole-orientation slip: " << peerOrientationSlips
              << ", peer results of a wrong area: " << peerWrong << "\n";
}

} // namespace
