#!/usr/bin/env bash
# The Debian package that scripts/package built, unpacked with dpkg-deb -x: every file an installation
# needs, the dependencies dpkg-shlibdeps found, the service's devices file kept as a conffile, every
# unpacked program knowing its version, and lintian with neither errors nor warnings.
# Usage: check-contents.sh PACKAGE_BUILD_FOLDER
source "$(dirname "$0")/package-lib.sh"
unpack_package "${1:?package build folder}"

expected=(
  usr/share/applications/org.velmaren.Velmaren.desktop
  usr/share/metainfo/org.velmaren.Velmaren.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/velmaren.svg
  usr/share/icons/hicolor/48x48/apps/velmaren.png
  usr/share/icons/hicolor/256x256/apps/velmaren.png
  usr/share/velmaren/Help/QPSKHelp_a.pdf usr/share/velmaren/Help/QPSKHelp_m.pdf
  usr/share/velmaren/Help/S2Help_a.pdf usr/share/velmaren/Help/S2Help_m.pdf
  usr/share/velmaren/deploy/prometheus/velmaren-alerts.yml
  usr/share/doc/velmaren/examples/TQ3460a.ini
  usr/share/doc/velmaren/copyright usr/share/doc/velmaren/changelog.gz
  lib/systemd/system/velmaren-exporter.service
  lib/systemd/system/velmaren-snmp-agent.service
  usr/share/snmp/mibs/VELMAREN-MIB.txt
  usr/share/velmaren/deploy/snmp/snmpd-velmaren.conf
  etc/velmaren/devices.conf
)
for p in "${programs[@]}"; do expected+=("usr/bin/$p" "usr/share/man/man1/$p.1.gz"); done
for f in "${expected[@]}"; do
  [ -s "$root/$f" ] || fail "missing in the package: /$f"
done
[ -e "$root/usr/share/velmaren/deploy/systemd" ] && fail "the service's files are also left among the examples"
for p in "${programs[@]}"; do
  [ -x "$root/usr/bin/$p" ] || fail "/usr/bin/$p is not executable"
  file "$root/usr/bin/$p" | grep -q "ELF" || fail "/usr/bin/$p is not an ELF program"
done
file "$root/usr/share/icons/hicolor/48x48/apps/velmaren.png" | grep -q "48 x 48" || fail "48x48 icon has the wrong size"

conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null)
[ "$conffiles" = "/etc/velmaren/devices.conf" ] || fail "conffiles lists '$conffiles', not /etc/velmaren/devices.conf"
grep -v '^#' "$root/etc/velmaren/devices.conf" | grep -q . && fail "/etc/velmaren/devices.conf names a device: only the administrator chooses what the service polls"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6core6 libqt6widgets6 libqt6network6 libsnmp40; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib"
done

# The unpacked programs run and know their version (they need no window for it).
for p in "${programs[@]}"; do
  out=$(run_unpacked "$p" --version)
  [[ "$out" =~ ^$p\ [0-9]+\.[0-9]+$ ]] || fail "$p --version printed: $out"
done

lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges')
echo "$lintian_out"
if echo "$lintian_out" | grep -q '^[EW]: '; then fail "lintian reports errors or warnings"; fi

finish "contents of $deb"
