/*
 * Builds test signals in memory, one sample at a time. The sine and the notes compute one value
 * per sample index and copy it to every channel, while the noise draws a new value for each
 * channel. Nothing is kept between calls, so equal arguments give equal buffers.
 */
#include "tests/auto/Signaux.h"

#include <cmath>

namespace essai
{
namespace
{
constexpr double pi = 3.141592653589793;
}

juce::AudioBuffer<float> sinus(double echantillonnage, int longueur, double frequence, float amplitude,
                               int canaux)
{
    juce::AudioBuffer<float> b(canaux, longueur);
    for (int i = 0; i < longueur; ++i)
    {
        const auto v = static_cast<float>(amplitude * std::sin(2.0 * pi * frequence * i / echantillonnage));
        for (int c = 0; c < canaux; ++c) b.setSample(c, i, v);
    }
    return b;
}

juce::AudioBuffer<float> notes(double echantillonnage, double secondes, double premiere, double periode,
                               double duree, double tau, double frequence, float amplitude, int canaux)
{
    const int longueur = static_cast<int>(std::lround(secondes * echantillonnage));
    juce::AudioBuffer<float> b(canaux, longueur);
    // A new AudioBuffer has undefined contents, and the loops below write only inside the notes,
    // so the gaps need this.
    b.clear();
    const int pas = static_cast<int>(std::lround(periode * echantillonnage));
    const int tenue = static_cast<int>(std::lround(duree * echantillonnage));
    // At 48000 Hz, premiere 0.5 and periode 0.25 start notes at samples 24000, 36000 and so on.
    // The step must round to at least one sample for the loop to advance.
    for (int debut = static_cast<int>(std::lround(premiere * echantillonnage)); debut < longueur;
         debut += pas)
        for (int i = 0; i < tenue && debut + i < longueur; ++i)
        {
            // Time restarts at zero for each note, so all have the same phase and envelope.
            const double t = i / echantillonnage;
            const auto v =
                static_cast<float>(amplitude * std::exp(-t / tau) * std::sin(2.0 * pi * frequence * t));
            for (int c = 0; c < canaux; ++c) b.setSample(c, debut + i, v);
        }
    return b;
}

juce::AudioBuffer<float> bruit(int longueur, float amplitude, int canaux)
{
    juce::AudioBuffer<float> b(canaux, longueur);
    juce::Random hasard(1234);
    for (int c = 0; c < canaux; ++c)
        for (int i = 0; i < longueur; ++i) b.setSample(c, i, amplitude * (2.0f * hasard.nextFloat() - 1.0f));
    return b;
}
} // namespace essai
