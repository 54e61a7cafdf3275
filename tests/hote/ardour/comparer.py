#!/usr/bin/env python3
"""Ardour as a third-party host: a session of ours runs the built LV2 or VST3 plug-in over a file,
exports the master bus, and the export is compared with ondeval-render on the same file.

Exit status: 0 pass, 1 fail, 77 skipped (ardour7-lua absent)."""

import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

SKIP = 77
RATE = 48000
# Ardour's period with the dummy backend, and the renderer's block to match.
BLOCK = 1024
# Ardour gives a VST3 its position rounded to 1/1920 beat: at this tempo every 1024-sample block
# starts on a whole tick (16 samples), so the position it gives is the renderer's, exactly.
TEMPO = 93.75
LEAD_SECONDS = 2.0
SIGNAL_SECONDS = 4.0
SUPERCLOCKS_PER_SECOND = 282240000
ARDOUR_TIMEOUT = 60
# Ardour 7.3's headless session dies now and then by a signal (heap corruption in its export
# graph's teardown, seen in about one run in twenty with no plug-in inserted at all): such a run
# is repeated, a failure or a hang is not.
ARDOUR_ATTEMPTS = 3

# Per case: format, parameters in plain values, tolerance, seconds left out of the comparison, and
# the factory preset loaded first through Ardour's preset list (None for none).
# VST3 values reach the plug-in normalised, here linearly: only linear parameters, or a skewed
# one at an end of its range.
# Static settings (depth 0) do not depend on the LFO: exact. A synced LFO does, and in a host it
# has run free before the transport starts; it is realigned on the position within the silent
# lead-in, and thereafter differs from the renderer's (locked on its first block) only by the
# rounding its history left.
CASES = {
    "lv2-statique": ("lv2", {"mode": 1, "depth": 0, "feedback": 60}, 0.0, 0.0, None),
    "vst3-statique": ("vst3", {"mode": 0, "depth": 0, "voix": 3, "delaiChorus": 14.5, "largeur": 60,
                               "mix": 70, "sortie": -3, "coupeHaut": 20000, "coupeBas": 20}, 0.0, 0.0, None),
    "lv2-synchro": ("lv2", {"mode": 1, "sync": 1, "note": 7, "depth": 80, "feedback": 50}, 1e-4,
                    LEAD_SECONDS, None),
    "vst3-synchro": ("vst3", {"mode": 1, "sync": 1, "note": 7, "depth": 80, "feedback": 50}, 1e-4,
                     LEAD_SECONDS, None),
    # A preset loaded through Ardour's preset list. Every preset moves its LFO, so host and renderer
    # meet after the lead-in as the synced cases do, within the rounding the LFO's free run before
    # the lock leaves (measured 1.5e-8; the same values set through Ardour's controls differ from
    # the preset's export by as much, 3.7e-9).
    "lv2-prereglage": ("lv2", {}, 1e-6, LEAD_SECONDS, "Phaser à la mesure"),
}


class Echec(Exception):
    pass


def parameters(render):
    """The renderer's parameter table: id -> (name, minimum, maximum)."""
    out = subprocess.run([render, "--list-params"], check=True, capture_output=True, text=True,
                         timeout=60).stdout
    table = {}
    lines = out.splitlines()
    header = lines[0]
    name_at, range_at, default_at = header.index("NAME"), header.index("RANGE"), header.index("DEFAULT")
    for line in lines[1:]:
        if not line.strip():
            continue
        ident = line[:name_at].strip()
        name = line[name_at:range_at].strip()
        low, high = line[range_at:default_at].split()[0].split("..")
        table[ident] = (name, float(low), float(high))
    return table


def source_signal(frames_lead, frames_signal):
    """Silence, then tones, a sweep and noise bursts, different on each side."""
    state = 12345
    left, right = [0.0] * frames_lead, [0.0] * frames_lead
    phase = 0.0
    for n in range(frames_signal):
        t = n / RATE
        state = (1103515245 * state + 12345) & 0x7FFFFFFF
        noise = state / 0x7FFFFFFF * 2.0 - 1.0
        burst = 0.25 * noise if (n // 6000) % 4 == 0 else 0.0
        phase += 2.0 * math.pi * (200.0 + 1800.0 * t / SIGNAL_SECONDS) / RATE
        left.append(0.3 * math.sin(2 * math.pi * 220.0 * t) + 0.2 * math.sin(phase) + burst)
        right.append(0.3 * math.sin(2 * math.pi * 330.0 * t + 0.5) + 0.15 * math.sin(1.5 * phase) - burst)
    return left, right


def write_wav16(path, left, right):
    """16-bit PCM: host and renderer both read it as sample / 32768, exactly."""
    data = bytearray()
    for a, b in zip(left, right):
        data += struct.pack("<hh", max(-32768, min(32767, round(a * 32767))),
                            max(-32768, min(32767, round(b * 32767))))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, RATE, RATE * 4, 4, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_wav_float(path):
    """A 32-bit float WAV (plain or extensible, any extra chunks): (rate, [channel samples])."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise Echec(f"{path}: not a RIFF WAVE file")
    fmt = data = None
    at = 12
    while at + 8 <= len(raw):
        ident, size = raw[at:at + 4], struct.unpack("<I", raw[at + 4:at + 8])[0]
        body = raw[at + 8:at + 8 + size]
        if ident == b"fmt ":
            fmt = body
        elif ident == b"data":
            data = body
        at += 8 + size + (size & 1)
    if fmt is None or data is None:
        raise Echec(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", fmt[:16])
    if tag == 0xFFFE:
        tag = struct.unpack("<H", fmt[24:26])[0]
    if tag != 3 or bits != 32:
        raise Echec(f"{path}: expected 32-bit float, found format {tag} with {bits} bits")
    count = len(data) // 4
    samples = struct.unpack(f"<{count}f", data[:count * 4])
    return rate, [list(samples[c::channels]) for c in range(channels)]


def run(command, env, what, timeout):
    try:
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired as e:
        said = [x.decode(errors="replace") if isinstance(x, bytes) else x or "" for x in (e.stdout, e.stderr)]
        raise Echec(f"{what}: timed out after {timeout} s\n{said[0]}{said[1]}")
    if done.returncode != 0:
        raise Echec(f"{what}: status {done.returncode}\n{done.stdout}{done.stderr}")
    return done.stdout


def run_ardour(command, env, what, marker, clean):
    """Runs ardour7-lua under `timeout` until it reports `marker` on stderr; a run killed by a
    signal is repeated, after `clean` has removed what it may have left. Returns its stderr."""
    for attempt in range(1, ARDOUR_ATTEMPTS + 1):
        clean()
        try:
            done = subprocess.run(["timeout", str(ARDOUR_TIMEOUT)] + command, env=env, capture_output=True,
                                  text=True, timeout=ARDOUR_TIMEOUT + 10)
        except subprocess.TimeoutExpired:
            raise Echec(f"{what}: timed out after {ARDOUR_TIMEOUT + 10} s")
        said = done.stdout + done.stderr
        if done.returncode == 0 and marker in done.stderr.splitlines():
            return done.stderr
        if done.returncode >= 0:
            raise Echec(f"{what}: status {done.returncode}\n{said}")
        last = said.strip().splitlines()[-1:] or [""]
        print(f"{what}: Ardour died by signal {-done.returncode} (attempt {attempt} of {ARDOUR_ATTEMPTS}): "
              f"{last[0]}")
    raise Echec(f"{what}: Ardour died by a signal {ARDOUR_ATTEMPTS} times")


def add_region(session_file, wav_name, frames):
    """Puts the file on the track, as an import would: one source per channel, the whole-file
    region, and a region of it at the start of the track's playlist. Sets the session's tempo."""
    tree = ET.parse(session_file)
    root = tree.getroot()
    next_id = int(root.get("id-counter")) + 1000
    ids = iter(range(next_id, next_id + 10))
    sources = root.find("Sources")
    source_ids = []
    for channel in range(2):
        sid = str(next(ids))
        source_ids.append(sid)
        ET.SubElement(sources, "Source", {"name": wav_name, "type": "audio", "flags": "", "id": sid,
                                          "captured-for": "", "channel": str(channel), "origin": "",
                                          "gain": "1"})
    length = frames * SUPERCLOCKS_PER_SECOND // RATE

    def region(rid, whole):
        attributes = {"name": "entree", "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0",
                      "automatic": "0", "whole-file": "1" if whole else "0", "import": "0", "external": "0",
                      "sync-marked": "0", "left-of-split": "0", "right-of-split": "0", "hidden": "0",
                      "position-locked": "0", "valid-transients": "0", "start": "a0",
                      "length": f"a{length}@a0", "position": "a0", "sync-position": "a0",
                      "ancestral-start": "a0", "ancestral-length": f"a{length}@a0", "stretch": "1",
                      "shift": "1", "layering-index": "0", "envelope-active": "0",
                      "default-fade-in": "0", "default-fade-out": "0", "fade-in-active": "0",
                      "fade-out-active": "0", "scale-amplitude": "1", "id": rid, "type": "audio",
                      "first-edit": "nothing", "channels": "2"}
        for channel, sid in enumerate(source_ids):
            attributes[f"source-{channel}"] = sid
            attributes[f"master-source-{channel}"] = sid
        return attributes

    ET.SubElement(root.find("Regions"), "Region", region(str(next(ids)), True))
    playlist = root.find("Playlists/Playlist[@name='Piste']")
    if playlist is None:
        raise Echec("the session has no playlist for the track")
    ET.SubElement(playlist, "Region", region(str(next(ids)), False))
    tempo = root.find("TempoMap/Tempos/Tempo")
    tempo.set("npm", repr(TEMPO))
    tempo.set("enpm", repr(TEMPO))
    root.set("id-counter", str(next_id + 10))
    tree.write(session_file, encoding="UTF-8", xml_declaration=True)


def compare(exported, rendered, left, right, frames, tolerance, first):
    """Both files whole and stereo, the host's output really processed (not the dry input), and
    their largest difference from frame `first` on within the tolerance."""
    files = {}
    for label, path in (("Ardour", exported), ("ondeval-render", rendered)):
        rate, channels = read_wav_float(path)
        if rate != RATE or len(channels) != 2:
            raise Echec(f"{label}: {len(channels)} channels at {rate} Hz, expected 2 at {RATE}")
        if len(channels[0]) != frames:
            raise Echec(f"{label}: {len(channels[0])} frames, expected {frames}")
        files[label] = channels
    host, ours = files["Ardour"], files["ondeval-render"]
    dry = [[round(x * 32767) / 32768.0 for x in side] for side in (left, right)]
    peak = max(abs(x) for side in host for x in side)
    wet = max(abs(a - b) for c in range(2) for a, b in zip(host[c], dry[c]))
    maximum, where, before = 0.0, (0, 0), 0.0
    for c in range(2):
        for n in range(frames):
            d = abs(host[c][n] - ours[c][n])
            if n < first:
                before = max(before, d)
            elif d > maximum:
                maximum, where = d, (c, n)
    print(f"Ardour peak {peak:.6f}, largest change from the dry input {wet:.6f}")
    if first > 0:
        print(f"max abs difference before {first / RATE:g} s (not compared): {before:.3e}")
    print(f"max abs difference from {first / RATE:g} s: {maximum:.3e} (channel {where[0]}, frame {where[1]}), "
          f"tolerance {tolerance:g}")
    if peak < 0.05:
        raise Echec("Ardour's export is nearly silent")
    if wet < 1e-3:
        raise Echec("Ardour's export is the dry input: the plug-in did not process it")
    if maximum > tolerance:
        raise Echec(f"Ardour and ondeval-render differ by {maximum:.3e} > {tolerance:g}")
    return 0


def normalised(table, ident, value):
    _, low, high = table[ident]
    return (value - low) / (high - low)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--render", required=True)
    parser.add_argument("--lv2", required=True, help="the built Ondeval.lv2 bundle")
    parser.add_argument("--vst3", required=True, help="the built Ondeval.vst3 bundle, or a folder inside it")
    parser.add_argument("--keep", help="work in this folder and keep it")
    options = parser.parse_args()

    lua_host = shutil.which("ardour7-lua")
    if lua_host is None:
        print("SKIP: ardour7-lua not found (Debian package ardour; scripts/setup.sh installs it)")
        return SKIP
    scanner = "/usr/lib/ardour7/ardour-vst3-scanner"
    if not os.access(scanner, os.X_OK):
        raise Echec(f"{scanner} missing although ardour7-lua is installed")
    vst3_bundle = os.path.normpath(os.path.abspath(options.vst3))
    while not vst3_bundle.endswith(".vst3") and os.path.dirname(vst3_bundle) != vst3_bundle:
        vst3_bundle = os.path.dirname(vst3_bundle)
    for bundle in (options.lv2, vst3_bundle):
        if not os.path.isdir(bundle):
            raise Echec(f"no plug-in bundle at {bundle}")

    fmt, settings, tolerance, skipped_seconds, preset = CASES[options.case]
    table = parameters(options.render)
    for ident in settings:
        if ident not in table:
            raise Echec(f"unknown parameter {ident}")

    started = time.monotonic()
    work = options.keep or tempfile.mkdtemp(prefix="ondeval-ardour-")
    if options.keep:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    try:
        home = os.path.join(work, "home")
        lv2_dir = os.path.join(work, "lv2")
        os.makedirs(os.path.join(home, ".vst3"))
        os.makedirs(lv2_dir)
        os.symlink(os.path.abspath(options.lv2), os.path.join(lv2_dir, "Ondeval.lv2"))
        vst3 = os.path.join(home, ".vst3", "Ondeval.vst3")
        os.symlink(vst3_bundle, vst3)
        # Nothing of the user's: Ardour's configuration, caches and plug-in paths in the work folder.
        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "LV2_", "VST3_", "ARDOUR"))}
        env.update(HOME=home, LV2_PATH=lv2_dir)

        if fmt == "vst3":
            # Ardour lists a VST3 only once its scanner has indexed the bundle at the path it will
            # search; the scanner's libraries are Ardour's, off the linker's path.
            scan_env = dict(env, LD_LIBRARY_PATH="/usr/lib/ardour7")
            run(["timeout", "30", scanner, "-q", vst3], scan_env, "ardour-vst3-scanner", 40)

        frames_lead = int(LEAD_SECONDS * RATE)
        frames = frames_lead + int(SIGNAL_SECONDS * RATE)
        left, right = source_signal(frames_lead, frames - frames_lead)
        source = os.path.join(work, "entree.wav")
        write_wav16(source, left, right)

        lua = os.path.join(os.path.dirname(os.path.abspath(__file__)), "session.lua")
        session_dir = os.path.join(work, "ondeval")
        run_ardour([lua_host, lua, "creer", session_dir, "ondeval", str(RATE), str(BLOCK)], env,
                   "ardour7-lua creer", "CREE", lambda: shutil.rmtree(session_dir, ignore_errors=True))
        audiofiles = os.path.join(session_dir, "interchange", "ondeval", "audiofiles")
        shutil.copy(source, os.path.join(audiofiles, "entree.wav"))
        add_region(os.path.join(session_dir, "ondeval.ardour"), "entree.wav", frames)

        if fmt == "vst3":
            # The framework's VST3 parameters, as Ardour shows them: by name, normalised.
            host_values = [f"{table[i][0]}={normalised(table, i, v)!r}" for i, v in settings.items()]
        else:
            # The framework's LV2 parameters are properties: by ID, in plain values.
            host_values = [f"{i}={v!r}" for i, v in settings.items()]

        exported = os.path.join(work, "ardour.wav")

        def clean_export():
            for path in (exported, os.path.join(work, "export-ardour.wav")):
                if os.path.exists(path):
                    os.remove(path)

        if preset is not None:
            host_values = [f"preset={preset}"] + host_values
        said = run_ardour([lua_host, lua, "exporter", session_dir, "ondeval", str(BLOCK), exported, str(frames),
                           repr(TEMPO), fmt] + host_values, env, "ardour7-lua exporter", "EXPORTE", clean_export)

        rendered = os.path.join(work, "rendu.wav")
        command = [options.render, "--block", str(BLOCK), "--tempo", repr(TEMPO), "--play", "--tail", "0"]
        if preset is not None:
            # Ardour lists every program of the plug-in by its label, as the renderer does.
            listed = sorted(line[len("PRESET "):] for line in said.splitlines() if line.startswith("PRESET "))
            ours = sorted(line.split("\t")[0] for line in
                          run([options.render, "--list-presets"], env, "ondeval-render --list-presets", 60).splitlines()
                          if line.endswith("\tfactory"))
            if listed != ours:
                raise Echec(f"Ardour lists the presets {listed}, the plug-in has {ours}")
            print(f"Ardour lists {len(listed)} presets")
            command += ["--preset", preset]

        for ident, value in settings.items():
            command += ["--set", f"{ident}={value!r}"]
        run(command + [source, rendered], env, "ondeval-render", 120)

        status = compare(exported, rendered, left, right, frames, tolerance, int(skipped_seconds * RATE))
        print(f"{options.case}: {time.monotonic() - started:.1f} s")
        return status
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Echec as e:
        print(f"FAIL: {e}")
        sys.exit(1)
