#!/usr/bin/env bash
# The window's running cost while audio plays: the built LV2 in jalv.gtk3 with its window open at
# each scale, against the same in console jalv (no window), on a desktop of its own (Xvfb, openbox)
# and a JACK server on its dummy backend, the demo's source looping through the plug-in. For each
# run, the host process's CPU (utime + stime from /proc) over SECONDS_MESURE seconds (default 20),
# as a percentage of one core; the window's cost is the difference with console jalv.
#   scripts/cout_fenetre.sh [BUILD_DIR]   (default: build; needs the LV2 and ondeval-exemple built)
#   ECHELLES="0.75 1 1.5 2" SECONDS_MESURE=20 TOURS=1 (rounds of every run; the median is shown)
#   PROFILS=DIR: each run also sampled by perf (perf-SCALE.data in DIR; the figures then include
#   perf's own cost): `perf report -i DIR/perf-2.data --no-children` says where the time goes.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$racine/build}
lv2=$build/Ondeval_artefacts/Release/LV2
exemple=$build/tools/ondeval-exemple
URI=urn:kerbane:ondeval
ECHELLES=${ECHELLES:-0.75 1 1.5 2}
SECONDS_MESURE=${SECONDS_MESURE:-20}
TOURS=${TOURS:-1}
[[ -d $lv2/Ondeval.lv2 && -x $exemple ]] ||
  { echo "cout_fenetre.sh: build Ondeval_LV2 and ondeval-exemple in $build first" >&2; exit 2; }

# The players are the tests' (scripts/setup.sh) but sndfile-jackplay: installed for this measure only.
if ! command -v sndfile-jackplay >/dev/null; then
  echo "Installing sndfile-tools (sndfile-jackplay)..." >&2
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get install -y -qq --no-install-recommends sndfile-tools >/dev/null
fi
for p in Xvfb openbox jackd jack_wait jack_lsp jack_connect jalv jalv.gtk3 xwininfo; do
  command -v "$p" >/dev/null || { echo "cout_fenetre.sh: $p missing (scripts/setup.sh)" >&2; exit 2; }
done

tmp=$(mktemp -d)
pids=()
# Each stopped in turn, the last started first, and waited for: a JACK server that goes with its
# clients still there, or killed outright, keeps its slot in the system's list of servers, and that
# list is short.
fin() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap fin EXIT

# A screen that holds the window at 2x (2160 x 1464) with the host's own bar and the frame.
mkfifo "$tmp/affichage" "$tmp/commandes"
exec {tube}<>"$tmp/affichage"
Xvfb -displayfd "$tube" -screen 0 2600x1800x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 -u "$tube" numero || { echo "cout_fenetre.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$numero HOME=$tmp GDK_BACKEND=x11 NO_AT_BRIDGE=1 LV2_PATH=$lv2
export JACK_DEFAULT_SERVER=ondeval-cout$$ JACK_NO_AUDIO_RESERVATION=1
openbox >"$tmp/openbox.log" 2>&1 &
pids+=($!)
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$tmp/jack.log" 2>&1 &
pids+=($!)
jack_wait -w -t 20 >/dev/null 2>&1

"$exemple" "$tmp/source.wav" >/dev/null
sndfile-jackplay -l 0 "$tmp/source.wav" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do jack_lsp | grep -q '^jackplay:' && break; sleep 0.1; done
lecteur=($(jack_lsp | grep '^jackplay:'))

# The host's ticks (user + system) so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# One run: the host started with a configuration folder of its own holding that default scale
# (none for console jalv), the source connected to its inputs once they appear, a few seconds to
# open and settle, then the measure: the CPU % of one core in `cpu`, the editor's size in `taille`.
mesurer() {
  local hote=$1 echelle=$2 nom=ondeval-$RANDOM
  local config=$tmp/config-$nom
  mkdir -p "$config/Ondeval"
  [[ -n $echelle ]] && printf 'echelle=%s\n' "$echelle" >"$config/Ondeval/reglages"
  # Console jalv reads commands on its input: one kept open, never written.
  XDG_CONFIG_HOME=$config "$hote" -x -n "$nom" "$URI" <"$tmp/commandes" >"$tmp/$nom.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  for _ in $(seq 200); do [[ $(jack_lsp | grep -c "^$nom:") -ge 4 ]] && break; sleep 0.1; done
  local entrees=($(jack_lsp | grep "^$nom:" | grep -i 'in' | head -2))
  [[ ${#entrees[@]} -eq 2 ]] || { echo "cout_fenetre.sh: no audio inputs for $hote" >&2; cat "$tmp/$nom.log" >&2; exit 1; }
  jack_connect "${lecteur[0]}" "${entrees[0]}"
  jack_connect "${lecteur[1]}" "${entrees[1]}"
  taille=-
  if [[ -n $echelle ]]; then
    for _ in $(seq 200); do
      # The plug-in's own window, inside the host's: the editor's size.
      taille=$(xwininfo -root -tree | awk '/"Ondeval": \(/ && t == "" { t = $(NF-1) } END { print t }' | cut -d+ -f1)
      [[ -n $taille ]] && break
      sleep 0.1
    done
  fi
  sleep 3
  local avant debut apres
  avant=$(ticks "$pid"); debut=$(date +%s.%N)
  if [[ -n ${PROFILS:-} ]]; then
    mkdir -p "$PROFILS"
    perf record -q -g -F 499 -p "$pid" -o "$PROFILS/perf-${echelle:-console}.data" -- sleep "$SECONDS_MESURE" \
      >/dev/null 2>&1
  else
    sleep "$SECONDS_MESURE"
  fi
  apres=$(ticks "$pid")
  local duree
  duree=$(awk -v d="$debut" -v f="$(date +%s.%N)" 'BEGIN { print f - d }')
  kill "$pid"; wait "$pid" 2>/dev/null || true
  unset 'pids[-1]'
  cpu=$(awk -v a="$avant" -v b="$apres" -v hz="$hz" -v d="$duree" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / d }')
}

exec {garde}<>"$tmp/commandes"
# Rounds of every run, in turn, so that a busy moment of the machine weighs on one round only:
# the median of each.
declare -A mesures tailles
for ((tour = 1; tour <= TOURS; tour++)); do
  mesurer jalv ""
  mesures[console]+="$cpu "
  for e in $ECHELLES; do
    mesurer jalv.gtk3 "$e"
    mesures[$e]+="$cpu "
    tailles[$e]=$taille
  done
done
mediane() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
console=$(mediane "${mesures[console]}")
printf '%-8s %-12s %8s %8s   (median of %d rounds of %d s)\n' scale window host% window% "$TOURS" "$SECONDS_MESURE"
printf '%-8s %-12s %8.2f %8s\n' none console "$console" -
for e in $ECHELLES; do
  cpu=$(mediane "${mesures[$e]}")
  printf '%-8s %-12s %8.2f %8.2f\n' "$e" "${tailles[$e]}" "$cpu" "$(awk -v a="$cpu" -v b="$console" 'BEGIN { print a - b }')"
done
