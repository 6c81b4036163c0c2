#!/usr/bin/env bash
# Configures and builds one tree.
#   scripts/build.sh [release|test|tsan] [target...]     (default: release)
# release: optimised program in build/release
# test:    AddressSanitizer + UBSan build of everything in build/test
# tsan:    ThreadSanitizer build of the libraries and tests in build/tsan
#          (no UI, no benchmarks); targets limit what is built
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
# VX_JOBS caps the compile jobs when several trees build on one machine.
jobs=${VX_JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$kind" in
  release) dir=build/release; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  # -O0: with the sanitizers, optimising costs three to four times the
  # compile time and the tests gain little from it.
  test)    dir=build/test;    flags=(-DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g -O0") ;;
  tsan)    dir=build/tsan;    flags=(-DCMAKE_BUILD_TYPE=Debug -DVX_TSAN=ON -DVX_BUILD_UI=OFF -DVX_BUILD_BENCH=OFF
                                    "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1") ;;
  *) echo "usage: $0 [release|test|tsan] [target...]" >&2; exit 2 ;;
esac

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths relative to the checkout, so another clone of the same sources (CI)
# hits the same cache entries.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
