#!/usr/bin/env bash
# Opens each help document the build produced with pdfinfo and pdftotext and finds its title, in
# the document's properties and in its text.
# Usage: check-help-documents.sh HELP_FOLDER
set -uo pipefail
folder=${1:?help folder}
failures=0
check() {
  local pdf="$folder/$1.pdf" title=$2 words=$3
  if ! info=$(pdfinfo "$pdf" 2>&1); then
    echo "FAIL: pdfinfo cannot open $pdf: $info"; failures=$((failures + 1)); return
  fi
  grep -qF "Title:           $title" <<<"$info" || { echo "FAIL: $1 title: $(grep Title <<<"$info")"; failures=$((failures + 1)); }
  pages=$(awk '/^Pages:/ {print $2}' <<<"$info")
  [ "${pages:-0}" -ge 2 ] || { echo "FAIL: $1 has ${pages:-no} pages"; failures=$((failures + 1)); }
  text=$(pdftotext -layout "$pdf" - | tr -s ' \n' ' ')
  for w in "$title" "$words"; do
    grep -qF "$w" <<<"$text" || { echo "FAIL: $1 text lacks '$w'"; failures=$((failures + 1)); }
  done
}
check QPSKHelp_a "Velmaren QPSK (DVB-S) Demodulator Guide" "QPSK carrier indicator"
check QPSKHelp_m "Velmaren QPSK (DVB-S) demodulátor – Kézikönyv" "középfrekvencia"
check S2Help_a "Velmaren DVB-S/S2 Demodulator Guide" "Demodulator Locked"
check S2Help_m "Velmaren DVB-S/S2 demodulátor – Kézikönyv" "szimbólumsebesség"
[ "$failures" -eq 0 ] && echo "All four help documents found with their titles"
exit $((failures != 0))
