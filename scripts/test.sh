#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the datagram decoder briefly, and
# runs every test under a virtual X server, then builds again with the
# address, leak and undefined-behaviour sanitizers and runs every test there.
# Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

chirolux_install_packages
chirolux_build

# A short fuzzing run of the datagram decoder guards the parser against
# regressions that the fixed test cases do not reach.
if [ -x "$CHIROLUX_ROOT/scripts/fuzz.sh" ] || [ -f "$CHIROLUX_ROOT/scripts/fuzz.sh" ]; then
  bash "$CHIROLUX_ROOT/scripts/fuzz.sh" "${CHIROLUX_FUZZ_SECONDS:-30}"
fi

xvfb() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}

(cd "$CHIROLUX_BUILD" && xvfb ctest --output-on-failure -j"$(nproc)")

bash "$CHIROLUX_ROOT/scripts/package.sh"

# The whole suite again with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer: any report fails the run. Mesa's software
# driver is preloaded because Mesa unloads it before the leak check, which
# would leave its allocations without a library name to suppress them by.
asan_build="$CHIROLUX_ROOT/build-asan"
sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# -O1 with line tables only: the sanitizers' reports keep their file and
# line, and the build takes a fraction of the time of -O2 with full debug
# information, which the undefined-behaviour checks make very slow.
cmake -S "$CHIROLUX_ROOT" -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_C_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$asan_build" -j"$(nproc)"

swrast="$(ls /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so 2>/dev/null || true)"
(cd "$asan_build" && xvfb env \
   LD_PRELOAD="$swrast" \
   ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:abort_on_error=0:detect_stack_use_after_return=0" \
   LSAN_OPTIONS="suppressions=$CHIROLUX_ROOT/scripts/lsan.supp:print_suppressions=0" \
   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
   ctest --output-on-failure -j"$(nproc)" --timeout 300)
