#!/usr/bin/env bash
# What a blind user hears: the real screen reader, Orca, with the program on a private session
# bus and accessibility bus under openbox, speaking through speech-dispatcher into a file (its
# generic module writes each utterance as a line; audio goes to ALSA's null device). The about
# dialog with the name and version, the tempo keys, every entry of the menu with its key and
# mark, what a choice in the menu, F2 and F6 changed, and Where Am I on the strip.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
# shellcheck source=tests/e2e/private_bus.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_bus.sh"

e2e_begin screen_reader
lacking=$(bus_missing_tools) || true
command -v orca >/dev/null || lacking+=" orca (orca)"
command -v speech-dispatcher >/dev/null || lacking+=" speech-dispatcher (speech-dispatcher)"
command -v pgrep >/dev/null || lacking+=" pgrep (procps)"
command -v flock >/dev/null || lacking+=" flock (util-linux)"
[[ -x /usr/lib/speech-dispatcher-modules/sd_generic ]] ||
    lacking+=" speech-dispatcher's generic module (speech-dispatcher)"
if [[ -n "${lacking// /}" ]]; then
    e2e_log "skipped: the screen reader test needs$lacking"
    exit 77
fi

# Orca runs once for a user: a second one refuses to start, and one started with --replace kills
# every other (those of other sessions too). So runs of this test take turns on the machine, and
# one that finds somebody else's Orca running skips rather than end it.
exec {turn}>"${TMPDIR:-/tmp}/tempolumen-screen-reader-$(id -u).lock"
if ! flock --wait "$(awk -v f="$E2E_TIME_FACTOR" 'BEGIN { print int(300 * f) }')" "$turn"; then
    e2e_log "skipped: another run of this test kept the screen reader for five minutes"
    exit 77
fi
other_orca() { pgrep -u "$(id -u)" -x orca >/dev/null; }
if ! e2e_wait_for 60 eval '! other_orca'; then
    e2e_log "skipped: an Orca of this user's runs already (pid $(pgrep -u "$(id -u)" -x orca |
        tr '\n' ' ')); Orca runs once for a user"
    exit 77
fi

SPEECH="$E2E_TMP/speech.txt"
SPEECHD_PID="" ORCA_PID=""
stop_reader() {
    e2e_stop_pid "$ORCA_PID"
    e2e_stop_pid "$SPEECHD_PID"
    ORCA_PID="" SPEECHD_PID=""
}
keep_logs() {
    [[ $E2E_FAILURES -gt 0 ]] || return 0
    mkdir -p "$E2E_ARTIFACTS"
    cp "$SPEECH" "$E2E_ARTIFACTS/speech.txt" 2>/dev/null
    tail -n 20000 "$E2E_TMP/orca-debug.out" >"$E2E_ARTIFACTS/orca-debug.out" 2>/dev/null
    e2e_log "   what was said and Orca's log are in $E2E_ARTIFACTS"
}
trap 'keep_logs; stop_reader; bus_stop; e2e_cleanup' EXIT

# Nothing of a user's settings: Orca's and speech-dispatcher's under the test's own folders.
export XDG_DATA_HOME="$E2E_TMP/data" XDG_CACHE_HOME="$E2E_TMP/cache" GSETTINGS_BACKEND=memory
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
unset QT_ACCESSIBILITY
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# In the sanitizer build: whole stacks for the leak report, which tells Qt's own keeping of a key
# event from a leak of the program's (see tests/sanitizer/lsan.supp).
[[ -n "${ASAN_OPTIONS:-}" ]] && export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"

bus_start_session "$E2E_TMP/bus" || e2e_fatal "a private session bus starts"
bus_start_accessibility
export DBUS_SESSION_BUS_ADDRESS=$SESSION_BUS_ADDRESS

# speech-dispatcher with one module, the generic one, whose synthesis is a line in the file.
speechd_conf="$E2E_TMP/speechd"
mkdir -p "$speechd_conf/modules" "$XDG_RUNTIME_DIR/speech-dispatcher"
cat >"$speechd_conf/speechd.conf" <<CONF
LogLevel 3
LogDir "$E2E_TMP"
AudioOutputMethod "alsa"
AddModule "generic" "sd_generic" "generic.conf"
DefaultModule generic
DefaultLanguage "en"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
CONF
# shellcheck disable=SC2016 # $DATA is the module's, filled in for each utterance
printf '%s\n' "GenericExecuteSynth \"printf '%s\\\\n' \\\"\$DATA\\\" >> $SPEECH\"" \
    'AddVoice "en" "MALE1" "file"' 'GenericLanguage "en" "en" "utf-8"' \
    >"$speechd_conf/modules/generic.conf"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
: >"$SPEECH"
socket="$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"
speech-dispatcher --run-single --config-dir "$speechd_conf" --communication-method unix_socket \
    --socket-path "$socket" --timeout 0 --log-dir "$E2E_TMP" >"$E2E_TMP/speechd.out" 2>&1 &
SPEECHD_PID=$!
e2e_wait_for 20 test -S "$socket" || e2e_fatal "speech-dispatcher listens"
export SPEECHD_ADDRESS="unix_socket:$socket"

e2e_start_x --wm=openbox

# heard_since LINE: what was said after that many lines, one utterance to a line, as one text.
heard_since() { tail -n +$(($1 + 1)) "$SPEECH" | tr -s ' \n' '  '; }
said_lines() { wc -l <"$SPEECH"; }
saying() { heard_since "$1" | grep -qiE -- "$2"; }
# expect_said WHAT PATTERN [SECONDS]: waits until an utterance since MARK matches the extended
# regex (any case); then the mark moves past it.
MARK=0
expect_said() {
    if e2e_wait_for "${3:-20}" saying "$MARK" "$2"; then
        e2e_pass "$1"
    else
        e2e_fail "$1: heard '$(heard_since "$MARK")', expected /$2/"
    fi
    MARK=$(said_lines)
}
mark() { MARK=$(said_lines); }
# The program's pop-ups on the screen (the reader has an override-redirect window of its own).
menu_shown() {
    local id
    for id in $(e2e_visible_popups); do
        xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"tempolumen"' && return 0
    done
    return 1
}

orca --debug-file="$E2E_TMP/orca-debug.out" >"$E2E_TMP/orca.log" 2>&1 &
ORCA_PID=$!
expect_said "Orca speaks into the file" "Screen reader on" 60
saying 0 "Screen reader on" || e2e_fatal "the screen reader runs (see $E2E_TMP/orca.log)"

e2e_step "the about dialog at start-up"
e2e_start_program
expect_said "its title, the name and version, and the button" \
    "About Tempolumen dialog.*Tempolumen version 1 ?\.?0 ?\.?0.*OK push button" 30
e2e_wait_window "$DIALOG_TITLE" 10 >/dev/null || e2e_fatal "the about dialog is on the screen"

e2e_step "the strip, its tempo and its options"
xdotool key Return
expect_said "the strip and its tempo control with the options" \
    "Tempolumen frame.*Tempo 120 spin button.*Colour red, chase, forwards, not on top"

e2e_step "the tempo keys"
for step in "Up 140" "Up 160" "Down 140"; do
    read -r key bpm <<<"$step"
    xdotool key "$key"
    expect_said "$key says $bpm" "(^| )$bpm(\.)?( |$)"
done

e2e_step "the menu walk: every entry with its key and its mark"
xdotool key Menu
e2e_wait_for 10 menu_shown || e2e_fail "the Menu key opens the menu"
mark
for entry in "Red checked F1" "Green F2. not selected" "Yellow F3. not selected" \
    "Blue F4. not selected" "Random F5. not selected" "CoolEffect F6. not checked" \
    "Backwards F7. not checked" "Stay On Top F8. not checked" "Minimize F9" \
    "About dot dot dot +F10" "Quit F12"; do
    xdotool key Down
    expect_said "$entry" "(^| )${entry//./\\.}\."
done
xdotool key Escape
e2e_wait_for 10 eval '! menu_shown' || e2e_fail "Escape closes the menu"
expect_said "back on the strip" "Tempo 140 spin button"

e2e_step "a colour chosen in the menu"
xdotool key Menu
e2e_wait_for 10 menu_shown || e2e_fail "the Menu key opens the menu"
xdotool key Down Down Down
expect_said "on Yellow" "Yellow F3\. not selected"
xdotool key Return
expect_said "the mark moved: the options now" \
    "notification Colour yellow, chase, forwards, not on top"

e2e_step "what the function keys changed"
xdotool key F2
expect_said "F2: the colour" "notification Colour green, chase, forwards, not on top"
xdotool key F6
expect_said "F6: the pattern" "notification Colour green, cool effect, forwards, not on top"

e2e_step "Where Am I on the strip"
xdotool key KP_Enter
expect_said "the tempo and every option" \
    "spin button Tempo 140\. Colour green, cool effect, forwards, not on top"

e2e_step "the program ends as ever"
xdotool key F12
expect_said "the dialog once more" "About Tempolumen dialog"
e2e_dismiss_dialog
e2e_wait_exit 20
e2e_expect_exit_code "the program ends with code" 0
e2e_finish
