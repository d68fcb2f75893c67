#!/usr/bin/env bash
# Makes the locales that the translation tests run under (de_DE.UTF-8, en_US.UTF-8) in a folder of
# the build tree, for LOCPATH, so the machine's own locales stay as they are. A locale that cannot
# be made (no `locales` package, no definition of it) is left out, and the tests that need it skip.
#
# Usage: make_locales.sh FOLDER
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
