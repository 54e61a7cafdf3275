#!/usr/bin/env bash
# Side-by-side CPU time of the renderer and open-source peer effects (LV2, hosted by lv2file) on
# 60 s of stereo noise and tones at 48 kHz: RUNS alternating runs each (default 5), median
# user+system seconds, ratio ours / other. Then our own cases against each other: every parameter
# gliding against steady, 64-sample blocks against 512, the Doubler's four takes against four
# chorus voices. The peers are installed for this timing only; nothing of ours builds or links
# against them.
#   bench/comparer.sh [BUILD_DIR]    (default: build; needs tools/ondeval-render built there)
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$racine/build}
rendu=$build/tools/ondeval-render
[[ -x $rendu ]] || { echo "comparer.sh: $rendu not found (build the ondeval-render target)" >&2; exit 2; }
RUNS=${RUNS:-5}

# The list is read once: grep leaving a pipe early would make lv2ls fail under pipefail.
liste() { lv2ls 2> /dev/null || true; }
presents=$(liste)
if ! command -v lv2file > /dev/null || ! grep -q 'calf.sourceforge.net/plugins/MultiChorus' <<< "$presents" ||
    ! grep -q 'gx_chorus_stereo' <<< "$presents" || ! grep -q 'swh-plugins/multivoiceChorus' <<< "$presents" ||
    [[ ! -x /usr/bin/time ]]; then
    echo "Installing the peers (lv2file, calf-plugins, guitarix-lv2, swh-lv2, lilv-utils) and time..." >&2
    sudo=""; [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get install -y lv2file calf-plugins guitarix-lv2 swh-lv2 lilv-utils time > /dev/null
    presents=$(liste)
fi
uri() { grep -m1 "$1\$" <<< "$presents" || { echo "comparer.sh: no LV2 plugin named $1" >&2; exit 2; }; }
CHORUS=$(uri /MultiChorus); FLANGER=$(uri calf.sourceforge.net/plugins/Flanger); PHASER=$(uri calf.sourceforge.net/plugins/Phaser)
GX_CHORUS=$(uri '/gx_chorus_stereo#_chorus_stereo'); SWH_CHORUS=$(uri /multivoiceChorus)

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

# CPU seconds (user + system) of one command, as its own parent sees it: bash's time keyword would
# also count the shell's own work handing it thousands of arguments (the gliding row's automation),
# about a quarter of that row's time.
cpu() {
    /usr/bin/time -f '%U %S' -o "$tmp/temps" "$@" > /dev/null 2>&1
    awk '{printf "%.3f", $1 + $2}' "$tmp/temps"
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

nous_chorus=(--set mode=Chorus --set voix=4 --set rate=0.8 --set depth=50 --set mix=50)
nous_flanger=(--set mode=Flanger --set rate=0.8 --set depth=50 --set feedback=50 --set mix=50)
nous_phaser=(--set mode=Phaser --set rate=0.8 --set depth=50 --set feedback=50 --set mix=50)
pair_chorus=(-p voices:4 -p mod_rate:0.8 -p min_delay:5 -p mod_depth:6 -p amount:1 -p dry:1)
pair_flanger=(-p mod_rate:0.8 -p min_delay:0.4 -p mod_depth:2 -p feedback:0.5 -p amount:1 -p dry:1)
pair_phaser=(-p stages:6 -p mod_rate:0.8 -p base_freq:700 -p mod_depth:4000 -p feedback:0.5 -p amount:1 -p dry:1)

# Median CPU seconds of two commands run RUNS times in alternation (which goes first alternates, so
# both see the machine's speed changes alike); prints one row with the ratio first / second.
duel() {
    local titre=$1 a=() b=() k
    shift
    local -n premier=$1 second=$2
    for ((k = 0; k < RUNS; ++k)); do
        if ((k % 2 == 0)); then
            a+=("$(cpu "${premier[@]}")"); b+=("$(cpu "${second[@]}")")
        else
            b+=("$(cpu "${second[@]}")"); a+=("$(cpu "${premier[@]}")")
        fi
    done
    local ma mb
    ma=$(echo "${a[*]}" | median); mb=$(echo "${b[*]}" | median)
    printf "%-44s %9.3f %9.3f %7.2fx\n" "$titre" "$ma" "$mb" "$(awk -v a="$ma" -v b="$mb" 'BEGIN {print a / b}')"
}
nous() { local -n r=$1; shift; r=("$rendu" "$@" "$entree" "$tmp/nous.wav"); }
pair() { local -n r=$1; local u=$2; shift 2; r=(lv2file -b 512 "$@" -i "$entree" -o "$tmp/pair.wav" "$u"); }

# Every parameter that acts on the Chorus changes every 50 ms, so its smoothing never rests.
glisse=()
for ((i = 1; i < 1200; ++i)); do
    t=$(awk -v i="$i" 'BEGIN {printf "%.2f", i * 0.05}')
    v=$(awk -v i="$i" 'BEGIN {x = i * 0.05; printf "%.1f %.1f %.1f %.0f %.1f %.2f", 50 + 40 * sin(1.9 * x), 50 + 30 * sin(1.4 * x), 70 + 30 * sin(1.1 * x), 8000 + 4000 * sin(1.2 * x), 15 + 10 * sin(0.7 * x), 1 + 0.8 * sin(0.5 * x)}')
    read -r depth mix largeur coupe delai rate <<< "$v"
    glisse+=(--at "$t" depth="$depth" --at "$t" mix="$mix" --at "$t" largeur="$largeur" --at "$t" coupeHaut="$coupe"
             --at "$t" delaiChorus="$delai" --at "$t" rate="$rate")
done

printf "load before: %s\n" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-44s %9s %9s %8s\n" "60 s stereo, 48 kHz, CPU s (median of $RUNS)" "first" "second" "ratio"
nous n_chorus "${nous_chorus[@]}" --block 512; pair p_chorus "$CHORUS" "${pair_chorus[@]}"
duel "Chorus 4 voices / Calf Multi Chorus" n_chorus p_chorus
pair p_gx "$GX_CHORUS"; pair p_swh "$SWH_CHORUS"
duel "Chorus 4 voices / guitarix Chorus Stereo" n_chorus p_gx
duel "Chorus 4 voices / SWH Multivoice Chorus" n_chorus p_swh
nous n_flanger "${nous_flanger[@]}" --block 512; pair p_flanger "$FLANGER" "${pair_flanger[@]}"
duel "Flanger fb 50 % / Calf Flanger" n_flanger p_flanger
nous n_phaser "${nous_phaser[@]}" --block 512; pair p_phaser "$PHASER" "${pair_phaser[@]}"
duel "Phaser 6 stages fb 50 % / Calf Phaser" n_phaser p_phaser
nous n_glisse "${nous_chorus[@]}" --block 512 "${glisse[@]}"
duel "Chorus, every parameter gliding / steady" n_glisse n_chorus
nous n_64 "${nous_chorus[@]}" --block 64
duel "Chorus at 64-sample blocks / 512" n_64 n_chorus
nous n_doubler --set mode=Doubler --set voix=4 --set mix=50 --block 512
duel "Doubler 4 takes / Chorus 4 voices" n_doubler n_chorus
