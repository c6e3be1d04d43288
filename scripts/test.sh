#!/usr/bin/env bash
# Builds everything (plug-in, unit tests, host tests, tools, benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTALIQ_BUILD_TESTS=ON
cmake --build build --parallel "$jobs"

# Editor tests need a display; Xvfb gives them one wherever there is none.
cd build
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$jobs"
else
    ctest --output-on-failure --parallel "$jobs"
fi
