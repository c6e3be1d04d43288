#!/usr/bin/env bash
# Builds the plug-in and both test programs with AddressSanitizer and UndefinedBehaviorSanitizer
# (every target, JUCE included) in build-asan/, runs every test under them, and fails on any
# finding. Slow, so it stays out of test.sh and CI. JOBS sets the parallel build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" \
    -DTALIQ_BUILD_TESTS=ON -DTALIQ_SANITIZE=address,undefined
cmake --build build-asan --parallel "$jobs" --target taliq_tests taliq_host_tests

# Editor and host tests need a display; Xvfb gives them one wherever there is none.
run()
{
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    else
        "$@"
    fi
}

# AddressSanitizer stops the program at its first finding and LeakSanitizer fails it at exit;
# UndefinedBehaviorSanitizer reports and goes on, so its reports are looked for in the log.
log=build-asan/sanitizers.log
status=0
{ run build-asan/tests/taliq_tests && run build-asan/tests/host/taliq_host_tests; } 2>&1 | tee "$log" || status=1

if grep -q "runtime error:" "$log"; then
    echo "UndefinedBehaviorSanitizer findings: see $log" >&2
    status=1
fi

exit "$status"
