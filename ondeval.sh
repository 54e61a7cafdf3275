#!/usr/bin/env bash
# Ondeval's entry points on a fresh Debian bookworm machine:
#   ./ondeval.sh demo       set up, build (Release) and render the built-in example through the four modes
#   ./ondeval.sh test       set up, build (Release) and run the whole suite once
#   ./ondeval.sh check      what CI runs: the suite, the engine's tests built for aarch64 under
#                           qemu-user, then under ASan+UBSan, each fuzz target
#                           (ONDEVAL_FUZZ_SECONDS, default 30 here) and under TSan
#   ./ondeval.sh sanitize   every test under ASan+UBSan (clang, build-asan), then under TSan (build-tsan)
#   ./ondeval.sh fuzz       build the libFuzzer targets (clang, in build-asan) and run each for
#                           ONDEVAL_FUZZ_SECONDS (default 60); fails on any finding. ONDEVAL_FUZZ_TARGETS
#                           picks targets (moteur etat lien options entree), ONDEVAL_FUZZ_PARALLEL=1 runs
#                           them at once; a clean run merges the inputs that add coverage into
#                           tests/fuzz/corpus (not with CI=true, nor with ONDEVAL_FUZZ_MERGE=0)
#   ./ondeval.sh install    set up, build (Release) and install the VST3, the LV2 and the renderer
#                           for this user (~/.vst3, ~/.lv2, ~/.local/bin), replacing older copies
set -euo pipefail
cd "$(dirname "$0")"
RACINE=$(pwd)
BUILD=${ONDEVAL_BUILD:-$RACINE/build}
JOBS=${ONDEVAL_JOBS:-$(nproc)}
ASAN=$RACINE/build-asan
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths relative to the checkout and the build folder left out of the key (the debug builds record
# it), so another clone reuses the cache.
export CCACHE_BASEDIR=$RACINE
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

preparer() {
  ./scripts/setup.sh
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

# A build tree for a compiler family (gcc or clang); a tree configured with the other family starts
# afresh, since CMake cannot change compilers in place.
configurer() {
  local dossier=$1 famille=$2 cc=gcc cxx=g++ actuel=gcc
  shift 2
  if [ "$famille" = clang ]; then cc=clang cxx=clang++; fi
  if [ -f "$dossier/CMakeCache.txt" ]; then
    grep -q '^CMAKE_CXX_COMPILER:.*clang' "$dossier/CMakeCache.txt" && actuel=clang
    [ "$actuel" = "$famille" ] || rm -rf "$dossier"
  fi
  CC=$cc CXX=$cxx cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

avecEcran() {
  if command -v xvfb-run >/dev/null; then xvfb-run -a "$@"; else "$@"; fi
}

# The whole suite under a sanitizer: address (ASan and UBSan, clang; the same tree builds the fuzz
# targets) or thread (TSan, gcc). Any report ends the process with an error, so the test that ran
# it fails; the build runs the test executables too (test discovery), under the same options. Both
# compilers build the AVX2 and AVX-512 kernels: each tree, the fuzz targets included, runs the widest
# set the processor has, as users' builds do, and the engine's tests compare it with the baseline.
sanitizer() {
  local sorte=$1 dossier debut construit
  local suppressions=$RACINE/tests/sanitizers
  export ASAN_OPTIONS=halt_on_error=1:check_initialization_order=1:detect_leaks=1
  export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp
  debut=$SECONDS
  case $sorte in
    address)
      dossier=$ASAN
      configurer "$dossier" clang -DONDEVAL_FUZZ=ON -DONDEVAL_BENCH=OFF
      ;;
    thread)
      dossier=$RACINE/build-tsan
      configurer "$dossier" gcc -DONDEVAL_SANITIZE=thread -DONDEVAL_BENCH=OFF
      ;;
  esac
  cmake --build "$dossier" -j "$JOBS"
  construit=$SECONDS
  (cd "$dossier" && avecEcran ctest --output-on-failure -j "$JOBS")
  echo "sanitize $sorte: build $((construit - debut)) s, tests $((SECONDS - construit)) s" >&2
}

# One libFuzzer target, $1, for $2 seconds; fails on any finding. Its work corpus, temporary folder,
# log and findings are its own, so that targets can run side by side. With $3 = 1, a run that found
# nothing merges what it gathered into the committed corpus: only the inputs that reach code the
# corpus does not.
fuzzerCible() {
  local cible=$1 secondes=$2 fusion=$3 resultats=$ASAN/fuzz travail delai journal depart avant
  # New inputs go to a work corpus, kept from run to run; the repository's seeds are only read.
  # The link's starts afresh: replaying an input that breaks the stream takes a reconnection
  # (about 250 ms), which would make the first pass over a grown corpus outlast the run.
  travail=$resultats/$cible
  [ "$cible" = lien ] && rm -rf "$travail"
  mkdir -p "$travail"
  local dictionnaire=()
  [ -f "tests/fuzz/$cible.dict" ] && dictionnaire=(-dict="tests/fuzz/$cible.dict")
  # Each wait of the link is bounded at 10 s and the link tries three connections.
  case $cible in lien) delai=60 ;; entree) delai=30 ;; *) delai=10 ;; esac
  local limites=(-timeout="$delai" -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=8192
    -artifact_prefix="$resultats/$cible-")
  journal=$resultats/$cible.log
  # The last run's findings go; temporary files (the renderer's input and output) stay where a
  # crash or a timeout may leave them.
  rm -rf "$resultats/tmp-$cible" "$resultats/$cible-"*
  mkdir -p "$resultats/tmp-$cible"
  depart=$SECONDS
  if ! TMPDIR=$resultats/tmp-$cible "$ASAN/tests/fuzz/ondeval_fuzz_$cible" -max_total_time="$secondes" \
    "${limites[@]}" -print_final_stats=1 "${dictionnaire[@]}" "$travail" "tests/fuzz/corpus/$cible" \
    >"$journal" 2>&1; then
    tail -n 80 "$journal" >&2
    echo "fuzz $cible: FOUND something; the input is $resultats/$cible-*, the log $journal" >&2
    return 1
  fi
  local bilan executions
  executions=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$journal" | grep -o '[0-9]*$' || true)
  bilan="fuzz $cible: $executions runs in $((SECONDS - depart)) s, nothing found"
  if [ "$fusion" = 1 ]; then
    # Coverage by edges alone: counting how often each is taken would keep hundreds of near copies.
    avant=$(find "tests/fuzz/corpus/$cible" -type f | wc -l)
    if ! TMPDIR=$resultats/tmp-$cible "$ASAN/tests/fuzz/ondeval_fuzz_$cible" -merge=1 -use_counters=0 \
      "${limites[@]}" "tests/fuzz/corpus/$cible" "$travail" >"$resultats/$cible.fusion.log" 2>&1; then
      tail -n 40 "$resultats/$cible.fusion.log" >&2
      echo "fuzz $cible: the merge into tests/fuzz/corpus/$cible failed, see $resultats/$cible.fusion.log" >&2
      return 1
    fi
    avant=$(($(find "tests/fuzz/corpus/$cible" -type f | wc -l) - avant))
    bilan="$bilan; $avant inputs merged into tests/fuzz/corpus/$cible"
  fi
  echo "$bilan" >&2
}

# Each libFuzzer target (ONDEVAL_FUZZ_TARGETS) for $1 seconds, one after the other or, with
# ONDEVAL_FUZZ_PARALLEL=1, all at once; $2 = 1 merges what clean runs gather into the committed
# corpus. Fails on any finding.
fuzzer() {
  local secondes=$1 fusion=$2 debut cible trouve=0 processus=()
  local cibles=${ONDEVAL_FUZZ_TARGETS:-moteur etat lien options entree prereglage reglages}
  debut=$SECONDS
  configurer "$ASAN" clang -DONDEVAL_FUZZ=ON -DONDEVAL_BENCH=OFF
  # shellcheck disable=SC2086
  cmake --build "$ASAN" -j "$JOBS" --target $(printf 'ondeval_fuzz_%s ' $cibles)
  echo "fuzz: build $((SECONDS - debut)) s" >&2
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:allocator_may_return_null=0
  export LSAN_OPTIONS=suppressions=$RACINE/tests/sanitizers/lsan.supp
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  mkdir -p "$ASAN/fuzz"
  for cible in $cibles; do
    if [ "${ONDEVAL_FUZZ_PARALLEL:-0}" = 1 ]; then
      fuzzerCible "$cible" "$secondes" "$fusion" &
      processus+=($!)
    else
      fuzzerCible "$cible" "$secondes" "$fusion" || trouve=1
    fi
  done
  for p in "${processus[@]}"; do wait "$p" || trouve=1; done
  return $trouve
}

# Whether `fuzz` merges into the committed corpus: ONDEVAL_FUZZ_MERGE (1 or 0) when set, else not in
# CI (CI=true), where the checkout is thrown away, and yes elsewhere.
fusionVoulue() {
  if [ -n "${ONDEVAL_FUZZ_MERGE:-}" ]; then
    echo "$ONDEVAL_FUZZ_MERGE"
  elif [ "${CI:-}" = true ]; then
    echo 0
  else
    echo 1
  fi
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
    (cd "$BUILD" && avecEcran ctest --output-on-failure -j "$JOBS")
    echo "test: the suite passed in $SECONDS s" >&2
    ;;
  check)
    preparer
    construire all
    (cd "$BUILD" && avecEcran ctest --output-on-failure -j "$JOBS")
    ./scripts/aarch64.sh
    sanitizer address
    fuzzer "${ONDEVAL_FUZZ_SECONDS:-30}" 0
    sanitizer thread
    echo "check: every stage passed in $SECONDS s" >&2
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
    sanitizer address
    sanitizer thread
    ;;
  fuzz)
    ./scripts/setup.sh
    fuzzer "${ONDEVAL_FUZZ_SECONDS:-60}" "$(fusionVoulue)"
    ;;
  *)
    echo "usage: $0 demo|test|check|sanitize|install|fuzz" >&2
    exit 2
    ;;
esac
