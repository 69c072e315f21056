"""The real kavrion in English and back: started on an English desktop it shows its toolbar, menus,
dialogs and forms in English; "Sprache" set to "Deutsch" in the configuration dialog makes the next
start German whatever the desktop says. Screenshots go to the shots folder; someone looks at them."""

import os
import subprocess
import sys
import time

import pyatspi

import atspi_helpers as h
from atspi_helpers import BUTTON, check, click, ended_cleanly, find, find_app, running, wait_for

KAVRION, SHOTS, SETUP = sys.argv[1], sys.argv[2], sys.argv[3]
PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(SETUP)))
DIALOG = [pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW]
MENU = [pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM]


def shot(name, window_title=None):
    h.shot(SHOTS, name, "^%s$" % window_title if window_title else None)


def start(desktop_language):
    env = dict(os.environ)
    env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(os.path.dirname(__file__), "..", "lsan.supp")
    env["KAVRION_LANG"] = desktop_language
    proc = subprocess.Popen([KAVRION, os.path.relpath(SETUP, PROJECT)], cwd=PROJECT, env=env,
                            stderr=subprocess.PIPE, text=True)
    running.append(proc)
    app = wait_for(find_app, 60)
    if not check(app is not None, "kavrion appears on the accessibility bus"):
        proc.kill()
        sys.exit(1)
    check(wait_for(lambda: find(app, "Kavrion", [pyatspi.ROLE_FRAME]), 30) is not None, "frame shown")
    return proc, app


def dialog(app, title):
    return wait_for(lambda: find(app, title, DIALOG, showing=True), 15)


def press(root, name):
    b = wait_for(lambda: find(root, name, BUTTON, showing=True), 15)
    check(b is not None, "button '%s' found" % name)
    if b is not None:
        click(b)
    return b


def close(proc, app):
    h.main_window_key(proc, "alt+F4")
    ended_cleanly(proc, "kavrion ends after Alt+F4")


# An English desktop: the toolbar, the menus and the status bar speak English.
proc, app = start("en")
time.sleep(3.5)  # the splash closes on its second tick
shot("01-english-main-window")
for name in ["Open", "Machine", "Single step", "Start", "Stop", "Next line", "Zoom all", "Top view"]:
    check(find(app, name, BUTTON) is not None, "button '%s' reachable by its English name" % name)
for name in ["File", "Edit", "Simulation", "View", "Settings", "Help"]:
    check(find(app, name, MENU) is not None, "menu '%s'" % name)
check(find(app, "Öffnen", BUTTON) is None, "no German button name left")

# A form (Qt's translator) and the core's texts in it.
press(app, "Machine")
d = dialog(app, "Machine")
if check(d is not None, "the machine dialog opens with its English title"):
    time.sleep(0.5)
    for name in ["Apply", "Cancel", "Travel ranges"]:
        check(find(d, name) is not None, "'%s' in the machine dialog" % name)
    shot("02-english-machine", "Machine")
    press(d, "Cancel")
    check(wait_for(lambda: find(app, "Machine", [pyatspi.ROLE_DIALOG], showing=True) is None, 10) is not None,
          "the machine dialog closes")

# "Sprache" in the configuration dialog, shown in English as "Language".
menu = wait_for(lambda: find(app, "Settings", MENU, showing=True), 10)
if check(menu is not None, "menu 'Settings' reachable"):
    click(menu)
item = wait_for(lambda: find(app, "Configuration...", [pyatspi.ROLE_MENU_ITEM], showing=True), 10)
if check(item is not None, "menu item 'Configuration...'"):
    click(item)
d = dialog(app, "Configuration")
if check(d is not None, "the configuration dialog opens"):
    time.sleep(0.5)
    check(find(d, "Language") is not None, "the group 'Language'")
    combo = find(d, None, [pyatspi.ROLE_COMBO_BOX])
    if check(combo is not None, "the choice of the language"):
        # The list opened with the mouse, "Deutsch" chosen in it.
        click(combo)
        german = wait_for(lambda: find(app, "Deutsch", [pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM,
                                                        pyatspi.ROLE_TABLE_CELL], showing=True), 10)
        if check(german is not None, "'Deutsch' offered in the list"):
            shot("03-english-configuration-list")
            click(german)
        check(wait_for(lambda: find(d, "Deutsch", [pyatspi.ROLE_COMBO_BOX]) or
                       find(d, "Deutsch", None) is not None, 10), "'Deutsch' chosen")
        shot("04-english-configuration", "Configuration")
    press(d, "OK")
    check(wait_for(lambda: find(app, "Configuration", DIALOG, showing=True) is None, 10) is not None,
          "the configuration dialog closes")
close(proc, app)

# The setting holds over the English desktop: German as it always was.
proc, app = start("en")
time.sleep(3.5)
for name in ["Öffnen", "Maschine", "Einzelschritt", "nächste Zeile", "Zoom Alles"]:
    check(wait_for(lambda: find(app, name, BUTTON), 30) is not None, "button '%s' in German again" % name)
check(find(app, "Datei", MENU) is not None, "menu 'Datei'")
shot("05-german-by-setting")
close(proc, app)
sys.exit(h.finish_script())
