#!/bin/bash
# Runs every measurement and prints "name: value" per figure, the medians behind the ratios and
# the figures that miss their bounds (exit 1).   bench/run.sh BUILD_DIR TREE_CACHE
# The variables it takes (BENCH_RUNS, BENCH_LARGE, BENCH_LARGE_RUNS) are in bench/README.md.

set -euo pipefail
export LC_ALL=C

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR TREE_CACHE" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
cache=$2
bin=$build/bench
runs=${BENCH_RUNS:-7}
if [ "$runs" -lt 5 ]; then
    echo "bench: BENCH_RUNS must be at least 5" >&2
    exit 2
fi
seed=5
flat_count=10000
large=${BENCH_LARGE:-1}
large_runs=${BENCH_LARGE_RUNS:-3}
if [ "$large_runs" -lt 1 ]; then
    echo "bench: BENCH_LARGE_RUNS must be at least 1" >&2
    exit 2
fi

say() { echo "bench: $*" >&2; }

# --- The tree, generated once per generator version and seed. ----------------------------------
stamp="version=$("$bin/vellmark_gentree" --version) seed=$seed"
tree=$cache/music
case $cache in "" | / | "$HOME") echo "bench: refusing to use $cache" >&2; exit 2 ;; esac
if [ "$(cat "$cache/stamp" 2>/dev/null)" != "$stamp" ]; then
    say "generating the tree in $tree"
    rm -rf "$tree"
    mkdir -p "$cache"
    "$bin/vellmark_gentree" --seed "$seed" "$tree" >&2
    # Written last, so an interrupted generation is made anew next time.
    echo "$stamp" >"$cache/stamp"
fi
tree=$(cd "$tree" && pwd)

# Ten times as many files and folders: about 1,000,000 matching files in 131,000 folders.
large_na=""
large_tree=$cache/music-1m
large_stamp="$stamp times=10"
if [ "$large" = 0 ]; then
    large_na="n/a (BENCH_LARGE=0: the tree of a million files was skipped)"
elif [ "$(cat "$cache/stamp-1m" 2>/dev/null)" != "$large_stamp" ]; then
    say "generating the tree of a million files in $large_tree (a few minutes, once)"
    rm -rf "$large_tree"
    "$bin/vellmark_gentree" --seed "$seed" --times 10 "$large_tree" >&2
    sync
    echo "$large_stamp" >"$cache/stamp-1m"
fi
[ -n "$large_na" ] || large_tree=$(cd "$large_tree" && pwd)

# --- A home of its own: the window starts up like the program, settings file included. --------
work=$build/bench-work
rm -rf "$work"
mkdir -p "$work/home/.runtime"
chmod 700 "$work/home/.runtime"
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_RUNTIME_DIR=$HOME/.runtime
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=
# Rename's journal goes there too.
export XDG_STATE_HOME=$HOME/.local/state
log=$work/log

# Runs one tool, keeps its "name: value" lines in $out; its standard error goes to the log.
run() {
    if ! out=$("$@" 2>>"$log"); then
        echo "bench: failed: $*" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
}
# value NAME: the value of NAME in $out.
value() { awk -v name="$1" -F': ' '$1 == name { print $2 }' <<<"$out"; }
# median of the numbers on standard input.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1;
        if (NR % 2) printf "%.6g\n", v[(NR + 1) / 2]; else printf "%.6g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6g\n", a / b }'; }
is_na() { [[ $1 == n/a* ]]; }

find_once() {
    run "$bin/vellmark_timecmd" find_ms find "$tree" -type f \
        '(' -iname '*.mp3' -o -iname '*.ogg' -o -iname '*.wma' -o -iname '*.flac' -o -iname '*.aac' ')'
    value find_ms
}
walk_once() { # [TREE]
    run "$bin/vellmark_walkfloor" "${1:-$tree}"
    value readdir_ms
}
window_once() { # MODE PATH FIGURE: prints the figure's value, or the n/a text
    run "$bin/vellmark_bench_window" "$1" "$2"
    value "$3"
}

# --- The tree as the standard tools see it. -----------------------------------------------------
find_files=$(find "$tree" -type f '(' -iname '*.mp3' -o -iname '*.ogg' -o -iname '*.wma' \
    -o -iname '*.flac' -o -iname '*.aac' ')' | wc -l)
run "$bin/vellmark_walkfloor" "$tree"
readdir_files=$(value readdir_files)
if [ "$find_files" != "$readdir_files" ]; then
    echo "bench: find lists $find_files files, the floor walk $readdir_files" >&2
    exit 1
fi

# --- Add Folder against find and against the floor walk. ----------------------------------------
say "Add Folder, find and the floor walk, $runs rounds after a warm-up"
find_once >/dev/null
walk_once >/dev/null
addfolder_na=$(window_once addfolder "$tree" addfolder_ms)
is_na "$addfolder_na" || addfolder_na=""
find_ms=() readdir_ms=() addfolder_ms=() vs_find=() vs_readdir=()
for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then
        f=$(find_once)
        w=$(walk_once)
    fi
    a=""
    if [ -z "$addfolder_na" ]; then
        run "$bin/vellmark_bench_window" addfolder "$tree"
        a=$(value addfolder_ms)
        if [ "$(value addfolder_files)" != "$readdir_files" ]; then
            echo "bench: Add Folder listed $(value addfolder_files) files, find $readdir_files" >&2
            exit 1
        fi
    fi
    if ((i % 2 == 1)); then
        w=$(walk_once)
        f=$(find_once)
    fi
    find_ms+=("$f")
    readdir_ms+=("$w")
    if [ -n "$a" ]; then
        addfolder_ms+=("$a")
        vs_find+=("$(ratio "$a" "$f")")
        vs_readdir+=("$(ratio "$a" "$w")")
    fi
done

# --- Add Folder against fd, on a warm and on a cold cache. ---------------------------------------
fd_args=(-L -u -t f -e mp3 -e ogg -e wma -e flac -e aac . "$tree")
fd_once() {
    run "$bin/vellmark_timecmd" fd_ms fdfind "${fd_args[@]}"
    value fd_ms
}
addfolder_once() {
    run "$bin/vellmark_bench_window" addfolder "$tree"
    value addfolder_ms
}
# Empties the page cache, dentries and inodes included; false where that is not allowed.
drop_caches() { sync && { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; }

say "Add Folder and fd, $runs rounds after a warm-up"
fd_once >/dev/null
fd_ms=() vs_fd=()
if [ -z "$addfolder_na" ]; then
    for ((i = 0; i < runs; i++)); do
        if ((i % 2 == 0)); then
            d=$(fd_once)
            a=$(addfolder_once)
        else
            a=$(addfolder_once)
            d=$(fd_once)
        fi
        fd_ms+=("$d")
        vs_fd+=("$(ratio "$a" "$d")")
    done
fi

cold_runs=${BENCH_COLD_RUNS:-5}
fd_cold_ms=() addfolder_cold_ms=() vs_fd_cold=()
cold_na=""
if ! drop_caches; then
    cold_na="n/a (dropping the page cache is not allowed here)"
elif [ -n "$addfolder_na" ]; then
    cold_na=$addfolder_na
else
    say "Add Folder and fd on a cold cache, $cold_runs rounds"
    for ((i = 0; i < cold_runs; i++)); do
        if ((i % 2 == 0)); then
            drop_caches && d=$(fd_once)
            drop_caches && a=$(addfolder_once)
        else
            drop_caches && a=$(addfolder_once)
            drop_caches && d=$(fd_once)
        fi
        fd_cold_ms+=("$d")
        addfolder_cold_ms+=("$a")
        vs_fd_cold+=("$(ratio "$a" "$d")")
    done
    # What comes next measures on a warm cache again.
    find_once >/dev/null
    addfolder_once >/dev/null
fi

# --- How long the window goes without taking events during Add Folder. -------------------------
say "the window's longest gap during Add Folder, $runs runs"
ui_gap=()
for ((i = 0; i < runs; i++)); do
    ui_gap+=("$(window_once uigap "$tree" ui_gap_ms)")
done

# --- Rename against the renameat2 loop, each on a fresh folder. ---------------------------------
say "Rename and the renameat2 loop, $runs rounds"
fresh() {
    rm -rf "$work/rename"
    "$bin/vellmark_gentree" --seed "$seed" --flat "$flat_count" "$work/rename"
}
syscall_once() {
    fresh
    run "$bin/vellmark_renameloop" "$work/rename"
    value syscall_ms
}
rename_once() {
    fresh
    run "$bin/vellmark_bench_window" rename "$work/rename"
    if [ "$(value rename_renamed)" != "$flat_count" ] && ! is_na "$(value rename_ms)"; then
        echo "bench: Rename renamed $(value rename_renamed) of $flat_count files" >&2
        exit 1
    fi
    value rename_ms
}
syscall_once >/dev/null
rename_na=$(rename_once)
is_na "$rename_na" || rename_na=""
syscall_ms=() rename_ms=() vs_syscall=()
for ((i = 0; i < runs; i++)); do
    ((i % 2 == 0)) && s=$(syscall_once)
    r=""
    [ -z "$rename_na" ] && r=$(rename_once)
    ((i % 2 == 1)) && s=$(syscall_once)
    syscall_ms+=("$s")
    if [ -n "$r" ]; then
        rename_ms+=("$r")
        vs_syscall+=("$(ratio "$r" "$s")")
    fi
done
rm -rf "$work/rename"

# --- Undo of that Rename against the renameat2 loop back, each on a fresh folder. ---------------
say "Undo Rename and the renameat2 loop back, $runs rounds"
syscall_back_once() {
    fresh
    run "$bin/vellmark_renameloop" "$work/rename" back
    value syscall_back_ms
}
undo_once() {
    fresh
    run "$bin/vellmark_bench_window" undo "$work/rename"
    value undo_ms
}
syscall_back_once >/dev/null
undo_once >/dev/null
syscall_back_ms=() undo_ms=() undo_vs_syscall=()
for ((i = 0; i < runs; i++)); do
    ((i % 2 == 0)) && s=$(syscall_back_once)
    u=$(undo_once)
    ((i % 2 == 1)) && s=$(syscall_back_once)
    syscall_back_ms+=("$s")
    undo_ms+=("$u")
    undo_vs_syscall+=("$(ratio "$u" "$s")")
done
rm -rf "$work/rename"

# --- Move into Folders: 10,000 files into 500 album folders, Rename and Undo against the bare ---
# --- mkdir and renameat2 loop of the same moves, each on a fresh tree. --------------------------
say "Move into Folders and the mkdir and renameat2 loop, $runs rounds"
organize_once() { # MODE FIGURE
    rm -rf "$work/organize"
    run "$bin/vellmark_bench_organize" "$1" "$work/organize"
    value "$2"
}
organize_once syscall organize_syscall_ms >/dev/null
organize_syscall_ms=() organize_ms=() organize_vs=()
organize_back_ms=() organize_undo_ms=() organize_undo_vs=()
for ((i = 0; i < runs; i++)); do
    ((i % 2 == 0)) && s=$(organize_once syscall organize_syscall_ms)
    r=$(organize_once rename organize_ms)
    ((i % 2 == 1)) && s=$(organize_once syscall organize_syscall_ms)
    organize_syscall_ms+=("$s") organize_ms+=("$r")
    organize_vs+=("$(ratio "$r" "$s")")
    ((i % 2 == 0)) && b=$(organize_once syscall_back organize_syscall_back_ms)
    u=$(organize_once undo organize_undo_ms)
    ((i % 2 == 1)) && b=$(organize_once syscall_back organize_syscall_back_ms)
    organize_back_ms+=("$b") organize_undo_ms+=("$u")
    organize_undo_vs+=("$(ratio "$u" "$b")")
done
rm -rf "$work/organize"
run "$bin/vellmark_bench_organize" bytes "$work/organize"
organize_row_bytes=$(value organize_row_bytes)
plain_row_bytes=$(value plain_row_bytes)
organize_check_bytes=$(value organize_check_bytes_per_row)
rm -rf "$work/organize"

# --- The states of 100,000 listed pairs, warm. --------------------------------------------------
say "states of 100,000 pairs, $runs runs"
preview_ms=()
for ((i = 0; i < runs; i++)); do
    preview_ms+=("$(window_once preview "$tree" preview_ms_per_100k)")
done

# --- The View filter and Delete of every row, on 100,000 listed pairs. -------------------------
say "filter switches and Delete of 100,000 selected pairs, $runs runs each"
filter_ms=() delete_selected_ms=()
for ((i = 0; i < runs; i++)); do
    filter_ms+=("$(window_once filter "$tree" filter_ms_per_100k)")
    delete_selected_ms+=("$(window_once deleteselected "$tree" delete_selected_ms_per_100k)")
done

# --- Proposals shown while the settings window is open, on 100,000 listed pairs. ---------------
say "live proposals of 100,000 pairs, $runs runs"
live_ms=()
for ((i = 0; i < runs; i++)); do
    live_ms+=("$(window_once live "$tree" live_ms_per_100k)")
done

# --- proposeName: Google Benchmark takes its own repetitions and median. ------------------------
say "proposeName"
run "$bin/vellmark_bench_propose" "$tree"
propose_ns=$(value propose_ns)
propose_real_ns=$(value propose_real_ns)
propose_all_ns=$(value propose_all_ns)

# --- Memory of 100,000 listed pairs, and Cancel. ------------------------------------------------
say "memory of 100,000 pairs and Cancel File Search, $runs runs each"
rss=() cancel=() cancel_command=()
cancel_na=""
for ((i = 0; i < runs; i++)); do
    rss+=("$(window_once rss "$tree" rss_mb_per_100k_pairs)")
    if [ -z "$cancel_na" ]; then
        run "$bin/vellmark_bench_window" cancel "$tree"
        c=$(value cancel_ms)
        if is_na "$c"; then
            cancel_na=$c
        else
            cancel+=("$c")
            cancel_command+=("$(value cancel_command_ms)")
        fi
    fi
done

# --- The command line's preview against fd, on the same tree. ----------------------------------
say "vellmark --preview and fd, $runs rounds after a warm-up"
cli_once() {
    run "$bin/vellmark_timecmd" preview_cli_ms "$build/vellmark" --preview "$tree"
    value preview_cli_ms
}
cli_na=""
[ -x "$build/vellmark" ] || cli_na="n/a (needs the program in $build)"
preview_cli_ms=() cli_fd_ms=() cli_vs_fd=()
if [ -z "$cli_na" ]; then
    cli_once >/dev/null
    fd_once >/dev/null
    for ((i = 0; i < runs; i++)); do
        if ((i % 2 == 0)); then
            d=$(fd_once)
            c=$(cli_once)
        else
            c=$(cli_once)
            d=$(fd_once)
        fi
        preview_cli_ms+=("$c")
        cli_fd_ms+=("$d")
        cli_vs_fd+=("$(ratio "$c" "$d")")
    done
fi

# --- A million files: Add Folder against the floor walk, the join, the window's peak and gaps,
# --- the states of a million rows. Fewer runs: each takes seconds. ------------------------------
addfolder_1m_ms=() readdir_1m_ms=() vs_readdir_1m=() join_1m=() peak_1m=() ui_gap_1m=()
states_1m=() live_1m=() live_gap_1m=()
if [ -z "$large_na" ]; then
    say "Add Folder and the floor walk on a million files, $large_runs rounds after a warm-up"
    large_files=$(find "$large_tree" -type f '(' -iname '*.mp3' -o -iname '*.ogg' \
        -o -iname '*.wma' -o -iname '*.flac' -o -iname '*.aac' ')' | wc -l)
    walk_once "$large_tree" >/dev/null
    run "$bin/vellmark_bench_window" addfolder "$large_tree"
    if is_na "$(value addfolder_ms)"; then
        large_na=$(value addfolder_ms)
    fi
fi
if [ -z "$large_na" ]; then
    large_addfolder_once() {
        run "$bin/vellmark_bench_window" addfolder "$large_tree"
        if [ "$(value addfolder_files)" != "$large_files" ]; then
            echo "bench: Add Folder listed $(value addfolder_files) files, find $large_files" >&2
            exit 1
        fi
        addfolder_1m_ms+=("$(value addfolder_ms)")
        join_1m+=("$(value join_ms)")
        peak_1m+=("$(value peak_mb)")
    }
    for ((i = 0; i < large_runs; i++)); do
        ((i % 2 == 0)) && w=$(walk_once "$large_tree")
        large_addfolder_once
        ((i % 2 == 1)) && w=$(walk_once "$large_tree")
        readdir_1m_ms+=("$w")
        vs_readdir_1m+=("$(ratio "${addfolder_1m_ms[-1]}" "$w")")
    done
    say "the window's longest gap during Add Folder of a million files, $large_runs runs"
    for ((i = 0; i < large_runs; i++)); do
        ui_gap_1m+=("$(window_once uigap "$large_tree" ui_gap_ms)")
    done
    say "states of 1,000,000 pairs, $large_runs runs"
    for ((i = 0; i < large_runs; i++)); do
        states_1m+=("$(window_once states1m "$large_tree" states_ms_per_1m)")
    done
    say "live proposals of 1,000,000 pairs and the window's gaps while typing, $large_runs runs"
    for ((i = 0; i < large_runs; i++)); do
        live_1m+=("$(window_once live1m "$large_tree" live_ms_1m)")
        live_gap_1m+=("$(window_once livegap "$large_tree" live_gap_ms_1m)")
    done
fi

# --- Add Folder with names from tags against one thread of TagLib's FileRef, warm and cold. -----
tagged_count=10000
tagged_stamp="tagged-1 version=$("$bin/vellmark_gentree" --version) seed=$seed count=$tagged_count"
tagged=$cache/tagged
if [ "$(cat "$cache/tagged-stamp" 2>/dev/null)" != "$tagged_stamp" ]; then
    say "generating $tagged_count tagged files in $tagged"
    rm -rf "$tagged"
    "$bin/vellmark_gentree" --seed "$seed" --tagged "$tagged_count" "$tagged" >&2
    # Written out before anything is timed: the disk is not to be busy with the generator's data.
    sync
    echo "$tagged_stamp" >"$cache/tagged-stamp"
fi
tagged=$(cd "$tagged" && pwd)
tagloop_once() {
    run "$bin/vellmark_tagloop" "$tagged"
    if [ "$(value tagloop_tagged)" != "$tagged_count" ]; then
        echo "bench: the TagLib loop read $(value tagloop_tagged) of $tagged_count titles" >&2
        exit 1
    fi
    value tagloop_ms
}
tags_once() {
    run "$bin/vellmark_bench_window" addfolder-tags "$tagged"
    if ! is_na "$(value addfolder_tags_ms)" && [ "$(value addfolder_tags_named)" != "$tagged_count" ]; then
        echo "bench: Add Folder named $(value addfolder_tags_named) of $tagged_count files from tags" >&2
        exit 1
    fi
    value addfolder_tags_ms
}
say "Add Folder with names from tags and the TagLib loop, $runs rounds after a warm-up"
tagloop_once >/dev/null
tags_na=$(tags_once)
is_na "$tags_na" || tags_na=""
tagloop_ms=() addfolder_tags_ms=() tags_vs_loop=()
if [ -z "$tags_na" ]; then
    for ((i = 0; i < runs; i++)); do
        if ((i % 2 == 0)); then
            l=$(tagloop_once)
            a=$(tags_once)
        else
            a=$(tags_once)
            l=$(tagloop_once)
        fi
        tagloop_ms+=("$l")
        addfolder_tags_ms+=("$a")
        tags_vs_loop+=("$(ratio "$a" "$l")")
    done
fi
tagloop_cold_ms=() addfolder_tags_cold_ms=() tags_vs_loop_cold=()
tags_cold_na=""
if ! drop_caches; then
    tags_cold_na="n/a (dropping the page cache is not allowed here)"
elif [ -n "$tags_na" ]; then
    tags_cold_na=$tags_na
else
    say "Add Folder with names from tags and the TagLib loop on a cold cache, $cold_runs rounds"
    for ((i = 0; i < cold_runs; i++)); do
        if ((i % 2 == 0)); then
            drop_caches && l=$(tagloop_once)
            drop_caches && a=$(tags_once)
        else
            drop_caches && a=$(tags_once)
            drop_caches && l=$(tagloop_once)
        fi
        tagloop_cold_ms+=("$l")
        addfolder_tags_cold_ms+=("$a")
        tags_vs_loop_cold+=("$(ratio "$a" "$l")")
    done
    tagloop_once >/dev/null
fi

# --- The figures. -------------------------------------------------------------------------------
figure() { # NAME N/A-TEXT VALUES...: the median, or the n/a text when there are no values
    local name=$1 na=$2
    shift 2
    if [ $# -eq 0 ]; then
        echo "$name: ${na:-n/a}"
    else
        echo "$name: $(printf '%s\n' "$@" | median)"
    fi
}
figures=$(
    figure addfolder_vs_find "$addfolder_na" "${vs_find[@]}"
    figure addfolder_vs_readdir "$addfolder_na" "${vs_readdir[@]}"
    figure rename_vs_syscall "$rename_na" "${vs_syscall[@]}"
    figure propose_ns "" "$propose_ns"
    figure propose_all_ns "" "$propose_all_ns"
    figure rss_mb_per_100k_pairs "" "${rss[@]}"
    figure cancel_ms "$cancel_na" "${cancel[@]}"
    figure addfolder_vs_fd "$addfolder_na" "${vs_fd[@]}"
    figure addfolder_cold_vs_fd_cold "$cold_na" "${vs_fd_cold[@]}"
    figure ui_gap_ms "" "${ui_gap[@]}"
    figure undo_vs_syscall "" "${undo_vs_syscall[@]}"
    figure preview_ms_per_100k "" "${preview_ms[@]}"
    figure filter_ms_per_100k "" "${filter_ms[@]}"
    figure delete_selected_ms_per_100k "" "${delete_selected_ms[@]}"
    figure tags_vs_taglib_loop "$tags_na" "${tags_vs_loop[@]}"
    figure tags_cold_vs_loop_cold "$tags_cold_na" "${tags_vs_loop_cold[@]}"
    figure preview_cli_vs_fd "$cli_na" "${cli_vs_fd[@]}"
    figure addfolder_1m_vs_readdir "$large_na" "${vs_readdir_1m[@]}"
    figure ui_gap_ms_1m "$large_na" "${ui_gap_1m[@]}"
    figure join_ms_1m "$large_na" "${join_1m[@]}"
    figure rss_mb_1m "$large_na" "${peak_1m[@]}"
    figure states_ms_per_1m "$large_na" "${states_1m[@]}"
    figure live_ms_per_100k "" "${live_ms[@]}"
    figure live_ms_1m "$large_na" "${live_1m[@]}"
    figure live_gap_ms_1m "$large_na" "${live_gap_1m[@]}"
    figure organize_vs_syscall "" "${organize_vs[@]}"
    figure organize_undo_vs_syscall "" "${organize_undo_vs[@]}"
)
echo "$figures"
figure find_ms "" "${find_ms[@]}"
figure readdir_ms "" "${readdir_ms[@]}"
figure addfolder_ms "$addfolder_na" "${addfolder_ms[@]}"
figure syscall_ms "" "${syscall_ms[@]}"
figure rename_ms "$rename_na" "${rename_ms[@]}"
figure cancel_command_ms "$cancel_na" "${cancel_command[@]}"
figure fd_ms "" "${fd_ms[@]}"
figure fd_cold_ms "$cold_na" "${fd_cold_ms[@]}"
figure addfolder_cold_ms "$cold_na" "${addfolder_cold_ms[@]}"
figure syscall_back_ms "" "${syscall_back_ms[@]}"
figure undo_ms "" "${undo_ms[@]}"
figure addfolder_tags_ms "$tags_na" "${addfolder_tags_ms[@]}"
figure tagloop_ms "" "${tagloop_ms[@]}"
figure addfolder_tags_cold_ms "$tags_cold_na" "${addfolder_tags_cold_ms[@]}"
figure tagloop_cold_ms "$tags_cold_na" "${tagloop_cold_ms[@]}"
figure preview_cli_ms "$cli_na" "${preview_cli_ms[@]}"
figure preview_cli_fd_ms "$cli_na" "${cli_fd_ms[@]}"
figure addfolder_1m_ms "$large_na" "${addfolder_1m_ms[@]}"
figure readdir_1m_ms "$large_na" "${readdir_1m_ms[@]}"
figure organize_syscall_ms "" "${organize_syscall_ms[@]}"
figure organize_ms "" "${organize_ms[@]}"
figure organize_syscall_back_ms "" "${organize_back_ms[@]}"
figure organize_undo_ms "" "${organize_undo_ms[@]}"
echo "organize_row_bytes: $organize_row_bytes"
echo "plain_row_bytes: $plain_row_bytes"
echo "organize_check_bytes_per_row: $organize_check_bytes"
echo "propose_real_ns: $propose_real_ns"
echo "tree_matching_files: $readdir_files"
if [ -z "$large_na" ]; then
    echo "tree_1m_matching_files: $large_files"
    echo "large_runs: $large_runs"
fi
echo "runs: $runs"

# --- Bounds. ------------------------------------------------------------------------------------
missed=() pending=()
while IFS= read -r line; do
    name=${line%%: *}
    got=${line#*: }
    case $name in
    addfolder_vs_find) bound=1.0 ;;
    addfolder_vs_readdir) bound=1.0 ;;
    rename_vs_syscall) bound=1.3 ;;
    propose_ns) bound=1000 ;;
    propose_all_ns) bound=1000 ;;
    rss_mb_per_100k_pairs) bound=16 ;;
    cancel_ms) bound=20 ;;
    addfolder_vs_fd) bound=1.0 ;;
    addfolder_cold_vs_fd_cold) bound=0.8 ;;
    ui_gap_ms) bound=100 ;;
    undo_vs_syscall) bound=1.5 ;;
    preview_ms_per_100k) bound=150 ;;
    filter_ms_per_100k) bound=50 ;;
    delete_selected_ms_per_100k) bound=150 ;;
    tags_vs_taglib_loop) bound=0.7 ;;
    tags_cold_vs_loop_cold) bound=0.7 ;;
    preview_cli_vs_fd) bound=1.2 ;;
    addfolder_1m_vs_readdir) bound=1.0 ;;
    ui_gap_ms_1m) bound=100 ;;
    join_ms_1m) bound=100 ;;
    rss_mb_1m) bound=250 ;;
    organize_vs_syscall) bound=1.5 ;;
    organize_undo_vs_syscall) bound=1.7 ;;
    states_ms_per_1m) bound=400 ;;
    live_ms_per_100k) bound=150 ;;
    live_ms_1m) bound=1000 ;;
    live_gap_ms_1m) bound=100 ;;
    esac
    if is_na "$got"; then
        pending+=("$name")
    elif awk -v v="$got" -v b="$bound" 'BEGIN { exit !(v > b) }'; then
        missed+=("$name ($got > $bound)")
    fi
done <<<"$figures"
if [ ${#pending[@]} -gt 0 ]; then
    echo "pending: ${pending[*]}"
fi
if [ ${#missed[@]} -gt 0 ]; then
    printf 'missed: %s\n' "${missed[@]}"
    exit 1
fi
echo "bounds: every measured figure is within its bound"
