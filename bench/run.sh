#!/usr/bin/env bash
# Builds and runs the benchmarks inside the private desktop session. Usage: bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUILLORA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target startup_bench quillora minimal_tray
bash scripts/desktop-session.sh "$build/bench/startup_bench" "${1:-5}"
