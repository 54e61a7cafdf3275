#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdio>
#include <string>

// The render's progress on a terminal: one line redrawn in place and erased at the end.

// Renders shorter than this show nothing, so that they print what they print off a terminal.
constexpr double SECONDES_AVANT_PROGRESSION = 1.0;

// The line for `fait` of `total` frames at `echantillonnage` after `secondes` of wall time: the
// percentage and the speed as a multiple of real time. Empty while nothing should show.
std::string ligneProgression(juce::int64 fait, juce::int64 total, double echantillonnage, double secondes);

class Progression
{
public:
    // Shows nothing unless `flux` is a terminal.
    Progression(juce::int64 total, double echantillonnage, std::FILE* flux);
    ~Progression();

    void montrer(juce::int64 fait);
    // Erases the line, so that what is printed next starts a clean line.
    void effacer();

private:
    const juce::int64 total;
    const double echantillonnage;
    std::FILE* const flux;
    const bool terminal;
    const std::chrono::steady_clock::time_point debut = std::chrono::steady_clock::now();
    double dernierAffichage = -1.0;
    bool affichee = false;
};
