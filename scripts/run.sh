#!/usr/bin/env bash
# Installs what is needed, builds, and starts Quillora (it lives in the tray).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QUILLORA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target quillora
exec "$build/app/quillora" "$@"
