#!/usr/bin/env bash
# The real program on a display of its own, driven by the keyboard as a person would: settings,
# a prepared folder, Rename, then the files, settings and registry files on disk are checked.
# Usage: vellmark_e2e.sh PROGRAM OUTPUT_DIR MAKETAGGED (screenshots, logs; E2E_TIMEOUT per wait)

set -euo pipefail
export LC_ALL=C

program=${1:?usage: vellmark_e2e.sh PROGRAM OUTPUT_DIR MAKETAGGED}
out=${2:?usage: vellmark_e2e.sh PROGRAM OUTPUT_DIR MAKETAGGED}
maketagged=${3:?usage: vellmark_e2e.sh PROGRAM OUTPUT_DIR MAKETAGGED}
timeout_s=${E2E_TIMEOUT:-60}

step_name="starting"
started=$EPOCHREALTIME
work=""
xvfb_pid=""
app_pid=""
spy_pid=""

log() { printf 'e2e [%6.1f s] %s\n' "$(elapsed)" "$*"; }
elapsed() { awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
step() {
    step_name=$1
    log "$step_name"
}
fail() {
    printf 'e2e FAILED while %s: %s\n' "$step_name" "$*" >&2
    exit 1
}

# Ends one process this script started: politely, then for sure.
stop_process() {
    local pid=$1
    [[ -n $pid ]] || return 0
    if kill -TERM "$pid" 2>/dev/null; then
        local i
        for ((i = 0; i < 50; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    local rc=$?
    trap - EXIT INT TERM
    set +e
    if ((rc != 0)); then
        printf 'e2e: step "%s" failed (exit %d); logs and a screenshot of the screen are in %s\n' \
            "$step_name" "$rc" "$out" >&2
        if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
            xwd -root -silent 2>/dev/null | convert xwd:- "$out/failure.png" 2>/dev/null
        fi
    fi
    stop_process "$spy_pid"
    stop_process "$app_pid"
    stop_process "$xvfb_pid"
    if [[ -n $work ]]; then
        cp "$work/vellmark.log" "$work/xvfb.log" "$out/" 2>/dev/null
        if ((rc != 0)) && [[ -s $work/vellmark.log ]]; then
            echo "--- vellmark's output ---" >&2
            tail -n 40 "$work/vellmark.log" >&2
        fi
        rm -rf "$work"
    fi
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs the command until it succeeds; gives up after the time limit. Stops at once when the
# program has ended, since nothing it was meant to do can happen then.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + timeout_s))
    until "$@"; do
        if [[ -n $app_pid ]] && ! kill -0 "$app_pid" 2>/dev/null; then
            wait "$app_pid" && app_rc=0 || app_rc=$?
            app_pid=""
            fail "vellmark ended (exit $app_rc) while waiting for $what"
        fi
        ((SECONDS < deadline)) || fail "no $what within ${timeout_s} s"
        sleep 0.1
    done
}

# --- tools and files ---------------------------------------------------------------------------

step "checking the tools"
for tool in Xvfb xauth xdotool xprop xwd convert awk od; do
    command -v "$tool" >/dev/null || fail "$tool is missing; 'make deps' installs it"
done
[[ -x $program ]] || fail "no program at $program"
[[ -x $maketagged ]] || fail "no tool at $maketagged"
program=$(readlink -f "$program")
# A redirect file beside the program would move the settings file out of the test's home.
[[ ! -e $(dirname "$program")/usethis.ini ]] ||
    fail "$(dirname "$program")/usethis.ini exists and would redirect the settings; remove it"

mkdir -p "$out"
rm -f "$out"/{mainwindow,manual,settings,renamed,states,swapped,selected,problems,result,failure,hint,commandline,live,live-before}.png \
    "$out"/{tagsettings,tags,tagsrenamed}.png "$out"/{vellmark,xvfb}.log
work=$(mktemp -d "${TMPDIR:-/tmp}/vellmark-e2e.XXXXXX")
home=$work/home
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/Documents" "$work/runtime"
chmod 700 "$work/runtime"

# The folder the test adds. Each file holds its own first name, so the checks can tell where every
# file went. The names mix the cases the chosen settings touch.
step "preparing the folder"
music=$work/music
mkdir -p "$music/sub"
make_file() { printf '%s' "$1" >"$music/$1"; }
make_file "01_my_band_-_the_song.mp3"
make_file "nova_feat._guest.wma"
make_file "a-b-c.flac"
make_file "LOUD_TRACK.MP3"
make_file ".hidden_song.aac"
make_file $'caf\xe9_bar.mp3'  # not UTF-8: shown as Windows-1252, renamed to UTF-8
make_file "x_y.mp3"           # its proposal "X Y.mp3" is taken
make_file "X Y.mp3"           # already has its proposed name
make_file "SONG_ONE.mp3"      # these two propose the same name
make_file "song_one.mp3"
make_file "notes_todo.txt"    # matches no mask
make_file "sub/deep_cut.ogg"

# --- virtual display ---------------------------------------------------------------------------

step "starting Xvfb"
# Xvfb picks a free display itself and writes its number once it takes connections. Only
# clients with the cookie get in; the server takes the cookie from the file at start.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY=$work/Xauthority
: >"$XAUTHORITY"
: >"$work/display"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_ready() {
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(tail -n 5 "$work/xvfb.log")"
    [[ $(<"$work/display") == *[0-9] ]] && [[ $(wc -l <"$work/display") -ge 1 ]]
}
wait_until "display number from Xvfb" display_ready
display_number=$(tr -dc 0-9 <"$work/display")
export DISPLAY=:$display_number
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
log "display $DISPLAY"

# --- the program -------------------------------------------------------------------------------

step "starting vellmark"
# Only what the program needs: its home and folders in the temporary folder, Qt's own dialogs.
env -i PATH="$PATH" LANG=C.UTF-8 DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
    "$program" >"$work/vellmark.log" 2>&1 &
app_pid=$!

# Visible windows whose title is exactly $1, newest last.
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
found_window=""
window_shown() {
    found_window=$(windows_named "$1" | tail -n 1)
    [[ -n $found_window ]]
}
window_gone() { [[ -z $(windows_named "$1") ]]; }
# Without a window manager nobody gives a window the keyboard; do what a click on it would do.
focus_window() {
    timeout "$timeout_s" xdotool windowfocus --sync "$1" ||
        fail "window $1 did not take the keyboard focus"
}

wait_until "main window \"Vellmark\"" window_shown Vellmark
main=$found_window

# The caption tells when a command has ended: Add Folder shows "Search Files ...", then
# "Parse Filenames ...", Rename shows "Rename Files...", and both end with "Vellmark". xprop
# prints a line for every change, so even changes quicker than any poll are counted.
titles=$work/titles
xprop -id "$main" -spy _NET_WM_NAME >"$titles" 2>&1 &
spy_pid=$!
title_lines() { wc -l <"$titles"; }
caption_watched() { (($(title_lines) >= 1)); }
wait_until "caption watch" caption_watched
# Waits for $1 more caption changes, the last of them back to "Vellmark".
wait_caption_changes() {
    local target=$(($2 + $1))
    captions_done() {
        kill -0 "$spy_pid" 2>/dev/null || fail "the caption watch ended"
        (($(title_lines) >= target)) && [[ $(tail -n 1 "$titles") == *'= "Vellmark"' ]]
    }
    wait_until "end of the command (caption back to \"Vellmark\")" captions_done
}

# A window's picture, once two shots a second apart agree: the window has finished painting.
screenshot() {
    local window=$1 file=$2 accept=${3:-true}
    local previous=$work/shot-previous.xwd current=$work/shot-current.xwd
    rm -f "$previous"
    stable_shot() {
        xwd -silent -id "$window" -out "$current" || return 1
        if [[ -f $previous ]] && cmp -s "$previous" "$current" && "$accept" "$current"; then
            return 0
        fi
        mv "$current" "$previous"
        sleep 0.9
        return 1
    }
    wait_until "settled picture of window $window" stable_shot
    convert "xwd:$current" "$file"
}
dark_pixels() {
    convert "xwd:$1" -colorspace gray -threshold 50% -negate \
        -format '%[fx:floor(mean*w*h+0.5)]' info:
}

# --- the manual --------------------------------------------------------------------------------

step "opening the manual (F1)"
focus_window "$main"
xdotool key F1
wait_until "manual window \"Vellmark Manual\"" window_shown "Vellmark Manual"
manual=$found_window
screenshot "$manual" "$out/manual.png"
focus_window "$manual"
xdotool key Escape
wait_until "manual window to close" window_gone "Vellmark Manual"

# --- settings ----------------------------------------------------------------------------------

step "opening the settings (Alt+E, S)"
focus_window "$main"
xdotool key alt+e s
wait_until "settings window \"Settings\"" window_shown Settings
settings=$found_window
focus_window "$settings"

step "choosing \"Capital at the start of each word\" and the replacement texts"
# The window opens on the first button of the case group, the first stop of the tab order; the
# arrows move through the group and Space chooses. Further on ("Capitalise small words too" is
# off but for Title Case): "Remove Digits", "Characters to turn into spaces:", "File
# Extensions:", "Search for:" and "Replace with:". Tab selects an edit's whole text.
xdotool key Down Down Down space
xdotool key Tab Tab Tab Tab ctrl+a
xdotool type --delay 30 'feat.'
xdotool key Tab ctrl+a
xdotool type --delay 30 'ft'
# On to "Regular Expression", so that no blinking text cursor keeps the picture changing.
xdotool key Tab
screenshot "$settings" "$out/settings.png"

step "pressing OK (Alt+O)"
xdotool key alt+o
wait_until "settings window to close" window_gone Settings

settings_file=$home/.config/Orbenfeld/vellmark.ini
ini_value() { # file section key: the value, or nothing
    [[ -f $1 ]] || return 0
    awk -v section="$2" -v key="$3" '
        { sub(/\r$/, "") }
        /^\[.*\]$/ { inside = (tolower($0) == "[" tolower(section) "]"); next }
        inside && index($0, "=") > 1 && tolower(substr($0, 1, index($0, "=") - 1)) == tolower(key) {
            print substr($0, index($0, "=") + 1); exit
        }' "$1"
}
settings_saved() {
    [[ $(ini_value "$settings_file" settingsform choice) == 3 &&
        $(ini_value "$settings_file" settingsform ersetze) == 'feat.' &&
        $(ini_value "$settings_file" settingsform durch) == ft ]]
}
wait_until "new values in $settings_file" settings_saved

# Clear List, then Add Folder with the folder typed into the chooser; captions_before is the
# caption count before the search, for wait_caption_changes.
clear_and_add_folder() {
    focus_window "$main"
    xdotool key alt+f c
    captions_before=$(title_lines)
    xdotool key alt+f a
    wait_until "folder chooser \"Select Dir\"" window_shown "Select Dir"
    focus_window "$found_window"
    xdotool type --delay 30 "$1"
    xdotool key Return
    wait_until "folder chooser to close" window_gone "Select Dir"
}

# --- Add Folder --------------------------------------------------------------------------------

step "choosing Add Folder (Alt+F, A)"
empty_shot=$work/empty.xwd
xwd -silent -id "$main" -out "$empty_shot"
empty_dark=$(dark_pixels "$empty_shot")
captions_before=$(title_lines)
focus_window "$main"
xdotool key alt+f a
wait_until "folder chooser \"Select Dir\"" window_shown "Select Dir"
chooser=$found_window
focus_window "$chooser"

step "typing the folder into the chooser"
# The chooser opens with its file-name edit focused. Return there confirms the typed folder, also
# while the completion list is open, since the list hands its keys to the edit first.
xdotool type --delay 30 "$music"
xdotool key Return
wait_until "folder chooser to close" window_gone "Select Dir"

step "waiting for the search to fill the lists"
wait_caption_changes 3 "$captions_before"
lists_shown() { (($(dark_pixels "$1") > empty_dark + 1000)); }
screenshot "$main" "$out/mainwindow.png" lists_shown
log "screenshot: $out/mainwindow.png"

# --- the settings shown in the list before OK ---------------------------------------------------

step "typing into the search field (Alt+E, S, then Alt+F): the right list changes before OK"
focus_window "$main"
xdotool key alt+e s
wait_until "settings window \"Settings\"" window_shown Settings
settings=$found_window
live_before=$work/live-before.xwd
screenshot "$main" "$out/live-before.png"
cp "$work/shot-current.xwd" "$live_before"
saved_before=$(cat "$settings_file")
focus_window "$settings"
# "feat._guest" for "feat.": "nova_feat._guest.wma" proposes "Nova Ft.wma" from now on.
xdotool key alt+f End
xdotool type --delay 30 '_guest'
list_changed() {
    xwd -silent -id "$main" -out "$work/live-now.xwd" && ! cmp -s "$live_before" "$work/live-now.xwd"
}
wait_until "the right list to show the typed search text" list_changed
screenshot "$main" "$out/live.png"
log "screenshot of the list while typing: $out/live.png"
[[ $(cat "$settings_file") == "$saved_before" ]] || fail "the settings were saved before OK"

step "taking the change back (Escape)"
xdotool key Escape
wait_until "settings window to close" window_gone Settings
[[ $(cat "$settings_file") == "$saved_before" ]] || fail "Cancel changed the settings file"
# What Rename does next shows that the list is back to "feat.".

# --- Rename ------------------------------------------------------------------------------------

step "choosing Rename (Alt+E, R)"
captions_before=$(title_lines)
focus_window "$main"
xdotool key alt+e r
wait_caption_changes 2 "$captions_before"
# The status bar tells how many files were renamed and why the others were not.
screenshot "$main" "$out/renamed.png"

# --- results on disk ---------------------------------------------------------------------------

step "checking the renamed files"
# Computed by hand from the chain of name rules with "feat." -> "ft", the designed spaces set
# (which holds "_") and a capital at the start of every run of ASCII letters.
expect_file() { # new name, the name it had before
    [[ -f $music/$1 ]] || fail "\"$1\" is missing; it should be \"$2\" renamed"
    [[ $(<"$music/$1") == "$2" ]] || fail "\"$1\" does not hold the file that was \"$2\""
}
expect_file "01 My Band - The Song.mp3" "01_my_band_-_the_song.mp3"
expect_file "Nova Ft Guest.wma" "nova_feat._guest.wma"
expect_file "A-BC.flac" "a-b-c.flac"
expect_file "Loud Track.MP3" "LOUD_TRACK.MP3"
expect_file ".Hidden Song.aac" ".hidden_song.aac"
expect_file $'Caf\xc3\xa9 Bar.mp3' $'caf\xe9_bar.mp3'
expect_file "sub/Deep Cut.ogg" "sub/deep_cut.ogg"
expect_file "X Y.mp3" "X Y.mp3"
expect_file "x_y.mp3" "x_y.mp3"
expect_file "notes_todo.txt" "notes_todo.txt"
# One of the two gets the shared proposal; the other keeps its name and its content.
if [[ -e $music/SONG_ONE.mp3 ]]; then kept=SONG_ONE.mp3 moved=song_one.mp3; else
    kept=song_one.mp3 moved=SONG_ONE.mp3
fi
expect_file "Song One.mp3" "$moved"
expect_file "$kept" "$kept"

expected=$work/expected
printf '%s\n' "01 My Band - The Song.mp3" "Nova Ft Guest.wma" "A-BC.flac" "Loud Track.MP3" \
    ".Hidden Song.aac" $'Caf\xc3\xa9 Bar.mp3' "sub/Deep Cut.ogg" "X Y.mp3" "x_y.mp3" \
    "notes_todo.txt" "Song One.mp3" "$kept" | sort >"$expected"
(cd "$music" && find . -type f -printf '%P\n' | sort) >"$work/actual"
diff -u "$expected" "$work/actual" >&2 || fail "the folder holds other files than expected (diff above)"

step "checking the settings file"
settings_saved || fail "$settings_file lacks choice=3, ersetze=feat., durch=ft"
# The keys the test did not touch keep their designed values.
expect_setting() {
    local value
    value=$(ini_value "$settings_file" settingsform "$1")
    [[ $value == "$2" ]] || fail "$1 in $settings_file is \"$value\", not \"$2\""
}
expect_setting delnumbers 0
expect_setting spaces $'_@\xc2\xa7$%&{[]}~*#;<>'
expect_setting extensions '*.mp3;*.ogg;*.wma;*.flac;*.aac;*.m4a;*.opus;'

step "checking the registry entry"
registry_file=$home/Documents/Orbenfeld.ini
[[ -f $registry_file ]] || fail "no registry file $registry_file"
entry=$(ini_value "$registry_file" Orbenfeld vellmark)
[[ $entry == "$program" ]] ||
    fail "key vellmark in section Orbenfeld of $registry_file is \"$entry\", not \"$program\""

# --- every state, a swap made by hand, Rename and Undo ------------------------------------------

step "clearing the list (Alt+F, C) and adding a folder with every kind of row"
# One file per state: the first two swapped by hand below, "Three.mp3" and "Tak En.mp3" already
# named, two "dup" files for "Dup One.mp3", "tak_en.mp3" for the name "Tak En.mp3" holds, a
# proposal of more than 255 bytes, and "gone.mp3" removed once listed.
states_dir=$work/states
mkdir -p "$states_dir"
long_name=$(printf 'l%.0s\xe9' {1..120}).mp3
for name in aaa_one.mp3 aab_two.mp3 Three.mp3 dup_one.mp3 "DUP ONE.mp3" tak_en.mp3 \
    "Tak En.mp3" gone.mp3 "$(printf "$long_name")"; do
    printf '%s' "$name" >"$states_dir/$name"
done
(cd "$states_dir" && find . -type f -printf '%P\n' | grep -v '^gone.mp3$' | sort) >"$work/states-before"
clear_and_add_folder "$states_dir"
wait_caption_changes 3 "$captions_before"
rm "$states_dir/gone.mp3"

step "swapping the first two proposals by hand (F2)"
# A click into the right list and Home select its first row; F2 edits it, Enter keeps the edit.
focus_window "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH * 3 / 4)) 0
xdotool mousemove --window "$main" $((WIDTH * 3 / 4)) 60 click 1
xdotool key Home F2 ctrl+a
xdotool type --delay 30 aab_two.mp3
xdotool key Return Down F2 ctrl+a
xdotool type --delay 30 aaa_one.mp3
xdotool key Return
xdotool mousemove --window "$main" 5 5
screenshot "$main" "$out/states.png"
log "screenshot of every state: $out/states.png"

step "renaming the swap (Alt+E, R)"
captions_before=$(title_lines)
xdotool key alt+e r
wait_caption_changes 2 "$captions_before"
expect_in() { # folder, new name, the name it had before
    [[ -f $1/$2 ]] || fail "\"$2\" is missing in $1; it should be \"$3\" renamed"
    [[ $(<"$1/$2") == "$3" ]] || fail "\"$2\" does not hold the file that was \"$3\""
}
expect_in "$states_dir" aaa_one.mp3 aab_two.mp3
expect_in "$states_dir" aab_two.mp3 aaa_one.mp3
expect_in "$states_dir" "Dup One.mp3" dup_one.mp3
expect_in "$states_dir" "DUP ONE.mp3" "DUP ONE.mp3"
expect_in "$states_dir" tak_en.mp3 tak_en.mp3
expect_in "$states_dir" "$(printf "$long_name")" "$(printf "$long_name")"
[[ -z $(cd "$states_dir" && find . -name '*.tmp') ]] || fail "a temporary name was left behind"
screenshot "$main" "$out/swapped.png"

step "undoing the Rename (Ctrl+Z)"
xdotool key ctrl+z
states_back() {
    (cd "$states_dir" && find . -type f -printf '%P\n' | sort) >"$work/states-after"
    cmp -s "$work/states-before" "$work/states-after"
}
wait_until "every name back after Undo" states_back
while IFS= read -r name; do
    expect_in "$states_dir" "$name" "$name"
done <"$work/states-before"
[[ -f $home/.local/state/Orbenfeld/vellmark.journal ]] || fail "no journal in ~/.local/state/Orbenfeld"

step "checking that vellmark still runs"
kill -0 "$app_pid" 2>/dev/null || fail "vellmark has ended"

# --- many rows at once, the filter, and the result window ---------------------------------------

step "clearing the list and adding a folder to work in"
# In name order: a, b, c, d, e, then "T Aken.mp3", which holds the name that "t_aken.mp3"
# proposes, so that one stays as it is.
work_dir=$work/worklist
mkdir -p "$work_dir"
for name in a_one.mp3 b_two.mp3 c_three.mp3 d_four.mp3 e_five.mp3 "T Aken.mp3" t_aken.mp3; do
    printf '%s' "$name" >"$work_dir/$name"
done
clear_and_add_folder "$work_dir"
wait_caption_changes 3 "$captions_before"

step "selecting three rows with Shift+Down and deleting them"
# A click into the left list, Home and Down reach "b_two.mp3"; Shift+Down twice adds the next two.
focus_window "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH / 4)) 60 click 1
xdotool key Home Down shift+Down shift+Down
xdotool mousemove --window "$main" 5 5
screenshot "$main" "$out/selected.png"
log "screenshot of three selected rows: $out/selected.png"
xdotool key Delete

step "showing the problems only (Ctrl+2)"
xdotool key ctrl+2
screenshot "$main" "$out/problems.png"
log "screenshot of the problems only: $out/problems.png"
xdotool key ctrl+1

step "renaming with a failure (Alt+E, R) and opening the result window (Alt+D)"
captions_before=$(title_lines)
xdotool key alt+e r
wait_caption_changes 2 "$captions_before"
xdotool key alt+d
wait_until "result window \"Rename Result\"" window_shown "Rename Result"
result=$found_window
screenshot "$result" "$out/result.png"
log "screenshot of the result window: $out/result.png"
focus_window "$result"
xdotool key Escape
wait_until "result window to close" window_gone "Rename Result"

step "checking the files of the worked list"
# The deleted rows' files keep their names, as does the one whose proposal was taken.
printf '%s\n' "A One.mp3" b_two.mp3 c_three.mp3 d_four.mp3 "E Five.mp3" "T Aken.mp3" t_aken.mp3 |
    sort >"$work/worklist-expected"
(cd "$work_dir" && find . -type f -printf '%P\n' | sort) >"$work/worklist-actual"
diff -u "$work/worklist-expected" "$work/worklist-actual" >&2 ||
    fail "the worked folder holds other names than expected (diff above)"
expect_in "$work_dir" "A One.mp3" a_one.mp3
expect_in "$work_dir" t_aken.mp3 t_aken.mp3

# --- names from tags ---------------------------------------------------------------------------

# Tagged files whose names say nothing, the settings above applied to each tag text: a slash in a
# tag makes no folder, and the file without tags, like one whose chapters crash TagLib (in a
# helper, not the program), keeps the proposal of its name.
step "preparing a folder of tagged files"
album=$work/album
mkdir -p "$album"
"$maketagged" "$album/TRACK 01.mp3" mp3 artist="the band" title="first song" track=1
"$maketagged" "$album/AUDIO_0002.flac" flac artist="the band" title="second song feat. guest" \
    track=2
"$maketagged" "$album/03 - .ogg" ogg artist="the band" title="third/last" track=3
"$maketagged" "$album/untagged_04.mp3" untagged
"$maketagged" "$album/chapter_trap.mp3" chapters
for f in "$album"/*; do cp "$f" "$f.orig"; done

step "switching \"Name from Tags\" on in the settings (Alt+E, S) and pressing OK"
focus_window "$main"
xdotool key alt+e s
wait_until "settings window \"Settings\"" window_shown Settings
settings=$found_window
focus_window "$settings"
# The check box opens the second column at its designed place, at the default font without
# scaling: 16 pixels into the column, whose 230 pixels end 13 pixels before the window's edge.
settings_width=$(xdotool getwindowgeometry --shell "$settings" | awk -F= '$1 == "WIDTH" { print $2 }')
xdotool mousemove --window "$settings" $((settings_width - 13 - 230 + 8)) 16 click 1
xdotool mousemove --window "$settings" 200 5
screenshot "$settings" "$out/tagsettings.png"
xdotool key alt+o
wait_until "settings window to close" window_gone Settings
tags_saved() { [[ $(ini_value "$settings_file" settingsform tagnames) == 1 ]]; }
wait_until "tagnames=1 in $settings_file" tags_saved
[[ $(ini_value "$settings_file" settingsform tagpattern) == '%artist% - %title%' ]] ||
    fail "tagpattern in $settings_file is not the designed pattern"

step "adding the tagged folder (Alt+F, C, then Alt+F, A)"
clear_and_add_folder "$album"
wait_caption_changes 3 "$captions_before"
screenshot "$main" "$out/tags.png"
log "screenshot of the proposals from tags: $out/tags.png"

step "renaming the tagged files (Alt+E, R)"
captions_before=$(title_lines)
focus_window "$main"
xdotool key alt+e r
wait_caption_changes 2 "$captions_before"
screenshot "$main" "$out/tagsrenamed.png"
expect_same() { # new name, the name it had before
    [[ -f $album/$1 ]] || fail "\"$1\" is missing; it should be \"$2\" renamed"
    cmp -s "$album/$1" "$album/$2.orig" || fail "\"$1\" does not hold the file that was \"$2\""
}
expect_same "The Band - First Song.mp3" "TRACK 01.mp3"
expect_same "The Band - Second Song Ft Guest.flac" "AUDIO_0002.flac"
expect_same "The Band - Third Last.ogg" "03 - .ogg"
expect_same "Untagged 04.mp3" "untagged_04.mp3"
expect_same "Chapter Trap.mp3" "chapter_trap.mp3"
[[ $(find "$album" -mindepth 1 -type d | wc -l) == 0 ]] || fail "a tag made a folder"

# --- paths on the command line -----------------------------------------------------------------

# Started as a file manager's "Open with" starts it: first without paths (the empty list's hint),
# then with a folder and a file (long paths elided in the middle), which Rename proves both joined.
command_line_paths() {
    local given=$work/commandline
    local long_folder=$given/a_folder_with_a_rather_long_name_that_does_not_fit_into_the_left_list
    mkdir -p "$long_folder"
    printf 'one' >"$long_folder/cli_one_track.mp3"
    printf 'notes' >"$long_folder/cli_notes.txt"
    printf 'single' >"$given/single_file.ogg"

    launch() {
        env -i PATH="$PATH" LANG=C.UTF-8 DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" \
            HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
            XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime" \
            QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
            "$program" "$@" >>"$work/vellmark.log" 2>&1 &
        app_pid=$!
        wait_until "main window \"Vellmark\"" window_shown Vellmark
    }

    step "ending vellmark"
    stop_process "$spy_pid"
    spy_pid=""
    stop_process "$app_pid"
    app_pid=""
    wait_until "main window to close" window_gone Vellmark

    step "starting vellmark without paths: the empty list shows the hint"
    launch
    screenshot "$found_window" "$out/hint.png"
    hint_dark=$(dark_pixels "$work/shot-current.xwd")
    stop_process "$app_pid"
    app_pid=""
    wait_until "main window to close" window_gone Vellmark

    step "starting vellmark with a folder and a file on its command line"
    launch "$long_folder" "$given/single_file.ogg"
    local window=$found_window
    # The window carries the program's own icon.
    # Read whole first: grep -q would end the pipe early, and pipefail take xprop's SIGPIPE.
    local icon
    icon=$(xprop -id "$window" _NET_WM_ICON)
    [[ $icon == *'Icon ('* ]] || fail "the main window has no icon"
    more_than_hint() { (($(dark_pixels "$1") > hint_dark + 300)); }
    screenshot "$window" "$out/commandline.png" more_than_hint
    log "screenshot: $out/commandline.png"

    step "renaming what the command line listed (Alt+E, R)"
    focus_window "$window"
    xdotool key alt+e r
    both_renamed() { [[ -f "$long_folder/Cli One Track.mp3" && -f "$given/Single File.ogg" ]]; }
    wait_until "the folder's file and the single file renamed" both_renamed
    [[ $(<"$long_folder/Cli One Track.mp3") == one && $(<"$given/Single File.ogg") == single ]] ||
        fail "the renamed files do not hold what they held"
    [[ -f $long_folder/cli_notes.txt ]] || fail "a file that matches no mask was renamed"
}
command_line_paths

step_name="done"
log "passed"
