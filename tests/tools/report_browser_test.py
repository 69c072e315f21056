#!/usr/bin/env python3
"""The report of the example setup in a real browser (headless Chromium), made with no display: the
screenshot is kept for a person to look at and checked for the part's pictures and the tables.

usage: report_browser_test.py KAVRION_CHECK SOURCE_DIR OUT_DIR
Exits 77 (skipped) when no Chromium is installed.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from report_test import decode_png, part_share  # noqa: E402


def main():
    check, source, out = sys.argv[1:4]
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        print("chromium is not installed: skipped")
        return 77
    os.makedirs(out, exist_ok=True)
    page = os.path.join(out, "report-browser.html")
    shot = os.path.join(out, "report-browser.png")
    for path in (page, shot):
        if os.path.exists(path):
            os.remove(path)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    run = subprocess.run([check, "run", "examples/mill.ini", "--report", page], cwd=source, env=env,
                         capture_output=True, timeout=600)
    if run.returncode not in (0, 1):
        print("kavrion-check failed:", run.stderr.decode())
        return 1
    # A private profile, no sandbox (the tests may run as root), no GPU.
    profile = os.path.join(out, "chromium-profile")
    subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    "--user-data-dir=" + profile, "--window-size=1150,1600", "--screenshot=" + shot,
                    "file://" + page], env=env, capture_output=True, timeout=180)
    shutil.rmtree(profile, ignore_errors=True)
    if not os.path.exists(shot):
        print("no screenshot written")
        return 1
    with open(shot, "rb") as f:
        width, height, bpp, rows = decode_png(f.read())
    if (width, height) != (1150, 1600):
        print("screenshot of %dx%d" % (width, height))
        return 1
    # The first screen shows the head, the verdict and the pictures: the part's colour covers a
    # visible share, the rest is the page's white and dark text.
    share = part_share(width, height, bpp, rows)
    light = sum(1 for row in rows for x in range(0, width * bpp, bpp) if min(row[x:x + 3]) > 230)
    print("part share %.3f, light share %.3f, screenshot %s" % (share, light / (width * height), shot))
    if share < 0.02:
        print("the pictures of the part are not shown")
        return 1
    if light < 0.3 * width * height:
        print("the page is not drawn on a light background")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
