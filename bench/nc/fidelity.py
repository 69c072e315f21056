#!/usr/bin/env python3
"""Move-by-move comparison of kavrion-check's reading of DIN/ISO programs with LinuxCNC's stand-alone
interpreter `rs274` (Debian package linuxcnc-uspace). Skipped (exit 0 with a message) where rs274 is
absent.

usage: bench/nc/fidelity.py KAVRION_CHECK [PROGRAM|FOLDER ...]
       (run from the project root; without programs: the milling programs of ../shared/corpus/din)

Both sides are brought to the control's machine frame: rs274 prints points in the active work system
(its G5x and G92 offsets printed apart, in program units); kavrion-check's dump gives the points with
compensation in millimetres. The setup places the reference position at machine zero so that G53 and G10 lines mean the
same on both sides. A move agrees when its end point (and for arcs centre and sense) matches the next
move of rs274 within 0.001 mm; a few extra rs274 moves (corner arcs, G28 legs) may be skipped.
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

TOL = 1e-3
# rs274's reasons for refusing a compensated move: the contour cannot be entered or would gouge.
COMP_REFUSAL = re.compile(r"cutter compensation entry|with comp|without gouging|gouging|can't fit in")
LOOKAHEAD = 6
CALL = re.compile(r"\b(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|USE_LENGTH_UNITS|SELECT_PLANE|SET_G5X_OFFSET|"
                  r"SET_G92_OFFSET)\((.*)\)")


def tools_section(turning):
    out = []
    for t in list(range(0, 100)):
        out.append("[Tool%d]" % t)
        if turning:
            out.append("AngleL1=90\nLengthL1=10\nAngleL2=35\nLengthL2=6\nAngleR2=35\nLengthR2=6\nAngleR1=90\n"
                       "LengthR1=10\nFreeAngle=7\nCutAngle=0\nHeight=5\nRadius=0.4")
        else:
            out.append("FluteDiameter=10\nTipDiameter=10\nShankDiameter=10\nTotalLength=75\nFreeLength=40\n"
                       "FluteLength=25\nCuttingLength=22")
    return "\n".join(out) + "\n"


def setup_text(program, turning):
    # The reference position (home less the tool length) at machine zero: MaxPosZ = FreeLength.
    machine = ("[Machine]\nTurning=1\nMinPosX=-10000\nMinPosZ=-10000\nMaxPosX=0\nMaxPosZ=0\n" if turning else
               "[Machine]\nTurning=0\nMinPosX=-10000\nMinPosY=-10000\nMinPosZ=-10000\nMaxPosX=10000\n"
               "MaxPosY=10000\nMaxPosZ=40\n")
    return (machine + tools_section(turning) +
            "[Program]\nName=%s\nFileType=1\nTool=1\nRelIJK=1\nZero=0\n" % os.path.abspath(program))


def kavrion_moves(check, program, turning, work):
    setup = os.path.join(work, "setup.ini")
    with open(setup, "w") as f:
        f.write(setup_text(program, turning))
    r = subprocess.run([check, "dump", "--setup", setup, program], capture_output=True, text=True,
                       env=dict(os.environ, KAVRION_CONFIG_DIR=work))
    moves, refused = [], set()
    for line in r.stdout.splitlines():
        if line.startswith('{"note"'):
            n = json.loads(line)["note"]
            if n["kind"] == "compensation":
                refused.add(n["line"])
            continue
        if not line.startswith('{"index"'):
            continue
        try:
            b = json.loads(line)
        except ValueError:
            continue  # a line whose text the dump could not quote
        if not b["hasMove"]:
            continue
        if b["cycleKind"] or b["motion"] >= 80:
            # A canned cycle is several moves on the control and one block here: not compared, but
            # the following move may be found further on, past the control's moves at the hole.
            if moves:
                moves[-1]["skip"] = moves[-1].get("skip", 0) + 8
                hole = [b["end"][k] + b["compOffset"][k] for k in range(2)]
                moves[-1].setdefault("holes", []).append(hole)
            continue
        end = [b["end"][k] + b["compOffset"][k] for k in range(3)]
        kind = "arc" if b["motion"] in (2, 3) else "line"
        centre = list(b["centre"])
        line = b.get("fileLine") or b["index"] + 1
        moves.append({"kind": kind, "end": end, "centre": centre, "ccw": b["motion"] == 3,
                      "plane": b["plane"], "line": line})
        if b["cornerArc"]:
            moves.append({"kind": "corner", "end": list(b["cornerPoint"]), "line": line})
    return moves, refused


def rs274_moves(program, turning, work):
    # rs274 reads the table before the program, in its start-up units, inches, whatever the program
    # switches to later: the D10 mill of the setup is written in inches.
    with open(program, errors="replace") as f:
        text = f.read()
    limit = 20 + text.count("\n") / 2000
    diameter = (0.8 if turning else 10.0) / 25.4
    table = os.path.join(work, "tool.tbl")
    with open(table, "w") as f:
        for t in range(1, 100):
            f.write("T%d P%d D%.6f Z0 ;\n" % (t, t, diameter))
    # -n 0: past a line it refuses rs274 goes on, as the comparison does.
    # Without an end rs274 may wait at the end of the file: what it printed until then counts.
    try:
        r = subprocess.run(["rs274", "-t", table, "-n", "0", "-g", program], capture_output=True, text=True,
                           stdin=subprocess.DEVNULL, timeout=limit)
    except subprocess.TimeoutExpired as t:
        r = subprocess.CompletedProcess(t.cmd, 1, (t.stdout or b"").decode(errors="replace"),
                                        (t.stderr or b"").decode(errors="replace"))
    moves, scale, plane, error = [], 1.0, "XY", None
    g5x, g92 = [0.0, 0.0, 0.0], [0.0, 0.0, 0.0]
    for line in r.stdout.splitlines():
        m = CALL.search(line)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        if name == "USE_LENGTH_UNITS":
            scale = 25.4 if "INCH" in args else 1.0
            continue
        if name == "SELECT_PLANE":
            plane = "XZ" if "XZ" in args else "YZ" if "YZ" in args else "XY"
            continue
        v = [float(x) for x in args.split(",")]
        if name == "SET_G5X_OFFSET":
            g5x = [x * scale for x in v[1:4]]
            continue
        if name == "SET_G92_OFFSET":
            g92 = [x * scale for x in v[0:3]]
            continue
        shift = [g5x[k] + g92[k] for k in range(3)]
        if name == "ARC_FEED":
            e1, e2, c1, c2, rot, ax = v[:6]
            if plane == "XY":
                end, centre = [e1, e2, ax], [c1, c2, None]
            elif plane == "XZ":  # first Z, second X
                end, centre = [e2, ax, e1], [c2, None, c1]
            else:
                end, centre = [ax, e1, e2], [None, c1, c2]
            moves.append({"kind": "arc", "end": [end[k] * scale + shift[k] for k in range(3)],
                          "centre": [None if centre[k] is None else centre[k] * scale + shift[k] for k in range(3)],
                          "ccw": rot > 0})
        else:
            moves.append({"kind": "line", "end": [v[k] * scale + shift[k] for k in range(3)]})
    err = r.stderr.splitlines()[1:]
    refused = [l for l in err[0::2] if l.strip() and "no percent sign" not in l]
    if refused:
        error = "%d line(s) refused, first: %s" % (len(refused), refused[0][:80])
    # The first line refused for cutter compensation, as a file line: rs274 prints its text after the reason.
    comp_line = None
    lines = [l.strip() for l in text.splitlines()]
    for why, what in zip(err[0::2], err[1::2]):
        if COMP_REFUSAL.search(why) and what.strip() in lines:
            comp_line = lines.index(what.strip()) + 1
            break
    return moves, error, comp_line


def close(a, b):
    return all(x is None or y is None or abs(x - y) <= TOL + 1e-6 * abs(x) for x, y in zip(a, b))


def compare(kav, ref, stopped):
    """Per move None (agrees) or the class of the disagreement. Where rs274 stopped early, the moves
    after its last agreeing one are not comparable."""
    results, j, reach, holes = [], 0, 0, []
    for m in kav:
        if j >= len(ref):
            break
        # The control's moves at the holes of the cycles just run (pecks, retracts) are passed over.
        k = j
        while holes and k < len(ref) and any(close(ref[k]["end"][:2], h) for h in holes):
            k += 1
        reach += k - j
        hit = None
        for k in range(j, min(len(ref), j + LOOKAHEAD + reach)):
            if close(m["end"], ref[k]["end"]):
                hit = k
                break
        if hit is None:
            results.append("end point")
            reach += m.get("skip", 0)
            holes += m.get("holes", [])
            continue
        r = ref[hit]
        j = hit + 1
        reach = m.get("skip", 0)
        holes = list(m.get("holes", []))
        if m["kind"] == "arc" and r["kind"] == "arc":
            if m["ccw"] != r["ccw"]:
                results.append("arc sense")
            elif not close(m["centre"], r["centre"]):
                results.append("arc centre")
            else:
                results.append(None)
        elif (m["kind"] == "arc") != (r["kind"] == "arc") and m["kind"] != "corner":
            results.append("line/arc")
        else:
            results.append(None)
    if stopped:
        while results and results[-1] is not None:
            results.pop()
    classes = {}
    for r in results:
        if r is not None:
            classes[r] = classes.get(r, 0) + 1
    return len(results), results.count(None), classes


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if not shutil.which("rs274"):
        print("rs274 not found (Debian package linuxcnc-uspace): comparison skipped")
        return 0
    check = os.path.abspath(sys.argv[1])
    args = sys.argv[2:] or ["../shared/corpus/din"]
    programs = []
    for a in args:
        if os.path.isdir(a):
            programs += sorted(os.path.join(a, f) for f in os.listdir(a))
        else:
            programs.append(a)
    total, total_agree, total_classes = 0, 0, {}
    with tempfile.TemporaryDirectory() as work:
        for p in programs:
            turning = "/lathe/" in p
            kav, kav_refused = kavrion_moves(check, p, turning, work)
            ref, error, comp_line = rs274_moves(p, turning, work)
            stopped = False
            if comp_line is not None:
                # A control stops at a compensated line it refuses (rs274 -n 0 goes on, in a state no
                # control reaches: its loops end, compensation starts afresh). Compared: the moves
                # before that line, and the refusal itself, which agrees when kavrion-check refuses
                # the same line.
                first = next((k for k, m in enumerate(kav) if m["line"] == comp_line), len(kav))
                kav, stopped = kav[:first], True
            compared, agree, classes = compare(kav, ref, stopped)
            if comp_line is not None:
                compared += 1
                if comp_line in kav_refused:
                    agree += 1
                else:
                    classes["refusal"] = classes.get("refusal", 0) + 1
            total += compared
            total_agree += agree
            for k, n in classes.items():
                total_classes[k] = total_classes.get(k, 0) + n
            print("%-60s %6d/%6d agree %s%s" % (os.path.basename(p), agree, compared,
                                                 " ".join("%s=%d" % kv for kv in sorted(classes.items())),
                                                 ("  [rs274: %s]" % error) if error else ""))
    share = 100.0 * total_agree / total if total else 0.0
    print("total: %d of %d comparable moves agree (%.2f %%)" % (total_agree, total, share))
    for k, n in sorted(total_classes.items(), key=lambda kv: -kv[1]):
        print("  %-12s %d" % (k, n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
