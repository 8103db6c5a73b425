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

runtime=$(mktemp -d "${TMPDIR:-/tmp}/orvella-wayland.XXXXXX")
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
socket=wayland-orvella
mutter --nested --wayland --no-x11 --wayland-display "$socket" >"$runtime/mutter.log" 2>&1 &
compositor=$!

stop() {
    kill "$compositor" 2>/dev/null || true
    wait "$compositor" 2>/dev/null || true
    rm -rf "$runtime"
}

tries=0
while [ ! -S "$runtime/$socket" ]; do
    if ! kill -0 "$compositor" 2>/dev/null || [ "$tries" -ge 600 ]; then
        echo "run-under-mutter: the compositor did not start" >&2
        cat "$runtime/mutter.log" >&2 2>/dev/null || true
        stop
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done

status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland ORVELLA_TEST_PLATFORM=wayland ORVELLA_TEST_COMPOSITOR=mutter "$@" || status=$?
stop
exit "$status"
