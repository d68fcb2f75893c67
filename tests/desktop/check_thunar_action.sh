#!/usr/bin/env bash
# Usage: check_thunar_action.sh PROGRAM OUTPUT_DIR (OUTPUT_DIR/thunar-menu.png; 77 without Thunar)
# In a real Thunar on a display of its own, `vellmark --add-file-manager-actions` puts the entry
# right above Properties of a folder's menu, starting Vellmark with it, once, Thunar's own kept.
set -euo pipefail
export LC_ALL=C

program=$(readlink -f "${1:?usage: check_thunar_action.sh PROGRAM OUTPUT_DIR}")
out=${2:?usage: check_thunar_action.sh PROGRAM OUTPUT_DIR}
timeout_s=${E2E_TIMEOUT:-60}
for tool in thunar dbus-run-session Xvfb xauth xdotool xwd convert setsid; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing; 'make deps' installs it" >&2
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vellmark-thunar.XXXXXX")
xvfb_pid=""
session_pid=""
fail() {
    echo "thunar_action FAILED: $*" >&2
    exit 1
}
cleanup() {
    local rc=$?
    set +e
    if ((rc != 0)) && [[ -n $xvfb_pid ]]; then
        xwd -root -silent 2>/dev/null | convert xwd:- "$out/thunar-failure.png" 2>/dev/null
    fi
    # Thunar, its bus and what it started (Vellmark too) run in a process group of their own.
    [[ -n $session_pid ]] && kill -TERM -- "-$session_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    ((rc != 0)) && tail -n 20 "$work/thunar.log" >&2
    rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT
wait_until() {
    local what=$1 deadline=$((SECONDS + timeout_s))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || fail "no $what within $timeout_s s"
        sleep 0.2
    done
}

home=$work/home
mkdir -p "$home" "$work/runtime" "$work/music/Album One" "$work/music/Other" "$out"
chmod 700 "$work/runtime"
touch "$work/music/Album One/01_first_song.mp3" "$work/music/x_y.mp3"
run_env=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/.config"
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
    XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$work/runtime")

# --- the entry, added twice ---------------------------------------------------------------------
"${run_env[@]}" "$program" --add-file-manager-actions >"$work/added.txt" ||
    fail "--add-file-manager-actions: $(cat "$work/added.txt")"
uca=$home/.config/Thunar/uca.xml
grep -q '<unique-id>vellmark-tidy-names</unique-id>' "$uca" || fail "no entry in $uca"
if [[ -f /etc/xdg/Thunar/uca.xml ]] && grep -q '<name>Open Terminal Here</name>' /etc/xdg/Thunar/uca.xml; then
    grep -q '<name>Open Terminal Here</name>' "$uca" || fail "Thunar's own actions are gone"
fi
cp "$uca" "$work/uca-first.xml"
"${run_env[@]}" "$program" --add-file-manager-actions >"$work/again.txt" || fail "second run failed"
grep -q "is there already" "$work/again.txt" || fail "second run: $(cat "$work/again.txt")"
cmp -s "$uca" "$work/uca-first.xml" || fail "the second run changed $uca"

# --- Thunar on a display of its own -------------------------------------------------------------
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY=$work/Xauthority
: >"$XAUTHORITY"
: >"$work/display"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_ready() { [[ $(<"$work/display") == *[0-9] ]]; }
wait_until "display from Xvfb" display_ready
export DISPLAY=:$(tr -dc 0-9 <"$work/display")
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"

# No accessibility bus and no thumbnails: nothing else to start, nothing left running.
setsid "${run_env[@]}" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" NO_AT_BRIDGE=1 \
    dbus-run-session -- thunar "$work/music" >"$work/thunar.log" 2>&1 &
session_pid=$!
thunar_window=""
thunar_shown() {
    thunar_window=$(xdotool search --onlyvisible --name '^music - Thunar$' 2>/dev/null | head -n 1)
    [[ -n $thunar_window ]]
}
wait_until "Thunar's window" thunar_shown
xdotool windowfocus --sync "$thunar_window"
# Home selects the first entry, "Album One"; Shift+F10 opens its menu.
sleep 1
xdotool key Home
sleep 0.5
xdotool key shift+F10
menu_shown() { [[ $(xdotool search --onlyvisible --class Thunar 2>/dev/null | wc -l) -ge 2 ]]; }
wait_until "the context menu" menu_shown
sleep 1
xwd -root -silent | convert xwd:- "$out/thunar-menu.png"
# The custom actions come last but for Properties; the entry is the one above it.
xdotool key Up Up Return

started=""
vellmark_started() {
    local pid
    for pid in $(pgrep -x -f "$program .*" 2>/dev/null); do
        started=$(tr '\0' '\n' <"/proc/$pid/cmdline" | tail -n +2)
        [[ -n $started ]] && return 0
    done
    return 1
}
wait_until "Vellmark started by Thunar" vellmark_started
[[ $started == "$work/music/Album One" ]] ||
    fail "Vellmark was started with '$started' instead of the folder '$work/music/Album One'"
vellmark_window() { [[ -n $(xdotool search --onlyvisible --name '^Vellmark$' 2>/dev/null) ]]; }
wait_until "Vellmark's window" vellmark_window
echo "thunar_action: the entry is in Thunar's menu and starts $started"
