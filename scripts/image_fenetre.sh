#!/usr/bin/env bash
# Makes the README's picture of the window: the demo's source played through the Chorus with the
# "Ensemble" preset chosen, the window painted as it stands when the source has played.
#   scripts/image_fenetre.sh [BUILD_DIR]      (default: build; needs ondeval-render and ondeval-exemple)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
"$BUILD/tools/ondeval-exemple" "$travail/source.wav" >/dev/null
"$BUILD/tools/ondeval-render" --preset Ensemble --capture-editor docs/fenetre.png \
  "$travail/source.wav" "$travail/ensemble.wav" >/dev/null
echo "docs/fenetre.png"
