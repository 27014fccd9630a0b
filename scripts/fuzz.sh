#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang and runs each of them.
#   scripts/fuzz.sh [SECONDS]      run each fuzzer for SECONDS (default 60)
#   scripts/fuzz.sh --runs N       run each fuzzer for N inputs (a bounded run for CTest)
# Environment: VENDRIX_FUZZ_BUILD (build folder, default build-fuzz), VENDRIX_FUZZ_JOBS
# (compile jobs, default 2), VENDRIX_FUZZ_TARGETS (default "fuzz_filter fuzz_textfile").
# Exits 77 (skipped) when clang or libFuzzer is missing; findings are kept in the build folder
# as crash-*/leak-*/timeout-* files and make the script fail.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VENDRIX_FUZZ_BUILD:-$root/build-fuzz}
jobs=${VENDRIX_FUZZ_JOBS:-2}
targets=${VENDRIX_FUZZ_TARGETS:-"fuzz_filter fuzz_textfile"}

limit=(-max_total_time=60)
if [ "${1:-}" = "--runs" ]; then
  limit=(-runs="${2:?--runs needs a number}")
elif [ -n "${1:-}" ]; then
  limit=(-max_total_time="$1")
fi

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
  echo "SKIP: clang++ is not installed (scripts/deps.sh installs clang and libclang-rt-14-dev)"
  exit 77
fi
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  rm -rf "$probe"
  echo "SKIP: $cxx cannot link libFuzzer (install libclang-rt-14-dev)"
  exit 77
fi
rm -rf "$probe"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target $targets >/dev/null || { echo "FAIL: the fuzzers do not build"; exit 1; }

status=0
for t in $targets; do
  seeds="$root/fuzz/corpus/${t#fuzz_}"
  corpus="$build/corpus/$t"
  mkdir -p "$corpus" "$build/findings"
  echo "== $t ${limit[*]}"
  # The working corpus grows in the build folder; the seeds in the repository stay as they are.
  if ! (cd "$build/findings" && QT_QPA_PLATFORM=offscreen "$build/$t" "${limit[@]}" -max_len=8192 \
          -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$corpus" "$seeds" 2>&1 | tail -n 25); then
    status=1
  fi
done
if ls "$build"/findings/crash-* "$build"/findings/leak-* "$build"/findings/timeout-* >/dev/null 2>&1; then
  echo "FAIL: findings in $build/findings"
  status=1
fi
exit $status
