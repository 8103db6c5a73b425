#!/bin/sh
# Runs a test as a screen reader meets the program: on an X server of its
# own under a window manager (openbox), with a private session bus on which
# the desktop's accessibility bus is started first, and Qt's bridge to that
# bus switched on as a running reader switches it on. Without the bridge Qt
# tells assistive technology nothing; without the window manager the keyboard
# does not move between windows as on a desktop.
set -eu
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    status=0
    "$@" || status=$?
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    exit "$status"' sh "$@"
