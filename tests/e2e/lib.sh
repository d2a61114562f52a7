# shellcheck shell=bash
# Helpers for the end-to-end tests: the real program on a private Xvfb, driven with xdotool and
# read back with xprobe. Source it from a test script:
#
#   source "$E2E_LIB"
#   e2e_begin startup_and_chase
#   e2e_start_x                      # or: e2e_start_x --wm  (openbox)
#   e2e_start_program
#   ...checks...
#   e2e_finish
#
# Environment (set by ctest): TEMPOLUMEN_BIN, XPROBE_BIN, E2E_LIB. E2E_TIME_FACTOR multiplies
# every wait (default 1; the waits end as soon as their condition holds, so they are generous).
# Each failure saves a screenshot under e2e-artifacts/<test>/ in the working directory.

set -u

: "${TEMPOLUMEN_BIN:?TEMPOLUMEN_BIN is not set}"
: "${XPROBE_BIN:?XPROBE_BIN is not set}"
: "${E2E_TIME_FACTOR:=1}"

E2E_NAME=""
E2E_TMP=""
E2E_ARTIFACTS=""
E2E_FAILURES=0
E2E_FAIL_SHOTS=0
E2E_STARTED_AT=$SECONDS
XVFB_PID=""
WM_PID=""
ROOT_W=1024 ROOT_H=768 # the screen the program runs on, once e2e_start_x has started it
APP_PID=""
APP_LOG=""
APP_RUNS=0

# Screen facts for a 1024x768 screen.
readonly SCREEN_W=1024 SCREEN_H=768
# shellcheck disable=SC2034 # read by the scripts
readonly STRIP_X=0 STRIP_Y=274 STRIP_W=1024 STRIP_H=168
readonly CLIENT_X=3 CLIENT_Y=$((274 + 21))          # the strip's client area on the screen
readonly DIALOG_TITLE='^About Tempolumen$'
readonly STRIP_TITLE='TemPolUmEn Clic droit'
# shellcheck disable=SC2034 # read by the scripts
readonly DIALOG_W=308 DIALOG_H=322
readonly READOUT_AREA="$((CLIENT_X + 38)),$((CLIENT_Y + 26)),53,27"
# shellcheck disable=SC2034 # read by the scripts
readonly RED=FF0000 GREEN=00FF00 YELLOW=FFFF00 AQUA=00FFFF DARK=000000

# Lamp n (1..7): its centre on the screen.
lamp_x() { echo $((CLIENT_X + 90 + 128 * ($1 - 1) + 58)); }
lamp_y() { echo $((CLIENT_Y + 13 + 58)); }
lamp_centres() {
    local n
    for n in 1 2 3 4 5 6 7; do printf '%s,%s ' "$(lamp_x "$n")" "$(lamp_y "$n")"; done
}

# ---------------------------------------------------------------------------------------------
# Reporting

e2e_log() { printf '%s\n' "$*"; }
e2e_step() { printf '\n== %s\n' "$*"; }
e2e_pass() { printf '   ok: %s\n' "$*"; }

e2e_fail() {
    E2E_FAILURES=$((E2E_FAILURES + 1))
    printf '   FAIL: %s\n' "$*"
    if [[ -n "$XVFB_PID" && $E2E_FAIL_SHOTS -lt 10 ]]; then
        E2E_FAIL_SHOTS=$((E2E_FAIL_SHOTS + 1))
        mkdir -p "$E2E_ARTIFACTS"
        local shot="$E2E_ARTIFACTS/failure-$E2E_FAIL_SHOTS.png"
        if "$XPROBE_BIN" save "0,0,$ROOT_W,$ROOT_H" "$shot" 2>/dev/null; then
            printf '         screen saved as %s\n' "$shot"
        fi
        printf '         windows on the screen:\n'
        xwininfo -root -tree 2>/dev/null | grep -E '^\s+0x' | sed 's/^/           /'
    fi
}

# e2e_check DESCRIPTION COMMAND [ARGS...]: passes when the command succeeds.
e2e_check() {
    local what=$1
    shift
    if "$@"; then e2e_pass "$what"; else e2e_fail "$what"; fi
}

# e2e_expect_eq DESCRIPTION ACTUAL EXPECTED
e2e_expect_eq() {
    if [[ "$2" == "$3" ]]; then
        e2e_pass "$1 ($2)"
    else
        e2e_fail "$1: got '$2', expected '$3'"
    fi
}

# e2e_expect_between DESCRIPTION VALUE LOW HIGH (integers, inclusive)
e2e_expect_between() {
    if [[ "$2" =~ ^-?[0-9]+$ ]] && (( $2 >= $3 && $2 <= $4 )); then
        e2e_pass "$1 ($2, allowed $3..$4)"
    else
        e2e_fail "$1: got '$2', allowed $3..$4"
    fi
}

# Stops the test at once: what follows depends on what just failed.
e2e_fatal() {
    e2e_fail "$*"
    e2e_log "   (stopping here: the following checks depend on this one)"
    e2e_finish
}

e2e_finish() {
    local took=$((SECONDS - E2E_STARTED_AT))
    # A program still running is ended the way the system would; it must go cleanly, which in a
    # sanitizer build also means without a report.
    if [[ -n "$APP_PID" ]] && e2e_program_running; then
        e2e_step "ending the program with SIGTERM"
        kill -TERM "$APP_PID"
        e2e_wait_exit 20
        e2e_expect_exit_code "the program ends with code" 0
    fi
    if [[ $E2E_FAILURES -eq 0 ]]; then
        printf '\n%s: all checks passed (%ss)\n' "$E2E_NAME" "$took"
        exit 0
    fi
    e2e_show_program_log
    printf '\n%s: %d check(s) FAILED (%ss)\n' "$E2E_NAME" "$E2E_FAILURES" "$took"
    exit 1
}

e2e_show_program_log() {
    if [[ -n "$APP_LOG" && -s "$APP_LOG" ]]; then
        printf '\n-- output of the last program run:\n'
        sed 's/^/   | /' "$APP_LOG" | tail -n 60
    fi
}

# ---------------------------------------------------------------------------------------------
# Set-up and clean-up

e2e_begin() {
    E2E_NAME=$1
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tempolumen-e2e-$1.XXXXXX")
    E2E_ARTIFACTS="$PWD/e2e-artifacts/$1"
    rm -rf "$E2E_ARTIFACTS"
    mkdir -p "$E2E_TMP/run" "$E2E_TMP/config" "$E2E_TMP/home"
    chmod 700 "$E2E_TMP/run"
    # Nothing from the user's session leaks in.
    export XDG_RUNTIME_DIR="$E2E_TMP/run" XDG_CONFIG_HOME="$E2E_TMP/config" HOME="$E2E_TMP/home"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS SESSION_MANAGER
    unset XAUTHORITY DBUS_SESSION_BUS_ADDRESS
    export QT_ACCESSIBILITY=0
    trap e2e_cleanup EXIT
    trap 'e2e_log "interrupted"; exit 130' INT TERM
    e2e_log "$E2E_NAME: program $TEMPOLUMEN_BIN"
}

e2e_stop_pid() {
    local pid=$1
    [[ -n "$pid" ]] || return 0
    kill "$pid" 2>/dev/null || return 0
    local i
    for ((i = 0; i < 30; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

e2e_cleanup() {
    trap - EXIT
    if [[ -n "$APP_PID" ]] && e2e_program_running; then
        e2e_log "   (clean-up: the program was still running; stopping it)"
    fi
    e2e_stop_pid "$APP_PID"
    e2e_stop_pid "$WM_PID"
    e2e_stop_pid "$WM_BUS_PID"
    e2e_stop_pid "$XVFB_PID"
    [[ -n "$E2E_TMP" ]] && rm -rf "$E2E_TMP"
}

# Multiplies a wait in seconds by E2E_TIME_FACTOR; prints a count of 50 ms polls.
e2e_polls() { awk -v s="$1" -v f="$E2E_TIME_FACTOR" 'BEGIN { printf "%d\n", s * f * 20 + 1 }'; }

# e2e_time_range LOW HIGH: an allowed range of a measured time in ms, widened by the same
# E2E_TIME_FACTOR as the waits (LOW divided, HIGH multiplied by it); prints "LOW HIGH".
# A machine slow enough to need longer waits also samples the screen later.
e2e_time_range() {
    awk -v lo="$1" -v hi="$2" -v f="$E2E_TIME_FACTOR" \
        'BEGIN { if (f < 1) f = 1; printf "%d %d\n", lo / f, hi * f + 0.5 }'
}

# e2e_start_x [--wm | --wm=NAME] [--depth=BITS] [--second-screen=WxH] [--to-be-killed]: a private
# Xvfb on a free display (1024x768, 24 bits), optionally with a window manager: --wm is openbox,
# NAME one of e2e_start_wm's (which skips the test when NAME cannot run here). --second-screen adds a screen 1 of that size and runs everything on
# it. --to-be-killed is for a server the test kills under the program (e2e_kill_x): the number a
# killed server frees is taken at once by the next server that asks for any free one, another
# test's, and a program still connecting to the dead one then lands on that. So such a server
# gets a number of its own, far above those, claimed through the server's lock file.
# E2E_XVFB_SCREENS replaces the screens with others (of other depths, say); E2E_SCREEN is then
# the one everything runs on (DISPLAY=:N.S), of SCREEN_W x SCREEN_H.
# shellcheck disable=SC2034 # read by the scripts
E2E_WM=none
e2e_start_x() {
    local displayfile="$E2E_TMP/display" i polls arg wm="" depth=24 second="" screens killed=""
    for arg in "$@"; do
        case $arg in
            --to-be-killed) killed=1 ;;
            --wm) wm=openbox ;;
            --wm=*) wm=${arg#--wm=} ;;
            --depth=*) depth=${arg#--depth=} ;;
            --second-screen=*) second=${arg#--second-screen=} ;;
            *) e2e_fatal "e2e_start_x: unknown option $arg" ;;
        esac
    done
    screens=(-screen 0 "${SCREEN_W}x${SCREEN_H}x${depth}")
    [[ -n "$second" ]] && screens+=(-screen 1 "${second}x${depth}")
    [[ -n "${E2E_XVFB_SCREENS:-}" ]] && read -ra screens <<<"$E2E_XVFB_SCREENS"
    if [[ -n "$killed" ]]; then
        e2e_start_numbered_x "$displayfile" "${screens[@]}"
    else
        Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -noreset \
            3>"$displayfile" >"$E2E_TMP/xvfb.log" 2>&1 &
        XVFB_PID=$!
    fi
    for ((i = 0, polls = $(e2e_polls 10); i < polls; i++)); do
        [[ -s "$displayfile" ]] && grep -q '^[0-9]' "$displayfile" && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    if ! [[ -s "$displayfile" ]]; then
        XVFB_PID=""
        cat "$E2E_TMP/xvfb.log" >&2
        e2e_fatal "Xvfb did not start"
    fi
    DISPLAY=":$(head -n1 "$displayfile")"
    [[ -n "$second" ]] && DISPLAY+=".1"
    [[ -n "${E2E_SCREEN:-}" ]] && DISPLAY+=".$E2E_SCREEN"
    export DISPLAY
    e2e_wait_for 10 xdpyinfo >/dev/null 2>&1 || e2e_fatal "the X server on $DISPLAY does not answer"
    read -r ROOT_W ROOT_H <<<"$(e2e_geometry root | awk '{ print $3, $4 }')"
    e2e_log "   Xvfb on $DISPLAY (${ROOT_W}x${ROOT_H}, $depth bits)"
    # The pointer starts in the middle of the screen, over both windows, on the screen the program
    # runs on (xdotool's mousemove goes to screen 0 unless told: e2e_pointer_to tells it).
    E2E_POINTER_SCREEN=0
    [[ $DISPLAY == *.* ]] && E2E_POINTER_SCREEN=${DISPLAY##*.}
    e2e_pointer_to $((ROOT_W / 2)) $((ROOT_H / 2))
    [[ -n "$wm" ]] && e2e_start_wm "$wm"
    return 0
}

# e2e_pointer_to X Y: the pointer to X,Y of the screen the program runs on.
E2E_POINTER_SCREEN=0
e2e_pointer_to() { xdotool mousemove --screen "$E2E_POINTER_SCREEN" "$1" "$2"; }

# e2e_start_numbered_x FILE SCREEN-ARGS...: Xvfb on the first number from 600 on that it can lock
# (the server refuses a number whose lock is held), its number written to FILE once it answers.
e2e_start_numbered_x() {
    local file=$1 n i polls
    shift
    for ((n = 600; n < 700; n++)); do
        [[ -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" "$@" -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
        XVFB_PID=$!
        for ((i = 0, polls = $(e2e_polls 10); i < polls; i++)); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                echo "$n" >"$file"
                return 0
            fi
            sleep 0.05
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    done
    XVFB_PID=""
}

# e2e_kill_x: the X server (started --to-be-killed) dies at once (SIGKILL), as a crashed one does.
# It leaves its lock and socket behind; they are removed here, while the lock still names it.
e2e_kill_x() {
    local n=${DISPLAY#:} owner
    n=${n%%.*}
    kill -KILL "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    owner=$({ tr -d ' ' <"/tmp/.X$n-lock"; } 2>/dev/null)
    if [[ "$owner" == "$XVFB_PID" ]]; then
        rm -f "/tmp/.X11-unix/X$n" "/tmp/.X$n-lock"
    fi
    XVFB_PID=""
}

# e2e_start_wm NAME: openbox, i3, icewm, metacity, mutter, kwin, xfwm4 or fluxbox. Openbox runs
# without key bindings or menus that could take the keys, i3 with a configuration of one font
# line; the others as their packages install them, with their stock key bindings and menus: their
# settings start empty in this test's HOME and XDG_CONFIG_HOME, so nothing of this machine's
# leaks in. mutter, kwin and xfwm4 get a session bus of their own, as a desktop session gives
# them. A manager that is not installed, or that ends before it manages the screen, skips the
# test (77) saying why.
e2e_start_wm() {
    # shellcheck disable=SC2034 # read by the scripts
    E2E_WM=$1
    local log="$E2E_TMP/$1.log" program=$1 i
    case $1 in
        kwin) program=kwin_x11 ;;
        openbox | i3 | icewm | metacity | mutter | xfwm4 | fluxbox) ;;
        *) e2e_fatal "no such window manager here: $1" ;;
    esac
    command -v "$program" >/dev/null || e2e_skip "$program is not installed (scripts/setup.sh test)"
    case $1 in
        openbox) e2e_start_openbox ;;
        i3)
            echo 'font pango:DejaVu Sans Mono 8' >"$E2E_TMP/i3.config"
            i3 -c "$E2E_TMP/i3.config" >"$log" 2>&1 &
            WM_PID=$! ;;
        icewm)
            mkdir -p "$E2E_TMP/icewm"
            ICEWM_PRIVCFG="$E2E_TMP/icewm" icewm >"$log" 2>&1 &
            WM_PID=$! ;;
        metacity)
            GSETTINGS_BACKEND=memory metacity --compositor=none >"$log" 2>&1 &
            WM_PID=$! ;;
        mutter)
            # GNOME's, as its X11 session runs it: compositing, no session manager to register
            # with. Its settings are the schemas' defaults.
            e2e_start_wm_bus
            DBUS_SESSION_BUS_ADDRESS=$WM_BUS_ADDRESS GSETTINGS_BACKEND=memory \
                mutter --x11 --replace --sm-disable >"$log" 2>&1 &
            WM_PID=$! ;;
        kwin)
            # KDE's X11 manager, compositing (on Mesa's software renderer here).
            e2e_start_wm_bus
            DBUS_SESSION_BUS_ADDRESS=$WM_BUS_ADDRESS kwin_x11 --replace >"$log" 2>&1 &
            WM_PID=$! ;;
        xfwm4)
            # Xfce's; the bus starts its settings daemon, which finds no settings and so gives
            # the defaults.
            e2e_start_wm_bus
            DBUS_SESSION_BUS_ADDRESS=$WM_BUS_ADDRESS xfwm4 --replace >"$log" 2>&1 &
            WM_PID=$! ;;
        fluxbox)
            # It writes its stock init, keys and menu into the empty HOME at its first start.
            fluxbox >"$log" 2>&1 &
            WM_PID=$! ;;
    esac
    for ((i = 0; i < $(e2e_polls 20); i++)); do
        e2e_wm_ready && break
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.05
    done
    if ! e2e_wm_ready; then
        sed 's/^/   | /' "$log" | tail -n 20
        if ! kill -0 "$WM_PID" 2>/dev/null; then
            WM_PID=""
            e2e_skip "$program cannot run on this X server: it ended before managing the screen"
        fi
        e2e_fatal "$1 did not start"
    fi
    e2e_log "   $1 is managing the windows"
}

# A session bus for the window manager (only: the program keeps the environment the other
# desktops give it); WM_BUS_ADDRESS, its daemon WM_BUS_PID.
WM_BUS_ADDRESS="" WM_BUS_PID=""
e2e_start_wm_bus() {
    local file="$E2E_TMP/wm-bus-address" i
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_TMP/run/wm-bus" \
        --print-address=3 3>"$file" >"$E2E_TMP/wm-bus.log" 2>&1 &
    WM_BUS_PID=$!
    for ((i = 0; i < $(e2e_polls 10); i++)); do
        [[ -s "$file" ]] && break
        sleep 0.05
    done
    WM_BUS_ADDRESS=$(head -n1 "$file")
    [[ -n "$WM_BUS_ADDRESS" ]] || e2e_fatal "a session bus for the window manager"
}

# e2e_skip WHY: the test cannot run here; it stops with the code ctest counts as skipped.
e2e_skip() {
    printf '\n%s: SKIPPED: %s\n' "$E2E_NAME" "$*"
    exit 77
}

# True once a window manager has announced itself (its check window exists).
e2e_wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [[ -n "$check" ]] && xwininfo -id "$check" >/dev/null 2>&1
}

e2e_start_openbox() {
    # Openbox's defaults, without key bindings or menus of its own that could take the keys.
    local rc="$E2E_TMP/openbox-rc.xml"
    cat >"$rc" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
  <menu></menu>
</openbox_config>
XML
    openbox --sm-disable --config-file "$rc" >"$E2E_TMP/openbox.log" 2>&1 &
    WM_PID=$!
}

# e2e_start_program [ARGS...]: starts the program (not waiting for anything); APP_PID is its
# process.
e2e_start_program() {
    APP_RUNS=$((APP_RUNS + 1))
    APP_LOG="$E2E_TMP/program-$APP_RUNS.log"
    "$TEMPOLUMEN_BIN" "$@" >"$APP_LOG" 2>&1 &
    APP_PID=$!
    e2e_log "   started the program (pid $APP_PID)"
}

# True while the program runs (a process that ended but is not yet reaped counts as ended).
e2e_program_running() {
    [[ -n "$APP_PID" && -r /proc/$APP_PID/stat ]] || return 1
    local state
    state=$(awk '{ print $3 }' "/proc/$APP_PID/stat" 2>/dev/null) || return 1
    [[ -n "$state" && "$state" != Z && "$state" != X ]]
}

# e2e_wait_exit SECONDS: waits for the program to end; APP_RC is then its exit code, or
# "running" when it did not end in time. (Not in a command substitution: only this shell can
# collect the code of its child.)
APP_RC=""
e2e_wait_exit() {
    local i polls
    for ((i = 0, polls = $(e2e_polls "$1"); i < polls; i++)); do
        e2e_program_running || break
        sleep 0.05
    done
    if e2e_program_running; then
        APP_RC=running
        return 1
    fi
    APP_RC=0
    wait "$APP_PID" 2>/dev/null || APP_RC=$?
    APP_PID=""
    return 0
}

# e2e_expect_exit_code WHAT CODE: checks APP_RC; on a mismatch shows what that run printed.
e2e_expect_exit_code() {
    if [[ "$APP_RC" == "$2" ]]; then
        e2e_pass "$1 ($APP_RC)"
    else
        e2e_fail "$1: got '$APP_RC', expected '$2'"
        e2e_show_program_log
    fi
}

# ---------------------------------------------------------------------------------------------
# Windows

# The ids of the windows whose title matches the pattern (an extended regex, any case) and
# that are on the screen.
e2e_visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

e2e_window_shown() { [[ -n "$(e2e_visible_windows "$1")" ]]; }

# e2e_wait_window PATTERN [SECONDS]: prints the id of a window on the screen with that title.
e2e_wait_window() {
    local i polls ids
    for ((i = 0, polls = $(e2e_polls "${2:-20}"); i < polls; i++)); do
        ids=$(e2e_visible_windows "$1")
        if [[ -n "$ids" ]]; then
            head -n1 <<<"$ids"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# e2e_wait_no_window PATTERN [SECONDS]: waits until no window with that title is on the screen.
e2e_wait_no_window() {
    local i polls
    for ((i = 0, polls = $(e2e_polls "${2:-20}"); i < polls; i++)); do
        [[ -z "$(e2e_visible_windows "$1")" ]] && return 0
        sleep 0.05
    done
    return 1
}

# e2e_geometry ID: "X Y W H", the window's rectangle on the screen (ID "root": the screen's).
e2e_geometry() {
    local which=(-id "$1")
    [[ "$1" == root ]] && which=(-root)
    xwininfo "${which[@]}" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# e2e_frame ID: the outermost window that holds the window: a window manager's frame, or the
# window itself.
e2e_frame() {
    local id=$1 line
    while line=$(xwininfo -tree -id "$id" 2>/dev/null | grep -m1 '^ *Parent window id:') &&
        [[ -n "$line" && "$line" != *"(the root window)"* && "$line" != *" 0x0 "* ]]; do
        id=$(awk '{ print $4 }' <<<"$line")
    done
    echo "$id"
}

# e2e_outer_geometry ID: "X Y W H" of the window's frame (the window itself without one).
e2e_outer_geometry() { e2e_geometry "$(e2e_frame "$1")"; }

# e2e_wait_geometry ID "X Y W H" [SECONDS]: waits until the window has that rectangle.
e2e_wait_geometry() {
    local i polls
    for ((i = 0, polls = $(e2e_polls "${3:-5}"); i < polls; i++)); do
        [[ "$(e2e_geometry "$1")" == "$2" ]] && return 0
        sleep 0.05
    done
    return 1
}

# e2e_centred_place ID: "X Y", where the window stands centred on the screen at its size.
e2e_centred_place() {
    local w h
    read -r _ _ w h <<<"$(e2e_geometry "$1")"
    echo "$(( (ROOT_W - w) / 2 )) $(( (ROOT_H - h) / 2 ))"
}

# e2e_sync [ID]: waits until the program has handled every input sent to it before: it answers
# a ping of its window (the strip's by default) from its event loop, after them. Twice, so that
# what they changed has been painted as well.
e2e_sync() {
    local id=${1:-$STRIP_ID} ms
    ms=$(awk -v f="$E2E_TIME_FACTOR" 'BEGIN { printf "%d\n", 10000 * f }')
    "$XPROBE_BIN" ping --ms "$ms" "$id" && "$XPROBE_BIN" ping --ms "$ms" "$id"
}

# e2e_wait_focus ID [SECONDS]: waits until the window has the X keyboard focus.
e2e_focus_on() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$(( $1 ))" ]]; }
e2e_wait_focus() { e2e_wait_for "${2:-5}" e2e_focus_on "$1"; }

e2e_is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
e2e_is_override_redirect() { xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'; }

# The override-redirect windows on the screen (menus, pop-ups), one id per line.
e2e_visible_popups() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' &&
            e2e_is_override_redirect "$id"; then
            echo "$id"
        fi
    done
}

# e2e_wait_popup [SECONDS]: waits for a menu or other pop-up; prints the id of an
# override-redirect window on the screen.
e2e_wait_popup() {
    local i polls popup
    for ((i = 0, polls = $(e2e_polls "${1:-10}"); i < polls; i++)); do
        popup=$(e2e_visible_popups | head -n1)
        if [[ -n "$popup" ]]; then
            echo "$popup"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

e2e_wait_no_popup() {
    local i polls
    for ((i = 0, polls = $(e2e_polls "${1:-10}"); i < polls; i++)); do
        [[ -z "$(e2e_visible_popups)" ]] && return 0
        sleep 0.05
    done
    return 1
}

# e2e_wait_for SECONDS COMMAND...: waits until the command succeeds.
e2e_wait_for() {
    local seconds=$1 i polls
    shift
    for ((i = 0, polls = $(e2e_polls "$seconds"); i < polls; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

e2e_pointer() { xdotool getmouselocation 2>/dev/null | sed -E 's/x:([0-9]+) y:([0-9]+).*/\1 \2/'; }

# Waits for the about dialog, takes it away with Return (its OK button has the focus) and waits
# until it has left the screen.
e2e_dismiss_dialog() {
    e2e_wait_window "$DIALOG_TITLE" 20 >/dev/null || { e2e_fail "the about dialog is on the screen"; return 1; }
    xdotool key Return
    if ! e2e_wait_no_window "$DIALOG_TITLE" 10; then
        e2e_fail "Return takes the about dialog away (its OK button has the focus)"
        return 1
    fi
    return 0
}

# Start-up to a running strip: the program, its dialog dismissed, the strip on the screen, the
# pointer resting on the strip's black between lamps 6 and 7. Sets STRIP_ID; stops the test when
# the strip does not come.
STRIP_ID=""
# shellcheck disable=SC2034 # read by the scripts
e2e_start_to_strip() {
    e2e_start_program
    e2e_dismiss_dialog || e2e_fatal "start-up reaches the strip"
    STRIP_ID=$(e2e_wait_window "$STRIP_TITLE" 20) || e2e_fatal "the strip is on the screen after OK"
    xdotool mousemove $(( $(lamp_x 6) + 64 )) "$(lamp_y 6)"
}

# ---------------------------------------------------------------------------------------------
# The screen

e2e_pixels() { "$XPROBE_BIN" pixels "$@" 2>/dev/null; }
e2e_area_hash() { "$XPROBE_BIN" hash "$1" 2>/dev/null; }
# e2e_settled_area_hash AREA: the area's hash once it reads the same three times in a row (a
# compositing manager draws the screen some frames after the windows change); at most 5 s.
e2e_settled_area_hash() {
    local i polls hash last="" same=0
    for ((i = 0, polls = $(e2e_polls 5); i < polls; i++)); do
        hash=$(e2e_area_hash "$1")
        if [[ -n "$hash" && "$hash" == "$last" ]]; then
            same=$((same + 1))
            ((same >= 2)) && break
        else
            same=0
        fi
        last=$hash
        sleep 0.05
    done
    echo "$hash"
}
e2e_readout() { e2e_area_hash "$READOUT_AREA"; }

# True when any lamp is lit (on the screen the lamps' positions are for).
e2e_some_lamp_lit() {
    local c
    # shellcheck disable=SC2046
    for c in $(e2e_pixels $(lamp_centres)); do [[ "$c" != "$DARK" ]] && return 0; done
    return 1
}

# e2e_wait_readout_change OLD [SECONDS]: waits until the readout differs from OLD; prints it.
e2e_wait_readout_change() {
    local i polls now
    for ((i = 0, polls = $(e2e_polls "${2:-5}"); i < polls; i++)); do
        now=$(e2e_readout)
        if [[ -n "$now" && "$now" != "$1" ]]; then
            echo "$now"
            return 0
        fi
        sleep 0.05
    done
    echo "$now"
    return 1
}

# e2e_wait_readout_equal WANTED [SECONDS]
e2e_wait_readout_equal() {
    local i polls
    for ((i = 0, polls = $(e2e_polls "${2:-5}"); i < polls; i++)); do
        [[ "$(e2e_readout)" == "$1" ]] && return 0
        sleep 0.05
    done
    return 1
}

# e2e_watch_lamps MS FILE: samples the seven lamp centres for MS milliseconds into FILE, one line
# "T c1 .. c7" whenever any of them changed (T in ms on the monotonic clock).
e2e_watch_lamps() {
    # shellcheck disable=SC2046
    "$XPROBE_BIN" watch --ms "$1" --every 10 $(lamp_centres) >"$2" 2>/dev/null
}

# e2e_beats FILE: the lamp states from a watch, one per line: "T LIT COLOURS", LIT the lit lamps
# (e.g. "3,5", "-" for none), COLOURS their distinct colours ("-" for none). A state the screen
# showed for less than 60 ms (a repaint caught half-way) is left out; equal neighbours merge.
e2e_beats() {
    awk '
        function describe(   n, lit, cols, seen) {
            lit = ""; cols = ""; delete seen
            for (n = 1; n <= 7; n++) {
                if (c[n] != "000000") {
                    lit = lit (lit == "" ? "" : ",") n
                    if (!(c[n] in seen)) { seen[c[n]] = 1; cols = cols (cols == "" ? "" : ",") c[n] }
                }
            }
            return (lit == "" ? "-" : lit) " " (cols == "" ? "-" : cols)
        }
        {
            t[NR] = $1
            for (n = 1; n <= 7; n++) c[n] = $(n + 1)
            s[NR] = describe()
        }
        END {
            last = ""
            for (i = 1; i <= NR; i++) {
                if (i < NR && t[i + 1] - t[i] < 60) continue
                if (s[i] == last) continue
                print t[i], s[i]
                last = s[i]
            }
        }' "$1"
}

# e2e_dump_beats FILE: shows the states of a watch in a failure report.
e2e_dump_beats() {
    e2e_beats "$1" | awk 'NR == 1 { t0 = $1 } { printf "           +%5d ms  lit %-8s %s\n", $1 - t0, $2, $3 }'
}

# e2e_check_chase WHAT FILE STEP LOW HIGH COLOUR MIN_BEATS: checks a watch of a chase: every beat
# lights exactly one lamp in COLOUR, the next one in the direction STEP (+1 or -1, wrapping
# around), LOW..HIGH ms after the one before (see e2e_time_range), at least MIN_BEATS beats, and
# it wraps around when it has had the beats to.
e2e_check_chase() {
    local what=$1 file=$2 step=$3 low high colour=$6 min_beats=$7
    read -r low high < <(e2e_time_range "$4" "$5")
    local beats beat t lamps colours problems="" prev_lamp="" prev_t="" intervals="" wrapped=no gap
    # The first state began before the watch did.
    mapfile -t beats < <(e2e_beats "$file" | tail -n +2)
    for beat in "${beats[@]}"; do
        read -r t lamps colours <<<"$beat"
        if [[ ! $lamps =~ ^[1-7]$ ]]; then
            problems+=" lit lamps '$lamps' (expected exactly one);"
        elif [[ $colours != "$colour" ]]; then
            problems+=" lamp $lamps lit in $colours (expected $colour);"
        fi
        if [[ -n "$prev_lamp" && $lamps =~ ^[1-7]$ ]]; then
            (( lamps == (prev_lamp - 1 + step + 7) % 7 + 1 )) ||
                problems+=" lamp $lamps came after lamp $prev_lamp;"
            (( step > 0 && prev_lamp == 7 && lamps == 1 )) && wrapped=yes
            (( step < 0 && prev_lamp == 1 && lamps == 7 )) && wrapped=yes
        fi
        if [[ -n "$prev_t" ]]; then
            gap=$((t - prev_t))
            intervals+=" $gap"
            (( gap >= low && gap <= high )) || problems+=" a beat of $gap ms (allowed $low..$high);"
        fi
        [[ $lamps =~ ^[1-7]$ ]] && prev_lamp=$lamps
        prev_t=$t
    done
    (( ${#beats[@]} >= min_beats )) || problems+=" only ${#beats[@]} beats seen (expected $min_beats or more);"
    (( ${#beats[@]} < 8 )) || [[ $wrapped == yes ]] || problems+=" it never wrapped around;"
    if [[ -z "$problems" ]]; then
        e2e_pass "$what: ${#beats[@]} beats in order in $colour, one lamp at a time; intervals (ms):$intervals"
    else
        e2e_fail "$what:$problems"
        e2e_dump_beats "$file"
    fi
}

# e2e_expect_new_readout WHAT OLD: waits for the readout to differ from OLD; READOUT is what it
# then shows.
READOUT=""
# shellcheck disable=SC2034 # read by the scripts
e2e_expect_new_readout() {
    if READOUT=$(e2e_wait_readout_change "$2"); then
        e2e_pass "$1"
    else
        e2e_fail "$1 (the readout still shows the old picture)"
    fi
}

# ---------------------------------------------------------------------------------------------
# Monitors, and a screen that changes

# e2e_start_monitors NAME:WxH+X+Y[:primary][:output] ...: splits the screen into RandR monitors
# (randr_monitors.py), which the X server keeps while their maker is connected: it ends with the
# server. Xvfb's one output goes to the monitor marked :output; each Qt program started after
# this sees the monitors as its screens.
e2e_start_monitors() {
    local said="$E2E_TMP/monitors.out"
    python3 "$(dirname "$E2E_LIB")/randr_monitors.py" "$@" >"$said" 2>"$E2E_TMP/monitors.log" &
    if ! e2e_wait_for 10 grep -q '^ready' "$said"; then
        cat "$E2E_TMP/monitors.log" >&2
        e2e_fatal "the RandR monitors $* were not set"
    fi
    e2e_log "   monitors: $(xrandr --listmonitors | tail -n +2 | awk '{ print $2, $3 }' | paste -sd ';' -)"
}

# e2e_start_resizable_x WxH: an Xephyr of that size in the test's Xvfb, whose screen changes its
# mode on `xrandr -s` as a real one does (Xvfb's has one mode only); DISPLAY and ROOT_W, ROOT_H
# are then its own. It ends with the Xvfb.
e2e_start_resizable_x() {
    local displayfile="$E2E_TMP/nested-display"
    Xephyr -displayfd 3 -screen "$1" -resizeable -nolisten tcp -noreset \
        3>"$displayfile" >"$E2E_TMP/xephyr.log" 2>&1 &
    if ! e2e_wait_for 10 grep -q '^[0-9]' "$displayfile"; then
        cat "$E2E_TMP/xephyr.log" >&2
        e2e_fatal "Xephyr did not start"
    fi
    DISPLAY=":$(head -n1 "$displayfile")"
    export DISPLAY
    e2e_wait_for 10 xdpyinfo >/dev/null 2>&1 || e2e_fatal "Xephyr does not answer on $DISPLAY"
    read -r ROOT_W ROOT_H <<<"$(e2e_geometry root | awk '{ print $3, $4 }')"
    e2e_log "   Xephyr on $DISPLAY (${ROOT_W}x${ROOT_H}, resizable)"
}

# e2e_start_awesome: awesome with its stock configuration (the system's rc.lua) on the test's
# X server; 77 (skipped) with what it said where it cannot start.
e2e_start_awesome() {
    command -v awesome >/dev/null || { e2e_log "SKIP: awesome is not installed"; exit 77; }
    # shellcheck disable=SC2034 # read by the scripts
    E2E_WM=awesome
    awesome >"$E2E_TMP/awesome.log" 2>&1 &
    WM_PID=$!
    if ! e2e_wait_for 10 e2e_wm_ready; then
        e2e_log "SKIP: awesome did not start here: $(tail -n 3 "$E2E_TMP/awesome.log")"
        exit 77
    fi
    e2e_log "   awesome is managing the windows"
}

# e2e_start_weston: weston with Xwayland, its output a window on the test's Xvfb, which takes
# the input xdotool sends there; DISPLAY becomes Xwayland's, E2E_INPUT_DISPLAY the Xvfb's. (Its
# headless back end has no seat, and Xwayland ends at the first input sent to it.) 77 (skipped)
# with what it said where it cannot start.
E2E_INPUT_DISPLAY=""
e2e_start_weston() {
    if ! command -v weston >/dev/null || ! command -v Xwayland >/dev/null; then
        e2e_log "SKIP: weston or Xwayland is not installed"
        exit 77
    fi
    local log="$E2E_TMP/weston.log"
    E2E_INPUT_DISPLAY=$DISPLAY
    weston --backend=x11-backend.so --xwayland --socket="tempolumen-$$" \
        --width="$ROOT_W" --height="$ROOT_H" --idle-time=0 >"$log" 2>&1 &
    WM_PID=$!
    if ! e2e_wait_for 10 grep -q 'xserver listening on display' "$log"; then
        e2e_log "SKIP: weston did not start here: $(tail -n 3 "$log")"
        exit 77
    fi
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log")
    export DISPLAY
    # shellcheck disable=SC2034 # read by the scripts
    E2E_WM=weston
    e2e_log "   weston with Xwayland on $DISPLAY, its input through $E2E_INPUT_DISPLAY"
}
