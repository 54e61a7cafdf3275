#!/usr/bin/env bash
# The engine and its tests built for 64-bit ARM (g++-aarch64-linux-gnu) and run under qemu-user:
# the stored renders must come out the same there. Usage: scripts/aarch64.sh [BUILD_DIR]
# (default build-aarch64 beside the checkout's own trees); extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
RACINE=$(pwd)
DOSSIER=${1:-$RACINE/build-aarch64}
shift $(($# > 0 ? 1 : 0))
JOBS=${ONDEVAL_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$RACINE}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

for outil in aarch64-linux-gnu-g++ qemu-aarch64; do
  command -v "$outil" >/dev/null || { echo "aarch64: $outil missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

debut=$SECONDS
cmake -S . -B "$DOSSIER" -G Ninja -DCMAKE_BUILD_TYPE=Release -DONDEVAL_MOTEUR_SEUL=ON \
  -DCMAKE_TOOLCHAIN_FILE="$RACINE/scripts/aarch64.cmake" >/dev/null
cmake --build "$DOSSIER" -j "$JOBS"
construit=$SECONDS
(cd "$DOSSIER" && ctest --output-on-failure -j "$JOBS" "$@")
echo "aarch64: build $((construit - debut)) s, tests under qemu $((SECONDS - construit)) s" >&2
