#!/bin/bash
# Usage: check_deb.sh BUILD_DIR OUT_DIR
# Builds the Debian package as `make deb` does, checks that it holds exactly the expected files
# and that lintian finds no error and no warning in it.
set -euo pipefail
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
package=$(ls "$out"/vellmark_*_*.deb)
[[ $(basename "$package") =~ ^vellmark_[0-9.]+_[a-z0-9]+\.deb$ ]] \
    || { echo "unexpected package name: $package" >&2; exit 1; }

expected="./usr/bin/vellmark
./usr/share/applications/vellmark.desktop
./usr/share/doc/vellmark/changelog.gz
./usr/share/doc/vellmark/copyright
./usr/share/icons/hicolor/scalable/apps/vellmark.svg
./usr/share/man/man1/vellmark.1.gz
./usr/share/metainfo/org.orbenfeld.vellmark.metainfo.xml"
actual=$(dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | LC_ALL=C sort)
if [[ $actual != "$expected" ]]; then
    echo "packaged files differ from the expected ones:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
# The dependencies come from the libraries the program links.
dpkg-deb -f "$package" Depends | grep -q 'libqt6widgets6' \
    || { echo "the package does not depend on Qt's widgets" >&2; exit 1; }
dpkg-deb -f "$package" Recommends | grep -q 'qt6-translations-l10n' \
    || { echo "the package does not recommend Qt's translations" >&2; exit 1; }
if ! report=$(lintian --fail-on error,warning "$package" 2>&1); then
    echo "lintian: $report" >&2
    exit 1
fi
echo "packaged: $(basename "$package"), lintian clean"
