#!/usr/bin/env bash
# Open-file, address-space and process limits: at each the program either runs (menu, about
# dialog and quit all work) or ends within a few seconds with code 1 and a message that names
# the limit; it never hangs and never aborts. A low soft open-file limit is raised to the hard
# one, and a low soft address-space limit as far as the program needs, so those runs must work.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin resource_limits
e2e_start_x

readonly REFUSAL='^tempolumen: (too few files can be open|too little address space|cannot start a thread)'

# works_through: the running program, start-up dialog up, goes through a whole run; WHY says
# where it did not.
WHY=""
works_through() {
    WHY="the strip comes after OK"
    xdotool key Return
    e2e_wait_window "$STRIP_TITLE" 10 >/dev/null || return 1
    WHY="the menu opens"
    xdotool mousemove $(( $(lamp_x 6) + 64 )) "$(lamp_y 6)" click 3
    e2e_wait_popup 10 >/dev/null || return 1
    WHY="Escape closes the menu"
    xdotool key Escape
    e2e_wait_no_popup 10 || return 1
    WHY="F10 shows the about dialog and Return takes it away"
    xdotool key F10
    e2e_wait_window "$DIALOG_TITLE" 10 >/dev/null || return 1
    xdotool key Return
    e2e_wait_no_window "$DIALOG_TITLE" 10 || return 1
    WHY="F12 shows the about dialog"
    xdotool key F12
    e2e_wait_window "$DIALOG_TITLE" 10 >/dev/null || return 1
    WHY="Return on it ends the program with code 0"
    xdotool key Return
    e2e_wait_exit 10
    [[ $APP_RC == 0 ]]
}

# As root the process limit does not bind; the program then runs as nobody, who has no other
# processes.
# The build folder may be closed to nobody (a checkout under a private folder), so it runs a copy
# of the program from a folder of its own that anyone may enter.
RUN_AS=()
PROGRAM_FOR_NOBODY=$TEMPOLUMEN_BIN
if [[ $(id -u) == 0 ]]; then
    RUN_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XDG_RUNTIME_DIR HOME=/nonexistent)
    NOBODY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tempolumen-nobody.XXXXXX")
    chmod 755 "$NOBODY_DIR"
    install -m 755 "$TEMPOLUMEN_BIN" "$NOBODY_DIR/tempolumen"
    PROGRAM_FOR_NOBODY=$NOBODY_DIR/tempolumen
    trap 'rm -rf "$NOBODY_DIR"; e2e_cleanup' EXIT
fi

# limited WHAT must-run|either ULIMIT-OPTIONS...: the program under `ulimit OPTIONS`.
limited() {
    local what=$1 expect=$2 i polls outcome=hangs run_as=() program=$TEMPOLUMEN_BIN
    shift 2
    if [[ $1 == -u ]]; then
        run_as=("${RUN_AS[@]}")
        program=$PROGRAM_FOR_NOBODY
    fi
    APP_RUNS=$((APP_RUNS + 1))
    APP_LOG="$E2E_TMP/program-$APP_RUNS.log"
    # Only the standard three open, as from a fresh session, whatever the test runner left open.
    (
        for path in "/proc/$BASHPID/fd/"*; do
            fd=${path##*/}
            ((fd > 2)) && eval "exec $fd>&-" 2>/dev/null
        done
        ulimit "$@" && exec "${run_as[@]}" "$program"
    ) >"$APP_LOG" 2>&1 &
    APP_PID=$!
    for ((i = 0, polls = $(e2e_polls 10); i < polls; i++)); do
        if ! e2e_program_running; then outcome=ended; break; fi
        if e2e_window_shown "$DIALOG_TITLE"; then outcome=runs; break; fi
        sleep 0.05
    done
    case $outcome in
    ended)
        e2e_wait_exit 0
        if [[ $APP_RC == 127 && -n "${ASAN_OPTIONS:-}" ]] &&
            grep -q 'error while loading shared libraries' "$APP_LOG"; then
            # The sanitizer's runtime is one more library to open before the program starts.
            e2e_log "   $what: the dynamic loader gave up before the program started"
        elif [[ $expect == must-run ]]; then
            e2e_fail "$what: the program runs (it ended with $APP_RC)"
            e2e_show_program_log
        elif [[ $APP_RC == 1 ]] && grep -qE "$REFUSAL" "$APP_LOG"; then
            e2e_pass "$what: ends with code 1: $(grep -m1 -E "$REFUSAL" "$APP_LOG")"
        else
            e2e_fail "$what: ends with code 1 and says which limit (code $APP_RC)"
            e2e_show_program_log
        fi
        ;;
    runs)
        if works_through; then
            e2e_pass "$what: runs, and a whole run works"
        elif [[ $expect == either ]] && e2e_wait_exit 5 && [[ $APP_RC == 1 ]] &&
            grep -qE "$REFUSAL" "$APP_LOG"; then
            # A limit that a later thread runs into ends the run there, as cleanly.
            e2e_pass "$what: ends part-way with code 1: $(grep -m1 -E "$REFUSAL" "$APP_LOG")"
        else
            e2e_fail "$what: $WHY"
            e2e_show_program_log
            e2e_stop_pid "$APP_PID"
            APP_PID=""
        fi
        ;;
    hangs)
        e2e_fail "$what: within 10 s the program neither showed its dialog nor ended"
        e2e_show_program_log
        e2e_stop_pid "$APP_PID"
        APP_PID=""
        ;;
    esac
}

e2e_step "open-file limits"
for n in 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 36; do
    limited "ulimit -n $n" either -n "$n"
done
limited "ulimit -n 64" must-run -n 64
limited "soft ulimit -n 8, hard as it was" must-run -S -n 8

if [[ -n "${ASAN_OPTIONS:-}" ]]; then
    e2e_log "   (address-space and process limits left out: the sanitizers need terabytes of"
    e2e_log "    address space and threads of their own)"
else
    e2e_step "process limits (each thread counts)"
    # Threads start at several moments (Qt's X and bus threads at start-up, its image threads at
    # the first painting of the strip); a thread that cannot start ends the program.
    base=0
    ((${#RUN_AS[@]} > 0)) || base=$(ps -L -u "$(id -u)" --no-headers | wc -l)
    for n in 1 2 3 4 5 6; do
        limited "ulimit -u $((base + n)) ($n more)" either -u $((base + n))
    done
    limited "ulimit -u $((base + 64)) (64 more)" must-run -u $((base + 64))

    e2e_step "address-space limits"
    for mb in 96 104 112 120 160 200; do
        limited "ulimit -v $((mb * 1024)) ($mb MB)" either -v $((mb * 1024))
    done
    limited "ulimit -v 262144 (256 MB)" must-run -v 262144
    limited "soft ulimit -v 102400, hard as it was" must-run -S -v 102400
fi
e2e_finish
