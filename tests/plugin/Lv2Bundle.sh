#!/usr/bin/env bash
# Checks the built LV2 bundle the way a host finds it: by URI on LV2_PATH, with its parameters,
# the plain values of its choice labels, and every preset with its label and the plain values it
# sets, which must be those the plug-in itself takes for that program (read through the renderer).
#   Lv2Bundle.sh BUNDLE_PARENT_DIR POINTS_LV2_TOOL RENDERER
set -euo pipefail
BUNDLE_DIR=$(cd "$1" && pwd)
POINTS=$2
RENDER=$3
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
# Hosts send a label's rdf:value as the parameter's plain value: each must be the value that
# selects that choice, inside the declared range. Only these three parameters have labels.
attendu=$(sort <<'FIN'
param mode 0 3
point mode 0 Chorus
point mode 1 Flanger
point mode 2 Phaser
point mode 3 Doubler
param sync 0 1
point sync 0 Off
point sync 1 On
param note 0 10
point note 0 1/16
point note 1 1/8T
point note 2 1/8
point note 3 1/8D
point note 4 1/4T
point note 5 1/4
point note 6 1/4D
point note 7 1/2
point note 8 1 bar
point note 9 2 bars
point note 10 4 bars
FIN
)
# Each program (the factory presets: the user's are no programs): its label, then every parameter's
# value as the plug-in holds it once selected.
programmes=$("$RENDER" --list-presets | awk -F '\t' '$3 == "factory"' | cut -f1)
[ "$(echo "$programmes" | wc -l)" -ge 7 ] || { echo "the renderer lists too few presets"; exit 1; }
while IFS= read -r nom; do
  attendu+=$'\n'"preset $nom"
  attendu+=$'\n'$("$RENDER" --preset "$nom" --list-params |
    awk -v nom="$nom" 'NR == 1 { v = index($0, "VALUE") } NR > 1 { printf "value %s %s %g\n", nom, $1, substr($0, v, 9) + 0 }')
done <<< "$programmes"
attendu=$(echo "$attendu" | grep -v '^$' | sort)
lu=$(LV2_PATH=$BUNDLE_DIR "$POINTS" "$URI" | sort)
if [ "$lu" != "$attendu" ]; then
  echo "scale points and presets differ (expected <, read through lilv >):"
  diff <(echo "$attendu") <(echo "$lu") || true
  exit 1
fi
echo "LV2 bundle OK: $(echo "$programmes" | wc -l) presets"
