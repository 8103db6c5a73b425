#!/bin/sh
# Runs a command on an X server of its own, so a test can read what the
# window system was told.
set -eu
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$@"
