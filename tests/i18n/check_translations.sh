#!/usr/bin/env bash
# Usage: check_translations.sh LUPDATE SOURCES TRANSLATIONS WORK
# The translations hold exactly the sources' texts: German all, English the counted forms. After
# changing a text, `make translations`, then translate what is new.
set -euo pipefail
lupdate=${1:?usage: check_translations.sh LUPDATE SOURCES TRANSLATIONS WORK}
sources=${2:?}
translations=${3:?}
work=${4:?}

rm -rf "$work"
mkdir -p "$work"
cp "$translations/vellmark_de.ts" "$translations/vellmark_en.ts" "$work/"
"$lupdate" -locations none -no-obsolete -silent "$sources" -ts "$work/vellmark_de.ts" 2>/dev/null
"$lupdate" -locations none -no-obsolete -silent -pluralonly "$sources" \
    -ts "$work/vellmark_en.ts" 2>/dev/null

status=0
for language in de en; do
    if ! diff -u "$translations/vellmark_$language.ts" "$work/vellmark_$language.ts"; then
        echo "translations/vellmark_$language.ts does not match the sources' texts" >&2
        status=1
    fi
    if grep -q 'type="unfinished"' "$work/vellmark_$language.ts"; then
        echo "translations/vellmark_$language.ts has texts without a translation:" >&2
        grep -B3 'type="unfinished"' "$work/vellmark_$language.ts" | grep '<source>' >&2
        status=1
    fi
done
exit $status
