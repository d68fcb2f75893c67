#!/bin/bash
# Usage: check_install.sh BUILD_DIR STAGE_DIR
# Installs the build into a staging folder, as `make install DESTDIR=...` does, and checks that
# exactly the expected files arrive, under the default prefix /usr/local.
set -euo pipefail
build=$1
stage=$2
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >/dev/null

expected="usr/local/bin/vellmark
usr/local/share/applications/vellmark.desktop
usr/local/share/doc/vellmark/changelog.gz
usr/local/share/doc/vellmark/copyright
usr/local/share/icons/hicolor/scalable/apps/vellmark.svg
usr/local/share/man/man1/vellmark.1.gz
usr/local/share/metainfo/org.orbenfeld.vellmark.metainfo.xml"
actual=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [[ $actual != "$expected" ]]; then
    echo "installed files differ from the expected ones:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
[[ -x $stage/usr/local/bin/vellmark ]] || { echo "the program is not executable" >&2; exit 1; }
# The installed program runs and knows its name.
"$stage/usr/local/bin/vellmark" --version | grep -q '^vellmark ' \
    || { echo "the installed program does not run" >&2; exit 1; }
echo "installed: $(echo "$actual" | tr '\n' ' ')"
