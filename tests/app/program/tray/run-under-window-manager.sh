#!/bin/sh
# Runs a command on an X server and a session bus of its own, with a window
# manager (openbox): which window has the focus after a window is hidden and
# shown again is the window manager's doing, which Qt alone does not show.
set -eu
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
exec "$here/run-on-x-with-session-bus.sh" "$here/../../../support/with-openbox.sh" "$@"
