#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#   ./scripts/run.sh [file.mkr]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh release
program=build/release/bin/vx_yqm
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; starting under Xvfb" >&2
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
