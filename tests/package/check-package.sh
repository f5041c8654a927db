#!/usr/bin/env bash
# Checks the Debian package that scripts/package built: unpacks it with dpkg-deb -x, looks for every
# file an installation needs, checks the dependencies dpkg-shlibdeps found, asks the unpacked
# programs for their version, and runs lintian, which must report no errors.
# Usage: check-package.sh PACKAGE_BUILD_FOLDER
set -uo pipefail
build=${1:?package build folder}
deb=$(ls "$build"/velmaren_*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  echo "No package in $build: run scripts/package first."
  exit 1
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x $deb"

expected=(
  usr/bin/velmaren usr/bin/velmaren-drive usr/bin/velmaren-sim
  usr/share/applications/velmaren.desktop
  usr/share/metainfo/velmaren.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/velmaren.svg
  usr/share/icons/hicolor/48x48/apps/velmaren.png
  usr/share/icons/hicolor/256x256/apps/velmaren.png
  usr/share/man/man1/velmaren.1.gz usr/share/man/man1/velmaren-drive.1.gz usr/share/man/man1/velmaren-sim.1.gz
  usr/share/velmaren/Help/QPSKHelp_a.pdf usr/share/velmaren/Help/QPSKHelp_m.pdf
  usr/share/velmaren/Help/S2Help_a.pdf usr/share/velmaren/Help/S2Help_m.pdf
  usr/share/doc/velmaren/examples/TQ3460a.ini
  usr/share/doc/velmaren/copyright usr/share/doc/velmaren/changelog.gz
)
for f in "${expected[@]}"; do
  [ -s "$unpacked/$f" ] || fail "missing in the package: /$f"
done
for p in velmaren velmaren-drive velmaren-sim; do
  [ -x "$unpacked/usr/bin/$p" ] || fail "/usr/bin/$p is not executable"
  file "$unpacked/usr/bin/$p" | grep -q "ELF" || fail "/usr/bin/$p is not an ELF program"
done
file "$unpacked/usr/share/icons/hicolor/48x48/apps/velmaren.png" | grep -q "48 x 48" || fail "48x48 icon has the wrong size"
grep -q '^Exec=velmaren$' "$unpacked/usr/share/applications/velmaren.desktop" || fail "desktop entry does not start velmaren"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6core6 libqt6widgets6 libqt6network6; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib"
done

# The unpacked programs run and know their version (they need no window for it).
for p in velmaren velmaren-drive velmaren-sim; do
  out=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$unpacked/usr/bin/$p" --version 2>&1)
  [[ "$out" =~ ^$p\ [0-9]+\.[0-9]+$ ]] || fail "$p --version printed: $out"
done

lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1)
echo "$lintian_out"
if echo "$lintian_out" | grep -q '^E: '; then fail "lintian reports errors"; fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed for $deb"
  exit 1
fi
echo "Package $deb: all checks passed"
