#!/usr/bin/env bash
# Runs every fuzz target of a libFuzzer build for a while and adds to the committed corpus what
# reaches new code. Usage: fuzz/run.sh BUILD_FUZZ_DIR SECONDS [TARGET...] (all when none named)
set -u
build=$1
seconds=$2
shift 2
targets=${*:-inifile urilist filemask namerules journal tagframes}
source_dir=$(cd "$(dirname "$0")" && pwd)
artifacts=$build/artifacts
mkdir -p "$artifacts"
status=0
for target in $targets; do
    corpus=$source_dir/corpus/$target
    found=$(mktemp -d)
    echo "== $target: ${seconds}s"
    # Inputs stay small, so the committed corpus stays small too.
    if ! "$build/fuzz_$target" "$found" "$corpus" -max_total_time="$seconds" -max_len=1024 \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/$target-" -print_final_stats=1 \
        2>"$build/$target.log"; then
        echo "   found a fault; the input is in $artifacts, the log in $build/$target.log"
        status=1
    fi
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$build/$target.log" | sed 's/^/   /'
    before=$(ls "$corpus" | wc -l)
    # The smallest set that reaches all the code the old corpus and the new finds reach.
    minimal=$(mktemp -d)
    if "$build/fuzz_$target" -merge=1 "$minimal" "$corpus" "$found" \
        2>>"$build/$target.log" >/dev/null && [ -n "$(ls "$minimal")" ]; then
        rm -f "$corpus"/*
        cp "$minimal"/* "$corpus"/
    fi
    echo "   corpus: $before -> $(ls "$corpus" | wc -l) inputs"
    rm -rf "$found" "$minimal"
done
exit $status
