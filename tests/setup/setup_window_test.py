#!/usr/bin/python3
"""kavrion-setup as a user meets it: the real program on an X server, driven through the
accessibility bus (AT-SPI) and the keyboard, with screenshots.

Usage (inside an X server and a D-Bus session): setup_window_test.py STAGE SCREENSHOT_DIR
STAGE is the installer's source folder; HOME, XDG_DATA_HOME and KAVRION_CONFIG_DIR are pointed
into a scratch folder, so nothing of the machine's user is touched."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui", "e2e"))
import atspi_helpers as h  # noqa: E402
from atspi_helpers import check, text_of  # noqa: E402

STAGE, SHOTS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
os.makedirs(SHOTS, exist_ok=True)


def wait_for(condition, what, timeout=90.0):  # generous: the suite may run beside builds
    return h.wait_or_fail(condition, what, timeout)


def find(node, role, name=None):
    return h.find(node, name, [role])


def app_node():
    return h.find_app("kavrion-setup")


def message_box(text):
    """The top-level window that shows this text (a message box)."""
    def look():
        app = app_node()
        for i in range(app.childCount):
            top = app.getChildAtIndex(i)
            if top is not None and find(top, pyatspi.ROLE_LABEL, text) is not None:
                return top
        return None
    return wait_for(look, "message " + repr(text))


def window(title):
    return wait_for(lambda: find(app_node(), pyatspi.ROLE_DIALOG, title), "window " + title)


def press(node, role, name):
    button = wait_for(lambda: find(node, role, name), name)
    button.queryAction().doAction(0)


def focused(root):
    """Name, role and place of the descendant of root that has the keyboard focus, or None."""
    a = next((a for a in h.find_all(root) if a.getState().contains(pyatspi.STATE_FOCUSED)), None)
    return (a.name, a.getRole(), h.extents(a)) if a is not None else None


def states(acc):
    return acc.getState()


def shot(name):
    h.shot(SHOTS, name)  # once the picture stands still


def key(keysym):  # to the window with the focus
    h.key(keysym)


def program_window(timeout=90.0):
    """The process of the desktop program once its main window is shown."""
    def look():
        found = subprocess.run(["xdotool", "search", "--name", "^Kavrion"], capture_output=True, text=True)
        for win in found.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", win], capture_output=True, text=True).stdout
            pid = subprocess.run(["xdotool", "getwindowpid", win], capture_output=True, text=True).stdout
            # A program just ended may still be listed for a moment: only a live process counts.
            if not name.startswith("Kavrion Setup") and pid.strip() and os.path.exists("/proc/%s/exe" % pid.strip()):
                return int(pid)
        return None
    pid = wait_for(look, "the program's window", timeout)

    def program():
        return next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.get_process_id() == pid), None)
    app = wait_for(program, "the program on the accessibility bus", timeout)
    h.wait_splash_gone(app)
    return pid


def running(program):
    """Processes running this executable."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.path.realpath("/proc/%s/exe" % entry) == os.path.realpath(program):
                    found.append(int(entry))
            except OSError:
                pass
    return found


def end_program(pid):
    program = os.path.realpath("/proc/%d/exe" % pid)
    os.kill(pid, signal.SIGTERM)
    wait_for(lambda: not running(program), "the program to end")


def launch_entry(env, entry, *files):
    """Starts a menu entry as the desktop does, with files as if dropped on it or double-clicked."""
    subprocess.run(["gio", "launch", entry, *files], env=env, check=True)


class Installer:
    def __init__(self, scratch, *args):
        env = dict(os.environ)
        env.update(HOME=os.path.join(scratch, "home"), XDG_DATA_HOME=os.path.join(scratch, "share"),
                   KAVRION_CONFIG_DIR=os.path.join(scratch, "config"), QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        os.makedirs(env["HOME"], exist_ok=True)
        self.env = env
        self.proc = subprocess.Popen([os.path.join(STAGE, "kavrion-setup"), *args], env=env,
                                     cwd=env["HOME"])  # not the source folder: the installer finds its own
        self.main = window("Kavrion Setup")

    def finished(self, timeout=120):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return None


def main():
    scratch = tempfile.mkdtemp(prefix="kavrion-setup-window-")
    try:
        run(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if h.failures:
        print("%d check(s) failed" % len(h.failures))
        sys.exit(1)


def run(scratch):
    target = os.path.join(scratch, "Programme mit Leerzeichen", "Kavrion")

    # 1. A preset target: shown read-only, "..." disabled; Escape does nothing.
    inst = Installer(scratch, *target.split(" "))
    field = find(inst.main, pyatspi.ROLE_TEXT, "Zielverzeichnis")
    check(text_of(field) == target, "preset target shown as one folder")
    check(states(field).contains(pyatspi.STATE_READ_ONLY), "preset target is read-only")
    browse = find(inst.main, pyatspi.ROLE_PUSH_BUTTON, "Zielverzeichnis wählen")
    check(not states(browse).contains(pyatspi.STATE_ENABLED), "'...' disabled with a preset target")
    for box in ("Auswahl im Startmenü erstellen", "Programm nach Installation starten"):
        check(states(find(inst.main, pyatspi.ROLE_CHECK_BOX, box)).contains(pyatspi.STATE_CHECKED),
              box + " checked at the start")
    shot("1-setup-preset")
    # Tab after Escape: once the focus has moved on, the Escape before it has been handled.
    before = focused(inst.main)
    key("Escape Tab")
    wait_for(lambda: focused(inst.main) not in (None, before), "the focus to move on after Escape")
    check(inst.proc.poll() is None and h.is_showing(inst.main), "Escape leaves the installer open")

    press(inst.main, pyatspi.ROLE_PUSH_BUTTON, "OK")
    agreement = window("Lizenzvertrag")
    text = find(agreement, pyatspi.ROLE_TEXT, "Lizenzvertrag")
    check("Lizenzvertrag für Kavrion" in text_of(text), "agreement text shown")
    shot("2-agreement")
    press(agreement, pyatspi.ROLE_PUSH_BUTTON, "Annehmen")
    check(inst.finished() == 0, "installer ends after installing")
    # "Programm nach Installation starten": the installed program comes up in the target.
    pid = program_window()
    check(os.path.realpath("/proc/%d/exe" % pid) == os.path.realpath(os.path.join(target, "kavrion")),
          "the installed program was started")
    check(os.path.realpath("/proc/%d/cwd" % pid) == os.path.realpath(target), "started in the target")
    shot("5-program-started")
    end_program(pid)
    for name in ("kavrion-check", "libfraxion.so", "mill.ini", "Beispiele/mill_pocket.nc"):
        check(os.path.isfile(os.path.join(target, name)), name + " installed")
    check(not os.path.exists(os.path.join(target, "kavrion-setup")), "installer not copied")
    check(not os.path.exists(os.path.join(target, "Disclaimer.txt")), "agreement not copied")
    check(os.path.isfile(os.path.join(scratch, "share", "applications", "kavrion.desktop")),
          "menu entry written")
    if os.path.isfile(os.path.join(STAGE, "manual", "index.html")):
        check(os.path.isfile(os.path.join(target, "manual", "index.html")), "manual installed beside the program")
        check(os.path.isfile(os.path.join(scratch, "share", "applications", "kavrion-handbuch.desktop")),
              "menu entry for the manual written")
    # The installed checker runs from its new place on an installed example.
    checker = subprocess.run([os.path.join(target, "kavrion-check"), "run", "mill.ini"], cwd=target,
                             capture_output=True, text=True)
    check(checker.returncode in (0, 1) and "Bearbeitungszeiten" in checker.stdout,
          "installed kavrion-check runs the installed example (rc %d)" % checker.returncode)

    # The menu entry starts the program on an installed example (a setup file naming its program in
    # "Beispiele/") and on a project whose name has a space, as a double click hands it over.
    entry = os.path.join(scratch, "share", "applications", "kavrion.desktop")
    launch_entry(inst.env, entry, os.path.join(target, "mill.ini"))
    pid = program_window()
    with open("/proc/%d/cmdline" % pid, "rb") as f:
        check(f.read().split(b"\0")[1:2] == [os.path.join(target, "mill.ini").encode()],
              "the menu entry hands the example over as one argument")
    shot("6-menu-entry-example")
    end_program(pid)
    project = os.path.join(scratch, "Teil 1.sim")
    subprocess.run([os.path.join(target, "kavrion-check"), "run", "mill.ini", "--save-project", project],
                   cwd=target, capture_output=True)
    check(os.path.isfile(project), "a project saved by the installed checker")
    launch_entry(inst.env, entry, project)
    pid = program_window()
    with open("/proc/%d/cmdline" % pid, "rb") as f:
        check(f.read().split(b"\0")[1:2] == [project.encode()], "the project handed over as one argument")
    shot("7-project-double-click")
    end_program(pid)
    # The user's MIME database knows project files, and the desktop opens one with the program.
    check(os.path.isfile(os.path.join(scratch, "share", "mime", "packages", "kavrion.xml")),
          "MIME type of project files registered for the user")
    kind = subprocess.run(["gio", "info", "-a", "standard::content-type", project], env=inst.env,
                          capture_output=True, text=True).stdout
    check("application/x-kavrion-project" in kind, "the desktop knows the type of a .sim file")
    # Which program opens it comes from the desktop's cache of menu entries, which needs its tool.
    if os.access("/usr/bin/update-desktop-database", os.X_OK):
        subprocess.run(["gio", "open", project], env=inst.env, check=False)
        pid = program_window()
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            args = f.read().split(b"\0")
        check(os.path.realpath(args[0].decode()) == os.path.realpath(os.path.join(target, "kavrion"))
              and args[1:2] == [project.encode()], "opening the project starts the installed program with it")
        shot("8-project-opened-by-the-desktop")
        end_program(pid)

    # 2. Installing again asks first; "Nein" keeps the dialog; "Abbrechen" ends. The program's
    # presence marks an installation.
    os.remove(os.path.join(target, "kavrion"))  # an ended program may still hold its file for a moment
    with open(os.path.join(target, "kavrion"), "w") as program:
        program.write("old version")
    inst = Installer(scratch, target)
    press(inst.main, pyatspi.ROLE_PUSH_BUTTON, "OK")
    press(window("Lizenzvertrag"), pyatspi.ROLE_PUSH_BUTTON, "Annehmen")
    question = message_box("In dem Zielverzeichnis ist bereits eine Installation vorhanden.\n"
                           "Soll die bisherige Version überschrieben werden?")
    shot("3-overwrite-question")
    press(question, pyatspi.ROLE_PUSH_BUTTON, "Nein")
    wait_for(lambda: not h.is_showing(question), "the question to close")
    check(inst.proc.poll() is None and h.is_showing(inst.main), "answering Nein stays in the installer")
    press(inst.main, pyatspi.ROLE_PUSH_BUTTON, "Abbrechen")
    check(inst.finished() == 0, "Abbrechen ends the installer")
    with open(os.path.join(target, "kavrion")) as program:
        check(program.read() == "old version", "the earlier installation is kept")

    # 3. No target: message 12, and the dialog stays.
    inst = Installer(scratch)
    field = find(inst.main, pyatspi.ROLE_TEXT, "Zielverzeichnis")
    default = "/opt/Kavrion" if os.geteuid() == 0 else os.path.join(scratch, "home", ".local/opt/Kavrion")
    check(text_of(field) == default, "default target " + default)
    check(not states(field).contains(pyatspi.STATE_READ_ONLY), "target editable without a preset")
    field.queryEditableText().setTextContents("")
    press(inst.main, pyatspi.ROLE_PUSH_BUTTON, "OK")
    box = message_box("Es ist kein Zielverzeichnis angegeben.")
    shot("4-no-target")
    press(box, pyatspi.ROLE_PUSH_BUTTON, "OK")
    wait_for(lambda: not h.is_showing(box), "message 12 to close")
    check(inst.proc.poll() is None and h.is_showing(inst.main), "the installer stays after message 12")
    press(inst.main, pyatspi.ROLE_PUSH_BUTTON, "Abbrechen")
    check(inst.finished(timeout=20) == 0, "Abbrechen ends the installer")

if __name__ == "__main__":
    main()
