#!/usr/bin/env bash
# VELMAREN-MIB as managers read it: smilint at level 3 (strict) reports nothing, snmptranslate prints its tree
# with every notification, and the enterprise number appears once in the module and once in the code.
# Usage: check-mib.sh SOURCE_DIR IETF_MIB_FOLDER
set -uo pipefail
src=${1:?source folder}
ietf=${2:?folder of the IETF modules}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

count=$(grep -c '32473' "$src/mibs/VELMAREN-MIB.txt")
module_refs=$(grep -v '^ *--' "$src/mibs/VELMAREN-MIB.txt" | grep -c '::= { enterprises 32473 ')
[ "$module_refs" -eq 1 ] || fail "the module's OID names enterprises 32473 $module_refs times"
code_refs=$(grep -rl --include='*.h' --include='*.cpp' '32473[^.]' "$src/src" "$src/apps" | wc -l)
code_values=$(grep -rh --include='*.h' --include='*.cpp' -E '\{[^}]*\b32473\b' "$src/src" "$src/apps" | wc -l)
[ "$code_values" -eq 1 ] || fail "the code spells the enterprise OID $code_values times (files: $code_refs)"
echo "enterprise number: $count mentions in the module (one OID), $code_values OID in the code"

if ! command -v smilint >/dev/null || ! command -v snmptranslate >/dev/null; then
  echo "SKIP: smilint or snmptranslate not installed"; exit 0
fi
if [ ! -s "$ietf/SNMPv2-TC.txt" ]; then echo "SKIP: no IETF modules in $ietf"; exit 0; fi

lint=$(SMIPATH="$ietf:$src/mibs" smilint -l 3 -s "$src/mibs/VELMAREN-MIB.txt" 2>&1)
[ -z "$lint" ] || fail "smilint -l 3 -s: $lint"

# The tools' state stays in a folder of this run, not under /var/lib/snmp.
persist=$(mktemp -d)
trap 'rm -rf "$persist"' EXIT
tree=$(MIBS= SNMP_PERSISTENT_DIR="$persist" SNMPCONFPATH="$persist" \
  snmptranslate -M "$ietf:$src/mibs" -m VELMAREN-MIB -Tp VELMAREN-MIB::velmarenMIB 2>&1)
for name in demodLockLost demodLockRegained demodMarginLow demodMarginRestored deviceDown deviceUp \
            velmarenDeviceTable velmarenDemodTable velmarenDemodMargin velmarenCompliance; do
  grep -q "$name(" <<<"$tree" || fail "snmptranslate -Tp does not show $name"
done
root=$(MIBS= SNMP_PERSISTENT_DIR="$persist" SNMPCONFPATH="$persist" \
  snmptranslate -M "$ietf:$src/mibs" -m VELMAREN-MIB -On VELMAREN-MIB::velmarenMIB 2>&1)
[ "$root" = .1.3.6.1.4.1.32473.1 ] || fail "velmarenMIB is $root"
echo "$tree" | head -20

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "All passed: VELMAREN-MIB"
