#pragma once

#include <array>

namespace modulation
{

inline constexpr std::array<const char*, 4> NOMS_MODES{"Chorus", "Flanger", "Phaser", "Doubler"};

inline constexpr std::array<const char*, 11> NOMS_NOTES{"1/16", "1/8T", "1/8",   "1/8D",   "1/4T",  "1/4",
                                                        "1/4D", "1/2",  "1 bar", "2 bars", "4 bars"};

// Cycle length of each note value: quarter notes for 0..7, bars for 8..10.
inline constexpr std::array<double, 11> NOIRES_NOTES{0.25, 1.0 / 3.0, 0.5, 0.75, 2.0 / 3.0, 1.0,
                                                     1.5,  2.0,       0.0, 0.0,  0.0};
inline constexpr std::array<int, 11> MESURES_NOTES{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4};

// Chorus voice i: relative offset of its centre delay and LFO phase offset in cycles.
inline constexpr std::array<double, 4> ECARTS_CHORUS{0.0, 0.07, -0.14, 0.19};
inline constexpr std::array<double, 4> PHASES_CHORUS{0.0, 0.5, 0.25, 0.75};

// Doubler take i: its share of the doubler delay.
inline constexpr std::array<double, 4> PARTS_DOUBLER{0.62, 1.0, 0.81, 0.71};

// The sweeps and swings the modes are built on, shared with the display so that what is drawn is
// what is heard.
inline constexpr double CENTRE_FLANGER_MS = 1.9027; // the Flanger's delay at mid-sweep
inline constexpr double OCTAVES_FLANGER = 4.5;      // its sweep at full depth
inline constexpr double CENTRE_PHASER_HZ = 700.0;   // the Phaser's notch frequency at mid-sweep
inline constexpr double OCTAVES_PHASER = 6.0;
inline constexpr double BATTEMENT_CHORUS_MS = 5.0; // a chorus voice's swing at full depth
inline constexpr double DELAI_MIN = 17.0;          // samples: the shortest delay the interpolated read allows
inline constexpr double MARGE_CHORUS = 0.85;       // the share of its headroom a voice may swing over
// A Doubler take's random wander: DERIVE_MS + DERIVE_PAR_CENT × detune ms, at most DERIVE_PART_MAX
// of the take's delay.
inline constexpr double DERIVE_MS = 2.0;
inline constexpr double DERIVE_PAR_CENT = 0.12;
inline constexpr double DERIVE_PART_MAX = 0.35;

// Stereo position (-1 left .. +1 right) of voice i when `voix` voices sound; one voice sits in the centre.
double positionVoix(int voix, int i);

// Flanger wave: a triangle with rounded tips, 0 at x = 0.75 and 1 at x = 0.25.
double lfoTriangle(double x);

// Phaser wave: 0 at x = 0, 1 at x = 0.5.
double cosinusSouleve(double x);

// Length of one LFO cycle in quarter notes for a note index and a bar length in quarter notes.
double longueurCycle(int note, double tempsParMesure);

// How long the effect may keep sounding after its input stops, in seconds: one ring-down to
// -60 dB of the Flanger or Phaser loop at its feedback (percent), 0.1 s for everything else.
double dureeQueue(int mode, float feedback);

// LFO speed in Hz when the rate follows the tempo (quarter notes per minute).
double vitesseTempo(double tempo, int note, double tempsParMesure);

} // namespace modulation
