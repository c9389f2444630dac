#!/usr/bin/env bash
# Builds the tests that run the tracking loop thread with ThreadSanitizer and
# runs them under a virtual X server: the facade, recording and playback, the
# demos over loopback, the window online and the tactile commands end to end,
# the OSC stream, the installation check's listener, the tracking table and
# the CSV export's converting thread.
# Any report fails the run. First a canary, a deliberate race between a
# QThread and the main thread, must be reported: a run that would stay silent
# on it proves nothing about the others.
#
# Qt, GLib, Mesa and the X libraries are not instrumented: their own memory
# accesses are invisible, and so is what they synchronise with futexes (Qt's
# mutexes, hence its event queues and thread ends). What the sanitizer would
# still see of them is what they do through the C library functions it
# intercepts (memcpy, malloc and free, the pthread calls), without the
# synchronisation around it; ignore_noninstrumented_modules leaves exactly
# those calls out. The project's own code is checked wherever it runs, below
# Qt's event loop and thread start included; where it hands data over
# through Qt alone, tracking/src/hxThreadSanitizer.h tells the sanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

chirolux_install_packages

tsan_build="$CHIROLUX_ROOT/build-tsan"
tests=(hxNVLoopTest hxNorvaTest hxNorvaSimulatorTest hxNorvaPlaybackTest clxDemosTest chiroluxOnlineTest chiroluxTactileTest
  chiroluxRecordingTest clxOscStreamTest clxCheckDialogTest clxTrackingTableTest clxExportRecordingTest)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$CHIROLUX_ROOT" -B "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$tsan_build" -j"$(nproc)" --target tsan-canary chirolux-sim "${tests[@]}"

export TSAN_OPTIONS="ignore_noninstrumented_modules=1:halt_on_error=1:second_deadlock_stack=1"

echo "== tsan-canary"
canary_log="$tsan_build/tsan-canary.log"
"$tsan_build/tools/tsancanary/tsan-canary" >"$canary_log" 2>&1 || true
if ! grep -q 'WARNING: ThreadSanitizer: data race' "$canary_log" || ! grep -q 'tsancanary/main.cpp' "$canary_log"; then
  cat "$canary_log" >&2
  echo "tsan: the canary's data race went unreported: this run cannot see races" >&2
  exit 1
fi
echo "its data race is reported"

# The programs run directly, one after the other: instrumented, they take
# several times their usual time, longer than the suite's time-outs allow.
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
