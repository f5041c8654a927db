#!/usr/bin/env bash
# The KT-Net dissector as the package installs it: in Wireshark's Lua plugin folder, tshark decodes the session
# capture without being told about it, and the README's `-X lua_script:` line still works beside it (the second
# copy steps aside instead of failing on a protocol registered twice). tshark runs with a HOME of the test's
# own, whose personal plugin folder is the unpacked one, so nothing outside the test is read or written.
# Usage: check-wireshark.sh PACKAGE_BUILD_FOLDER
source "$(dirname "$0")/package-lib.sh"
unpack_package "${1:?package build folder}"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
capture="$source_dir/tests/data/ktnet-session.pcap"

if ! command -v tshark >/dev/null; then
  echo "tshark is not installed (scripts/install-deps installs it)"
  exit 1
fi
plugin_dir=$(tshark -G folders 2>/dev/null | sed -n 's/^Global Lua Plugins:[[:space:]]*//p')
[ -s "$root$plugin_dir/ktnet.lua" ] || fail "the package does not put ktnet.lua into Wireshark's Lua plugin folder $plugin_dir"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME/.local/lib/wireshark"
ln -s "$root$plugin_dir" "$HOME/.local/lib/wireshark/plugins"

# Every packet in full, and the errors apart.
dissect() { tshark -n -r "$capture" -V -O ktnet "$@" 2>"$work/stderr"; }

installed=$(dissect)
installed_err=$(grep -v '^Running as user' "$work/stderr")
# On a machine with the package installed, the system's copy loads first and the unpacked one steps aside.
if [ -e "$plugin_dir/ktnet.lua" ]; then
  installed_err=$(grep -v "KT-Net is already loaded from $plugin_dir/ktnet.lua" <<<"$installed_err" || true)
fi
frames=$(tshark -n -r "$capture" 2>/dev/null | wc -l)
ktnet_frames=$(tshark -n -r "$capture" -Y ktnet 2>/dev/null | wc -l)
[ "$frames" -gt 0 ] && [ "$ktnet_frames" -eq "$frames" ] || fail "the installed dissector decodes $ktnet_frames of $frames packets"
[ -z "$installed_err" ] || fail "tshark with the installed dissector: $installed_err"

for script in "$source_dir/tools/wireshark/ktnet.lua" "$root$plugin_dir/ktnet.lua"; do
  with_x=$(dissect -X "lua_script:$script")
  errors=$(grep -v '^Running as user' "$work/stderr")
  grep -q "Lua: Error" <<<"$errors" && fail "-X lua_script:$script beside the installed dissector: $errors"
  grep -q "KT-Net is already loaded" <<<"$errors" || fail "-X lua_script:$script does not say the installed copy is used: $errors"
  [ "$with_x" = "$installed" ] || fail "-X lua_script:$script changes what tshark shows"
done

finish "Wireshark dissector ($ktnet_frames KT-Net packets)"
