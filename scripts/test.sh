#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan,
# and runs every test offscreen.
#   ./scripts/test.sh [ctest arguments...]     e.g. ./scripts/test.sh -R '^geometry\.'
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh test
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 600 "$@"
# The thread stress tests once more under ThreadSanitizer (full runs only).
if [ "$#" -eq 0 ]; then
  ./scripts/build.sh tsan engine_tests
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -R 'Stress' --timeout 600
fi
