#!/usr/bin/env bash
# Ondeval's two entry points on a fresh Debian bookworm machine:
#   ./ondeval.sh demo   set up, build (Release) and render the built-in example through the four modes
#   ./ondeval.sh test   set up, build and run every test
set -euo pipefail
cd "$(dirname "$0")"
RACINE=$(pwd)
BUILD=${ONDEVAL_BUILD:-$RACINE/build}
JOBS=${ONDEVAL_JOBS:-$(nproc)}

preparer() {
  ./scripts/setup.sh
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
  # Paths relative to the checkout, so another clone reuses the cache.
  export CCACHE_BASEDIR=$RACINE
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
}

construire() {
  cmake --build "$BUILD" -j "$JOBS" --target "$@"
}

case "${1:-}" in
  demo)
    preparer
    construire ondeval-render ondeval-exemple Ondeval_VST3 Ondeval_LV2 Ondeval_Standalone
    mkdir -p demo
    echo "dry     $("$BUILD/tools/ondeval-exemple" demo/source.wav)"
    for mode in Chorus Flanger Phaser Doubler; do
      minuscule=$(echo "$mode" | tr '[:upper:]' '[:lower:]')
      ligne=$("$BUILD/tools/ondeval-render" --set mode="$mode" demo/source.wav "demo/$minuscule.wav")
      printf '%-7s %s\n' "$mode" "$ligne"
    done
    echo "plug-ins: $BUILD/Ondeval_artefacts/Release/{VST3,LV2,Standalone}"
    ;;
  test)
    preparer
    construire all
    cd "$BUILD"
    if command -v xvfb-run >/dev/null; then
      xvfb-run -a ctest --output-on-failure -j "$JOBS"
    else
      ctest --output-on-failure -j "$JOBS"
    fi
    ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
