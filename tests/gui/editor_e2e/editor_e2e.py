"""The NC editor as a user meets it: open the editor on the listed program, correct a line, number the
program, apply it and simulate; the same through an external editor configured in "Konfiguration";
"Inhalt" opens the manual and "Info" the about box (twice: two boxes). Screenshots go to the shots
folder; someone looks at them."""

import os
import shutil
import stat
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import atspi_helpers as h  # noqa: E402
from atspi_helpers import check, find_all, find_app, text_of, wait_for  # noqa: E402
from atspi_helpers import is_showing as showing  # noqa: E402

KAVRION, SHOTS, EXAMPLES = sys.argv[1], sys.argv[2], sys.argv[3]
WORK = os.environ["E2E_WORK"]


def shot(name, window=None):
    h.shot(SHOTS, name, window)


def find(root, name, roles=None):
    # Walks the whole tree before answering: the steps below rely on the time that takes (the
    # configuration's OK must be handled before the next menu command).
    found = find_all(root, name, roles)
    return found[0] if found else None


BUTTON = [pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON]
TEXT = [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PARAGRAPH]


def click(root, name, roles=BUTTON):
    b = wait_for(lambda: next((x for x in find_all(root, name, roles) if showing(x)), None), 10)
    check(b is not None, "'%s' found" % name)
    if b is not None:
        b.queryAction().doAction(0)
    return b


def menu(app, title, item):
    popup = wait_for(lambda: find(app, title, [pyatspi.ROLE_POPUP_MENU]), 10)
    items = [pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM]
    it = wait_for(lambda: find(popup, item, items), 10) if popup else None
    if it is None and popup is not None:
        print("items of %s: %s" % (title, [c.name for c in popup]), flush=True)
    check(it is not None, "menu item '%s' in '%s'" % (item, title))
    if it is not None:
        try:
            it.queryAction().doAction(0)
        except Exception:  # a run answers only when it has ended; the command was given
            pass


def window(app, title):
    return wait_for(lambda: next((w for w in find_all(app, title, [pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME,
                                                                 pyatspi.ROLE_WINDOW]) if showing(w)), None), 20)


def set_text(acc, value):
    e = acc.queryEditableText()
    e.setTextContents(value)


def key(keys, title):
    ids = subprocess.run(["xdotool", "search", "--name", title], capture_output=True, text=True).stdout.split()
    if ids:
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], check=False)
    subprocess.run(["xdotool", "key", "--delay", "60"] + keys.split(), check=False)


# A program of our own beside a setup that names it, so nothing in the project changes.
nc = os.path.join(WORK, "deckel platte.nc")
shutil.copy(os.path.join(EXAMPLES, "mill_pocket.nc"), nc)
with open(os.path.join(EXAMPLES, "mill.ini"), encoding="utf-8") as f:
    ini = f.read().replace("Name=examples/mill_pocket.nc", "Name=" + nc)
setup = os.path.join(WORK, "mill.ini")
with open(setup, "w", encoding="utf-8") as f:
    f.write(ini)

env = dict(os.environ)
env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lsan.supp")
proc = subprocess.Popen([KAVRION, setup], cwd=WORK, env=env, stderr=subprocess.PIPE, text=True)
app = wait_for(find_app, 60)
check(app is not None, "kavrion on the accessibility bus")
if app is None:
    proc.kill()
    sys.exit(1)
time.sleep(3.5)  # the splash goes
shot("01-hauptfenster")

# The built-in editor on the listed program.
menu(app, "Bearbeiten", "Editor")
ed = window(app, "Editor")
check(ed is not None, "editor dialog open")
edit = wait_for(lambda: find(ed, "Programmtext", TEXT), 10)
check(edit is not None, "program text reachable")
original = text_of(edit) if edit else ""
check("N40 G0 X-10 Y-10 Z5" in original, "editor shows the program")
time.sleep(0.5)
shot("02-editor", "^Editor$")

# The keyboard: a line typed at the top, then taken back with two undos (the typed word, the line break).
key("ctrl+Home", "^Editor$")
subprocess.run(["xdotool", "type", "--delay", "40", "(geprueft)"], check=False)
key("Return", "^Editor$")
typed = wait_for(lambda: text_of(edit).startswith("(geprueft)\n%\n") and text_of(edit), 10) if edit else None
check(bool(typed), "a line typed into the editor")
key("ctrl+z ctrl+z", "^Editor$")
check(bool(edit) and wait_for(lambda: text_of(edit) == original, 10), "two undos restore the program text")


# The mouse: a double click selects a word, the middle button pastes it where it clicks (the X primary
# selection); the right button's menu takes it back.
def char_left(offset):
    """A point just inside the left edge of a character: a click there puts the caret before it."""
    e = edit.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return str(e[0] + 1), str(e[1] + e[3] // 2)


if edit:
    x, y = char_left(original.index("Kavrion") + 2)
    subprocess.run(["xdotool", "mousemove", x, y, "click", "--repeat", "2", "--delay", "80", "1"], check=False)
    time.sleep(0.5)
    x, y = char_left(original.index("N10 G90"))
    subprocess.run(["xdotool", "mousemove", x, y, "click", "2"], check=False)
    pasted = wait_for(lambda: "KavrionN10 G90" in text_of(edit), 10)
    check(bool(pasted), "a middle click pastes the word a double click selected")
    # Qt keeps popup menus out of the accessibility tree's top level: the menu is worked by keyboard.
    subprocess.run(["xdotool", "click", "3"], check=False)
    time.sleep(0.8)
    shot("02b-kontextmenue")
    subprocess.run(["xdotool", "key", "--delay", "150", "Down", "Return"], check=False)  # "Rückgängig"
    check(wait_for(lambda: text_of(edit) == original, 10), "Rückgängig in the menu takes the paste back")

# Correct a line, number, apply.
if edit:
    set_text(edit, original.replace("N50 G1 Z-4 F300", "N50 G1 Z-3 F250"))
key("ctrl+n", "^Editor$")
num = window(app, "Numerieren")
check(num is not None, "numbering dialog open")
if num:
    set_text(find(num, "Startnummer", TEXT), "100")
    set_text(find(num, "Schrittweite", TEXT), "5")
    set_text(find(num, "Stellenanzahl", TEXT), "4")
    shot("03-numerieren", "^Numerieren$")
    click(num, "OK")
numbered = wait_for(lambda: "N0100 G90" in text_of(edit) and text_of(edit), 10) if edit else None
check(bool(numbered) and "N0115 G0 X-10 Y-10 Z5" in numbered and "N0120 G1 Z-3 F250" in numbered,
      "program numbered 100, 105, ... with the corrected line")
click(ed, "Übernehmen")
time.sleep(1)
click(ed, "OK")
check(wait_for(lambda: not any(showing(w) for w in find_all(app, "Editor", [pyatspi.ROLE_DIALOG])), 10),
      "editor closed with OK")

# Simulate the applied program to the end, as fast as the machine allows.
menu(app, "Simulation", "Start (sehr schnell)")
stop = wait_for(lambda: find(app, "Stop", BUTTON), 10)
check(wait_for(lambda: stop is not None and not stop.getState().contains(pyatspi.STATE_SENSITIVE), 240),
      "the run ended")
time.sleep(1)
shot("04-simuliert")
# Reopening shows the program as applied (not the file: it was not written).
menu(app, "Bearbeiten", "Editor")
ed = window(app, "Editor")
edit = wait_for(lambda: find(ed, "Programmtext", TEXT), 10) if ed else None
check(edit is not None and "N0120 G1 Z-3 F250" in text_of(edit), "the program is the applied text")
with open(nc, encoding="latin-1") as f:
    check("N50 G1 Z-4 F300" in f.read(), "the program file itself is unchanged")
click(ed, "Abbrechen") if ed else None

# The same through an external editor: a script that corrects the file in place.
script = os.path.join(WORK, "mein editor.sh")
with open(script, "w") as f:
    f.write("#!/bin/sh\nsleep 1\nsed -i 's/N60 G41 X0 Y0 F600/N60 G41 X0 Y0 F450/' \"$1\"\n")
os.chmod(script, os.stat(script).st_mode | stat.S_IEXEC)
menu(app, "Einstellungen", "Konfiguration...")
cfg = window(app, "Konfiguration")
check(cfg is not None, "configuration open")
if cfg:
    click(cfg, "externen Editor verwenden", [pyatspi.ROLE_CHECK_BOX])
    set_text(find(cfg, "Befehlszeile", TEXT), "gedit --new-window *")  # what the manual shows
    set_text(find(cfg, "ausführen in", TEXT), "/home/anna/nc")
    time.sleep(0.3)
    shot("05-konfiguration", "^Konfiguration$")
    set_text(find(cfg, "Befehlszeile", TEXT), "'%s' *" % script)
    set_text(find(cfg, "ausführen in", TEXT), WORK)
    click(cfg, "OK")
menu(app, "Bearbeiten", "Editor")
# While the external editor runs, the window answers: the about box opens and closes.
menu(app, "Hilfe", "Info")
check(window(app, "Info") is not None, "about box while the external editor runs")
time.sleep(2.5)
with open(nc, encoding="latin-1") as f:
    check("F450" in f.read(), "external editor changed the file")
# Back to the built-in editor: it shows the reloaded program.
menu(app, "Einstellungen", "Konfiguration...")
cfg = window(app, "Konfiguration")
if cfg:
    click(cfg, "externen Editor verwenden", [pyatspi.ROLE_CHECK_BOX])
    click(cfg, "OK")
menu(app, "Bearbeiten", "Editor")
ed = window(app, "Editor")
edit = wait_for(lambda: find(ed, "Programmtext", TEXT), 10) if ed else None
check(edit is not None and "N60 G41 X0 Y0 F450" in text_of(edit), "program reloaded after the external edit")
click(ed, "Abbrechen") if ed else None

# Help and about.
menu(app, "Hilfe", "Inhalt")
help_win = wait_for(lambda: next((w for w in find_all(app, "Kavrion Handbuch") if showing(w)), None), 20)
check(help_win is not None, "manual window open")
if help_win:
    page = wait_for(lambda: find(help_win, "Handbuch", None), 10)
    check(page is not None and "NC-Programme" in text_of(page), "manual start page shown")
    time.sleep(0.5)
    shot("06-handbuch", "Kavrion Handbuch")
menu(app, "Hilfe", "Info")
time.sleep(1)
boxes = [w for w in find_all(app, "Info", [pyatspi.ROLE_DIALOG]) if showing(w)]
check(len(boxes) >= 2, "Info twice shows two about boxes (%d)" % len(boxes))
shot("07-info")

# New closes the open editor without a question (and forgets its state).
menu(app, "Bearbeiten", "Editor")
ed = window(app, "Editor")
check(ed is not None, "editor open before New")
frame = next((w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME), None)
if frame is not None:
    menu(frame, "Datei", "Neu")
check(wait_for(lambda: not any(showing(w) for w in find_all(app, "Editor", [pyatspi.ROLE_DIALOG])), 10),
      "New closed the editor")
shot("08-neu")

proc.terminate()
try:
    proc.wait(30)
except subprocess.TimeoutExpired:
    proc.kill()
err = proc.stderr.read()
check("Sanitizer" not in err and "runtime error" not in err, "no sanitizer report")
if "Sanitizer" in err or "runtime error" in err:
    print(err[-4000:])
sys.exit(h.finish_script())
