#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: packages already present are skipped.
set -euo pipefail

PAQUETS=(
  build-essential cmake ninja-build ccache pkg-config git
  juce-modules-source lv2-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
  libxinerama-dev libxrandr-dev libxcursor-dev libgl-dev libgtk-3-dev
  libflac-dev libvorbis-dev libogg-dev libjpeg-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils x11-apps xdotool fonts-dejavu-core fonts-liberation2
  lilv-utils liblilv-dev time
  # Ardour as a third-party host: its headless Lua session (ardour7-lua) runs tests/hote/ardour.
  ardour
  # jalv.gtk3 as a third-party host that embeds the window, on a desktop of the test's own: a window
  # manager and a JACK server on its dummy backend (tests/hote/JalvTest.cpp).
  jalv openbox jackd2
  # The sanitizer and fuzzing stages: clang with libFuzzer's runtime, the symbolizer for their
  # reports, and lld, which links instrumented executables in seconds.
  clang libclang-rt-14-dev llvm lld
  # The engine's tests built for aarch64 and run there through user-mode emulation
  # (scripts/aarch64.sh; googletest, above, gives the sources of its framework).
  g++-aarch64-linux-gnu qemu-user
)

manquants=()
for p in "${PAQUETS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done

if [ ${#manquants[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${manquants[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${manquants[@]}" >/dev/null
