#!/usr/bin/env bash
# Installs what is missing (through sudo when not run as root), builds Taliq in Release, installs
# the bundle to the ~/.vst3 of the user running it and renders a short demo phrase through the
# installed bundle so you can hear that the build works. Run it as the user whose host should find
# the instrument. JOBS sets the parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    echo "Note: run through sudo, this installs the bundle for root ($HOME/.vst3), where a host run by" \
        "$SUDO_USER does not look; run scripts/install.sh without sudo to install it for $SUDO_USER." >&2
fi

scripts/install-deps.sh

jobs=${JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs" --target Taliq_VST3

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Taliq.vst3"
cp -r build/Taliq_artefacts/Release/VST3/Taliq.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Taliq.vst3"

cmake --build build --parallel "$jobs" --target taliq-render

# The default amplifier drives hard: a lower master volume keeps the demo file below full scale.
build/tools/taliq-render --plugin "$HOME/.vst3/Taliq.vst3" --demo --param masterVol=0.6 --out taliq-demo.wav
echo "Rendered the demo phrase to taliq-demo.wav"
