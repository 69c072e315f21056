#!/usr/bin/env bash
# Starts an X server, a D-Bus session and the accessibility bus for setup_window_test.py.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- /usr/bin/python3 "$here/setup_window_test.py" "$@"
