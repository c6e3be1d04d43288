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

# The sanitizer runtime up to GCC 13 intercepts __tls_get_addr and takes a dynamic TLS block that
# happens to start 16 bytes into a page for an old glibc's header: LeakSanitizer's tracer then dies
# at the exit of a process that loaded the plug-in ("Tracer caught signal 11") and fails a test
# that leaks nothing. Without the interceptor the leak check runs as it should. Options the caller
# sets come after, and so win; the tests hand them on to the programs they start.
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="intercept_tls_get_addr=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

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
