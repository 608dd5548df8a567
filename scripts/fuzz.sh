#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time. An input that
# crashes a target or breaks its property is saved into that target's corpus
# folder, fuzz/corpus/<target>/, as crash-<hash>, so that the normal test run
# replays it from then on; the script then fails.
#
#   scripts/fuzz.sh [TARGET...]       every target when none is named
#
#   FUZZ_SECONDS   time per target, in seconds (default 120)
#   FUZZ_JOBS      targets run at the same time (default 1)
#   FUZZ_BUILD     build folder (default build-fuzz)
#
# Needs clang and libclang-rt-14-dev, which it installs when missing; the
# normal test run does not.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-120}
jobs=${FUZZ_JOBS:-1}
build=${FUZZ_BUILD:-build-fuzz}

scripts/install-deps.sh --fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKADREL_FUZZ=ON -DKADREL_TESTS=OFF -DKADREL_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz -j "$(nproc 2>/dev/null || echo 2)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*Fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

# The store's fsync costs nothing on a memory file system.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

logs="$build/fuzz-logs"
mkdir -p "$logs"

run_target() {
  local target=$1
  # What the fuzzer finds stays in the build folder, to grow from at the next
  # run; the corpus kept in the repository is only read.
  local work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  "$build/fuzz/$target" "$work" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len=8192 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="fuzz/corpus/$target/" >"$logs/$target.log" 2>&1
}

running=0
for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/$target" ]; then
    echo "no such target: $target" >&2
    exit 1
  fi
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzzing $target for ${seconds}s"
  run_target "$target" &
  running=$((running + 1))
done
wait || true

failed=()
printf '%-20s %12s %8s %8s  %s\n' target executions cov ft result
for target in "${targets[@]}"; do
  log="$logs/$target.log"
  # libFuzzer ends a clean run with "Done N runs"; a crash, a sanitizer report
  # or a broken property ends it sooner, with the input written out.
  result=ok
  grep -qE '^Done [0-9]+ runs' "$log" || result=FAILED
  [ "$result" = ok ] || failed+=("$target")
  status=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-20s %12s %8s %8s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (logs in $logs; the inputs are in fuzz/corpus/<target>/)" >&2
  exit 1
fi
