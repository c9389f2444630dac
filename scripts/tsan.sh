#!/usr/bin/env bash
# Builds the tests that run the tracking loop thread with ThreadSanitizer and
# runs them under a virtual X server: the facade, recording and playback, the
# demos over loopback, the window online and the tactile commands end to end.
# Any report fails the run. Qt and the system libraries are not instrumented,
# so what they synchronise internally (queued events, thread start and end)
# is invisible to the sanitizer; scripts/tsan.supp names those libraries, each
# with its reason, and nothing of the project's own.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

chirolux_install_packages

tsan_build="$CHIROLUX_ROOT/build-tsan"
tests=(hxNorvaTest hxNorvaSimulatorTest hxNorvaPlaybackTest clxDemosTest chiroluxOnlineTest chiroluxTactileTest
  chiroluxRecordingTest)
cmake -S "$CHIROLUX_ROOT" -B "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$tsan_build" -j"$(nproc)" --target chirolux-sim "${tests[@]}"

# The programs run directly, one after the other: instrumented, they take
# several times their usual time, longer than the suite's time-outs allow.
export TSAN_OPTIONS="suppressions=$CHIROLUX_ROOT/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
failed=()
for test in "${tests[@]}"; do
  echo "== $test"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$tsan_build/tests/$test" || failed+=("$test")
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
echo "no data race reported"
