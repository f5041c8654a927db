#!/usr/bin/env bash
# The exporter's and the SNMP agent's system services as the package installs them: `systemd-analyze verify`
# passes on the unpacked units (their ExecStart program and man page resolved inside the unpacked tree), they
# start the packaged programs on the packaged devices file, keep the network open to the devices (the agent
# starts after snmpd), and the devices file as shipped makes each refuse to start rather than poll anything.
# Usage: check-service.sh PACKAGE_BUILD_FOLDER
source "$(dirname "$0")/package-lib.sh"
unpack_package "${1:?package build folder}"

unit=lib/systemd/system/velmaren-exporter.service
[ -s "$root/$unit" ] || { fail "no /$unit in the package"; finish "exporter service"; }

# verify --root resolves the unit's paths inside the unpacked tree, and needs the system's own units beside
# ours for the targets it refers to: copies of them, so no system file is touched.
cp -an /lib/systemd/system/. "$root/lib/systemd/system/" 2>/dev/null
out=$(MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" "/$unit" 2>&1)
status=$?
[ $status -eq 0 ] && [ -z "$out" ] || fail "systemd-analyze verify (status $status): $out"

value() { sed -n "s/^$1=//p" "$root/$unit"; }
read -r -a exec_start <<<"$(value ExecStart)"
[ "${exec_start[0]}" = /usr/bin/velmaren-exporter ] || fail "ExecStart runs ${exec_start[0]}"
config=""
for ((i = 1; i < ${#exec_start[@]}; i++)); do
  [ "${exec_start[i]}" = --config ] && config=${exec_start[i + 1]:-}
done
[ "$config" = /etc/velmaren/devices.conf ] || fail "ExecStart reads devices from '$config'"
[ "$(value DynamicUser)" = yes ] || [ -n "$(value User)" ] || fail "the service runs as root"
grep -qw AF_INET <<<"$(value RestrictAddressFamilies)" || fail "the service may not open IPv4 sockets"
[ "$(value PrivateNetwork)" = yes ] && fail "PrivateNetwork=yes cuts the service off from the devices"
[ -n "$(value IPAddressDeny)" ] && fail "IPAddressDeny fences the service off from devices"

# The exporter on the devices file as shipped, with no route out: a usage error, the status the unit
# does not restart on.
if [ -s "$root$config" ]; then
  out=$(timeout 10 unshare -n "$root/usr/bin/velmaren-exporter" --config "$root$config" --listen 127.0.0.1:0 2>&1)
  status=$?
  [ $status -eq 2 ] || fail "the exporter on the shipped devices file ended with $status: $out"
  [ "$(value RestartPreventExitStatus)" = 2 ] || fail "the unit restarts on a usage error"
fi

# The SNMP agent's service: verified the same way, after snmpd, and refusing the shipped devices file.
unit=lib/systemd/system/velmaren-snmp-agent.service
if [ -s "$root/$unit" ]; then
  out=$(MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" "/$unit" 2>&1)
  status=$?
  [ $status -eq 0 ] && [ -z "$out" ] || fail "systemd-analyze verify $unit (status $status): $out"
  read -r -a exec_start <<<"$(value ExecStart)"
  [ "${exec_start[0]}" = /usr/bin/velmaren-snmp-agent ] || fail "$unit runs ${exec_start[0]}"
  grep -qw snmpd.service <<<"$(value After)" || fail "$unit does not start after snmpd"
  [ "$(value DynamicUser)" = yes ] || fail "$unit runs as root"
  grep -qw AF_UNIX <<<"$(value RestrictAddressFamilies)" || fail "$unit may not reach the AgentX socket"
  [ "$(value RestartPreventExitStatus)" = 2 ] || fail "$unit restarts on a usage error"
  out=$(timeout 10 unshare -n "$root/usr/bin/velmaren-snmp-agent" --config "$root/etc/velmaren/devices.conf" 2>&1)
  status=$?
  [ $status -eq 2 ] || fail "the SNMP agent on the shipped devices file ended with $status: $out"
else
  fail "no /$unit in the package"
fi

finish "exporter and SNMP agent services"
