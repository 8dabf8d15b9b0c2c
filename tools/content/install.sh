#!/usr/bin/env bash
# Installs the pinned sources of the content generator: the Debian word lists (apt-get)
# and the npm packages of package-lock.json (into node_modules, which git ignores).
set -euo pipefail
cd "$(dirname "$0")"

DEBIAN_PACKAGES=(wamerican=2020.12.07-2 wbritish=2020.12.07-2)

missing=()
for pkg in "${DEBIAN_PACKAGES[@]}"; do
  name=${pkg%%=*}
  want=${pkg#*=}
  have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null || true)
  [[ "$have" == "$want" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# Exactly the locked versions; no install scripts run.
npm ci --ignore-scripts --no-audit --no-fund
