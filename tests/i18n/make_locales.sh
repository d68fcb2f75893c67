#!/usr/bin/env bash
# Usage: make_locales.sh FOLDER
# The translation tests' locales (de_DE.UTF-8, en_US.UTF-8) in the build tree, for LOCPATH, leaving
# the machine's own alone; one that cannot be made is left out, and its tests skip.
set -u
out=${1:?usage: make_locales.sh FOLDER}
mkdir -p "$out"
for locale in de_DE en_US; do
    [[ -f $out/$locale.UTF-8/LC_CTYPE ]] && continue
    if ! localedef --no-archive -i "$locale" -f UTF-8 "$out/$locale.UTF-8" >/dev/null 2>&1; then
        echo "make_locales: $locale.UTF-8 cannot be made here; its tests will skip" >&2
        rm -rf "${out:?}/$locale.UTF-8"
    fi
done
exit 0
