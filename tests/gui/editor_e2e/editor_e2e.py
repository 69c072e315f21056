"""The NC editor as a user meets it: open the editor on the listed program (CR line ends and a line
longer than a block holds), save one added comment and nothing else changes, correct a line, number the
program, apply it and simulate; the same through an external editor configured in "Konfiguration";
"Inhalt" opens the manual and "Info" the about box (twice: two boxes). Every step waits for the state it
needs, not for a time: GIVE_UP only ends a wait that has already failed. Screenshots go to the shots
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
GIVE_UP = 180  # seconds; a loaded machine with a sanitizer build answers late, but it answers


def shot(name, window=None):
    h.shot(SHOTS, name, window)


def find(root, name, roles=None):
    found = find_all(root, name, roles)
    return found[0] if found else None


BUTTON = [pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON]
TEXT = [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PARAGRAPH]


def click(root, name, roles=BUTTON):
    b = wait_for(lambda: next((x for x in find_all(root, name, roles) if showing(x)), None), GIVE_UP)
    check(b is not None, "'%s' found" % name)
    if b is not None:
        b.queryAction().doAction(0)
    return b


def menu(app, title, item):
    popup = wait_for(lambda: find(app, title, [pyatspi.ROLE_POPUP_MENU]), GIVE_UP)
    items = [pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM]
    it = wait_for(lambda: find(popup, item, items), GIVE_UP) if popup else None
    if it is None and popup is not None:
        print("items of %s: %s" % (title, [c.name for c in popup]), flush=True)
    check(it is not None, "menu item '%s' in '%s'" % (item, title))
    if it is not None:
        try:
            it.queryAction().doAction(0)
        except Exception:  # a run answers only when it has ended; the command was given
            pass


def showing_window(app, title):
    return next((w for w in find_all(app, title, [pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW])
                 if showing(w)), None)


def window(app, title):
    return wait_for(lambda: showing_window(app, title), GIVE_UP)


def closed(app, title):
    """Waits until no window of this title shows."""
    return wait_for(lambda: showing_window(app, title) is None, GIVE_UP)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def set_text(acc, value):
    e = acc.queryEditableText()
    e.setTextContents(value)


def key(keys, title):
    ids = subprocess.run(["xdotool", "search", "--name", title], capture_output=True, text=True).stdout.split()
    if ids:
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], check=False)
    subprocess.run(["xdotool", "key", "--delay", "60"] + keys.split(), check=False)


# A program of our own beside a setup that names it, so nothing in the project changes: the example with
# CR line ends and, after its first line, a comment longer than the 255 characters a block holds.
nc = os.path.join(WORK, "deckel platte.nc")
with open(os.path.join(EXAMPLES, "mill_pocket.nc"), "rb") as f:
    example = f.read().split(b"\n")
long_comment = b"(Spannplan: " + b"Backen 125 mm, Anschlag links, Nullpunkt vorne links; " * 6 + b"Ende)"
program_bytes = b"\r".join(example[:1] + [long_comment] + example[1:])
with open(nc, "wb") as f:
    f.write(program_bytes)
with open(os.path.join(EXAMPLES, "mill.ini"), encoding="utf-8") as f:
    ini = f.read().replace("Name=examples/mill_pocket.nc", "Name=" + nc)
setup = os.path.join(WORK, "mill.ini")
with open(setup, "w", encoding="utf-8") as f:
    f.write(ini)

env = dict(os.environ)
env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lsan.supp")
proc = subprocess.Popen([KAVRION, setup], cwd=WORK, env=env, stderr=subprocess.PIPE, text=True)
app = wait_for(find_app, GIVE_UP)
check(app is not None, "kavrion on the accessibility bus")
if app is None:
    proc.kill()
    sys.exit(1)
# The first picture once the main window shows (the splash may still stand in front of it: it goes by
# its own timer or at the first command).
check(bool(wait_for(lambda: showing_window(app, "Kavrion") is not None, GIVE_UP)), "the main window shows")
shot("01-hauptfenster")

# The built-in editor on the listed program.
menu(app, "Bearbeiten", "Editor")
ed = window(app, "Editor")
check(ed is not None, "editor dialog open")
edit = wait_for(lambda: find(ed, "Programmtext", TEXT), GIVE_UP)
check(edit is not None, "program text reachable")
original = text_of(edit) if edit else ""
check("N40 G0 X-10 Y-10 Z5" in original, "editor shows the program")
check(original.split("\n")[1:3] == [long_comment.decode(), "(Kavrion example: cover plate 80 x 60 x 20, aluminium)"],
      "CR line ends are lines and the long line is whole")
shot("02-editor", "^Editor$")

# One comment added at the end and saved with Ctrl+S: the file is the old one with that line, byte for byte.
key("ctrl+End", "^Editor$")
subprocess.run(["xdotool", "type", "--delay", "40", "(geprueft)"], check=False)
check(bool(edit) and bool(wait_for(lambda: text_of(edit).endswith("(geprueft)"), GIVE_UP)), "comment typed at the end")
key("ctrl+s", "^Editor$")
saved = program_bytes + b"(geprueft)"
check(bool(wait_for(lambda: read_bytes(nc) == saved, GIVE_UP)), "saved: only the added comment changed the file")
key("ctrl+z", "^Editor$")
check(bool(edit) and bool(wait_for(lambda: text_of(edit) == original, GIVE_UP)), "undo takes the comment back")

# The keyboard: a line typed at the top, then taken back with two undos (the typed word, the line break).
key("ctrl+Home", "^Editor$")
subprocess.run(["xdotool", "type", "--delay", "40", "(geprueft)"], check=False)
key("Return", "^Editor$")
typed = wait_for(lambda: text_of(edit).startswith("(geprueft)\n%\n") and text_of(edit), GIVE_UP) if edit else None
check(bool(typed), "a line typed into the editor")
key("ctrl+z ctrl+z", "^Editor$")
check(bool(edit) and wait_for(lambda: text_of(edit) == original, GIVE_UP), "two undos restore the program text")


# The mouse: a double click selects a word, the middle button pastes it where it clicks (the X primary
# selection); the right button's menu takes it back.
def char_left(offset):
    """A point just inside the left edge of a character: a click there puts the caret before it."""
    e = edit.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return str(e[0] + 1), str(e[1] + e[3] // 2)


if edit:
    x, y = char_left(original.index("Kavrion") + 2)
    # The program takes the X events in order: the middle click comes after the double click.
    subprocess.run(["xdotool", "mousemove", x, y, "click", "--repeat", "2", "--delay", "80", "1"], check=False)
    x, y = char_left(original.index("N10 G90"))
    subprocess.run(["xdotool", "mousemove", x, y, "click", "2"], check=False)
    pasted = wait_for(lambda: "KavrionN10 G90" in text_of(edit), GIVE_UP)
    check(bool(pasted), "a middle click pastes the word a double click selected")
    # Qt keeps popup menus out of the accessibility tree's top level: the menu is worked by keyboard.
    def shown_windows():
        return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "kavrion"], capture_output=True,
                                  text=True).stdout.split())
    before = shown_windows()
    subprocess.run(["xdotool", "click", "3"], check=False)
    # The menu is a window of its own: the picture waits until it is mapped; the keys below need no wait
    # (the program takes them after the click, and a popup gets the keys while it is open).
    check(bool(wait_for(lambda: shown_windows() - before, GIVE_UP)), "context menu open")
    shot("02b-kontextmenue")
    subprocess.run(["xdotool", "key", "--delay", "150", "Down", "Return"], check=False)  # "Rückgängig"
    check(wait_for(lambda: text_of(edit) == original, GIVE_UP), "Rückgängig in the menu takes the paste back")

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
numbered = wait_for(lambda: "N0100 G90" in text_of(edit) and text_of(edit), GIVE_UP) if edit else None
check(bool(numbered) and "N0115 G0 X-10 Y-10 Z5" in numbered and "N0120 G1 Z-3 F250" in numbered,
      "program numbered 100, 105, ... with the corrected line")
click(ed, "Übernehmen")  # the actions are handled in order: OK follows once the text is applied
click(ed, "OK")
check(wait_for(lambda: not any(showing(w) for w in find_all(app, "Editor", [pyatspi.ROLE_DIALOG])), GIVE_UP),
      "editor closed with OK")

# Simulate the applied program to the end, as fast as the machine allows.
menu(app, "Simulation", "Start (sehr schnell)")
stop = wait_for(lambda: find(app, "Stop", BUTTON), GIVE_UP)
check(wait_for(lambda: stop is not None and not stop.getState().contains(pyatspi.STATE_SENSITIVE), 2 * GIVE_UP),
      "the run ended")
shot("04-simuliert")
# Reopening shows the program as applied (not the file: it was not written).
menu(app, "Bearbeiten", "Editor")
ed = window(app, "Editor")
edit = wait_for(lambda: find(ed, "Programmtext", TEXT), GIVE_UP) if ed else None
check(edit is not None and "N0120 G1 Z-3 F250" in text_of(edit), "the program is the applied text")
with open(nc, encoding="latin-1") as f:
    check("N50 G1 Z-4 F300" in f.read(), "the program file itself is unchanged")
click(ed, "Abbrechen") if ed else None
check(bool(closed(app, "Editor")), "editor closed")

# The same through an external editor: a script that corrects the file in place once the test lets it
# (until then it is an editor the user still has open).
script = os.path.join(WORK, "mein editor.sh")
go = os.path.join(WORK, "go")
with open(script, "w") as f:
    f.write("#!/bin/sh\nwhile [ ! -e '%s' ]; do sleep 0.05; done\n"
            "sed -i 's/N60 G41 X0 Y0 F600/N60 G41 X0 Y0 F450/' \"$1\"\n" % go)
os.chmod(script, os.stat(script).st_mode | stat.S_IEXEC)
menu(app, "Einstellungen", "Konfiguration...")
cfg = window(app, "Konfiguration")
check(cfg is not None, "configuration open")
if cfg:
    click(cfg, "externen Editor verwenden", [pyatspi.ROLE_CHECK_BOX])
    set_text(find(cfg, "Befehlszeile", TEXT), "gedit --new-window *")  # what the manual shows
    set_text(find(cfg, "ausführen in", TEXT), "/home/anna/nc")
    shot("05-konfiguration", "^Konfiguration$")
    set_text(find(cfg, "Befehlszeile", TEXT), "'%s' *" % script)
    set_text(find(cfg, "ausführen in", TEXT), WORK)
    click(cfg, "OK")
    check(bool(closed(app, "Konfiguration")), "configuration closed with OK")
listed_before = h.current_line(app)
menu(app, "Bearbeiten", "Editor")
# While the external editor runs, the window answers: the about box opens and closes.
menu(app, "Hilfe", "Info")
check(window(app, "Info") is not None, "about box while the external editor runs")
open(go, "w").close()  # the user saves and leaves the external editor
check(bool(wait_for(lambda: b"F450" in read_bytes(nc), GIVE_UP)), "external editor changed the file")
# The reload puts the listing back on the first line.
check(bool(wait_for(lambda: h.current_line(app) != listed_before, GIVE_UP)), "program reloaded after the external edit")
# Back to the built-in editor: it shows the reloaded program.
menu(app, "Einstellungen", "Konfiguration...")
cfg = window(app, "Konfiguration")
if cfg:
    click(cfg, "externen Editor verwenden", [pyatspi.ROLE_CHECK_BOX])
    click(cfg, "OK")
    check(bool(closed(app, "Konfiguration")), "configuration closed with OK")
menu(app, "Bearbeiten", "Editor")
ed = window(app, "Editor")
edit = wait_for(lambda: find(ed, "Programmtext", TEXT), GIVE_UP) if ed else None
check(edit is not None and "N60 G41 X0 Y0 F450" in text_of(edit), "the editor shows the reloaded program")
click(ed, "Abbrechen") if ed else None
check(bool(closed(app, "Editor")), "editor closed")

# Help and about.
menu(app, "Hilfe", "Inhalt")
help_win = wait_for(lambda: next((w for w in find_all(app, "Kavrion Handbuch") if showing(w)), None), GIVE_UP)
check(help_win is not None, "manual window open")
if help_win:
    page = wait_for(lambda: find(help_win, "Handbuch", None), GIVE_UP)
    check(page is not None and "NC-Programme" in text_of(page), "manual start page shown")
    shot("06-handbuch", "Kavrion Handbuch")
menu(app, "Hilfe", "Info")
boxes = wait_for(lambda: [w for w in find_all(app, "Info", [pyatspi.ROLE_DIALOG]) if showing(w)][1:] and
                 [w for w in find_all(app, "Info", [pyatspi.ROLE_DIALOG]) if showing(w)], GIVE_UP) or []
check(len(boxes) >= 2, "Info twice shows two about boxes (%d)" % len(boxes))
shot("07-info")

# New closes the open editor without a question (and forgets its state).
menu(app, "Bearbeiten", "Editor")
ed = window(app, "Editor")
check(ed is not None, "editor open before New")
frame = next((w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME), None)
if frame is not None:
    menu(frame, "Datei", "Neu")
check(wait_for(lambda: not any(showing(w) for w in find_all(app, "Editor", [pyatspi.ROLE_DIALOG])), GIVE_UP),
      "New closed the editor")
shot("08-neu")

proc.terminate()
try:
    proc.wait(GIVE_UP)
except subprocess.TimeoutExpired:
    proc.kill()
err = proc.stderr.read()
check("Sanitizer" not in err and "runtime error" not in err, "no sanitizer report")
if "Sanitizer" in err or "runtime error" in err:
    print(err[-4000:])
sys.exit(h.finish_script())
