#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
orvanta_install "${ORVANTA_BUILD_PACKAGES[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)" --target orvanta orvanta-render

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
Built build/ui/orvanta, but there is no display to show its window on (DISPLAY is not set).
Run it from a desktop session, or on a virtual X server:
    apt-get install -y xvfb && xvfb-run -a build/ui/orvanta
MSG
    exit 1
fi
exec build/ui/orvanta
