#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when any is missing: directly as
# root, through sudo for any other user (it says so before sudo asks for a password).
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libxtst-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth
    # mkfs.vfat, mkfs.exfat and exFAT through FUSE: preset tests rename and list on small
    # case-blind folders where the machine lets them mount one
    dosfstools exfatprogs exfat-fuse
    # mkfs.ext4, chattr and lsattr; mkfs.btrfs, mkfs.xfs: the render tool's tests of a file it
    # writes over (the room it is given on small ext4 and btrfs disks; the settings it keeps, no
    # copy-on-write on btrfs, a project id on XFS)
    e2fsprogs btrfs-progs xfsprogs
    # strace slows one system call of the render tool, so that a test's stop lands inside a step
    # or one render's write into a file pauses while another writes it
    strace
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
elif command -v sudo >/dev/null; then
    echo "Installing through sudo, as this is not root: ${missing[*]}"
    as_root=(sudo)
else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Installing them needs root: run 'apt-get install ${missing[*]}' as root (or install sudo)," \
        "then run this again." >&2
    exit 1
fi

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
