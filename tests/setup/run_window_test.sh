#!/usr/bin/env bash
# Starts an X server, a D-Bus session and the accessibility bus for setup_window_test.py. The search
# for a free display starts at a random number, so tests starting side by side rarely try the same one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1024x768x24" \
  dbus-run-session -- /usr/bin/python3 "$here/setup_window_test.py" "$@"
