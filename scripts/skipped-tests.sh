#!/usr/bin/env bash
# Prints every test that the last CTest run in a build folder (default: build) skipped, each with
# the reason it gave: CTest itself lists only their names. test.sh calls it after its run.
set -euo pipefail
cd "$(dirname "$0")/.."

log="${1:-build}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0

awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $3; reason = ""; inReason = 0; next }
    / Skipped$/ && name != "" { inReason = 1; next }
    inReason && /^\[  SKIPPED \]/ { skipped[++count] = name ": " reason; inReason = 0; next }
    inReason { line = $0; gsub (/^[ \t]+/, "", line); reason = reason (reason == "" ? "" : " ") line }
    END {
        if (count == 0)
            exit
        print "Skipped, with their reasons:"
        for (i = 1; i <= count; ++i)
            print "  " skipped[i]
    }
' "$log"
