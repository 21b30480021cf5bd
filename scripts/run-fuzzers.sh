#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a bounded time.
# Usage: scripts/run-fuzzers.sh [seconds per target, default 20] [build folder]
# Given a build folder (the clang sanitizer build of `make test`, which links
# the targets with libFuzzer too), its targets are used; otherwise a fuzz-only
# build is made in build-fuzz.
# A fixed seed and a fresh working corpus make a run repeat the same inputs,
# so a clean run here stays clean in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-}
jobs=$(nproc)
if [[ -z "$build" ]]; then
  build=build-fuzz
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DORVALE_FUZZ=ON -DORVALE_TESTS=OFF >/dev/null
fi
targets=$(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[a-z_]*\): .*/\1/p' | grep -v '_replay$' | sort -u)
if [[ -z "$targets" ]]; then
  echo "no fuzz targets"
  exit 0
fi
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j "$jobs"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export QT_QPA_PLATFORM=offscreen
failed=0
for t in $targets; do
  corpus=tests/fixtures/fuzz/$t
  work=$build/corpus/$t
  rm -rf "$work"
  mkdir -p "$work"
  echo "fuzzing $t for ${seconds}s"
  if ! "$build/tests/fuzz/$t" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -print_final_stats=0 "$work" $( [[ -d $corpus ]] && echo "$corpus" ) >"$build/$t.log" 2>&1; then
    echo "FAILED: $t (see $build/$t.log)"
    tail -40 "$build/$t.log"
    failed=1
  fi
done
if [[ $failed -ne 0 ]]; then
  echo "fuzz: 0 passed, 1 failed"
  exit 1
fi
