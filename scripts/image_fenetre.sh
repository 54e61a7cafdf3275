#!/usr/bin/env bash
# Makes the README's pictures of the window: the demo's source played through the Chorus with the
# "Ensemble" preset chosen, the window painted as it stands when the source has played, at 100 %
# (docs/fenetre.png) and at 75 % (docs/fenetre-75.png).
#   scripts/image_fenetre.sh [BUILD_DIR]      (default: build; needs ondeval-render and ondeval-exemple)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
"$BUILD/tools/ondeval-exemple" "$travail/source.wav" >/dev/null
for image in fenetre:1 fenetre-75:0.75; do
  "$BUILD/tools/ondeval-render" --preset Ensemble --capture-editor "docs/${image%%:*}.png" --scale "${image#*:}" \
    "$travail/source.wav" "$travail/ensemble.wav" >/dev/null
  echo "docs/${image%%:*}.png"
done
