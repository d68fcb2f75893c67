#!/bin/bash
# Usage: check_install.sh BUILD_DIR STAGE_DIR
# `make install DESTDIR=...` brings exactly the expected files under /usr/local, where GIO looks
# before /usr, and the program takes no file type there from the file manager or a player.
set -euo pipefail
build=$1
stage=$2
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >/dev/null

expected="usr/local/bin/vellmark
usr/local/share/applications/vellmark.desktop
usr/local/share/bash-completion/completions/vellmark
usr/local/share/doc/vellmark/changelog.gz
usr/local/share/doc/vellmark/copyright
usr/local/share/icons/hicolor/scalable/apps/vellmark.svg
usr/local/share/kio/servicemenus/vellmark.desktop
usr/local/share/man/man1/vellmark.1.gz
usr/local/share/metainfo/org.orbenfeld.vellmark.metainfo.xml
usr/local/share/zsh/site-functions/_vellmark"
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

# What GIO makes of the folder and music types with the installed program, against what it makes
# of them without it: the same defaults and the same programs.
mime_types="inode/directory audio/mpeg audio/flac audio/ogg audio/x-vorbis+ogg audio/x-ms-wma audio/aac"
update-desktop-database "$stage/usr/local/share/applications"
gio_mime() {
    local type
    for type in $mime_types; do
        env -i PATH="$stage/usr/local/bin:/usr/bin:/bin" HOME="$stage/home" \
            XDG_CONFIG_HOME="$stage/home/.config" XDG_DATA_HOME="$stage/home/.local/share" \
            XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS="$1" gio mime "$type" 2>&1
    done
}
with=$(gio_mime "$stage/usr/local/share:/usr/share")
without=$(gio_mime /usr/share)
if [[ $with != "$without" ]] || grep -q vellmark <<<"$with"; then
    echo "the installed program changes which programs open folders or music files:" >&2
    diff <(echo "$without") <(echo "$with") >&2 || true
    exit 1
fi
echo "installed: $(echo "$actual" | tr '\n' ' ')"
