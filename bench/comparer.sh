#!/usr/bin/env bash
# Side-by-side CPU time of the renderer and open-source peer effects (LV2, hosted by lv2file) on
# 60 s of stereo noise and tones at 48 kHz: 5 alternating runs each, median user+system seconds.
# The peers are installed for this timing only; nothing of ours builds or links against them.
#   bench/comparer.sh [BUILD_DIR]    (default: build; needs tools/ondeval-render built there)
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$racine/build}
rendu=$build/tools/ondeval-render
[[ -x $rendu ]] || { echo "comparer.sh: $rendu not found (build the ondeval-render target)" >&2; exit 2; }
RUNS=${RUNS:-5}

if ! command -v lv2file > /dev/null || ! lv2ls 2> /dev/null | grep -q 'calf.sourceforge.net/plugins/MultiChorus'; then
    echo "Installing the peers (lv2file, calf-plugins, lilv-utils)..." >&2
    sudo=""; [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get install -y lv2file calf-plugins lilv-utils > /dev/null
fi
uri() { lv2ls | grep -m1 "/$1\$" || { echo "comparer.sh: no LV2 plugin named $1" >&2; exit 2; }; }
CHORUS=$(uri MultiChorus); FLANGER=$(uri Flanger); PHASER=$(uri Phaser)

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
entree=$tmp/entree.wav
if command -v sox > /dev/null; then
    sox -n -r 48000 -b 16 -c 2 "$entree" synth 60 pinknoise vol 0.3 : synth 60 sine 220 sine 330 vol 0.3 2> /dev/null ||
        sox -n -r 48000 -b 16 -c 2 "$entree" synth 60 whitenoise vol 0.2
elif [[ -x /usr/bin/python3 ]]; then
    /usr/bin/python3 - "$entree" << 'PY'
import math, random, struct, sys, wave
fs, n = 48000, 60 * 48000
random.seed(7)
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(fs)
    trame = bytearray()
    for i in range(n):
        t = i / fs
        g = 0.25 * math.sin(2 * math.pi * 220 * t) + 0.1 * math.sin(2 * math.pi * 1870 * t) + random.uniform(-0.1, 0.1)
        d = 0.25 * math.sin(2 * math.pi * 330 * t) + 0.1 * math.sin(2 * math.pi * 2630 * t) + random.uniform(-0.1, 0.1)
        trame += struct.pack("<hh", int(g * 32767), int(d * 32767))
    w.writeframes(bytes(trame))
PY
else
    "$build/tools/ondeval-exemple" "$entree" 60 > /dev/null
fi

# CPU seconds (user + system) of one command.
cpu() {
    local TIMEFORMAT='%3U %3S' t
    t=$({ time "$@" > /dev/null 2>&1; } 2>&1)
    awk '{printf "%.3f", $1 + $2}' <<< "$t"
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

nous_chorus=(--set mode=Chorus --set voix=4 --set rate=0.8 --set depth=50 --set mix=50)
nous_flanger=(--set mode=Flanger --set rate=0.8 --set depth=50 --set feedback=50 --set mix=50)
nous_phaser=(--set mode=Phaser --set rate=0.8 --set depth=50 --set feedback=50 --set mix=50)
pair_chorus=(-p voices:4 -p mod_rate:0.8 -p min_delay:5 -p mod_depth:6 -p amount:1 -p dry:1)
pair_flanger=(-p mod_rate:0.8 -p min_delay:0.4 -p mod_depth:2 -p feedback:0.5 -p amount:1 -p dry:1)
pair_phaser=(-p stages:6 -p mod_rate:0.8 -p base_freq:700 -p mod_depth:4000 -p feedback:0.5 -p amount:1 -p dry:1)

printf "load before: %s\n" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-22s %10s %10s %8s\n" "60 s stereo, 48 kHz" "Ondeval s" "peer s" "ratio"
for m in chorus flanger phaser; do
    nous=() pair=()
    declare -n optsNous=nous_$m optsPair=pair_$m
    case $m in chorus) u=$CHORUS; t="Chorus 4 voices";; flanger) u=$FLANGER; t="Flanger";; phaser) u=$PHASER; t="Phaser 6 stages";; esac
    for ((k = 0; k < RUNS; ++k)); do
        # Alternate which goes first, so both see the machine's speed changes alike.
        if ((k % 2 == 0)); then
            nous+=("$(cpu "$rendu" "${optsNous[@]}" --block 512 "$entree" "$tmp/nous.wav")")
            pair+=("$(cpu lv2file -b 512 "${optsPair[@]}" -i "$entree" -o "$tmp/pair.wav" "$u")")
        else
            pair+=("$(cpu lv2file -b 512 "${optsPair[@]}" -i "$entree" -o "$tmp/pair.wav" "$u")")
            nous+=("$(cpu "$rendu" "${optsNous[@]}" --block 512 "$entree" "$tmp/nous.wav")")
        fi
    done
    a=$(echo "${nous[*]}" | median); b=$(echo "${pair[*]}" | median)
    printf "%-22s %10.3f %10.3f %7.2fx\n" "$t" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')"
    unset -n optsNous optsPair
done
printf "load after:  %s\n" "$(cut -d' ' -f1-3 /proc/loadavg)"
