#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The renderer's host transport: exact, reproducible positions computed from the sample count.
class TeteLecture : public juce::AudioPlayHead
{
public:
    TeteLecture(double tempo, int numerateur, int denominateur, bool enLecture, double echantillonnage);

    void placer(juce::int64 echantillons) { position = echantillons; }
    juce::Optional<PositionInfo> getPosition() const override;

private:
    double tempo;
    int numerateur, denominateur;
    bool enLecture;
    double echantillonnage;
    juce::int64 position = 0;
};
