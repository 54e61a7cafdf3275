#!/usr/bin/env bash
# Checks the built LV2 bundle the way a host finds it: by URI on LV2_PATH, with its parameters.
set -euo pipefail
BUNDLE_DIR=$(cd "$1" && pwd)
URI=urn:kerbane:ondeval
TTL=$BUNDLE_DIR/Ondeval.lv2/dsp.ttl

grep -q "<$URI>" "$BUNDLE_DIR/Ondeval.lv2/manifest.ttl" || { echo "manifest lacks $URI"; exit 1; }

info=$(LV2_PATH=$BUNDLE_DIR lv2info "$URI")
echo "$info" | grep -q 'Name: *Ondeval' || { echo "lv2info does not find $URI"; exit 1; }

# The fifteen parameters, in order, with their English names.
attendus="Mode|Sync|Rate|Sync Rate|Depth|Feedback|Voices|Detune|Chorus Delay|Doubler Delay|Width|High Cut|Low Cut|Mix|Output"
trouves=$(awk '/a lv2:Parameter/ { p = 1; next } p && /rdfs:label/ { sub(/.*rdfs:label "/, ""); sub(/".*/, ""); print; p = 0 }' "$TTL" | paste -sd'|')
if [ "$trouves" != "$attendus" ]; then
  echo "parameters: got '$trouves'"
  exit 1
fi
echo "LV2 bundle OK"
