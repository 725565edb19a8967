#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what the desktop reads there: the program,
# its menu entry, its icon under the name the entry gives, and its software-centre description.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/zeltomusic.desktop"
test -x "$prefix/bin/zeltomusic"
desktop-file-validate "$entry"
icon=$(sed -n 's/^Icon=//p' "$entry")
test -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
# The description launches this very entry.
grep -q "<launchable type=\"desktop-id\">zeltomusic.desktop</launchable>" \
    "$prefix"/share/metainfo/*.metainfo.xml
