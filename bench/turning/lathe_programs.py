#!/usr/bin/env python3
"""Random lathe setups and DIN programs through kavrion-check, each run with a time limit.

  lathe_programs.py run CHECKER SEED COUNT SECONDS [DIR]   programs SEED .. SEED+COUNT-1
  lathe_programs.py write SEED DIR                         writes one setup and its program

Every program that does not finish in SECONDS, or ends by a signal, is printed with its seed and
its time; `write` recreates it for a closer look. The slowest programs are listed at the end.
"""
import math
import os
import random
import subprocess
import sys
import tempfile
import time


def number(v):
    return ("%.4f" % v).rstrip("0").rstrip(".") or "0"


def angle(g):
    k = g.random()
    if k < 0.1:
        return g.choice([0, 90, 180, 270, 359.999, 0.001])
    if k < 0.2:
        return g.uniform(0, 360)
    return g.uniform(0, 180)


def insert(g):
    tiny = g.random() < 0.1
    huge = g.random() < 0.05
    scale = 0.01 if tiny else (500 if huge else 1)

    def length():
        return g.choice([0, 0, g.uniform(0.01, 20)]) * scale

    keys = {
        "Drill": 0,
        "AngleL1": angle(g), "AngleL2": angle(g), "AngleR2": angle(g), "AngleR1": angle(g),
        "LengthL1": length(), "LengthL2": g.uniform(0.01, 20) * scale,
        "LengthR2": g.uniform(0.01, 20) * scale, "LengthR1": length(),
        "Orientation": g.choice([0, 90, 180, 270]) if g.random() < 0.7 else g.uniform(-720, 720),
        "FreeAngle": g.uniform(-20, 40), "CutAngle": g.choice([0, g.uniform(-89, 89)]),
        "Radius": g.choice([0, 0.2, 0.4, 0.8, g.uniform(0, 3) * scale]),
        "Height": g.uniform(0, 20),
    }
    return keys


def drill(g):
    return {"Drill": 1, "Angle": g.choice([118, 90, 180, g.uniform(1, 359)]),
            "Length": g.uniform(1, 150), "Diameter": g.choice([g.uniform(0.1, 40), 0.05, 200])}


def program(g, D, L, tools):
    per_rev = g.random() < 0.7
    feed = g.choice([0.05, 0.1, 0.2, 0.3, 1.5]) if per_rev else g.uniform(20, 2000)
    lines = ["%", "N10 G18 G71 %s F%s" % ("G95" if per_rev else "G94", number(feed))]
    n = 20
    x, z = D + 4, 2.0

    def add(text):
        nonlocal n
        lines.append("N%d %s" % (n, text))
        n += 10

    def far():
        return g.random() < 0.03

    def px():
        return g.uniform(-5000, 5000) if far() else g.uniform(-5, D + 10)

    def pz():
        return g.uniform(-5000, 5000) if far() else g.uniform(-L - 10, 5)

    add("T%d M6" % g.choice(tools))
    add("G97 S%d M%d M8" % (g.choice([200, 800, 1500, 3000]), g.choice([3, 4])))
    add("G0 X%s Z%s" % (number(x), number(z)))
    for _ in range(g.randint(5, 60)):
        k = g.random()
        if k < 0.04:
            add("T%d M6" % g.choice(tools))
        elif k < 0.1:
            feed = g.choice([0.05, 0.1, 0.2, 0.3, 1, 1.5, 2, 2.5, 3, 6, g.uniform(0.001, 5)])
            add("G95 F%s" % number(feed))
        elif k < 0.13:
            add("G94 F%s" % number(g.uniform(10, 3000)))
        elif k < 0.16:
            add("S%d" % g.choice([0, 100, 1000, 4000]))
        elif k < 0.3:
            x, z = px(), pz()
            add("G0 X%s Z%s" % (number(x), number(z)))
        elif k < 0.7:
            nx, nz = (px(), z) if g.random() < 0.3 else (x, pz()) if g.random() < 0.3 else (px(), pz())
            x, z = nx, nz
            add("G1 X%s Z%s" % (number(x), number(z)))
        else:
            # an arc from the current point: the centre at a random offset, the end on the circle or near it
            i, k2 = g.uniform(-30, 30), g.uniform(-30, 30)
            if far():
                i *= 300
            cx, cz = x / 2 + i, z + k2
            r = math.hypot(i, k2)
            a = g.uniform(0, 2 * math.pi)
            ex, ez = cx + r * math.sin(a), cz + r * math.cos(a)
            add("G%d X%s Z%s I%s K%s" % (g.choice([2, 3]), number(2 * ex), number(ez), number(i), number(k2)))
            x, z = 2 * ex, ez
    add("M30")
    return "\n".join(lines) + "\n"


def write(seed, folder):
    g = random.Random(seed)
    res = g.choice([0.02, 0.02, 0.05, 0.1, 0.2, 0.5, 1])
    D = g.choice([g.uniform(1, 150), g.uniform(150, 600), 0.5])
    d = g.uniform(0, D) if g.random() < 0.3 else 0
    L = g.choice([g.uniform(5, 200), g.uniform(200, 1000), 1])
    count = g.randint(1, 4)
    tools = list(range(1, count + 1))
    text = ["[Machine]", "Turning=1", "ToolBehind=%d" % g.choice([0, 1]),
            "MinPosX=-10000", "MinPosY=0", "MinPosZ=-10000", "MaxPosX=10000", "MaxPosY=0",
            "MaxPosZ=10000", "MaxFeed=4000", "FastFeed=8000", "TimeFactor=1", "ToolChgTime=3",
            "SpindleDiameter=80", "SpindleHeight=60", "", "[Program]", "Name=prog.nc", "FileType=1",
            "Tool=1", "Inch=0", "RelIJK=1", "Zero=0", ""]
    for t in tools:
        keys = drill(g) if g.random() < 0.15 else insert(g)
        text.append("[Tool%d]" % t)
        text.append("Name=T%d" % t)
        for k, v in keys.items():
            text.append("%s=%s" % (k, number(v) if isinstance(v, float) else v))
        text.append("")
    text += ["[Part]", "Type=0", "Res=%s" % number(res), "SizeX=%s" % number(D), "SizeY=%s" % number(d),
             "SizeZ=%s" % number(L), "PosZ=%s" % number(-L), ""]
    with open(os.path.join(folder, "lathe.ini"), "w") as f:
        f.write("\n".join(text))
    with open(os.path.join(folder, "prog.nc"), "w") as f:
        f.write(program(g, D, L, tools))


def run(checker, seed, count, seconds, folder):
    checker = os.path.abspath(checker)
    times = []
    for s in range(seed, seed + count):
        write(s, folder)
        start = time.monotonic()
        try:
            r = subprocess.run([checker, "run", "lathe.ini"], cwd=folder, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=seconds)
            rc = r.returncode
        except subprocess.TimeoutExpired:
            rc = "timeout"
        took = time.monotonic() - start
        times.append((took, s))
        if rc == "timeout" or (isinstance(rc, int) and rc < 0):
            print("seed %d: %s after %.1f s" % (s, rc, took), flush=True)
    times.sort(reverse=True)
    print("%d programs, seeds %d..%d; slowest: %s" % (
        count, seed, seed + count - 1, ", ".join("%d %.2f s" % (s, t) for t, s in times[:8])), flush=True)


def main():
    if len(sys.argv) >= 6 and sys.argv[1] == "run":
        folder = sys.argv[6] if len(sys.argv) > 6 else tempfile.mkdtemp(prefix="lathe-programs-")
        run(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]), folder)
    elif len(sys.argv) == 4 and sys.argv[1] == "write":
        os.makedirs(sys.argv[3], exist_ok=True)
        write(int(sys.argv[2]), sys.argv[3])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
