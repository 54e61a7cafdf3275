// The renderer's progress line: when it shows and what it says, without a terminal.
#include "tools/Progression.h"

#include <gtest/gtest.h>

TEST(ProgressionRendu, NothingDuringTheFirstSecondOrWithoutAnythingToMeasure)
{
    struct Cas
    {
        juce::int64 fait, total;
        double echantillonnage, secondes;
    };
    const Cas cas[] = {
        {0, 48000, 48000.0, 0.0},
        {47000, 48000, 48000.0, SECONDES_AVANT_PROGRESSION - 0.001},
        {0, 0, 48000.0, 5.0}, // nothing to render
        {100, 200, 0.0, 5.0}, // no sample rate to measure the speed by
    };
    for (const auto& c : cas)
        EXPECT_EQ(ligneProgression(c.fait, c.total, c.echantillonnage, c.secondes), "")
            << c.fait << "/" << c.total << " after " << c.secondes << " s";
}

TEST(ProgressionRendu, PercentageDoneAndSpeedAgainstRealTime)
{
    struct Cas
    {
        juce::int64 fait, total;
        double echantillonnage, secondes;
        const char* attendu;
    };
    const Cas cas[] = {
        // 10 s of sound out of 20 s, rendered in 2 s.
        {480000, 960000, 48000.0, 2.0, "ondeval-render:  50%, 5.0x real time"},
        // Shows from the first second on.
        {44100, 441000, 44100.0, SECONDES_AVANT_PROGRESSION, "ondeval-render:  10%, 1.0x real time"},
        // 100 % only once every frame is done.
        {959999, 960000, 48000.0, 4.0, "ondeval-render:  99%, 5.0x real time"},
        {960000, 960000, 48000.0, 4.0, "ondeval-render: 100%, 5.0x real time"},
        // Slower than real time.
        {12000, 48000, 48000.0, 2.5, "ondeval-render:  25%, 0.1x real time"},
        {123456789, 246913578, 96000.0, 1.25, "ondeval-render:  50%, 1028.8x real time"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ligneProgression(c.fait, c.total, c.echantillonnage, c.secondes), c.attendu)
            << c.fait << "/" << c.total << " after " << c.secondes << " s";
}
