#!/bin/sh
# Runs a command as a client of a Wayland compositor of its own (weston, its
# desktop shell, drawing in memory), with no X server to fall back to, and
# stops the compositor once the command ends, with the command's status.
#
# With --seat the compositor runs on an X server of its own, whose keyboard
# and pointer make a seat: the clipboard and the keyboard's focus need one,
# and weston's headless backend has none. The client finds that server in
# ORVELLA_TEST_SEAT_DISPLAY, to act on the seat as a user does.
set -u
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
if [ "${1:-}" = --seat ]; then
    shift
    exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$here/run-under-weston.sh" --on-x "$@"
fi
backend=headless-backend.so
if [ "${1:-}" = --on-x ]; then
    shift
    backend=x11-backend.so
    export ORVELLA_TEST_SEAT_DISPLAY="$DISPLAY"
fi

name=run-under-weston
socket=wayland-orvella
. "$here/compositor-run.sh"
compositor_runtime
weston --backend="$backend" --use-pixman --width=1600 --height=1000 --idle-time=0 --no-config \
    --socket="$socket" --log="$runtime/weston.log" &
compositor=$!
compositor_await "$runtime/weston.log"

compositor_client weston "$@"
if [ "$status" -ne 0 ]; then
    echo "run-under-weston: the compositor's log follows" >&2
    cat "$runtime/weston.log" >&2 2>/dev/null || true
fi
compositor_stop
exit "$status"
