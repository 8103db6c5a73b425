#!/bin/sh
# Runs a test as a screen reader meets the program: on an X server of its
# own (or on ORVELLA_TEST_DISPLAY, one already running) under a window
# manager (openbox), with a private session bus on which the desktop's
# accessibility bus is started first, and Qt's bridge to that bus switched on
# as a running reader switches it on. Without the bridge Qt tells assistive
# technology nothing; without the window manager the keyboard does not move
# between windows as on a desktop.
set -eu
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
inside='
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    exec "$0" "$@"'
if [ -n "${ORVELLA_TEST_DISPLAY:-}" ]; then
    DISPLAY=$ORVELLA_TEST_DISPLAY exec dbus-run-session -- sh -c "$inside" "$here/../../../support/with-openbox.sh" "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    dbus-run-session -- sh -c "$inside" "$here/../../../support/with-openbox.sh" "$@"
