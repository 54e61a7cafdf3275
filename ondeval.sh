#!/usr/bin/env bash
# Ondeval's two entry points on a fresh Debian bookworm machine:
#   ./ondeval.sh demo   set up, build (Release) and render the built-in example through the four modes
#   ./ondeval.sh test   set up, build and run every test
#   ./ondeval.sh sanitize   every test under ASan+UBSan (build-asan), then under TSan (build-tsan)
#   ./ondeval.sh install    set up, build (Release) and install the VST3, the LV2 and the renderer
#                           for this user (~/.vst3, ~/.lv2, ~/.local/bin), replacing older copies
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

# Copies SOURCE (a file or a bundle folder) into the folder DEST, replacing what is there under
# the same name; the old copy goes only once the new one is complete, and a running copy of the
# renderer is not written over.
installer() {
  local source=$1 dest=$2 nom
  nom=$(basename "$source")
  mkdir -p "$dest"
  rm -rf "$dest/.$nom.nouveau"
  cp -R "$source" "$dest/.$nom.nouveau"
  rm -rf "$dest/$nom"
  mv "$dest/.$nom.nouveau" "$dest/$nom"
  echo "installed $dest/$nom"
}

case "${1:-}" in
  demo)
    preparer
    construire ondeval-render ondeval-exemple Ondeval_VST3 Ondeval_LV2 Ondeval_Standalone
    mkdir -p demo
    echo "dry     $("$BUILD/tools/ondeval-exemple" demo/source.wav)"
    for mode in Chorus Flanger Phaser Doubler; do
      minuscule=$(echo "$mode" | tr '[:upper:]' '[:lower:]')
      ligne=$("$BUILD/tools/ondeval-render" --set mode="$mode" --capture-editor "demo/$minuscule.png" \
        demo/source.wav "demo/$minuscule.wav")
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
  install)
    preparer
    construire ondeval-render Ondeval_VST3 Ondeval_LV2
    ARTEFACTS=$BUILD/Ondeval_artefacts/Release
    installer "$ARTEFACTS/VST3/Ondeval.vst3" "$HOME/.vst3"
    installer "$ARTEFACTS/LV2/Ondeval.lv2" "$HOME/.lv2"
    installer "$BUILD/tools/ondeval-render" "$HOME/.local/bin"
    ;;
  sanitize)
    ./scripts/setup.sh
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
    export CCACHE_BASEDIR=$RACINE
    # Any report ends the process with an error, so the test that ran it fails; the builds run
    # the test executables too (test discovery), under the same options.
    SUPPRESSIONS=$RACINE/tests/sanitizers
    export ASAN_OPTIONS=halt_on_error=1:check_initialization_order=1:detect_leaks=1
    export LSAN_OPTIONS=suppressions=$SUPPRESSIONS/lsan.supp
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$SUPPRESSIONS/tsan.supp
    for sorte in address thread; do
      case $sorte in address) dossier=$RACINE/build-asan ;; thread) dossier=$RACINE/build-tsan ;; esac
      debut=$SECONDS
      cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DONDEVAL_SANITIZE=$sorte -DONDEVAL_BENCH=OFF >/dev/null
      cmake --build "$dossier" -j "$JOBS"
      construit=$SECONDS
      if command -v xvfb-run >/dev/null; then
        (cd "$dossier" && xvfb-run -a ctest --output-on-failure -j "$JOBS")
      else
        (cd "$dossier" && ctest --output-on-failure -j "$JOBS")
      fi
      echo "sanitize $sorte: build $((construit - debut)) s, tests $((SECONDS - construit)) s" >&2
    done
    ;;
  *)
    echo "usage: $0 demo|test|sanitize|install" >&2
    exit 2
    ;;
esac
