#!/usr/bin/env bash
# The Prometheus alert rules as promtool reads them: a valid rule file, and its unit tests (the margin rules'
# thresholds and delays) passing. Exits 77, a skip for CTest, where promtool is not installed.
# Usage: check-alert-rules.sh DEPLOY_PROMETHEUS_FOLDER
set -uo pipefail
folder=${1:?the deploy/prometheus folder}
promtool=$(command -v promtool) || { echo "promtool is not installed: skipped"; exit 77; }

status=0
"$promtool" check rules "$folder/velmaren-alerts.yml" || status=1
# From the folder, as an administrator would run it: the test file names the rules beside it.
(cd "$folder" && "$promtool" test rules velmaren-alerts.test.yml) || status=1
exit $status
