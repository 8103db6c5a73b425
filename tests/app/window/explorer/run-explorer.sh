#!/bin/sh
# Runs the explorer as a user meets the window: on an X server of its own
# (or on ORVELLA_EXPLORE_DISPLAY, one already running), under a window
# manager (openbox), with a session bus of its own on which the desktop's
# accessibility bus is started and Qt's bridge to it switched on, as a
# running screen reader switches it on.
set -eu
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
inside='
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    status=0
    "$@" || status=$?
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    exit "$status"'
if [ -n "${ORVELLA_EXPLORE_DISPLAY:-}" ]; then
    DISPLAY=$ORVELLA_EXPLORE_DISPLAY exec dbus-run-session -- sh -c "$inside" run-explorer "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    dbus-run-session -- sh -c "$inside" run-explorer "$@"
