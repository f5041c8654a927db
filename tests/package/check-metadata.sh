#!/usr/bin/env bash
# The unpacked package as desktops and software centres read it: the AppStream metadata and the desktop entry
# pass their validators, and what they point at (the launcher, the icon, every program named) is installed.
# Usage: check-metadata.sh PACKAGE_BUILD_FOLDER
source "$(dirname "$0")/package-lib.sh"
unpack_package "${1:?package build folder}"

id=org.velmaren.Velmaren
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
desktop="$root/usr/share/applications/$id.desktop"

# --no-net: the validators must not look up the URLs they find.
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $out"
out=$(desktop-file-validate "$desktop" 2>&1)
[ $? -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate: $out"

grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo does not launch $id.desktop"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ "$exec_program" = velmaren ] || fail "the desktop entry starts '$exec_program', not velmaren"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -s "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon '$icon' is not installed"

provided=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo" | sort)
[ "$provided" = "$(printf '%s\n' "${programs[@]}" | sort)" ] || fail "the metainfo provides $(echo $provided), not the six programs"
for p in $provided; do [ -x "$root/usr/bin/$p" ] || fail "the metainfo provides $p, which is not installed"; done

finish "AppStream metadata and desktop entry"
