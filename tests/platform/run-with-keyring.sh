#!/bin/sh
# Runs a command inside a private D-Bus session that has its own unlocked
# Secret Service keyring (gnome-keyring), in a throwaway home, so that a test
# talks to a real keyring without a desktop session and never to the user's.
set -eu

home=$(mktemp -d)
cleanup() { rm -rf "$home"; }
trap cleanup EXIT INT TERM

export HOME="$home"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_DATA_HOME/keyrings" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The bus lists no service directories (tests/support/private-session-bus.conf):
# nothing installed on the machine can be started on it, so the keyring that
# answers is the one started here.
config="$(cd "$(dirname "$0")/../support" && pwd)/private-session-bus.conf"

# The keyring's password only guards this throwaway keyring; an empty one
# would leave the login collection uncreated.
status=0
dbus-run-session --config-file="$config" -- sh -c '
    printf %s throwaway | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
    exec "$@"
' run-with-keyring "$@" || status=$?
exit "$status"
