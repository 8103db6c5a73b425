#!/bin/sh
# Runs a command as a client of GNOME's compositor (mutter, nested in an X
# server of its own, whose keyboard and pointer make its seat) on a session
# bus of its own, and stops both once the command ends, with its status.
set -u
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
        dbus-run-session --config-file="$here/private-session-bus.conf" -- "$here/run-under-mutter.sh" --inside "$@"
fi
shift

name=run-under-mutter
socket=wayland-orvella
. "$here/compositor-run.sh"
compositor_runtime
mutter --nested --wayland --no-x11 --wayland-display "$socket" >"$runtime/mutter.log" 2>&1 &
compositor=$!
compositor_await "$runtime/mutter.log"

compositor_client mutter "$@"
compositor_stop
exit "$status"
