#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer, over
# a libplist compiled with the same sanitizers) and runs each for SECONDS, then prints a table
# of executions per target. Fails on any crash, leak, time-out (1 s) or memory overrun (2 GB).
# Usage: fuzz/run.sh SECONDS [TARGET...]   Environment: TAVRIN_FUZZ_BUILD (build folder),
# TAVRIN_FUZZ_TIMEOUT (seconds per input, 1 by default; wall-clock time).
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVRIN_FUZZ_BUILD:-$root/build/fuzz}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

"$root/fuzz/fetch-libplist.sh" "$build/libplist-source"
# A folder configured with other compilers is configured afresh (CMake would drop the options).
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14$' "$build/CMakeCache.txt"; then
  rm -f "$build/CMakeCache.txt"
fi
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DLIBPLIST_SOURCE_DIR="$build/libplist-source" "${launcher[@]}" >/dev/null
nice cmake --build "$build" -j2

targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < "$build/fuzzers.txt"

# Seeds: generated inputs, inputs that once failed (fuzz/regressions/TARGET/, replayed first),
# the shipped packages and lists, and the package maker's output.
rm -rf "$build/seeds"
"$build/fuzz_seeds" "$build/seeds"
for t in "${targets[@]}"; do
  mkdir -p "$build/seeds/$t"
  for f in "$root/fuzz/regressions/$t"/* "$root"/assets/promo/* "$build"/maker/*; do
    if [ -f "$f" ]; then cp "$f" "$build/seeds/$t/"; fi
  done
done

status=0
summary=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  log="$build/$t.log"
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/$t" -max_len=1048576 -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout="${TAVRIN_FUZZ_TIMEOUT:-1}" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$build/seeds/$t" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    status=1
    echo "fuzz: $t FAILED (exit $rc); see $log and $artifacts" >&2
    grep -E "ERROR|SUMMARY|runtime error" "$log" | head -5 >&2 || true
  fi
  summary+=("$(printf '%-22s %12s %10s  %s' "$t" "${runs:-?}" "${rate:-?}" "$([ $rc -eq 0 ] && echo ok || echo FAILED)")")
done
printf '%-22s %12s %10s  %s\n' target executions "per second" result
printf '%s\n' "${summary[@]}"
exit $status
