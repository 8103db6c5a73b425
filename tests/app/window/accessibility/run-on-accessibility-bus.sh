#!/bin/sh
# Runs a test as a screen reader meets the program: on an X server of its
# own, with a private session bus on which the desktop's accessibility bus is
# started first, and Qt's bridge to that bus switched on as a running reader
# switches it on. Without the bridge Qt tells assistive technology nothing.
set -eu
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    exec "$@"' sh "$@"
