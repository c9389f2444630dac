#!/usr/bin/env bash
# Builds the measurement datagram decoder's fuzz target with clang and runs it
# for SECONDS (default 30) on a copy of the seed corpus. Exits non-zero when
# the fuzzer finds a crash or a sanitizer report.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="$root/build-fuzz"

mkdir -p "$build"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" >/dev/null

# New inputs go to a scratch copy so that the seeds in the repository stay as
# they are.
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/* "$corpus"/

# The tracking facade receives into 10000 bytes and the library decodes at
# most that less two, so inputs may grow as long as the longest datagram.
max_len=9998

log="$build/fuzz.log"
if ! "$build/norvalib_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
     -dict="$root/fuzz/norvalib.dict" -artifact_prefix="$build/" -print_final_stats=1 \
     "$corpus" >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "fuzz: norvalib_fuzz FAILED after at most ${seconds}s; input saved as $build/crash-* (full log: $log)" >&2
  exit 1
fi
runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
echo "fuzz: norvalib_fuzz ran ${seconds}s, ${runs:-?} inputs, no crash (log: $log)"
