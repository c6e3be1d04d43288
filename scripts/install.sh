#!/usr/bin/env bash
# Installs what is missing, builds Taliq in Release, installs the bundle to ~/.vst3 and renders a
# short demo phrase through the installed bundle so you can hear that the build works.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs" --target Taliq_VST3

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Taliq.vst3"
cp -r build/Taliq_artefacts/Release/VST3/Taliq.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Taliq.vst3"

if cmake --build build --parallel "$jobs" --target taliq-render 2>/dev/null; then
    # The default amplifier drives hard: a lower master volume keeps the demo file below full scale.
    build/tools/taliq-render --plugin "$HOME/.vst3/Taliq.vst3" --demo --param masterVol=0.6 --out taliq-demo.wav
    echo "Rendered the demo phrase to taliq-demo.wav"
fi
