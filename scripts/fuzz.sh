#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 30)
# on a copy of its seed corpus: the measurement datagram decoder and the
# recording file reader. Exits non-zero when the fuzzer finds a crash or a
# sanitizer report.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="$root/build-fuzz"

mkdir -p "$build"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" >/dev/null

# fuzz TARGET SEEDS MAX_LEN [OPTIONS...]
fuzz() {
  local target="$1" seeds="$2" max_len="$3"
  shift 3
  # New inputs go to a scratch copy so that the seeds in the repository stay
  # as they are.
  local corpus
  corpus="$(mktemp -d)"
  cp "$seeds"/* "$corpus"/
  local log="$build/$target.log"
  if ! "$build/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
       -artifact_prefix="$build/$target-" -print_final_stats=1 "$@" "$corpus" >"$log" 2>&1; then
    rm -rf "$corpus"
    tail -n 40 "$log" >&2
    echo "fuzz: $target FAILED after at most ${seconds}s; input saved as $build/$target-crash-* (full log: $log)" >&2
    exit 1
  fi
  rm -rf "$corpus"
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  echo "fuzz: $target ran ${seconds}s, ${runs:-?} inputs, no crash (log: $log)"
}

# Each fuzzer keeps one core busy: side by side, both get their full time in
# the time of one.
# The tracking facade receives into 10000 bytes and the library decodes at
# most that less two, so inputs may grow as long as the longest datagram.
fuzz norvalib_fuzz "$root/fuzz/corpus" 9998 -dict="$root/fuzz/norvalib.dict" &
decoder=$!
# Room for two datagrams of the largest size with their header lines.
fuzz recording_fuzz "$root/fuzz/recording-corpus" 131100 &
reader=$!
failed=0
wait "$decoder" || failed=1
wait "$reader" || failed=1
exit "$failed"
