#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer beside the bundled
# tracking simulator. The simulator stops when the viewer exits.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

chirolux_install_packages
chirolux_build

viewer="$CHIROLUX_BUILD/bin/chirolux"
sim="$CHIROLUX_BUILD/bin/chirolux-sim"

if [ ! -x "$viewer" ]; then
  echo "Build finished; the viewer program is not part of this version yet."
  exit 0
fi

sim_pid=""
if [ -x "$sim" ]; then
  "$sim" send --host 127.0.0.1 --port "${CHIROLUX_SIM_PORT:-5000}" --scenario "${CHIROLUX_SIM_SCENARIO:-grasp}" >/dev/null &
  sim_pid=$!
  trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait 2>/dev/null || true' EXIT
  echo "Simulator sends to 127.0.0.1:${CHIROLUX_SIM_PORT:-5000}; choose Go Online and accept the dialog."
fi

"$viewer" "$@"
