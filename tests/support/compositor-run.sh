# Shared by run-under-weston.sh and run-under-mutter.sh (sourced, not run):
# a private runtime folder, the wait for the compositor's socket, the run of
# the client with Wayland as its only display, and the compositor's end.
# Before sourcing, the caller sets `name` (for messages) and `socket`.

compositor_runtime() {
    runtime=$(mktemp -d "${TMPDIR:-/tmp}/orvella-wayland.XXXXXX")
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime"
}

compositor_stop() {
    kill "$compositor" 2>/dev/null || true
    wait "$compositor" 2>/dev/null || true
    rm -rf "$runtime"
}

# Waits for the socket, there once the compositor takes clients; gives up
# with the compositor's log (`$1`) when it ends first or never opens one.
compositor_await() {
    tries=0
    while [ ! -S "$runtime/$socket" ]; do
        if ! kill -0 "$compositor" 2>/dev/null || [ "$tries" -ge 600 ]; then
            echo "$name: the compositor did not start" >&2
            cat "$1" >&2 2>/dev/null || true
            compositor_stop
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
}

# Runs the command as the compositor's client, with no X server to fall back
# to; `$1` names the compositor to the test. `status` holds its exit status.
compositor_client() {
    which=$1
    shift
    status=0
    env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland ORVELLA_TEST_PLATFORM=wayland \
        ORVELLA_TEST_COMPOSITOR="$which" "$@" || status=$?
}
