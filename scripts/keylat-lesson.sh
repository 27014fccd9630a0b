#!/bin/bash
# Key-to-screen latency and CPU per key of a lesson in the real window, under a private Xvfb with
# the Russian layout. Starts the program on fresh tables, registers a student, starts a text-file
# lesson of 1,000 characters, optionally turns the keyboard off, and runs keylat twice: once for
# the latency (200 keys at 8 keys/s, answers read from the typing field's pixels) and once for the
# CPU (200 keys at 10 keys/s; utime+stime of the process from /proc before and after).
#   usage: scripts/keylat-lesson.sh PROGRAM KEYLAT [on|off|bare]
#   PROGRAM: build/src/vendrix; with "bare", any Qt program that shows one text field (the
#   yardstick), which gets the same keys. KEYLAT: keylat built from its source (see its header).
# Needs xvfb, x11-xkb-utils and xdotool. Prints the two KEYLAT lines and "CPU ms/key".
set -euo pipefail
export LC_ALL=C.UTF-8
program=$(readlink -f "$1")
keylat=$(readlink -f "$2")
mode=${3:-on}
display=${KEYLAT_DISPLAY:-:117}

work=/tmp/keylat$$; mkdir -p "$work"
Xvfb "$display" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $program_pid $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
setxkbmap -layout ru

text=$(python3 -c "print(('съешь же ещё этих мягких французских булок да выпей чаю ' * 20)[:1000].strip())")
printf '%s' "$text" >"$work/lesson.txt"
# The second run goes on where the first one stopped.
printf '%s' "${text:0:200}" >"$work/keys1.txt"
printf '%s' "${text:200:200}" >"$work/keys2.txt"

if [ "$mode" = bare ]; then
    "$program" >/dev/null 2>&1 &
    program_pid=$!
    wid=$(xdotool search --sync --pid $program_pid --onlyvisible | head -1)
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove $((X + 100)) $((Y + 100)) click 1
    field="$((X + 2)),$((Y + 2)),736,400"
else
    mkdir "$work/data"
    "$program" --data-dir "$work/data" >/dev/null 2>&1 &
    program_pid=$!
    wid=$(xdotool search --sync --pid $program_pid --onlyvisible --name 'Vendrix' | head -1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.3; }
    click 606 279 && xdotool type --delay 50 'пароль1'      # password of the registration
    click 606 316                                           # "Зарегистрировать"
    click 66 330 && xdotool type --delay 50 'пароль1'       # password of the student
    click 210 358                                           # "Загрузить из файла"
    sleep 1
    xdotool type --delay 120 "$work/lesson.txt" && xdotool key Return
    sleep 1
    [ "$mode" = off ] && click 309 386                      # "Показывать клавиатуру" off
    field="$((X + 4)),$((Y + 200)),720,120"
fi
sleep 1
[ -n "${KEYLAT_SHOT:-}" ] && import -window root "$KEYLAT_SHOT"

"$keylat" -T 150 -n 200 -r 8 -t "$work/keys1.txt" -P "$field"
cpu() { awk '{print $14 + $15}' /proc/$program_pid/stat; }
before=$(cpu)
"$keylat" -T 150 -n 200 -r 10 -t "$work/keys2.txt" -P "$field"
after=$(cpu)
echo "CPU ms/key $(python3 -c "print(round(($after - $before) * 1000 / $(getconf CLK_TCK) / 200, 3))")"
