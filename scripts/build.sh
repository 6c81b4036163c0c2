#!/usr/bin/env bash
# Configures and builds one tree.
#   scripts/build.sh [release|test]     (default: release)
# release: optimised program in build/release
# test:    AddressSanitizer + UBSan build of everything in build/test
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)
case "$kind" in
  release) dir=build/release; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  test)    dir=build/test;    flags=(-DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1") ;;
  *) echo "usage: $0 [release|test]" >&2; exit 2 ;;
esac

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
