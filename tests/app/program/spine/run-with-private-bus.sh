#!/bin/sh
# Runs a command on a session bus of its own that starts no services.
set -eu
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
exec dbus-run-session --config-file="$here/private-session-bus.conf" -- "$@"
