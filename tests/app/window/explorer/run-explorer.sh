#!/bin/sh
# Runs the explorer as a user meets the window: on an X server of its own
# (or on ORVELLA_EXPLORE_DISPLAY, one already running), under a window
# manager, with the desktop's accessibility bus and Qt's bridge to it
# switched on, as a running screen reader switches it on.
set -eu
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
ORVELLA_TEST_DISPLAY=${ORVELLA_EXPLORE_DISPLAY:-} exec "$here/../accessibility/run-on-accessibility-bus.sh" "$@"
