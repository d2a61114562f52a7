# shellcheck shell=bash
# Sourced by the scripts that need an X server of their own.
# private_x_session: a scratch folder SCRATCH, and an exit trap that ends the program PROGRAM_PID
# (when one was started) and the X server, and removes the folder.
private_x_session() {
    SCRATCH=$(mktemp -d)
    XVFB_PID=
    PROGRAM_PID=
    trap end_private_x_session EXIT
}
end_private_x_session() {
    [[ -n $PROGRAM_PID ]] && kill -TERM "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null
    [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$SCRATCH"
}

# start_private_x DIR: starts Xvfb (1024 x 768) on a free display, with its files in DIR;
# exports DISPLAY and sets XVFB_PID. Xvfb writes the display number once it accepts connections.
start_private_x() {
    local dir=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [[ -s $dir/display ]] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [[ ! -s $dir/display ]]; then
        cat "$dir/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=:$(head -n 1 "$dir/display")
    export DISPLAY
}
