// Output fragments of the clipper: vertex chains that grow at both ends and merge.
#include "turning/clip_internal.h"

#include <cstddef>

namespace turning::clip {

int FragmentStore::Proxy(int f) {
    int root = f;
    while (fragments_[root].proxy != root)
        root = fragments_[root].proxy;
    // Path compression: every fragment that pointed at a merged proxy now points at the holder.
    while (fragments_[f].proxy != root) {
        const int up = fragments_[f].proxy;
        fragments_[f].proxy = root;
        f = up;
    }
    return root;
}

int FragmentStore::NewLocalMinimum(ClipEdge& edge, double x, double y) {
    const int node = static_cast<int>(nodes_.size());
    nodes_.push_back({x, y, -1});
    const int f = static_cast<int>(fragments_.size());
    fragments_.push_back({0, node, node, f});
    edge.fragment[kAbove] = f;
    return f;
}

void FragmentStore::AddLeft(int f, double x, double y) {
    if (f == kNone) return;
    Fragment& p = fragments_[Proxy(f)];
    const int node = static_cast<int>(nodes_.size());
    nodes_.push_back({x, y, p.left});
    p.left = node;
}

void FragmentStore::AddRight(int f, double x, double y) {
    if (f == kNone) return;
    Fragment& p = fragments_[Proxy(f)];
    const int node = static_cast<int>(nodes_.size());
    nodes_.push_back({x, y, -1});
    nodes_[p.right].next = node;
    p.right = node;
}

void FragmentStore::MergeLeft(int p, int q) {
    if (p == kNone || q == kNone) return;
    const int pp = Proxy(p);
    const int qp = Proxy(q);
    fragments_[qp].hole = 1;
    if (pp == qp) return;
    nodes_[fragments_[pp].right].next = fragments_[qp].left;
    fragments_[qp].left = fragments_[pp].left;
    fragments_[pp].proxy = qp;
}

void FragmentStore::MergeRight(int p, int q) {
    if (p == kNone || q == kNone) return;
    const int pp = Proxy(p);
    const int qp = Proxy(q);
    fragments_[qp].hole = 0;
    if (pp == qp) return;
    nodes_[fragments_[qp].right].next = fragments_[pp].left;
    fragments_[qp].right = fragments_[pp].right;
    fragments_[pp].proxy = qp;
}

PolygonSet FragmentStore::Result() {
    PolygonSet result;
    // Most recently created first; merged fragments were absorbed by their proxy.
    for (int f = static_cast<int>(fragments_.size()) - 1; f >= 0; --f) {
        const Fragment& frag = fragments_[f];
        if (frag.proxy != f) continue;
        // Chains are only ever joined across different proxies, so they hold no cycle; the
        // bound on the walk is a second guard.
        std::size_t count = 0;
        for (int n = frag.left; n != -1 && count <= nodes_.size(); n = nodes_[n].next)
            ++count;
        if (count <= 2) continue;
        Contour contour;
        contour.vertices.resize(count);
        std::size_t i = count;
        for (int n = frag.left; n != -1 && i > 0; n = nodes_[n].next)
            contour.vertices[--i] = {nodes_[n].x, nodes_[n].y};
        result.contours.push_back(std::move(contour));
        result.holeFlags.push_back(frag.hole);
    }
    return result;
}

} // namespace turning::clip
