#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test inside a private desktop session.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QUILLORA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
bash scripts/desktop-session.sh ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
