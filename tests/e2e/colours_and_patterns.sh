#!/usr/bin/env bash
# The colour keys F1..F5 and the pattern keys F6 (cool effect) and F7 (backwards), seen on the
# lamps over the beats that follow each key.
# shellcheck source=tests/e2e/lib.sh
source "$E2E_LIB"
e2e_begin colours_and_patterns
e2e_start_x
e2e_start_to_strip

# press KEY: sends the key and waits until the program has handled it before anything is
# watched, so that a beat between the first sample and the key cannot pass for one of the key's
# beats.
press() {
    xdotool key "$1"
    e2e_sync || e2e_fatal "the program answers after $1"
}

# lamps_differ_from COLOURS: the lamp centres show other colours than COLOURS.
lamps_differ_from() {
    # shellcheck disable=SC2046 # one argument per lamp
    [[ "$(e2e_pixels $(lamp_centres))" != "$1" ]]
}
# next_beat: waits until the lamps show another state than now: the next beat has come.
next_beat() {
    local now
    # shellcheck disable=SC2046 # one argument per lamp
    now=$(e2e_pixels $(lamp_centres))
    e2e_wait_for 2 lamps_differ_from "$now"
}

# colour_key KEY COLOUR NAME: after KEY, every beat lights its lamp in COLOUR. The lamp lit when
# the key came keeps its colour until the next beat.
colour_key() {
    local key=$1 colour=$2 name=$3 file="$E2E_TMP/colour-$1.txt" beats colours
    press "$key"
    e2e_watch_lamps 1800 "$file"
    mapfile -t beats < <(e2e_beats "$file" | tail -n +2)
    colours=$(printf '%s\n' "${beats[@]}" | awk '$3 != "-" { print $3 }' | sort -u | paste -sd' ')
    if (( ${#beats[@]} >= 2 )) && [[ "$colours" == "$colour" ]]; then
        e2e_pass "$key: the next ${#beats[@]} beats light $name ($colour)"
    else
        e2e_fail "$key: the beats after it light $name ($colour): saw ${#beats[@]} beats in '$colours'"
        e2e_dump_beats "$file"
    fi
}

# pattern_cycle WHAT FILE CYCLE...: the beats of the watch go through the lit sets of CYCLE in
# that order, round and round, red, a beat (400..700 ms) each, at least once round.
pattern_cycle() {
    local what=$1 file=$2
    shift 2
    local cycle=("$@") beats beat t lamps colours pos=-1 k problems="" prev_t="" gap intervals=""
    local low high
    read -r low high < <(e2e_time_range 400 700)
    mapfile -t beats < <(e2e_beats "$file" | tail -n +2)
    for beat in "${beats[@]}"; do
        read -r t lamps colours <<<"$beat"
        [[ $lamps == - || $colours == "$RED" ]] || problems+=" {$lamps} lit in $colours;"
        if (( pos < 0 )); then
            for k in "${!cycle[@]}"; do [[ ${cycle[$k]} == "$lamps" ]] && pos=$k; done
            (( pos >= 0 )) || problems+=" {$lamps} is not in the pattern;"
        else
            pos=$(((pos + 1) % ${#cycle[@]}))
            [[ ${cycle[$pos]} == "$lamps" ]] || problems+=" {$lamps} where {${cycle[$pos]}} was due;"
            for k in "${!cycle[@]}"; do [[ ${cycle[$k]} == "$lamps" ]] && pos=$k; done
        fi
        if [[ -n "$prev_t" ]]; then
            gap=$((t - prev_t))
            intervals+=" $gap"
            (( gap >= low && gap <= high )) || problems+=" a beat of $gap ms (allowed $low..$high);"
        fi
        prev_t=$t
    done
    (( ${#beats[@]} > ${#cycle[@]} )) || problems+=" only ${#beats[@]} beats seen;"
    if [[ -z "$problems" ]]; then
        e2e_pass "$what: $(printf '%s\n' "${beats[@]}" | awk '{ printf "{%s} ", $2 }')(intervals:$intervals)"
    else
        e2e_fail "$what:$problems"
        e2e_dump_beats "$file"
    fi
}

e2e_step "the colour keys"
colour_key F2 "$GREEN" green
colour_key F3 "$YELLOW" yellow
colour_key F4 "$AQUA" aqua
colour_key F1 "$RED" red

e2e_step "F6: the cool effect opens from the middle"
press F6
e2e_watch_lamps 4300 "$E2E_TMP/cool.txt"
pattern_cycle "F6" "$E2E_TMP/cool.txt" 4 3,5 2,6 1,7 -

e2e_step "F7 with the cool effect on: it closes towards the middle"
press F7
e2e_watch_lamps 4300 "$E2E_TMP/cool-back.txt"
pattern_cycle "F6+F7" "$E2E_TMP/cool-back.txt" 1,7 2,6 3,5 4 -

e2e_step "F6 off, F7 still on: the chase runs backwards"
press F6
e2e_watch_lamps 4300 "$E2E_TMP/back.txt"
e2e_check_chase "backwards" "$E2E_TMP/back.txt" -1 400 700 "$RED" 7

e2e_step "F7 off: forwards again"
press F7
e2e_watch_lamps 2300 "$E2E_TMP/forwards.txt"
e2e_check_chase "forwards" "$E2E_TMP/forwards.txt" +1 400 700 "$RED" 3

e2e_step "F5: random colours, from the four"
press F5
next_beat || e2e_fail "a beat comes after F5" # past the one that may still light red
file="$E2E_TMP/random.txt"
e2e_watch_lamps 6300 "$file"
mapfile -t beats < <(e2e_beats "$file" | tail -n +2)
colours=$(printf '%s\n' "${beats[@]}" | awk '$3 != "-" { print $3 }' | sort -u | paste -sd' ')
strange=$(tr ' ' '\n' <<<"$colours" | grep -Evx "$RED|$GREEN|$YELLOW|$AQUA" | paste -sd' ')
if (( ${#beats[@]} >= 11 )) && [[ -z "$strange" ]] && (( $(wc -w <<<"$colours") > 1 )); then
    e2e_pass "${#beats[@]} beats lit in: $colours"
else
    e2e_fail "random colours over ${#beats[@]} beats: saw '$colours'; not one of the four: '$strange'"
    e2e_dump_beats "$file"
fi
# The pattern stays the chase; colours aside, it must run as before. Consecutive beats of the
# same colour on neighbouring lamps are separate states, so check the order lamp by lamp.
order_ok=$(e2e_beats "$file" | awk '
    NR > 1 && $2 !~ /^[1-7]$/ { bad = 1 }
    NR > 2 && $2 ~ /^[1-7]$/ && prev ~ /^[1-7]$/ && $2 != prev % 7 + 1 { bad = 1 }
    { prev = $2 } END { print bad ? "no" : "yes" }')
e2e_expect_eq "with random colours one lamp at a time chases forwards" "$order_ok" yes
colour_key F1 "$RED" "red again after random"

e2e_finish
