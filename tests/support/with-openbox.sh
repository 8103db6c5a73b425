#!/bin/sh
# Runs a command with a window manager (openbox) on the current X display,
# and stops the window manager once the command ends, with its status.
set -u
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
status=0
"$@" || status=$?
kill "$manager" 2>/dev/null || true
wait "$manager" 2>/dev/null || true
exit "$status"
