# Sourced by the package checks: finds the .deb that scripts/package built, unpacks it into a temporary
# root that is removed on exit, and counts failures.
# After `unpack_package BUILD_FOLDER`: $deb is the package, $root the unpacked tree, $work a scratch folder
# beside it; both go at exit.
set -uo pipefail
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The six programs, each with its man page.
programs=(velmaren velmaren-drive velmaren-sim velmaren-cli velmaren-exporter velmaren-snmp-agent)

unpack_package() {
  deb=$(ls "$1"/velmaren_*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    echo "No package in $1: run scripts/package first."
    exit 1
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  root="$work/root"
  dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x $deb"; exit 1; }
}

# Runs an unpacked program with no display: none of them may need one for --help or --version.
run_unpacked() {
  local program=$1
  shift
  timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/$program" "$@" 2>&1
}

# Ends the check: exit status 1 when anything failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed: $1"
    exit 1
  fi
  echo "All passed: $1"
  exit 0
}
