// The listening analysis: the nine figures on signals whose answer is known.
#include "auto/Analyse.h"
#include "tests/auto/Signaux.h"

#include <cmath>
#include <gtest/gtest.h>

using modulation::automod::analyser;
using modulation::automod::Empreinte;

namespace
{
constexpr double ECHANTILLONNAGE = 48000.0;

void expectZero(const Empreinte& e)
{
    EXPECT_EQ(e.notesParSeconde, 0.0);
    EXPECT_EQ(e.partActive, 0.0);
    EXPECT_EQ(e.partGrave, 0.0);
    EXPECT_EQ(e.partMedium, 0.0);
    EXPECT_EQ(e.partAigu, 0.0);
    EXPECT_EQ(e.chute, 0.0);
    EXPECT_EQ(e.fluxParSeconde, 0.0);
    EXPECT_EQ(e.attaquesParSeconde, 0.0);
    EXPECT_EQ(e.secondesActives, 0.0);
}
} // namespace

TEST(Analyse, TooShortOrBadRateGivesTheZeroRecord)
{
    // 9 frames of 480 samples plus a partial one: too short although loud.
    expectZero(analyser(essai::bruit(10 * 480 - 1, 0.5f), ECHANTILLONNAGE));
    const auto assez = essai::bruit(48000, 0.5f);
    EXPECT_GT(analyser(assez, ECHANTILLONNAGE).secondesActives,
              0.5); // the same material, long enough, is analysed
    expectZero(analyser(assez, 0.0));
    expectZero(analyser(assez, -48000.0));
    expectZero(analyser(assez, std::nan("")));
    expectZero(analyser(juce::AudioBuffer<float>(), ECHANTILLONNAGE));
}

TEST(Analyse, DigitalSilenceIsInactive)
{
    juce::AudioBuffer<float> silence(2, 96000);
    silence.clear();
    const auto e = analyser(silence, ECHANTILLONNAGE);
    EXPECT_EQ(e.partActive, 0.0);
    EXPECT_EQ(e.secondesActives, 0.0);
    EXPECT_EQ(e.notesParSeconde, 0.0);
    EXPECT_EQ(e.attaquesParSeconde, 0.0);
    EXPECT_EQ(e.fluxParSeconde, 0.0);
    EXPECT_EQ(e.partGrave, 0.0);
    EXPECT_EQ(e.partMedium, 1.0); // no energy: the middle share is what remains
}

TEST(Analyse, OppositeChannelsAreSilence)
{
    auto b = essai::sinus(ECHANTILLONNAGE, 96000, 440.0, 0.5f);
    b.applyGain(1, 0, b.getNumSamples(), -1.0f);
    const auto e = analyser(b, ECHANTILLONNAGE);
    EXPECT_EQ(e.secondesActives, 0.0);
    EXPECT_EQ(e.partActive, 0.0);
    // Only the first two channels count: a third one does not bring the sound back.
    juce::AudioBuffer<float> trois(3, b.getNumSamples());
    for (int c = 0; c < 2; ++c) trois.copyFrom(c, 0, b, c, 0, b.getNumSamples());
    trois.copyFrom(2, 0, b, 0, 0, b.getNumSamples());
    EXPECT_EQ(analyser(trois, ECHANTILLONNAGE).secondesActives, 0.0);
}

TEST(Analyse, SteadyLowSineIsActiveBassHeavyWithoutAttacks)
{
    const int longueur = 3 * 48000 + 100; // 300 whole frames, the rest ignored by the frame steps
    const auto e = analyser(essai::sinus(ECHANTILLONNAGE, longueur, 100.0, 0.2511886f), ECHANTILLONNAGE);
    EXPECT_EQ(e.partActive, 1.0);
    EXPECT_EQ(e.secondesActives, 300 * 0.01);
    EXPECT_EQ(e.attaquesParSeconde, 0.0);
    EXPECT_EQ(e.notesParSeconde, 0.0);
    // Two 150 Hz Butterworth sections pass about 70 % of a 100 Hz sine's energy.
    EXPECT_NEAR(e.partGrave, 0.70, 0.03);
    EXPECT_LT(e.partAigu, 1e-4);
    EXPECT_NEAR(e.partMedium, 1.0 - e.partGrave - e.partAigu, 1e-12);
}

TEST(Analyse, MonoAndIdenticalStereoAgree)
{
    const auto stereo = essai::notes(ECHANTILLONNAGE, 3.0, 0.1, 0.4, 0.3, 0.05);
    juce::AudioBuffer<float> mono(1, stereo.getNumSamples());
    mono.copyFrom(0, 0, stereo, 0, 0, stereo.getNumSamples());
    const auto a = analyser(stereo, ECHANTILLONNAGE);
    const auto b = analyser(mono, ECHANTILLONNAGE);
    EXPECT_EQ(a.notesParSeconde, b.notesParSeconde);
    EXPECT_EQ(a.partGrave, b.partGrave);
    EXPECT_EQ(a.chute, b.chute);
    EXPECT_EQ(a.fluxParSeconde, b.fluxParSeconde);
}

TEST(Analyse, BurstsCountOnlySoundingTime)
{
    // Four 200 ms bursts, one per second after 500 ms of silence: 0.8 s of playing time in 4 s.
    const auto b = essai::notes(ECHANTILLONNAGE, 4.0, 0.5, 1.0, 0.2, 1e9);
    const auto e = analyser(b, ECHANTILLONNAGE);
    EXPECT_EQ(e.secondesActives, 80 * 0.01);
    EXPECT_DOUBLE_EQ(e.partActive, 0.2);
    EXPECT_DOUBLE_EQ(e.notesParSeconde, 4 / 0.8); // not 4 / 4.0
    EXPECT_DOUBLE_EQ(e.attaquesParSeconde, 4 / 0.8);
}

TEST(Analyse, ShortPausesAreStillPlayingTime)
{
    // Ten 200 ms bursts with 200 ms pauses: no pause reaches 250 ms, so all 4 s are playing time.
    const auto e = analyser(essai::notes(ECHANTILLONNAGE, 4.0, 0.0, 0.4, 0.2, 1e9), ECHANTILLONNAGE);
    EXPECT_EQ(e.secondesActives, 200 * 0.01);
    EXPECT_DOUBLE_EQ(e.notesParSeconde, 10 / 4.0);
}

TEST(Analyse, DropIsTheUpperMedian)
{
    // Two notes, one decaying twice as fast: with an even count the larger drop is kept.
    auto b = essai::notes(ECHANTILLONNAGE, 2.0, 0.25, 10.0, 0.45, 0.05);
    const auto lente = essai::notes(ECHANTILLONNAGE, 2.0, 1.25, 10.0, 0.45, 0.1);
    for (int c = 0; c < 2; ++c) b.addFrom(c, 0, lente, c, 0, b.getNumSamples());
    const double chuteFoisTau = 20.0 * std::log10(std::exp(1.0)) * 0.12;
    EXPECT_NEAR(analyser(b, ECHANTILLONNAGE).chute, chuteFoisTau / 0.05, 0.5);
}

TEST(Analyse, DecayingNotesGiveTheirDropAndAttacks)
{
    // Eight notes, one every 500 ms, decaying by 20 log10(e) x 0.12 / 0.05 = 20.8 dB in 120 ms.
    const auto e = analyser(essai::notes(ECHANTILLONNAGE, 4.0, 0.25, 0.5, 0.45, 0.05), ECHANTILLONNAGE);
    EXPECT_NEAR(e.chute, 20.0 * std::log10(std::exp(1.0)) * 0.12 / 0.05, 0.5);
    EXPECT_NEAR(e.attaquesParSeconde * std::max(e.secondesActives, 0.5), 8.0, 1e-9);
    EXPECT_GT(e.notesParSeconde, 0.0);
    EXPECT_GT(e.fluxParSeconde, 0.0); // each onset is an abrupt spectral change
}

TEST(Analyse, NoFluxBelowOneTransformLength)
{
    // At 8 kHz, 2047 samples are 25 frames: enough for the frame steps, too few for a transform.
    const double echantillonnage = 8000.0;
    const auto court = essai::notes(echantillonnage, 2047 / echantillonnage, 0.0, 0.05, 0.02, 0.005);
    const auto e = analyser(court, echantillonnage);
    EXPECT_GT(e.secondesActives, 0.0);
    EXPECT_EQ(e.fluxParSeconde, 0.0);
    // The same material, longer, does have flux peaks.
    EXPECT_GT(
        analyser(essai::notes(echantillonnage, 4.0, 0.0, 0.5, 0.02, 0.005), echantillonnage).fluxParSeconde,
        0.0);
}
