// Synthesises the demo's source: about 8 s of stereo music (plucked notes, a sustained chord and a
// voice-like formant tone), so the demo needs no downloaded samples.
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;
constexpr double DUREE = 8.0;
constexpr double PI = 3.14159265358979323846;

// Equal temperament: note 69 is 440 Hz and 12 steps double it, so note 57 gives 220 Hz and note 60
// about 261.6 Hz.
double hertz(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Karplus-Strong string, panned.
void pincer(std::vector<double>& g, std::vector<double>& d, double debut, int note, double pan,
            std::mt19937& alea)
{
    // The loop holds one period cut to whole samples: note 69 gives 48000 / 440 = 109.09, so 109.
    // Filling it with noise is the pluck.
    const auto periode = static_cast<size_t>(ECHANTILLONNAGE / hertz(note));
    std::uniform_real_distribution<double> bruit(-1.0, 1.0);
    std::vector<double> corde(periode);
    for (auto& v : corde) v = bruit(alea);
    const auto depart = static_cast<size_t>(debut * ECHANTILLONNAGE);
    const size_t longueur = static_cast<size_t>(1.6 * ECHANTILLONNAGE);
    // Stops after 1.6 s or at the end of the buffer, whichever comes first: the last note of main
    // starts at 7.0 s and is cut at 8.0 s.
    for (size_t i = 0, k = 0; i < longueur && depart + i < g.size(); ++i)
    {
        const size_t suivant = (k + 1) % periode;
        const double v = corde[k];
        // Averaging neighbours damps high partials faster than low ones, and 0.996 makes the whole
        // string die away. v was read first, so the first pass sounds the raw noise.
        corde[k] = 0.996 * 0.5 * (corde[k] + corde[suivant]);
        k = suivant;
        // Constant-power panning: the squares of both gains add up to 1. A pan of -0.6 gives about
        // 0.95 left and 0.31 right.
        g[depart + i] += 0.22 * v * std::cos(PI / 4 * (1 + pan));
        d[depart + i] += 0.22 * v * std::sin(PI / 4 * (1 + pan));
    }
}

// Detuned saw pad through a one-pole low-pass, slow swell.
void accord(std::vector<double>& g, std::vector<double>& d)
{
    const int notes[] = {48, 55, 60, 64, 67};
    double phases[5][2] = {};
    double filtre[2] = {};
    for (size_t i = 0; i < g.size(); ++i)
    {
        const double t = static_cast<double>(i) / ECHANTILLONNAGE;
        // Two ramps multiplied: up over the first 1.2 s, down over the last 0.8 s. The gain is 0.5
        // at 0.6 s and again at 7.6 s.
        const double enveloppe = std::min(1.0, t / 1.2) * std::min(1.0, (DUREE - t) / 0.8);
        double s[2] = {};
        for (int n = 0; n < 5; ++n)
            for (int c = 0; c < 2; ++c)
            {
                // Left runs 0.2 % flat and right 0.2 % sharp, which widens the chord. Phases count
                // cycles and are wrapped to [0, 1) before being mapped to a saw from -1 to 1.
                phases[n][c] += hertz(notes[n]) * (c == 0 ? 0.998 : 1.002) / ECHANTILLONNAGE;
                phases[n][c] -= std::floor(phases[n][c]);
                s[c] += 2.0 * phases[n][c] - 1.0;
            }
        for (int c = 0; c < 2; ++c) filtre[c] += 0.06 * (s[c] - filtre[c]);
        g[i] += 0.06 * enveloppe * filtre[0];
        d[i] += 0.06 * enveloppe * filtre[1];
    }
}

// Glottal pulse train with vibrato through three formant resonators ("ah"), centred.
void voix(std::vector<double>& g, std::vector<double>& d)
{
    const double formants[3][2] = {{730.0, 80.0}, {1090.0, 90.0}, {2440.0, 120.0}};
    double etats[3][2] = {};
    double phase = 0.0;
    const double debut = 2.0, fin = 7.2;
    for (auto i = static_cast<size_t>(debut * ECHANTILLONNAGE);
         i < static_cast<size_t>(fin * ECHANTILLONNAGE) && i < g.size(); ++i)
    {
        const double t = static_cast<double>(i) / ECHANTILLONNAGE - debut;
        // t counts from the voice's entry, so the step from note 57 to note 60 falls at 4.5 s of
        // the piece.
        const double f0 = hertz(t < 2.5 ? 57 : 60) * (1.0 + 0.006 * std::sin(2 * PI * 5.2 * t));
        phase += f0 / ECHANTILLONNAGE;
        double impulsion = 0.0;
        if (phase >= 1.0)
        {
            // Keeping the remainder holds the average pitch: at 220 Hz a period is 218.18 samples,
            // so pulses fall 218 or 219 samples apart.
            phase -= 1.0;
            impulsion = 1.0;
        }
        double sortie = 0.0;
        for (int f = 0; f < 3; ++f)
        {
            // The bandwidth sets the pole radius: 80 Hz gives about 0.9948. It must stay below 1
            // or the resonator would grow without end.
            const double r = std::exp(-PI * formants[f][1] / ECHANTILLONNAGE);
            const double a1 = 2 * r * std::cos(2 * PI * formants[f][0] / ECHANTILLONNAGE), a2 = -r * r;
            const double y = impulsion + a1 * etats[f][0] + a2 * etats[f][1];
            // The older output must be saved before y replaces the newer one.
            etats[f][1] = etats[f][0];
            etats[f][0] = y;
            sortie += y / (f + 1.0);
        }
        const double enveloppe = std::min(1.0, t / 0.3) * std::min(1.0, (fin - debut - t) / 0.4);
        g[i] += 0.02 * enveloppe * sortie;
        d[i] += 0.02 * enveloppe * sortie;
    }
}
} // namespace

int main(int argc, char* argv[])
{
    // An optional length repeats the piece, e.g. for timing the renderer on a long file.
    const double secondes = argc == 3 ? std::atof(argv[2]) : DUREE;
    // The negated range test also refuses NaN, and atof gives 0 for text that is no number, which
    // is refused too.
    if (argc < 2 || argc > 3 || !(secondes > 0.0 && secondes <= 3600.0))
    {
        std::fprintf(stderr, "usage: ondeval-exemple OUT.wav [SECONDS]\n");
        return 2;
    }
    const auto longueur = static_cast<size_t>(DUREE * ECHANTILLONNAGE);
    std::vector<double> g(longueur), d(longueur);
    // The fixed seed repeats the same noise on each run. The notes share this generator, so
    // reordering the pincer calls changes their sound.
    std::mt19937 alea(1234);
    accord(g, d);
    const int melodie[] = {64, 67, 72, 71, 67, 64, 62, 64, 69, 67, 64, 60, 62, 64, 67, 72};
    for (int k = 0; k < 16; ++k) pincer(g, d, 0.25 + 0.45 * k, melodie[k], k % 2 == 0 ? -0.6 : 0.6, alea);
    voix(g, d);

    const auto total = static_cast<size_t>(secondes * ECHANTILLONNAGE);
    juce::AudioBuffer<float> tampon(2, static_cast<int>(total));
    double crete = 0.0, somme = 0.0;
    for (size_t i = 0; i < total; ++i)
        for (int c = 0; c < 2; ++c)
        {
            // tanh keeps the sum of the three layers within -1 to 1. The modulo restarts the
            // piece: frame 384000, at 8 s, reads frame 0 again.
            const double v = std::tanh(c == 0 ? g[i % longueur] : d[i % longueur]);
            tampon.setSample(c, static_cast<int>(i), static_cast<float>(v));
            crete = std::max(crete, std::abs(v));
            somme += v * v;
        }

    const juce::File fichier = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    // JUCE opens an existing file for writing at its end, so an old one has to go first.
    fichier.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> ecrivain(
        wav.createWriterFor(fichier.createOutputStream().release(), ECHANTILLONNAGE, 2, 32, {}, 0));
    if (ecrivain == nullptr || !ecrivain->writeFromAudioSampleBuffer(tampon, 0, tampon.getNumSamples()))
    {
        std::fprintf(stderr, "ondeval-exemple: cannot write %s\n", argv[1]);
        return 2;
    }
    std::printf("%s: %.2f s, peak %.1f dBFS, RMS %.1f dBFS\n", fichier.getFileName().toRawUTF8(), secondes,
                20 * std::log10(crete), 10 * std::log10(somme / (2.0 * static_cast<double>(total))));
    return 0;
}
