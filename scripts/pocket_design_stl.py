#!/usr/bin/env python3
"""Writes the design model of the pocket example as an ASCII STL file.

A block 60 x 40 x 20 mm (X x Y x Z, minimum corner at the origin) with a pocket 30 x 20 mm about its
middle, 5 mm deep, whose corners are rounded with the radius of the 10 mm end mill that cuts it.
The body is closed: top with the pocket's opening, pocket walls and floor, outer walls, bottom.

usage: pocket_design_stl.py OUT.stl
"""
import math
import sys

SIZE = (60.0, 40.0, 20.0)
POCKET = (15.0, 10.0, 45.0, 30.0)  # x0, y0, x1, y1
DEPTH = 5.0
RADIUS = 5.0
ARC_STEPS = 16


def pocket_outline():
    x0, y0, x1, y1 = POCKET
    r = RADIUS
    centres = [(x1 - r, y0 + r, -90.0), (x1 - r, y1 - r, 0.0), (x0 + r, y1 - r, 90.0), (x0 + r, y0 + r, 180.0)]
    pts = []
    for cx, cy, start in centres:
        for k in range(ARC_STEPS + 1):
            a = math.radians(start + 90.0 * k / ARC_STEPS)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts  # counter-clockwise seen from above


def outer_points(inner):
    """The point of the block's outline on the ray from the pocket's centre through each inner point."""
    cx, cy = (POCKET[0] + POCKET[2]) / 2, (POCKET[1] + POCKET[3]) / 2
    out = []
    for x, y in inner:
        dx, dy = x - cx, y - cy
        t = min((SIZE[0] - cx) / dx if dx > 0 else (-cx / dx if dx < 0 else math.inf),
                (SIZE[1] - cy) / dy if dy > 0 else (-cy / dy if dy < 0 else math.inf))
        out.append((cx + t * dx, cy + t * dy))
    return out


def main():
    inner = pocket_outline()
    outer = outer_points(inner)
    # The block's corners lie between two rays: insert them so that the outline keeps its corners.
    ring_in, ring_out = [], []
    n = len(inner)
    corners = [(SIZE[0], 0.0), (SIZE[0], SIZE[1]), (0.0, SIZE[1]), (0.0, 0.0)]
    cx, cy = (POCKET[0] + POCKET[2]) / 2, (POCKET[1] + POCKET[3]) / 2
    for i in range(n):
        ring_in.append(inner[i])
        ring_out.append(outer[i])
        a0 = math.atan2(inner[i][1] - cy, inner[i][0] - cx)
        a1 = math.atan2(inner[(i + 1) % n][1] - cy, inner[(i + 1) % n][0] - cx)
        if a1 < a0:
            a1 += 2 * math.pi
        for c in corners:
            ac = math.atan2(c[1] - cy, c[0] - cx)
            while ac < a0:
                ac += 2 * math.pi
            if a0 < ac < a1:
                ring_in.append(inner[i])
                ring_out.append(c)
    top, floor = SIZE[2], SIZE[2] - DEPTH
    tris = []

    def quad(a, b, c, d):  # counter-clockwise seen from outside
        tris.append((a, b, c))
        tris.append((a, c, d))

    m = len(ring_in)
    for i in range(m):
        j = (i + 1) % m
        pi, pj, oi, oj = ring_in[i], ring_in[j], ring_out[i], ring_out[j]
        quad((*pi, top), (*oi, top), (*oj, top), (*pj, top))                  # top face
        quad((*oi, 0.0), (*pi, 0.0), (*pj, 0.0), (*oj, 0.0))                  # bottom, outer ring
        quad((*oi, 0.0), (*oj, 0.0), (*oj, top), (*oi, top))                  # outer wall
        if pi != pj:
            quad((*pj, floor), (*pi, floor), (*pi, top), (*pj, top))          # pocket wall
            tris.append(((cx, cy, floor), (*pi, floor), (*pj, floor)))       # pocket floor
            tris.append(((cx, cy, 0.0), (*pj, 0.0), (*pi, 0.0)))             # bottom, inner part
    with open(sys.argv[1], "w", encoding="ascii", newline="\n") as f:
        f.write("solid pocket_design\n")
        for a, b, c in tris:
            u = [b[k] - a[k] for k in range(3)]
            v = [c[k] - a[k] for k in range(3)]
            nx, ny, nz = u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]
            ln = math.sqrt(nx * nx + ny * ny + nz * nz) or 1.0
            f.write(f"  facet normal {nx / ln:.6f} {ny / ln:.6f} {nz / ln:.6f}\n    outer loop\n")
            for p in (a, b, c):
                f.write(f"      vertex {p[0]:.6f} {p[1]:.6f} {p[2]:.6f}\n")
            f.write("    endloop\n  endfacet\n")
        f.write("endsolid pocket_design\n")


if __name__ == "__main__":
    main()
