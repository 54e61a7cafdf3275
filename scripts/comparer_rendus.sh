#!/usr/bin/env bash
# Renders about thirty cases through two renderers and compares the 32-bit output files byte for
# byte: a change meant to leave the sound as it is must pass it. The cases cover each mode steady
# in stereo and mono, every parameter gliding in each mode, mode switches and voice-count changes,
# blocks of 7 and 64 samples, the synced LFO under a playing host at two tempos, a 22.05 kHz input
# whose high cut glides through its off position, and loud inputs that drive the limiter.
#   scripts/comparer_rendus.sh REFERENCE CANDIDATE
# Each of REFERENCE and CANDIDATE is an ondeval-render binary, or a build folder holding
# tools/ondeval-render. Exits 1 when any file differs, 2 on a usage or render error.
# KEEP=DIR keeps the inputs and renders in DIR.
set -euo pipefail

rendeur() {
    if [[ -d $1 ]]; then echo "$1/tools/ondeval-render"; else echo "$1"; fi
}
[[ $# -eq 2 ]] || { sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
reference=$(rendeur "$1")
candidat=$(rendeur "$2")
for r in "$reference" "$candidat"; do
    [[ -x $r ]] || { echo "comparer_rendus.sh: $r is not an executable renderer" >&2; exit 2; }
done

if [[ -n ${KEEP:-} ]]; then
    tmp=$KEEP
    mkdir -p "$tmp"
else
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
fi

# Inputs: tones, a swept tone and noise from a fixed seed, 16-bit WAV. The loud one peaks at 0 dBFS
# with square-ish bursts, so the wet signal of every mode reaches the limiter's bend.
python3 - "$tmp" << 'PY'
import math, random, struct, sys, wave

def ecrire(nom, fs, secondes, canaux, gain, dur=False):
    random.seed(11)
    n = int(fs * secondes)
    trames = bytearray()
    for i in range(n):
        t = i / fs
        balaye = math.sin(2 * math.pi * (110 * t + 40 * t * t / secondes))
        g = 0.3 * math.sin(2 * math.pi * 220 * t) + 0.15 * balaye + random.uniform(-0.08, 0.08)
        d = 0.3 * math.sin(2 * math.pi * 331 * t) + 0.15 * math.sin(2 * math.pi * 1870 * t) + random.uniform(-0.08, 0.08)
        if dur:
            porte = 1.0 if (i // int(fs * 0.37)) % 3 else 0.0
            g = max(-1.0, min(1.0, 3.0 * g)) * porte + 0.1 * g
            d = max(-1.0, min(1.0, 3.0 * d)) * porte + 0.1 * d
        echantillons = [g * gain, d * gain][:canaux]
        trames += b"".join(struct.pack("<h", max(-32767, min(32767, int(v * 32767)))) for v in echantillons)
    with wave.open(f"{sys.argv[1]}/{nom}.wav", "wb") as w:
        w.setnchannels(canaux)
        w.setsampwidth(2)
        w.setframerate(fs)
        w.writeframes(bytes(trames))

ecrire("stereo", 48000, 14, 2, 1.0)
ecrire("mono", 48000, 12, 1, 1.0)
ecrire("long", 44100, 60, 2, 1.0)
ecrire("bas", 22050, 16, 2, 1.0)
ecrire("fort", 48000, 12, 2, 0.98, dur=True)
PY

# Automation: every parameter of a mode changing every 70 ms through the whole input, each on its
# own slow curve, so the smoothing of each value glides and rests in turn.
glisse() {
    local secondes=$1
    shift
    awk -v fin="$secondes" -v ids="$*" 'BEGIN {
        n = split(ids, id, " ")
        for (i = 1; i * 0.07 < fin; ++i) {
            t = i * 0.07
            for (k = 1; k <= n; ++k) {
                x = sin((0.5 + 0.37 * k) * t + k)
                p = id[k]
                if (p == "rate") v = sprintf("%.2f", 1.2 + 1.1 * x)
                else if (p == "depth") v = sprintf("%.1f", 50 + 45 * x)
                else if (p == "feedback") v = sprintf("%.1f", 80 * x)
                else if (p == "detune") v = sprintf("%.1f", 20 + 18 * x)
                else if (p == "delaiChorus") v = sprintf("%.1f", 15 + 11 * x)
                else if (p == "delaiDoubler") v = sprintf("%.1f", 25 + 14 * x)
                else if (p == "largeur") v = sprintf("%.0f", 50 + 50 * x)
                else if (p == "coupeHaut") v = sprintf("%.0f", x > 0.8 ? 20000 : 10000 + 9000 * x)
                else if (p == "coupeBas") v = sprintf("%.0f", 300 + 250 * x)
                else if (p == "mix") v = sprintf("%.0f", 50 + 45 * x)
                else if (p == "sortie") v = sprintf("%.1f", 4 * x)
                else if (p == "voix") v = sprintf("%d", 2.5 + 1.5 * x + 0.5)
                # Some changes hold still for a while: a glide that ends, then starts again.
                if (int(t / 1.3) % 4 == 3) continue
                printf "--at\n%.3f\n%s=%s\n", t, p, v
            }
        }
    }'
}

declare -a noms=() options=()
cas() {
    local nom=$1
    shift
    noms+=("$nom")
    options+=("$(printf '%q ' "$@")")
}

S=$tmp/stereo.wav M=$tmp/mono.wav L=$tmp/long.wav B=$tmp/bas.wav F=$tmp/fort.wav
communs=(rate depth largeur coupeHaut coupeBas mix sortie)
mapfile -t gChorus < <(glisse 14 "${communs[@]}" delaiChorus voix)
mapfile -t gFlanger < <(glisse 14 "${communs[@]}" feedback)
mapfile -t gPhaser < <(glisse 14 "${communs[@]}" feedback)
mapfile -t gDoubler < <(glisse 14 largeur coupeHaut coupeBas mix sortie detune delaiDoubler voix)
mapfile -t gMono < <(glisse 12 "${communs[@]}" delaiChorus feedback)
mapfile -t gBas < <(glisse 16 coupeHaut depth mix)
[[ ${#gChorus[@]} -gt 300 && ${#gBas[@]} -gt 300 ]] || { echo "comparer_rendus.sh: no automation" >&2; exit 2; }

for mode in Chorus Flanger Phaser Doubler; do
    cas "$mode-stereo" --set mode=$mode --set voix=4 "$S"
    cas "$mode-mono" --set mode=$mode --set voix=3 "$M"
    cas "$mode-fort" --set mode=$mode --set voix=4 --set feedback=90 --set mix=100 --set sortie=6 "$F"
done
cas Chorus-glisse --set mode=Chorus "${gChorus[@]}" "$S"
cas Flanger-glisse --set mode=Flanger "${gFlanger[@]}" "$S"
cas Phaser-glisse --set mode=Phaser "${gPhaser[@]}" "$S"
cas Doubler-glisse --set mode=Doubler "${gDoubler[@]}" "$S"
cas Chorus-glisse-mono --set mode=Chorus "${gMono[@]}" "$M"
cas Flanger-glisse-mono --set mode=Flanger "${gMono[@]}" "$M"
cas Phaser-glisse-bloc7 --block 7 --set mode=Phaser "${gPhaser[@]}" "$S"
cas Chorus-glisse-bloc64 --block 64 --set mode=Chorus "${gChorus[@]}" "$S"
cas Chorus-bloc7 --block 7 --set mode=Chorus --set voix=3 "$S"
cas Flanger-bloc7 --block 7 --set mode=Flanger --set feedback=-70 "$S"
cas Doubler-bloc64 --block 64 --set mode=Doubler --set voix=4 "$S"
# Mode switches, some landing in the middle of the crossfade before, and voice counts changing.
cas modes --set mode=Chorus --at 2 mode=Flanger --at 4.5 mode=Phaser --at 4.52 mode=Doubler \
    --at 7 mode=Chorus --at 7.01 mode=Phaser --at 9 mode=Flanger --at 11 mode=Doubler "$S"
cas modes-bloc7 --block 7 --set mode=Phaser --at 3 mode=Chorus --at 3.02 mode=Flanger --at 6 mode=Doubler \
    --at 8 mode=Phaser --at 10 mode=Chorus "$M"
cas voix-chorus --set mode=Chorus --set voix=1 --at 2 voix=4 --at 4 voix=2 --at 4.01 voix=3 --at 7 voix=1 \
    --at 9 voix=4 "$S"
cas voix-doubler --set mode=Doubler --set voix=4 --at 2 voix=1 --at 5 voix=3 --at 5.02 voix=2 --at 8 voix=4 "$S"
# The synced LFO under a playing host; the position jumps nowhere, the tempos differ.
cas sync-chorus-96 --tempo 96 --play --set sync=on --set "note=1/4" --set mode=Chorus "$L"
cas sync-phaser-140 --tempo 140 --play --signature 6/8 --set sync=on --set "note=1 bar" --set mode=Phaser "$S"
cas sync-flanger-140 --tempo 140 --play --set sync=on --set "note=1/8T" --set mode=Flanger --set feedback=60 "$S"
# 22.05 kHz: the high cut's last real position lies below 16 kHz, and the automation takes it to Off.
cas bas-chorus --set mode=Chorus --set coupeHaut=20000 "${gBas[@]}" --at 15 coupeHaut=20000 "$B"
cas bas-doubler --set mode=Doubler --at 3 coupeHaut=20000 --at 6 coupeHaut=9000 --at 9 coupeHaut=20000 \
    --at 12 coupeHaut=15000 --at 13 coupeHaut=20000 "$B"

echec=0
for i in "${!noms[@]}"; do
    eval "arguments=(${options[$i]})"
    sortie=$tmp/${noms[$i]}
    "$reference" "${arguments[@]}" "$sortie.reference.wav" > /dev/null ||
        { echo "comparer_rendus.sh: the reference failed on ${noms[$i]}" >&2; exit 2; }
    "$candidat" "${arguments[@]}" "$sortie.candidat.wav" > /dev/null ||
        { echo "comparer_rendus.sh: the candidate failed on ${noms[$i]}" >&2; exit 2; }
    if cmp -s "$sortie.reference.wav" "$sortie.candidat.wav"; then
        printf '%-22s same\n' "${noms[$i]}"
    else
        printf '%-22s DIFFERS (%s)\n' "${noms[$i]}" "$(cmp "$sortie.reference.wav" "$sortie.candidat.wav" | head -1)"
        echec=1
    fi
done
echo "${#noms[@]} cases, $([[ $echec -eq 0 ]] && echo 'all identical' || echo 'some differ')"
exit $echec
