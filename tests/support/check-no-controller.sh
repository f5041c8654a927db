#!/usr/bin/env bash
# The headless programs take the settings value, the encoders and the link, and none of the window's controllers:
# no function defined in an object of src/control may be in them.
# Usage: check-no-controller.sh "PROGRAM..." OBJECT... (objects may also come as one ';'-separated list)
set -euo pipefail
programs=$1
shift
IFS=';' read -r -a objects <<<"$(IFS=';'; echo "$*")"
set -- "${objects[@]}"
controllers=$(mktemp)
trap 'rm -f "$controllers"' EXIT
for object in "$@"; do
  case "$object" in */src/control/*) nm --defined-only "$object" | awk '$2 == "T" { print $3 }' ;; esac
done | sort -u >"$controllers"
[ -s "$controllers" ] || { echo "no controller objects given"; exit 1; }
status=0
for program in $programs; do
  found=$(nm --defined-only "$program" | awk '$2 == "T" { print $3 }' | sort -u | comm -12 - "$controllers" || true)
  if [ -n "$found" ]; then
    echo "$(basename "$program") links controller code:"
    echo "$found" | c++filt | head -20
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "no controller code in: $(for p in $programs; do basename "$p"; done | tr '\n' ' ')"
exit "$status"
