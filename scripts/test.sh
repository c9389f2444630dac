#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X
# server. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

chirolux_install_packages
chirolux_build

# A short fuzzing run of the datagram decoder guards the parser against
# regressions that the fixed test cases do not reach.
if [ -x "$CHIROLUX_ROOT/scripts/fuzz.sh" ] || [ -f "$CHIROLUX_ROOT/scripts/fuzz.sh" ]; then
  bash "$CHIROLUX_ROOT/scripts/fuzz.sh" "${CHIROLUX_FUZZ_SECONDS:-30}"
fi

cd "$CHIROLUX_BUILD"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)"
