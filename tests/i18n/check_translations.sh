#!/usr/bin/env bash
# Usage: check_translations.sh LUPDATE SOURCES TRANSLATIONS WORK
# The translations hold exactly the sources' texts: German translates all, English the counted
# forms and may leave the others empty, where the sources' text stands. After changing a text,
# `make translations`, then translate what is new.
set -euo pipefail
lupdate=${1:?usage: check_translations.sh LUPDATE SOURCES TRANSLATIONS WORK}
sources=${2:?}
translations=${3:?}
work=${4:?}

rm -rf "$work"
mkdir -p "$work"
cp "$translations/vellmark_de.ts" "$translations/vellmark_en.ts" "$work/"
"$lupdate" -locations none -no-obsolete -silent "$sources" \
    -ts "$work/vellmark_de.ts" "$work/vellmark_en.ts" 2>/dev/null

status=0
for language in de en; do
    if ! diff -u "$translations/vellmark_$language.ts" "$work/vellmark_$language.ts"; then
        echo "translations/vellmark_$language.ts does not match the sources' texts" >&2
        status=1
    fi
    # An English text without a count may stay empty; a translation waiting for review may not.
    missing=$(awk -v english=$([ "$language" = en ] && echo 1 || echo 0) '
        /<message/ { numerus = ($0 ~ /numerus="yes"/) }
        /<source>/ { source = $0 }
        /<translation type="unfinished"/ {
            if (!english || numerus || $0 !~ /<translation type="unfinished"><\/translation>/)
                print source
        }' "$work/vellmark_$language.ts")
    if [ -n "$missing" ]; then
        echo "translations/vellmark_$language.ts has texts without a translation:" >&2
        echo "$missing" >&2
        status=1
    fi
done
exit $status
