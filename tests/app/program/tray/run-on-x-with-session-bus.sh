#!/bin/sh
# Runs a command on an X server and a session bus of its own; the bus starts
# no services, so no panel of the machine's answers in place of the test's.
set -eu
config=$(CDPATH= cd -- "$(dirname -- "$0")/../../../support" && pwd)/private-session-bus.conf
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    dbus-run-session --config-file="$config" -- "$@"
