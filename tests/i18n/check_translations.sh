#!/usr/bin/env bash
# The translations hold every text of the sources, and no text the sources no longer have. German
# translates every one; English gives the forms of every text with a count, and may leave other
# texts empty, where the text of the sources stands. Run `make translations` after changing a
# text, then translate what is new.
#
# Usage: check_translations.sh LUPDATE SOURCES TRANSLATIONS WORK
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
