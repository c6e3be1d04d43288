#!/usr/bin/env bash
# Builds everything (plug-in, unit tests, host tests, tools, benchmarks) and runs every test.
# JOBS sets the parallel build and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=${JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTALIQ_BUILD_TESTS=ON
cmake --build build --parallel "$jobs"

# Editor tests need a display; Xvfb gives them one wherever there is none.
status=0
if [ -z "${DISPLAY:-}" ]; then
    (cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$jobs") || status=$?
else
    (cd build && ctest --output-on-failure --parallel "$jobs") || status=$?
fi

scripts/skipped-tests.sh build
exit "$status"
