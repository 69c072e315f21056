#!/usr/bin/env python3
"""kavrion-check run --report: the page as a browser and a reader meet it, made with no display.

usage: report_test.py KAVRION_CHECK SOURCE_DIR OUT_DIR
"""
import html.parser
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

CHECK = SOURCE = OUT = None

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


def run_check(args, cwd=None):
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # pictures without an X server
    return subprocess.run([CHECK, "run"] + args, cwd=cwd or SOURCE, env=env, capture_output=True, timeout=600)


def decode_png(data):
    """Width, height and rows of pixels (bytes per pixel 3 or 4) of a PNG; raises on anything broken."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unexpected PNG form %r" % (header,))
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    if len(raw) != height * (stride + 1):
        raise ValueError("pixel data of the wrong size")
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif f != 0:
                raise ValueError("unknown filter %d" % f)
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def part_share(width, height, bpp, rows):
    """Share of pixels in the part's cyan-blue: green and blue well above red."""
    n = 0
    for row in rows:
        for x in range(0, width * bpp, bpp):
            r, g, b = row[x], row[x + 1], row[x + 2]
            n += g > r + 40 and b > r + 40
    return n / (width * height)


class Page(html.parser.HTMLParser):
    """Collects what the tests look at and checks that every element is closed in order."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.problems = [], []
        self.ids, self.links, self.images, self.scripts = {}, [], [], 0
        self.rows = []  # error table rows: (id, href or None, cells text)
        self.excerpts = {}  # excerpt id -> back link
        self.text = []
        self._row = None
        self._excerpt = None
        self.external = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag not in VOID:
            self.stack.append(tag)
        if "id" in a:
            if a["id"] in self.ids:
                self.problems.append("duplicate id " + a["id"])
            self.ids[a["id"]] = tag
        if tag == "script":
            self.scripts += 1
        for name in ("src", "href"):
            v = a.get(name)
            if v and not (v.startswith("#") or v.startswith("data:image/png;base64,")):
                self.external.append(v)
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
            if self._row is not None and self._row[1] is None:
                self._row[1] = a["href"]
            if self._excerpt is not None and self.excerpts[self._excerpt] is None:
                self.excerpts[self._excerpt] = a["href"]
        if tag == "img":
            self.images.append(a.get("src", ""))
        if tag == "tr" and a.get("id", "").startswith("f"):
            self._row = [a["id"], None, []]
        if tag == "div" and "excerpt" in a.get("class", ""):
            self._excerpt = a["id"]
            self.excerpts[self._excerpt] = None

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack or self.stack[-1] != tag:
            self.problems.append("</%s> closes <%s>" % (tag, self.stack[-1] if self.stack else "nothing"))
            return
        self.stack.pop()
        if tag == "tr" and self._row is not None:
            self.rows.append((self._row[0], self._row[1], "".join(self._row[2])))
            self._row = None
        if tag == "div":
            self._excerpt = None

    def handle_data(self, data):
        self.text.append(data)
        if self._row is not None:
            self._row[2].append(data)


def parse(path):
    with open(path, encoding="utf-8") as f:
        page = Page()
        page.feed(f.read())
        page.close()
    return page


def write_setup(folder, program_bytes):
    program = os.path.join(folder, "prog.nc")
    with open(program, "wb") as f:
        f.write(program_bytes)
    with open(os.path.join(SOURCE, "examples", "mill.ini"), encoding="utf-8") as f:
        setup = f.read().replace("Name=examples/mill_pocket.nc", "Name=" + program)
    path = os.path.join(folder, "setup.ini")
    with open(path, "w", encoding="utf-8") as f:
        f.write(setup)
    return path


class ExampleReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(OUT, exist_ok=True)
        cls.path = os.path.join(OUT, "report-mill.html")
        if os.path.exists(cls.path):
            os.remove(cls.path)
        cls.result = run_check(["examples/mill.ini", "--report", cls.path])
        cls.json = json.loads(run_check(["examples/mill.ini", "--json"]).stdout)
        cls.page = parse(cls.path)

    def test_written_with_the_checks_exit_status(self):
        self.assertIn(self.result.returncode, (0, 1), self.result.stderr.decode())
        self.assertEqual(self.result.returncode, 1 if self.json["errors"] else 0)

    def test_well_formed_and_self_contained(self):
        self.assertEqual(self.page.problems, [])
        self.assertEqual(self.page.stack, [], "every element closed")
        self.assertEqual(self.page.scripts, 0)
        self.assertEqual(self.page.external, [], "nothing fetched from elsewhere")
        for link in self.page.links:
            self.assertIn(link[1:], self.page.ids, "link target " + link)

    def test_every_picture_decodes_and_shows_the_part(self):
        self.assertEqual(len(self.page.images), 4)
        import base64
        for src in self.page.images:
            w, h, bpp, rows = decode_png(base64.b64decode(src.split(",", 1)[1], validate=True))
            self.assertEqual((w, h), (640, 480))
            self.assertGreater(part_share(w, h, bpp, rows), 0.05, "the part, not an empty picture")

    def test_every_error_line_is_listed_and_linked_both_ways(self):
        lines = []
        for e in self.json["errors"]:
            if e["lineNumber"] not in [l for l in lines]:
                lines.append(e["lineNumber"])
        self.assertGreater(len(lines), 0, "the example has error conditions")
        self.assertEqual(len(self.page.rows), len(lines))
        for row_id, href, cells in self.page.rows:
            self.assertIsNotNone(href, row_id + " links to its excerpt")
            self.assertIn(href[1:], self.page.excerpts)
            self.assertEqual(self.page.excerpts[href[1:]], "#" + row_id, "and the excerpt links back")
        texts = {e["text"] for e in self.json["errors"]}
        body = "".join(self.page.text)
        for t in texts:
            self.assertIn(t, body)

    def test_sections_and_chart(self):
        body = "".join(self.page.text)
        for heading in ("Fehlerliste", "Programmauszüge", "Informationen", "Bearbeitungszeiten", "Optimierung",
                        "Isometrie", "Ansicht oben", "Ansicht vorne", "Rohteil vor der Bearbeitung",
                        "Bearbeitungszeit vor Optimierung", "Schaftfräser D10"):
            self.assertIn(heading, body)
        with open(self.path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("<svg", text)
        self.assertEqual(text.count("<polyline"), 2, "before and after")
        self.assertIn("@media print", text)


class HostileProgram(unittest.TestCase):
    def test_program_text_is_escaped(self):
        with tempfile.TemporaryDirectory() as d:
            setup = write_setup(d, b"N10 T1 M6\nN20 S3000 M3 M8\nN30 G0 X0 Y0 Z50\n"
                                   b"N40 G1 X500 F300 (<script>alert(\"x\")</script> & \x01 \xe4)\n"
                                   b"N50 G0 X0 ('<img src=x onerror=y>')\nN60 G999\n"
                                   b"N70 G1 X600 (" + "ä".encode() * 200 + b")\nN80 M30\n")
            out = os.path.join(d, "r.html")
            result = run_check([setup, "--report", out], cwd=d)
            self.assertEqual(result.returncode, 1, result.stderr.decode())
            with open(out, encoding="utf-8") as f:
                text = f.read()
            self.assertNotIn("<script", text.lower())
            self.assertNotIn("<img src=x", text)
            page = parse(out)
            self.assertEqual(page.problems, [])
            self.assertEqual(page.scripts, 0)
            self.assertEqual(len([i for i in page.images if i.startswith("data:image/png;base64,")]), 4)
            body = "".join(page.text)
            self.assertIn('<script>alert("x")</script> & \ufffd ä', body, "shown as written, code page read")
            self.assertIn("<img src=x onerror=y>", body)
            self.assertIn("Hinweise", body, "the reader's notes have their section")
            self.assertIn("G999", body)
            long_row = [r for r in page.rows if "N70" in r[2]]
            self.assertEqual(len(long_row), 1)
            self.assertIn("ä" * 100, long_row[0][2])
            self.assertNotIn("\ufffd", long_row[0][2], "a long line is never cut inside a character")


class ManyErrors(unittest.TestCase):
    def test_table_complete_excerpts_limited(self):
        lines = [b"N1 T1 M6", b"N2 S3000 M3 M8", b"N3 G0 X0 Y0 Z50"]
        for k in range(1300):
            lines += [b"N%d G1 X500 F1000" % (10 + 2 * k), b"N%d G0 X0" % (11 + 2 * k)]
        lines.append(b"N9999 M30")
        with tempfile.TemporaryDirectory() as d:
            setup = write_setup(d, b"\n".join(lines) + b"\n")
            out = os.path.join(d, "r.html")
            result = run_check([setup, "--report", out], cwd=d)
            self.assertEqual(result.returncode, 1, result.stderr.decode())
            page = parse(out)
            self.assertEqual(page.problems, [])
            self.assertEqual(len(page.rows), 1300, "one row per G1 line over the travel limit")
            self.assertEqual(len(page.excerpts), 1000)
            linked = [r for r in page.rows if r[1]]
            self.assertEqual(len(linked), 1000)
            self.assertEqual([r[0] for r in linked], ["f%d" % k for k in range(1, 1001)], "the first 1000")
            self.assertIn("Weitere 300 Fehlerzeilen ohne Auszug", "".join(page.text))


class UnwritablePath(unittest.TestCase):
    def test_exit_2_and_no_file(self):
        with tempfile.TemporaryDirectory() as d:
            blocker = os.path.join(d, "file")
            with open(blocker, "w") as f:
                f.write("x")
            for target in (os.path.join(blocker, "r.html"), os.path.join(d, "missing", "r.html"), d):
                result = run_check(["examples/mill.ini", "--report", target])
                self.assertEqual(result.returncode, 2, target)
                err = result.stderr.decode()
                self.assertIn("konnte nicht gespeichert werden", err)
                self.assertIn(target, err)
            self.assertEqual(sorted(os.listdir(d)), ["file"], "no partial or temporary file left")
            self.assertTrue(os.path.isdir(d))


if __name__ == "__main__":
    CHECK, SOURCE, OUT = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
