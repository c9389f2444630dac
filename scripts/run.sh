#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer beside the bundled
# tracking simulator. The simulator stops when the viewer exits. On a built
# tree it says one line, which names the simulator's log file.
#
# CHIROLUX_SIM_PORT (default 5000) and CHIROLUX_SIM_SCENARIO (grasp, wave,
# two-hands or static; default grasp) choose what the simulator sends.
# Arguments go to the viewer: its start options (for example --online
# --demo 2) and Qt's own (for example -style fusion).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

viewer="$CHIROLUX_BUILD/bin/chirolux"
sim="$CHIROLUX_BUILD/bin/chirolux-sim"
port="${CHIROLUX_SIM_PORT:-5000}"
scenario="${CHIROLUX_SIM_SCENARIO:-grasp}"
# The simulator's progress goes here, so that the terminal shows the
# viewer's messages alone.
sim_log="$CHIROLUX_BUILD/chirolux-sim.log"

chirolux_install_packages
chirolux_build "then chirolux-sim sends '$scenario' to 127.0.0.1:$port (log: ${sim_log#"$PWD/"})"

for program in "$viewer" "$sim"; do
  if [ ! -x "$program" ]; then
    echo "The build did not produce $program." >&2
    exit 1
  fi
done

# The simulator only ever sends to this machine.
"$sim" send --host 127.0.0.1 --port "$port" --scenario "$scenario" >"$sim_log" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT

"$viewer" "$@"
