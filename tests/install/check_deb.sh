#!/bin/bash
# Usage: check_deb.sh BUILD_DIR OUT_DIR
# The package `make deb` builds: exactly the expected files, what its entries, completions and
# manual page say, its dependencies, and no lintian error or warning.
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
./usr/share/bash-completion/completions/vellmark
./usr/share/doc/vellmark/changelog.gz
./usr/share/doc/vellmark/copyright
./usr/share/icons/hicolor/scalable/apps/vellmark.svg
./usr/share/kio/servicemenus/vellmark.desktop
./usr/share/man/man1/vellmark.1.gz
./usr/share/metainfo/org.orbenfeld.vellmark.metainfo.xml
./usr/share/zsh/vendor-completions/_vellmark"
actual=$(dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | LC_ALL=C sort)
if [[ $actual != "$expected" ]]; then
    echo "packaged files differ from the expected ones:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
fail() {
    echo "$*" >&2
    exit 1
}
# The dependencies come from the libraries the program links, and the SVG plugin for its icon.
dpkg-deb -f "$package" Depends | grep -q 'libqt6widgets6' ||
    fail "the package does not depend on Qt's widgets"
dpkg-deb -f "$package" Depends | grep -qE '(^|, )libqt6svg6' ||
    fail "the package does not depend on Qt's SVG plugin, which draws the window's icon"
for recommended in qt6-translations-l10n xdg-utils; do
    dpkg-deb -f "$package" Recommends | grep -q "$recommended" ||
        fail "the package does not recommend $recommended"
done

# What the files say, unpacked.
unpacked=$out/unpacked
dpkg-deb -x "$package" "$unpacked"
desktop=$unpacked/usr/share/applications/vellmark.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || true
[[ -z $report ]] || fail "desktop-file-validate: $report"
# A renamer opens no file: it claims no file type, so no player's or file manager's place.
! grep -q '^MimeType=' "$desktop" || fail "the menu entry claims file types: $(grep MimeType "$desktop")"
for key in 'Name\[de\]' 'Comment\[de\]' 'Keywords=' 'Keywords\[de\]' 'StartupNotify=true' 'Exec=vellmark %F'; do
    grep -q "^$key" "$desktop" || fail "the menu entry has no $key"
done
service=$unpacked/usr/share/kio/servicemenus/vellmark.desktop
for line in 'Type=Service' 'Exec=vellmark %F' 'Name=Tidy Names with Vellmark' \
    'Name\[de\]=Namen mit Vellmark aufräumen' 'X-KDE-Protocol=file'; do
    grep -q "^$line" "$service" || fail "Dolphin's entry lacks $line"
done
for type in inode/directory audio/mpeg audio/flac audio/ogg; do
    grep -q "^MimeType=.*$type;" "$service" || fail "Dolphin's entry is not offered for $type"
done
bash -n "$unpacked/usr/share/bash-completion/completions/vellmark" || fail "bash completion"
grep -q '^complete -F _vellmark vellmark' "$unpacked/usr/share/bash-completion/completions/vellmark" ||
    fail "the bash completion completes no vellmark"
head -n 1 "$unpacked/usr/share/zsh/vendor-completions/_vellmark" | grep -q '^#compdef vellmark' ||
    fail "the zsh completion is no completion of vellmark"
manual=$(zcat "$unpacked/usr/share/man/man1/vellmark.1.gz")
for text in '^\.SH SEE ALSO' 'add\\-file\\-manager\\-actions' 'json' 'delete\\-digits' \
    'Thunar/uca\.xml' 'nautilus/scripts' 'kio/servicemenus'; do
    grep -q "$text" <<<"$manual" || fail "the manual page does not name $text"
done

if ! report=$(lintian --fail-on error,warning "$package" 2>&1); then
    echo "lintian: $report" >&2
    exit 1
fi
echo "packaged: $(basename "$package"), lintian clean"
